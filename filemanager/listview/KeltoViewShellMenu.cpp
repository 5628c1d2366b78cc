// The shell's context menu of the selection (right button, context-menu key, the frame's
// callback) and the menu messages its handlers need while it is open.
#include "KeltoView.h"

#include "ShellMenu.h"

// Shows the shell's context menu for the selected items and runs the command chosen there. While
// TrackPopupMenu runs its own message loop, m_pShellMenu points to the open menu, and the handlers
// below pass it the messages with which shell extensions fill and draw their submenus. At other
// times the popup and key messages go to CView, and the draw and measure messages are dropped.
void CKeltoView::OnContextMenu(CWnd*, CPoint point)
{
    ShowShellContextMenu(point);
}

void CKeltoView::ShowShellContextMenu(CPoint point)
{
    CKeltoDoc* doc = GetDocument();
    // A set m_pShellMenu means that a menu is still open; a second one would overwrite the pointer
    // its messages depend on.
    if (!doc || m_pShellMenu)
        return;
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // The keyboard's menu has no point of its own: the list's top-left corner.
    if (!client.PtInRect(point) && point.x == -1 && point.y == -1)
        point = client.TopLeft();
    IShellFolder* folder = doc->GetFolderShellFolder(m_hWnd);
    if (!folder)
        return;
    CArray<LPITEMIDLIST, LPITEMIDLIST> ids;
    if (doc->GetSelectionItemIds(m_hWnd, folder, ids) > 0) {
        auto* menu = new CShellMenu;
        if (menu->CreateFromFolder(m_hWnd, folder, static_cast<UINT>(ids.GetSize()),
                                   const_cast<PCUITEMID_CHILD_ARRAY>(ids.GetData()))) {
            // Must be set before tracking starts, since the menu's messages arrive during that
            // call.
            m_pShellMenu = menu;
            // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; a
            // dismissed menu gives 0.
            const UINT command = static_cast<UINT>(::TrackPopupMenu(
                menu->GetSafeHmenu(), TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr));
            if (command >= kShellMenuFirstId && command <= kShellMenuLastId)
                menu->InvokeCommand(m_hWnd, command);
            // Cleared before the menu is released, so that no later message reaches it.
            m_pShellMenu = nullptr;
            menu->Release();
        }
        delete menu;
    }
    // The ids are owned here and freed whether or not a menu was shown.
    for (LPITEMIDLIST id : ids)
        ::CoTaskMemFree(id);
    folder->Release();
}

void CKeltoView::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    if (m_pShellMenu) {
        m_pShellMenu->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                                    MAKELPARAM(index, systemMenu));
        return;
    }
    CView::OnInitMenuPopup(popup, index, systemMenu);
}

void CKeltoView::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (m_pShellMenu)
        m_pShellMenu->HandleMenuMsg(WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(item));
}

void CKeltoView::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (m_pShellMenu)
        m_pShellMenu->HandleMenuMsg(WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(item));
}

LRESULT CKeltoView::OnMenuChar(UINT character, UINT flags, CMenu* menu)
{
    if (m_pShellMenu) {
        LRESULT result = 0;
        m_pShellMenu->HandleMenuMsg(WM_MENUCHAR, MAKEWPARAM(character, flags),
                                    reinterpret_cast<LPARAM>(menu ? menu->GetSafeHmenu() : nullptr), &result);
        return result;
    }
    return CView::OnMenuChar(character, flags, menu);
}
