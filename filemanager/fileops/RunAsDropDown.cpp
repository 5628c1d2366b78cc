/*
 * Puts a two-entry popup menu under a split button and hands the chosen id to the dialog. A
 * BCN_DROPDOWN notification from the OK button reaches OnOkDropDown, which calls ShowRunAsDropDown
 * and passes a non-zero answer on to OnRunAsChoice. The menu is tracked through one function
 * pointer shared by all callers, so a replacement stays in force until it is set again. The split
 * style and the button's tip both depend on IsUacActive.
 */
#include "RunAsDropDown.h"

#include "ElevatedHelper.h"
#include "MenuIcons.h"
#include "RunDialogsResource.h"

#include <shellapi.h>

namespace {

UINT TrackRunAsMenu(HWND owner, HMENU menu, POINT anchor)
{
    // TPM_RETURNCMD makes the call answer the chosen id, and TPM_NONOTIFY keeps the owner from
    // also getting a WM_COMMAND for it.
    return static_cast<UINT>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                              anchor.x, anchor.y, 0, owner, nullptr));
}

RunAsMenuTracker g_runAsTracker = &TrackRunAsMenu;

HICON RunAsShieldIcon()
{
    SHSTOCKICONINFO info{sizeof info};
    if (SUCCEEDED(::SHGetStockIconInfo(SIID_SHIELD, SHGSI_ICON | SHGSI_SMALLICON, &info)))
        return info.hIcon;
    return nullptr;
}

}  // namespace

RunAsMenuTracker SetRunAsMenuTracker(RunAsMenuTracker tracker)
{
    RunAsMenuTracker previous = g_runAsTracker;
    // Null puts the system's menu back, so the pointer can be called without a check.
    g_runAsTracker = tracker ? tracker : &TrackRunAsMenu;
    return previous;
}

UINT ShowRunAsDropDown(CWnd* owner, const NMBCDROPDOWN* notification)
{
    if (!owner || !notification)
        return 0;
    // rcButton is in the button's own client coordinates, hence the conversion through hwndFrom.
    POINT anchor = {notification->rcButton.left, notification->rcButton.bottom};
    ::ClientToScreen(notification->hdr.hwndFrom, &anchor);
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return 0;
    ::AppendMenuW(menu, MF_STRING, IDOK, L"実行(&R)");
    ::AppendMenuW(menu, MF_STRING, kRunAsAdministratorId, L"管理者として実行(&A)");
    MenuIconPainter painter{};
    InitMenuIconPainter(&painter);
    HBITMAP bitmap = nullptr;
    if (HICON shield = RunAsShieldIcon()) {
        bitmap = IconToMenuBitmap(&painter, shield);
        ::DestroyIcon(shield);
    }
    if (bitmap) {
        MENUITEMINFOW item{sizeof item};
        item.fMask = MIIM_BITMAP;
        item.hbmpItem = bitmap;
        ::SetMenuItemInfoW(menu, kRunAsAdministratorId, FALSE, &item);
    }
    const UINT chosen = g_runAsTracker(owner->GetSafeHwnd(), menu, anchor);
    ::DestroyMenu(menu);
    if (bitmap)
        ::DeleteObject(bitmap);
    ReleaseMenuIconPainter(&painter);
    return chosen == IDOK || chosen == kRunAsAdministratorId ? chosen : 0;
}

BEGIN_MESSAGE_MAP(CRunAsDialog, CDialog)
    ON_NOTIFY(BCN_DROPDOWN, IDOK, &CRunAsDialog::OnOkDropDown)
END_MESSAGE_MAP()

void CRunAsDialog::PrepareSplitOk()
{
    if (!IsUacActive())
        return;
    // BS_DEFPUSHBUTTON (1) combined with BS_SPLITBUTTON (0xC) gives 0xD, BS_DEFSPLITBUTTON.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->ModifyStyle(0, BS_SPLITBUTTON);
}

void CRunAsDialog::CreateRunAsTip(int maxWidth, int margin, int autoPop, bool activeAlways)
{
    if (!m_tip.Create(this))
        return;
    m_tip.SetMaxTipWidth(maxWidth);
    CRect margins(margin, margin, margin, margin);
    m_tip.SetMargin(&margins);
    if (autoPop)
        m_tip.SetDelayTime(TTDT_AUTOPOP, autoPop);
    const bool uac = IsUacActive() != FALSE;
    if (uac)
        if (CWnd* ok = GetDlgItem(IDOK)) {
            CString text;
            text.LoadString(IDS_RUN_AS_ADMIN_TIP);
            m_tip.AddTool(ok, text);
        }
    m_tip.Activate(uac || activeAlways);
}

BOOL CRunAsDialog::PreTranslateMessage(MSG* msg)
{
    // Messages can arrive here before CreateRunAsTip has made the tip's window.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CRunAsDialog::OnOkDropDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (UINT choice = ShowRunAsDropDown(this, reinterpret_cast<NMBCDROPDOWN*>(header)))
        OnRunAsChoice(choice);
}
