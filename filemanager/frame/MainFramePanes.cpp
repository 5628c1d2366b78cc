/*
 * Builds a toolbar of plain text buttons in one call: it creates the window, assigns the commands,
 * then widens each captioned button to fit its text.
 */
#include "MainFramePanes.h"

BOOL CFramePlainBar::CreateBar(CFrameWnd* frame, BOOL rebar, UINT id, const UINT* commands, int count,
                               const LPCWSTR* texts)
{
    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | (rebar ? 0 : CBRS_GRIPPER);
    if (!CreateEx(frame, TBSTYLE_FLAT | TBSTYLE_LIST | CCS_ADJUSTABLE, style, CRect(0, 0, 0, 0), id))
        return FALSE;
    // With a count of zero the bar is created empty, and the caption loop below does not run
    // either.
    if (count && !SetButtons(commands, count))
        return FALSE;
    // Text buttons without pictures, each as wide as its caption.
    CToolBarCtrl& control = GetToolBarCtrl();
    control.SetExtendedStyle(control.GetExtendedStyle() | TBSTYLE_EX_MIXEDBUTTONS);
    control.SetBitmapSize(CSize(1, 16));
    for (int i = 0; texts && i < count; ++i)
        if (texts[i]) {
            SetButtonText(i, texts[i]);
            SetButtonStyle(i, GetButtonStyle(i) | TBBS_AUTOSIZE | TBBS_SHOWTEXT);
        }
    control.AutoSize();
    return TRUE;
}
