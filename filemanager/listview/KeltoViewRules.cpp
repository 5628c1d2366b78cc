// The update handler of the file list's commands: the state at idle time, the rule of the
// command from the one table, the check mark of a choice and the key in the menu text.
#include "KeltoView.h"

#include "CMenu.h"
#include "CommandIds.h"
#include "DlgCopyProg.h"
#include "KeyAssign.h"
#include "ListViewServices.h"

ListConditions CKeltoView::ReadListConditions() const
{
    ListConditions c;
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return c;
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    const BOOL anyShown = ShownCount() > 0;
    c.entries = doc->m_entryCount != 0;
    c.virtualFolder = doc->m_isShellFolder != FALSE;
    // The media window counts as an operation here, and only here.
    c.busy = doc->m_busyCount != 0 || m_mediaPlaying;
    c.web = doc->m_webMode != FALSE;
    // A background copy of this process counts from its start, before it has the mutex.
    c.copyRunning = CDlgCopyProg::IsCopyRunning() || doc->m_backgroundCopies != 0;
    c.marked = doc->m_markedCount > 0;
    c.markedFolder = doc->m_markedFolders > 0;
    c.markedFile = doc->m_markedFiles > 0;
    c.onParent = anyShown && doc->IsParentEntry(cursor);
    c.onFolder = anyShown && doc->IsItemFolder(cursor);
    c.onShellItem = anyShown && doc->IsItemVirtual(cursor);
    c.ntfs = doc->m_isNtfs != FALSE;
    c.root = doc->m_isRoot != FALSE;
    c.allShown = doc->m_allItems.GetSize() == doc->m_shownItems.GetSize();
    c.dateColumn = m_hasDateOrTime != FALSE;
    c.shellMenu = m_pShellMenu != nullptr;
    c.clipboardFiles = ::IsClipboardFormatAvailable(CF_HDROP) != FALSE;
    c.clipboardPicture = ::IsClipboardFormatAvailable(CF_DIB) != FALSE;
    return c;
}

void CKeltoView::OnUpdateListCommand(CCmdUI* ui)
{
    const ListCommandRule* rule = FindListCommandRule(ui->m_nID);
    if (!rule) {
        ui->Enable(FALSE);
        return;
    }
    if (rule->keyText)
        if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
            SetMenuKeyText(ui, *keys);
    ui->Enable(rule->enabled(ReadListConditions()));

    const UINT id = ui->m_nID;
    if (id >= ID_VIEW_DATE_CREATED && id <= ID_VIEW_DATE_ACCESSED)
        ui->SetCheck(IsDateKindChecked(id, m_dateKind) ? 1 : 0);
    else if (id >= ID_VIEW_MODE1 && id <= ID_VIEW_MODE_AUTO)
        ui->SetCheck(IsDisplayModeChecked(id, m_displayMode) ? 1 : 0);

    // The control-letter keys take the place of the assigned keys of three items.
    if (m_diamondCursor) {
        if (id == ID_EDIT_CUT)
            SetMenuAccelText(ui, TRUE, TRUE, L'B');
        else if (id == ID_EDIT_COPY)
            SetMenuAccelText(ui, TRUE, FALSE, L'B');
        else if (id == ID_EDIT_PASTE)
            SetMenuAccelText(ui, TRUE, FALSE, L'C');
    }
    if (id == ID_GO_PATROL && ui->m_pMenu && !ui->m_pSubMenu)
        ui->SetText(ListViewServices().IsNavigateMode() ? L"ホーム フォルダへ(&N)\t/" : L"巡回(&N)\t/");
}
