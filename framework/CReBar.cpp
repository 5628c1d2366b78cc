/*
 * Hosts a frame's bars as bands of a rebar control. Create makes the control and attaches it to
 * the frame, after which AddBar measures each bar and inserts it as a band. The bands' windows
 * send their commands and notifications to the rebar, which relays them to its parent window. When
 * rows appear or vanish, the control's height change makes the docking frame lay itself out again,
 * and CalcFixedLayout reports the control's current height.
 */
#include "CReBar.h"

#include "CFrameWnd.h"
#include "CGdiObject.h"

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
    ON_NOTIFY_REFLECT_EX(RBN_HEIGHTCHANGE, &CReBar::OnHeightChange)
END_MESSAGE_MAP()

BOOL CReBar::Create(CWnd* parent, DWORD rebarStyle, DWORD style, UINT id)
{
    // Only the alignment and border bits are kept for the control bar side, and a bar without an
    // alignment goes to the top.
    m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
    if (!(m_dwStyle & CBRS_ALIGN_ANY))
        m_dwStyle |= CBRS_ALIGN_TOP;
    // The low word of style holds CBRS bits, which would be misread as the control's own styles,
    // so only the high word passes. The CCS styles keep the control from placing or sizing itself,
    // which would work against the frame's layout.
    DWORD windowStyle = (style & 0xFFFF0000u) | WS_CHILD | rebarStyle | CCS_NOPARENTALIGN | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::CreateEx(0, REBARCLASSNAMEW, nullptr, windowStyle, 0, 0, 100, 30, parent->GetSafeHwnd(),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr))
        return FALSE;
    REBARINFO info{sizeof info};
    SendMessage(RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    AttachToFrame(parent);
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* bar, LPCTSTR text, CBitmap* background, DWORD style)
{
    CSize size;
    // A control bar is asked for its horizontal layout size, since its window may not have that
    // size yet; other windows count as they stand.
    if (bar->IsKindOf(RUNTIME_CLASS(CControlBar)))
        size = static_cast<CControlBar*>(bar)->CalcFixedLayout(FALSE, TRUE);
    else {
        CRect r;
        bar->GetWindowRect(&r);
        size = r.Size();
    }
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE | RBBIM_ID;
    info.fStyle = style;
    info.hwndChild = bar->m_hWnd;
    // The bar's width serves as minimum, starting and ideal width, so the user cannot drag the
    // band narrower than its bar.
    info.cxMinChild = size.cx;
    info.cyMinChild = size.cy;
    info.cx = size.cx;
    info.cxIdeal = size.cx;
    // The band takes the child's control ID, which lets IDToIndex find it after bands have been
    // moved.
    info.wID = static_cast<UINT>(bar->GetDlgCtrlID());
    if (text) {
        info.fMask |= RBBIM_TEXT;
        info.lpText = const_cast<LPWSTR>(text);
    }
    if (background) {
        info.fMask |= RBBIM_BACKGROUND;
        info.hbmBack = static_cast<HBITMAP>(background->GetSafeHandle());
    }
    // An index of -1 appends the band.
    return GetReBarCtrl().InsertBand(static_cast<UINT>(-1), &info);
}

CSize CReBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    int height = static_cast<int>(GetReBarCtrl().GetBarHeight());
    // Neither argument matters: the width is a fixed large value, and only the height is measured.
    return CSize(32767, height);
}

void CReBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // Each band's bar updates itself from the frame's idle message.
}

BOOL CReBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The bar's own handlers come first; what they leave goes to the parent, whose answer becomes
    // the result.
    if (CControlBar::OnNotify(wParam, lParam, result))
        return TRUE;
    if (HWND parent = ::GetParent(m_hWnd)) {
        *result = ::SendMessageW(parent, WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CReBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HWND parent = ::GetParent(m_hWnd)) {
        ::SendMessageW(parent, WM_COMMAND, wParam, lParam);
        // Reported as handled whatever the parent did with it, so the base class sees commands
        // only when there is no parent.
        return TRUE;
    }
    return CControlBar::OnCommand(wParam, lParam);
}

BOOL CReBar::OnHeightChange(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return FALSE;  // the frame sees it too
}
