/*
 * Builds the main window that the frame tests run against. Make loads the frame; its OnCreate
 * makes five tool bars, puts them into the rebar from a saved profile section or in a default
 * layout, and adds the status bar, while OnCreateClient fills the splitter with a tree and a list.
 * SaveBands writes the layout that a later Make with the same section reads back. The link between
 * the two is the band id, which is the bar's index in m_bars plus one.
 */
#include "TestBarFrame.h"

#include "TestResources.h"

IMPLEMENT_DYNCREATE(CTestTreeView, CTreeView)
IMPLEMENT_DYNCREATE(CTestListView, CListView)

BEGIN_MESSAGE_MAP(CTestTreeView, CTreeView)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, &CTestTreeView::OnSelChanged)
END_MESSAGE_MAP()

void CTestTreeView::OnSelChanged(NMHDR* header, LRESULT* result)
{
    // The notification header is the first member of NMTREEVIEWW, so the pointer can be cast to
    // reach the newly selected item.
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    m_selected = GetTreeCtrl().GetItemText(change->itemNew.hItem);
    *result = 0;
}

void CTestListView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    // Registering needs the view's window, which exists by the time of the initial update.
    m_dropTarget.Register(this);
    GetListCtrl().InsertColumn(0, L"\u540d\u524d", LVCFMT_LEFT, 120);
    GetListCtrl().InsertItem(0, L"\u30d5\u30a1\u30a4\u30eb.txt");
}

DROPEFFECT CTestListView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    m_entered = true;
    // Entering and moving share one rule, so the effect can't differ between the first call and
    // the next ones.
    return OnDragOver(data, keyState, point);
}

DROPEFFECT CTestListView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint)
{
    if (!data->IsDataAvailable(CF_HDROP))
        return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CTestListView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint)
{
    STGMEDIUM medium{};
    // On success the medium belongs to this method. The paths are copied out of it before
    // ReleaseStgMedium ends the life of the handle.
    if (!data->GetData(CF_HDROP, &medium))
        return FALSE;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        wchar_t path[MAX_PATH];
        ::DragQueryFileW(drop, i, path, MAX_PATH);
        m_dropped.push_back(path);
    }
    ::ReleaseStgMedium(&medium);
    m_droppedEffect = effect;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_EVERYONE, &CBarFrame::OnEveryone)
    ON_COMMAND(ID_CMD_DISABLED, &CBarFrame::OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CBarFrame::OnUpdateDisabled)
    ON_COMMAND(ID_CMD_CHECKED, &CBarFrame::OnChecked)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, &CBarFrame::OnUpdateChecked)
    ON_COMMAND(ID_CMD_FRAME, &CBarFrame::OnFrameCommand)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SEARCH, &CBarFrame::OnUpdateSearch)
END_MESSAGE_MAP()

