// The frame's layout while it runs: the web viewer's bars, transparency, the narrowest
// width and the screen's colour depth.
#include "MainFrame.h"

#include "MainFrameApp.h"
#include "MainFrameResource.h"
#include "VersionTests.h"
#include "DpiScale.h"

#include <algorithm>

BOOL SetLayeredWindow(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The layered style has to be set before the attributes, because SetLayeredWindowAttributes
    // fails on a window without it.
    if (!(style & WS_EX_LAYERED))
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    return ::SetLayeredWindowAttributes(window, key, alpha, flags);
}

// Creates the address box hidden and puts it in a new band at the end of the rebar. FALSE means
// the box itself could not be created; if just the band fails, the box exists and the result is
// still TRUE. ShowExplorerBar makes the box visible afterwards.
BOOL CMainFrame::CreateAddressBox()
{
    if (!m_wndAddressBox.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 240), this, IDW_ADDRESS_BOX))
        return FALSE;
    m_wndAddressBox.SetExtendedStyle(CBES_EX_CASESENSITIVE, CBES_EX_CASESENSITIVE);
    // In the band the box hands an address over on Enter or a choice, not when it loses focus.
    m_wndAddressBox.SetEndEditFlag(TRUE);
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_TEXT;
    info.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
    info.hwndChild = m_wndAddressBox.m_hWnd;
    wchar_t label[] = L"アドレス:";
    info.lpText = label;
    CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
    if (!bands.InsertBand(static_cast<UINT>(-1), &info))
        return TRUE;
    // Inserting at -1 appends, so the new band is the last one.
    UINT band = bands.GetBandCount() - 1;
    REBARBANDINFOW header{};
    header.cbSize = sizeof header;
    header.fMask = RBBIM_HEADERSIZE;
    // The header width can be read once the band exists, which is why the sizes are set in a
    // second step; 20 stands in when the query fails or reports zero.
    int headerWidth = bands.GetBandInfo(band, &header) && header.cxHeader ? static_cast<int>(header.cxHeader) : 20;
    CRect edit;
    if (CEdit* field = m_wndAddressBox.GetEditCtrl())
        field->GetWindowRect(&edit);
    REBARBANDINFOW sizes{};
    sizes.cbSize = sizeof sizes;
    sizes.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_ID;
    sizes.cxMinChild = static_cast<UINT>(headerWidth);
    // Without an edit field the rectangle stays empty and the height is just the scaled margin.
    sizes.cyMinChild = static_cast<UINT>(edit.Height() + Scaled(10));
    sizes.cxIdeal = 200;
    // ShowExplorerBar finds the band by this id when it removes it.
    sizes.wID = IDW_ADDRESS_BOX;
    bands.SetBandInfo(band, &sizes);
    return TRUE;
}

// Shows or hides the web viewer's bar and returns whether it is visible afterwards. Without a
// rebar it is an ordinary control bar; with one, the bar and the address box each get a band on
// showing and lose it on hiding.
BOOL CMainFrame::ShowExplorerBar(BOOL show)
{
    BOOL barShown = m_wndExplorerBar.m_hWnd && m_wndExplorerBar.IsWindowVisible();
    BOOL boxShown = m_wndAddressBox.m_hWnd && m_wndAddressBox.IsWindowVisible();
    if (!m_bReBar) {
        if (m_wndExplorerBar.m_hWnd && show != barShown)
            ShowControlBar(&m_wndExplorerBar, show, FALSE);
    } else if (show) {
        CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
        // IsWindowVisible is also false while the frame itself is hidden, so the bar may already
        // have its band; the id lookup prevents a second one.
        if (!barShown && CreateExplorerBar() && bands.IDToIndex(IDW_EXPLORER_BAR) < 0) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID;
            // RBBS_BREAK starts a new row. The address band is appended later without it and so
            // can share that row.
            info.fStyle = RBBS_BREAK | RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
            info.hwndChild = m_wndExplorerBar.m_hWnd;
            info.wID = IDW_EXPLORER_BAR;
            if (bands.InsertBand(static_cast<UINT>(-1), &info))
                SetBandSizes(static_cast<int>(bands.GetBandCount()) - 1, &m_wndExplorerBar, m_nBandHeight);
        }
        if (m_wndExplorerBar.m_hWnd)
            m_wndExplorerBar.ShowWindow(SW_SHOWNA);
        if (!boxShown && !m_wndAddressBox.m_hWnd && CreateAddressBox())
            m_wndAddressBox.ShowWindow(SW_SHOWNA);
        RecalcLayout();
    } else {
        CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
        // Each index is looked up just before its deletion, because removing one band shifts those
        // behind it.
        for (UINT id : {static_cast<UINT>(IDW_ADDRESS_BOX), static_cast<UINT>(IDW_EXPLORER_BAR)}) {
            int index = bands.IDToIndex(id);
            if (index >= 0)
                bands.DeleteBand(static_cast<UINT>(index));
        }
        // The address box is destroyed and built anew on the next showing, while the explorer
        // bar's window is kept and hidden.
        if (m_wndAddressBox.m_hWnd)
            m_wndAddressBox.DestroyWindow();
        if (m_wndExplorerBar.m_hWnd)
            m_wndExplorerBar.ShowWindow(SW_HIDE);
        RecalcLayout();
    }
    return m_wndExplorerBar.m_hWnd && m_wndExplorerBar.IsWindowVisible();
}

