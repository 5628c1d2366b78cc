// The file list's popup lists: the run rules (F4), the user macros (F2), whose choice runs
// through the macro runner, and the jump folders, whose choice the list changes to.
#include "KeltoView.h"

#include "ListViewServices.h"
#include "PopupLists.h"

namespace {

// The list's owner is the view's window, found again when a choice arrives: the view may
// have gone in between.
CKeltoView* PopupListOwnerView(void* owner)
{
    return dynamic_cast<CKeltoView*>(CWnd::FromHandlePermanent(static_cast<HWND>(owner)));
}

}  // namespace

void CKeltoView::OnRunRuleList()
{
    auto* list = new CExtentionWnd;
    list->CreatePopup(this);
}

void CKeltoView::OnUserMacroList()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_isShellFolder)
        return;
    auto* list = new COrgMacroWnd;
    list->m_pOwner = m_hWnd;
    list->m_pfnCallback = [](void* owner, LPCWSTR command) -> int {
        CKeltoView* view = PopupListOwnerView(owner);
        return view ? ListViewServices().RunCommandMacro(view->m_hWnd, command) : 0;
    };
    list->CreatePopup(this);
}

void CKeltoView::OnJumpFolderList()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    auto* list = new CJumpFolderWnd;
    if (!doc->m_isShellFolder)
        doc->GetFolderPath(list->m_strStartFolder, FALSE);
    list->m_pOwner = m_hWnd;
    list->m_pfnCallback = [](void* owner, LPCWSTR folder) -> int {
        if (CKeltoView* view = PopupListOwnerView(owner))
            view->GoToChosenFolder(folder);
        return 1;
    };
    list->CreatePopup(this);
}