namespace {

// In the order of m_bars: entry i is the window id of bar i, so a change of order here also
// changes which bars start a row or stay hidden below.
const UINT kBarIds[5] = {AFX_IDW_TOOLBAR, IDW_DRIVE_BAR, IDW_LAUNCH_BAR1, IDW_LAUNCH_BAR2, IDW_SORT_BAR};
const UINT kIndicators[6] = {ID_SEPARATOR, ID_INDICATOR_SEARCH, ID_INDICATOR_KANA,
                             ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

// The section is stored before LoadFrame because OnCreate reads it while the window is being made.
// The caller gets a pointer it must not delete, since the frame frees itself when its window is
// destroyed.
CBarFrame* CBarFrame::Make(LPCTSTR section)
{
    auto* frame = new CBarFrame;
    frame->m_restoreFrom = section;
    // A frame that fails frees itself.
    if (!frame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW))
        return nullptr;
    frame->MoveWindow(20, 20, 760, 520);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    return frame;
}

int CBarFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (int i = 0; i < 5; ++i) {
        CToolBar& bar = m_bars[i];
        if (!bar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                          CRect(0, 0, 0, 0), kBarIds[i]) ||
            !bar.LoadToolBar(IDR_TEST_TOOLBAR))
            return -1;
    }
    m_bars[4].SetButtonText(0, L"C:");  // the sort bar, hidden at first
    if (!m_rebar.Create(this, RBS_BANDBORDERS | RBS_DBLCLKTOGGLE,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, IDW_REBAR))
        return -1;
    CWinApp* app = AfxGetApp();
    // Without a section or a saved count this is 0, so the restoring loop is skipped and each bar
    // gets its default place.
    int saved = m_restoreFrom.IsEmpty() ? 0 : static_cast<int>(app->GetProfileInt(m_restoreFrom, L"BarCount", 0));
    bool placed[5] = {};
    for (int k = 0; k < saved; ++k) {
        CString band;
        band.Format(L"%s\\Band%d", m_restoreFrom.GetString(), k);
        int id = static_cast<int>(app->GetProfileInt(band, L"ControlID", 0));
        // A missing entry reads as 0 and is skipped, as are ids outside 1 to 5, which would index
        // past m_bars, and a bar that was already placed. Id 3 stands for m_bars[2].
        if (id < 1 || id > 5 || placed[id - 1])
            continue;
        m_rebar.AddBar(&m_bars[id - 1], nullptr, nullptr, app->GetProfileInt(band, L"Style", RBBS_GRIPPERALWAYS));
        placed[id - 1] = true;
    }
    // Adds the bars that the saved layout did not name. By default bars 1 and 4 begin a new row
    // and bars 3 and 4 start hidden, so bar 0 has the first row and bars 1 and 2 show in the
    // second.
    for (int i = 0; i < 5; ++i) {
        if (placed[i])
            continue;
        m_rebar.AddBar(&m_bars[i], nullptr, nullptr,
                       RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP | ((i == 1 || i == 4) ? RBBS_BREAK : 0) | (i >= 3 ? RBBS_HIDDEN : 0));
    }
    CReBarCtrl& bands = m_rebar.GetReBarCtrl();
    // After a restore a band's position says nothing about its bar, so each band is matched by its
    // child window and then given that bar's number.
    for (UINT b = 0; b < bands.GetBandCount(); ++b) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_CHILD | RBBIM_ID;
        bands.GetBandInfo(b, &info);
        for (int i = 0; i < 5; ++i)
            if (info.hwndChild == m_bars[i].m_hWnd) {
                // The mask is narrowed so that SetBandInfo changes the id and leaves the child
                // window alone.
                info.fMask = RBBIM_ID;
                info.wID = static_cast<UINT>(i + 1);
                bands.SetBandInfo(b, &info);
            }
    }
    if (!m_status.Create(this) || !m_status.SetIndicators(kIndicators, 6))
        return -1;
    return 0;
}

BOOL CBarFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (!m_splitter.CreateStatic(this, 1, 2))
        return FALSE;
    if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTestTreeView), CSize(180, 100), context) ||
        !m_splitter.CreateView(0, 1, RUNTIME_CLASS(CTestListView), CSize(100, 100), context))
        return FALSE;
    m_splitter.SetActivePane(0, 1);
    return TRUE;
}

// Bands are written in their current order, and OnCreate adds them back in that order. For section
// S the first band goes to S\Band0. Entries left from an earlier save with more bands are not
// read, because BarCount limits the loop.
void CBarFrame::SaveBands(LPCTSTR section)
{
    CWinApp* app = AfxGetApp();
    CReBarCtrl& bands = m_rebar.GetReBarCtrl();
    UINT count = bands.GetBandCount();
    app->WriteProfileInt(section, L"BarCount", static_cast<int>(count));
    for (UINT b = 0; b < count; ++b) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
        bands.GetBandInfo(b, &info);
        CString band;
        band.Format(L"%s\\Band%d", section, b);
        app->WriteProfileInt(band, L"Saved", 1);
        app->WriteProfileInt(band, L"Style", static_cast<int>(info.fStyle));
        app->WriteProfileInt(band, L"Width", static_cast<int>(info.cx));
        app->WriteProfileInt(band, L"ControlID", static_cast<int>(info.wID));
    }
}