// Mode 0 removes the layered style; another value goes on as the flags of
// SetLayeredWindowAttributes, where LWA_COLORKEY uses the background colour and LWA_ALPHA the
// alpha. Alpha is cut to a byte, so it must lie in 0 to 255: 300 would become 44.
void CMainFrame::SetTransparency(int mode, int alpha)
{
    if (!IsWindows2000OrLater())
        return;
    if (mode == 0) {
        if (GetExStyle() & WS_EX_LAYERED) {
            ModifyStyleEx(WS_EX_LAYERED, 0);
            if (IsZoomed())
                RedrawWindow(nullptr, nullptr,
                             RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        return;
    }
    SetLayeredWindow(m_hWnd, MainFrameApp().GetBackgroundColor(), static_cast<BYTE>(alpha), static_cast<DWORD>(mode));
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The default handling fills the structure first; the lines below can then raise its minimum
    // but not lower it.
    Default();
    // What the window can be sized to, the next start takes as its stored placement.
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, kSmallestMainWindow.cx);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, kSmallestMainWindow.cy);
}

void CMainFrame::OnSizing(UINT edge, LPRECT rect)
{
    Default();
    // The media window keeps its place in the list: the frame keeps its size meanwhile.
    if (FileListClass* list = GetFileList(); list && list->GetMediaWindow()) {
        // Overwriting the proposed rectangle with the current one cancels this step of the drag.
        GetWindowRect(rect);
        return;
    }
    TreePaneClass* tree = GetTreePane();
    if (!tree || !IsTreeShown())
        return;
    CRect treeRect;
    tree->GetWindowRect(&treeRect);
    // Leaves 80 pixels beside the tree. With a tree 200 wide the limit is 280: dragging the left
    // edge to 800 with the right at 1000 puts the left back to 720.
    int narrowest = treeRect.Width() + 80;
    if (rect->right - rect->left >= narrowest)
        return;
    // The dragged edge is moved back and the opposite one stays, otherwise the window would shift
    // during the drag.
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_TOPLEFT:
    case WMSZ_BOTTOMLEFT:
        rect->left = rect->right - narrowest;
        break;
    case WMSZ_RIGHT:
    case WMSZ_TOPRIGHT:
    case WMSZ_BOTTOMRIGHT:
        rect->right = rect->left + narrowest;
        break;
    // The top and bottom edges do not change the width, so nothing is corrected.
    default:
        break;
    }
}

LRESULT CMainFrame::OnDisplayChange(WPARAM wParam, LPARAM)
{
    // wParam is the new depth in bits per pixel: 8, or 256 colours, counts as low and 16 as high.
    // The application and the splitter each keep their own flag, so both are told.
    MainFrameApp().SetHighColor(wParam > 8);
    m_wndSplitter.SetHighColor(wParam > 8);
    return Default();
}

void CMainFrame::OnPaletteChanged(CWnd* focus)
{
    // Windows sends this message to top-level windows, so the list, a child, gets it from here.
    // The window that changed the palette is passed along, letting the receiver recognise its own
    // change.
    if (FileListClass* list = GetFileList())
        list->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(focus ? focus->GetSafeHwnd() : nullptr), 0);
    Default();
}
