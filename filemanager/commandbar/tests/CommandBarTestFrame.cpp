/*
 * Implements the frame that the command bar tests run against, and the application object behind
 * its profile. Make creates the window; OnCreate then builds the bar, links the menu images to it
 * and, if wanted, puts the bar into a rebar band. Afterwards the handlers sort incoming messages:
 * what belongs to the bar, the overflow menu or the menu images goes there, and CFrameWnd gets the
 * rest. Commands are also logged in m_commands for the tests to check.
 */
#include "CommandBarTestFrame.h"

#include <string>

namespace {

// Names the registry key below HKEY_CURRENT_USER\Software that holds the tests' settings.
// ClearProfile deletes the key with everything in it, so nothing else may store data there.
constexpr wchar_t kTestCompany[] = L"KeltoCommandBarTests";

class CCommandBarTestApp : public CWinApp {
public:
    CCommandBarTestApp() : CWinApp(L"CommandBarTests") { SetRegistryKey(kTestCompany); }
};

CCommandBarTestApp theTestApp;

}  // namespace

BEGIN_MESSAGE_MAP(CCommandBarTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_COMMAND_RANGE(32768, 59000, &CCommandBarTestFrame::OnAnyCommand)
END_MESSAGE_MAP()

BOOL (*CCommandBarTestFrame::s_recycleBinTest)(HWND, int) = nullptr;

CCommandBarTestFrame* CCommandBarTestFrame::Make(BOOL rebar)
{
    auto* frame = new CCommandBarTestFrame;
    // Set before Create, because OnCreate runs inside that call and reads it.
    frame->m_useRebar = rebar;
    if (!frame->Create(nullptr, L"Command bar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 900, 400))) {
        delete frame;
        return nullptr;
    }
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    return frame;
}

int CCommandBarTestFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Replaced before CreateBar, so that the bar has the test's function from the start.
    if (s_recycleBinTest)
        m_bar.m_pfnIsRecycleBinFull = s_recycleBinTest;
    if (!m_bar.CreateBar(this, m_useRebar))
        return -1;
    m_images.SetCommandBar(&m_bar);
    m_images.SetOwner(m_hWnd);
    if (!m_useRebar)
        return 0;
    if (!m_rebar.Create(this, RBS_BANDBORDERS | RBS_DBLCLKTOGGLE,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, 59396))
        return -1;
    CToolBarCtrl& buttons = m_bar.GetToolBarCtrl();
    int count = buttons.GetButtonCount();
    CRect first, last;
    buttons.GetItemRect(0, &first);
    buttons.GetItemRect(count - 1, &last);
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE | RBBIM_ID;
    band.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP | RBBS_USECHEVRON;
    band.hwndChild = m_bar.m_hWnd;
    band.cxMinChild = first.Width();
    band.cyMinChild = std::max(first.Height(), 18);
    // The chevron appears when the band is narrower than cxIdeal. With the first button at 0 and
    // the last one ending at 500, cxIdeal is 504 and cx is 518.
    band.cxIdeal = last.right + 4 - first.left;
    band.cx = band.cxIdeal + 14;
    band.wID = 1;
    return m_rebar.GetReBarCtrl().InsertBand(static_cast<UINT>(-1), &band) ? 0 : -1;
}

void CCommandBarTestFrame::SetBandWidth(int width)
{
    // A second band after the bar's on the same row takes the rest of the row.
    CReBarCtrl& bands = m_rebar.GetReBarCtrl();
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_SIZE;
    band.cx = static_cast<UINT>(width);
    bands.SetBandInfo(0, &band);
    CRect client;
    GetClientRect(&client);
    // A rebar stretches its bands to fill the row, so the rebar window itself is made narrower as
    // well.
    m_rebar.MoveWindow(0, 0, width, static_cast<int>(bands.GetBarHeight()));
    bartest::Pump(20);
}

BOOL CCommandBarTestFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The bar's answer is final here, even FALSE: such a notification is not passed on to
    // CFrameWnd.
    if (header->idFrom == IDW_COMMAND_BAR && header->hwndFrom == m_bar.m_hWnd)
        return m_bar.OnNotify(wParam, lParam, result);
    if (header->code == RBN_CHEVRONPUSHED) {
        m_chevronHandled = COverflowMenu::ShowFor(reinterpret_cast<NMREBARCHEVRON*>(lParam), this);
        if (m_chevronHandled) {
            *result = 0;
            return TRUE;
        }
    }
    return CFrameWnd::OnNotify(wParam, lParam, result);
}

BOOL CCommandBarTestFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // 0 is a menu choice or a button click, 1 an accelerator; other codes are control
    // notifications and are not logged.
    if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)
        m_commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CCommandBarTestFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (!sysMenu)
        m_images.OnInitMenuPopup(popup->GetSafeHmenu());
}

void CCommandBarTestFrame::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    // Items of a menu the framework knows, such as the overflow menu, are measured and drawn
    // through the framework. The menu images take just the items that no such menu claims.
    if (item->CtlType == ODT_MENU && !fw::FindMenuOfItem(item->itemID))
        m_images.OnMeasureItem(item);
    CFrameWnd::OnMeasureItem(id, item);
}

void CCommandBarTestFrame::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // For menu items hwndItem holds the menu handle, hence the cast.
    if (item->CtlType == ODT_MENU && !CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem)))
        m_images.OnDrawItem(item);
    CFrameWnd::OnDrawItem(id, item);
}

namespace bartest {

void ClearProfile()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

}  // namespace bartest
