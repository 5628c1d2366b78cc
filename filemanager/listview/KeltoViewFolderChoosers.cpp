/*
 * Lets the user pick a folder from the history, the shell's special folders, a typed path or a
 * list of drives and shares, and takes the document there. Each chooser runs as a modal dialog,
 * and a cancel leaves the current folder as it is. The typed path and the drive choosers first put
 * the cursor on entry 0 through PrepareFolderChange; the other two go straight to the document.
 */
#include "KeltoViewFolderChoosers.h"

#include "ChgDrive.h"
#include "DlgChgFolder.h"
#include "DocumentHost.h"
#include "FileOpsResource.h"
#include "KeltoView.h"
#include "KeyAssign.h"
#include "ListViewServices.h"
#include "RecentFolderDlg.h"
#include "SelSysFolderDlg.h"

void RunRecentFolderChooser(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc)
        return;
    // Pruning comes first because the chooser is given a pointer to the document's own history and
    // a position in it, and both must describe the pruned list.
    doc->PruneHistory();
    CDlgRecentFolder chooser(&view);
    chooser.m_pHistory = &doc->m_history;
    chooser.m_nCurrent = static_cast<int>(doc->m_historyPosition);
    chooser.m_bNamespace = doc->m_navigateMode;
    if (chooser.DoModal() != IDOK || chooser.m_strResult.IsEmpty())
        return;
    // Only a path that exists as a directory goes to ChangeFolder. Anything else, such as a
    // missing path or a name that is no file-system path, is left to OpenRecentFolder.
    const DWORD attributes = ::GetFileAttributesW(chooser.m_strResult);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        doc->ChangeFolder(chooser.m_strResult, FALSE);
    else
        doc->OpenRecentFolder(chooser.m_strResult);
}

void UpdateRecentFolderChooser(CKeltoView& view, CCmdUI* ui)
{
    CKeltoDoc* doc = view.GetDocument();
    ui->Enable(doc && doc->m_history.GetSize() > 0);
}

void RunSystemFolderChooser(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc)
        return;
    CDlgSelSysFolder chooser(&view);
    // A virtual folder has no path to go to.
    if (chooser.DoModal() == IDOK && !chooser.m_strResult.IsEmpty())
        doc->ChangeFolder(chooser.m_strResult, FALSE);
}

void UpdateSystemFolderChooser(CKeltoView& view, CCmdUI* ui) { view.OnUpdateListCommand(ui); }

// Call it only once a choice has been made, so that a cancel keeps the cursor. The info pane is
// updated last, after both the view and the document stand on entry 0.
void CKeltoView::PrepareFolderChange()
{
    SetCursor(0, FALSE, FALSE);
    if (CKeltoDoc* doc = GetDocument())
        doc->SetCursorIndex(0);
    DocumentHost().InfoPaneUpdateFileInfo();
}

void CKeltoView::OnChangeFolder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgChgFolder chooser(IDD_CHANGE_FOLDER, this);
    // The setting is off by default, and the shown folder is then not filled in.
    if (AfxGetApp() && AfxGetApp()->GetProfileInt(kSection, L"InitPathChgFolder", 0))
        doc->GetFolderPath(chooser.m_strFolder, FALSE);
    if (chooser.DoModal() != IDOK || chooser.m_strFolder.IsEmpty())
        return;
    PrepareFolderChange();
    doc->ChangeFolder(chooser.m_strFolder, FALSE);
}

void CKeltoView::OnUpdateChangeFolder(CCmdUI* ui) { OnUpdateListCommand(ui); }

void CKeltoView::OnChangeDrive()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CChgDrive chooser(this);
    chooser.m_bListMode = 1;
    chooser.m_bIncludeShares = 1;
    chooser.m_pShares = &doc->m_sharedFolders;
    const CString& path = doc->GetPathName();
    // Turns the drive letter into a number from 0: "d:\Work" gives 'D' - 'A' = 3. A network path
    // has no colon in second place, so the chooser keeps its initial drive.
    if (!doc->m_isShellFolder && path.GetLength() >= 2 && path[1] == L':')
        chooser.m_nCurrentDrive = static_cast<int>(towupper(path[0])) - L'A';
    if (chooser.DoModal() != IDOK)
        return;
    // A chosen path takes precedence over a drive number. With no path and a negative number
    // nothing happens, and the cursor stays too.
    if (!chooser.m_strChosenPath.IsEmpty()) {
        PrepareFolderChange();
        doc->ChangeFolder(chooser.m_strChosenPath, FALSE);
    } else if (chooser.m_nChosenDrive >= 0) {
        PrepareFolderChange();
        doc->ChangeDrive(chooser.m_nChosenDrive);
    }
}

void CKeltoView::OnUpdateChangeDrive(CCmdUI* ui) { OnUpdateListCommand(ui); }
