/*
 * Shows the state of a command on a menu item or a control, and asks command targets what that
 * state should be. DoUpdate routes the record through OnCmdMsg; the handler it reaches calls back
 * into Enable, SetCheck, SetRadio or SetText, which write to m_pMenu at m_nIndex if there is a
 * menu, else to m_pOther. Two flags carry the outcome back: m_bEnableChanged says that Enable was
 * applied, m_bContinueRouting that the handler wants the next target asked.
 */
#include "CCmdUI.h"

#include "CMenu.h"
#include "CWnd.h"

namespace {

// Keeps a menu item's other state while changing one part of it.
void SetItemState(CMenu* menu, UINT index, UINT mask, UINT state, UINT set)
{
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STATE;
    ::GetMenuItemInfoW(menu->m_hMenu, index, TRUE, &info);
    // Clears the masked bits before setting the new ones, so a checked item stays checked while it
    // is grayed.
    info.fState = (info.fState & ~mask) | (set ? state : 0);
    ::SetMenuItemInfoW(menu->m_hMenu, index, TRUE, &info);
}

}  // namespace

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;  // the item that opens a popup stays as it is
        // The value is inverted: on = FALSE sets both the disabled and grayed bits, on = TRUE
        // clears them.
        SetItemState(m_pMenu, m_nIndex, MFS_DISABLED | MFS_GRAYED, MFS_DISABLED | MFS_GRAYED, !on);
    } else if (m_pOther) {
        // Focus leaves a control that is about to be disabled.
        if (!on && ::GetFocus() == m_pOther->m_hWnd) {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(on);
    }
    // Set even when there is neither menu nor control, but not for a popup item, which returned
    // earlier.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        // Drops the radio bullet that an earlier SetRadio may have left, so the item shows a check
        // mark.
        info.fType &= ~MFT_RADIOCHECK;
        info.fState = (info.fState & ~MFS_CHECKED) | (check ? MFS_CHECKED : 0);
        ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else if (m_pOther && (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
        // Reached only by controls that report themselves as buttons; others ignore the check
        // state.
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        // The type is read first and only this bit added, which keeps the item's other type flags.
        info.fType |= MFT_RADIOCHECK;
        info.fState = (info.fState & ~MFS_CHECKED) | (on ? MFS_CHECKED : 0);
        ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else {
        SetCheck(on ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR text)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPWSTR>(text ? text : L"");
        ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        // Text that is already shown is not set again, which spares a redraw at each repeated
        // update.
        if (current != (text ? text : L""))
            m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // These ids are not routed, and TRUE tells the caller that nothing more is needed.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler may call Enable and then ContinueRouting, which leaves handled FALSE; the flag
    // keeps its choice from being overwritten here.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        // The non-null info makes this a query, so the command itself is not carried out.
        BOOL hasHandler = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

CDialogControlCmdUI::CDialogControlCmdUI(HWND control)
{
    m_pOther = CWnd::FromHandle(control);
}

namespace fw {

BOOL RunUpdateHandler(CCmdUI* ui, void (*call)(CCmdTarget*, CCmdUI*), CCmdTarget* target)
{
    // Cleared before each handler, or a request made by an earlier one would make this one count
    // as unanswered too.
    ui->m_bContinueRouting = FALSE;
    call(target, ui);
    return !ui->m_bContinueRouting;
}

}  // namespace fw
