// The file list's split (33202) and join (33203) commands: the split dialog for the cursor
// file and the split with its progress; the join dialog for the selected files in list
// order and the join with its progress.
#include "KeltoView.h"

#include "CommandIds.h"
#include "DlgFileConnect.h"
#include "DlgFileDivide.h"
#include "DlgProgConnect.h"
#include "DlgProgDivide.h"
#include "SplitJoinSupport.h"
#include "KeyAssign.h"
#include "ListViewServices.h"

namespace {

// The document stays busy while an engine pumps messages: no reload and no second split or
// join starts meanwhile. The pump may also close the window, and the document with it:
// then nothing of them is touched again.
struct SplitJoinBusy {
    SplitJoinBusy(CKeltoDoc& doc, HWND view) : doc(doc), view(view) { InterlockedIncrement(&doc.m_busyCount); }
    ~SplitJoinBusy()
    {
        if (::IsWindow(view) && InterlockedDecrement(&doc.m_busyCount) < 0)
            InterlockedExchange(&doc.m_busyCount, 0);
    }
    CKeltoDoc& doc;
    HWND view;
};

}  // namespace

void CKeltoView::OnSplitFile()
{
    CKeltoDoc* doc = GetDocument();
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    if (!doc || doc->m_busyCount != 0 || doc->m_webMode || doc->IsItemVirtual(cursor) || doc->IsItemFolder(cursor))
        return;
    const LPCWSTR name = doc->GetItemName(-1);
    if (!name || !*name)
        return;
    CDlgFileDivide dialog(this);
    doc->GetFolderPath(dialog.m_strFolder, FALSE);
    dialog.m_strSourceName = name;
    dialog.m_strSourcePath = PathInFolder(dialog.m_strFolder, name);
    dialog.m_nDivideType = 2;
    dialog.m_nUnit = dialog.m_nPrevUnit = 1;
    dialog.m_nFileSize = 0;
    // The chosen file's times: a reload behind the dialog may move the cursor.
    CString created, lastWrite;
    doc->GetCursorTimestampText(created, FALSE);
    doc->GetCursorTimestampText(lastWrite, TRUE);
    if (dialog.DoModal() != IDOK)
        return;
    SplitJoinBusy busy(*doc, m_hWnd);
    auto* progress = new CDlgProgDivide(this);
    progress->SplitFile(dialog.m_strSourcePath, dialog.m_strFolder, dialog.m_strBatchName, dialog.m_strPartName,
                        dialog.m_nFileSize, created, lastWrite, dialog.m_nPartSize, dialog.m_nDivideType);
}

void CKeltoView::OnJoinFiles()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_busyCount != 0 || doc->m_webMode)
        return;
    CStringArray parts;
    doc->GetSelectedNames(parts, TRUE, TRUE);
    if (parts.GetSize() == 0)
        return;
    CDlgFileConnect dialog(&parts, this);
    doc->GetFolderPath(dialog.m_strFolder, FALSE);
    if (dialog.DoModal() != IDOK)
        return;
    const HWND view = m_hWnd;
    {
        SplitJoinBusy busy(*doc, view);
        auto* progress = new CDlgProgConnect(this);
        progress->JoinFiles(dialog.m_strFolder, dialog.m_strFileName, parts);
    }
    if (!::IsWindow(view))
        return;
    // The tag rule: with TagClearReload the marks go and the rows are drawn again.
    if (doc->m_tagClearReload && doc->m_markedCount > 0) {
        for (INT_PTR i = 0, shown = static_cast<INT_PTR>(ShownCount()); i < shown; ++i)
            if (doc->IsItemMarked(i))
                doc->SetItemMark(i, FALSE);
        Invalidate();
    }
}

// The list's availability table holds both rules (a file at the cursor; marked entries).
void CKeltoView::OnUpdateSplitFile(CCmdUI* ui) { OnUpdateListCommand(ui); }

void CKeltoView::OnUpdateJoinFiles(CCmdUI* ui) { OnUpdateListCommand(ui); }
