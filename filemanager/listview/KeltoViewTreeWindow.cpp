// The file list's folder tree window (33169) and the folder change that its choice and the
// other folder commands make.
#include "KeltoView.h"

#include "KeltoTreeWnd.h"
#include "PathForms.h"
#include "PathNames.h"

void CKeltoView::GoToChosenFolder(LPCWSTR path)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || !path)
        return;
    CString chosen = path;
    RemoveTrailingBackslash(chosen);
    wchar_t normal[512] = {};
    if (NormalizeUserPath(chosen, normal, 512) && normal[0])
        chosen = normal;
    CString current;
    doc->GetFolderPath(current, FALSE);
    RemoveTrailingBackslash(current);
    if (chosen.CompareNoCase(current) == 0)
        return;
    PrepareFolderChange();
    doc->ChangeFolder(chosen, FALSE);
}

void CKeltoView::OnTreeFolderChosen(CWnd* owner, LPCWSTR folder)
{
    if (auto* view = static_cast<CKeltoView*>(owner); view && ::IsWindow(view->m_hWnd))
        view->GoToChosenFolder(folder);
}

void CKeltoView::OnTreeWindow()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_isShellFolder)
        return;
    if (m_treePicker && ::IsWindow(m_treePicker))
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    // The main window is the one the picker disables while it is open.
    CWnd* frame = GetTopLevelParent();
    m_treePicker = CKeltoTreeWnd::OpenTreePicker(frame ? frame : this, folder, this, &CKeltoView::OnTreeFolderChosen,
                                                 doc->m_hideAttributes);
}

void CKeltoView::OnUpdateTreeWindow(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}
