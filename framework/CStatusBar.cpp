/*
 * Runs a status bar whose panes are kept in m_panes and copied into the system control.
 * SetIndicators builds the panes, UpdateParts turns their widths into part edges, and ShowPane
 * sends a pane's text and drawing flags to the control. Update handlers reach the panes through a
 * command object that changes their style or text. Window text messages are redirected to the
 * first separator pane, so setting the bar's text changes its message. The window must exist
 * before SetIndicators, which measures text with the bar's font.
 */
#include "CStatusBar.h"

#include "CCmdUI.h"
#include "CDC.h"
#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Texts of the standard indicators when the program's resources have none.
LPCTSTR DefaultIndicatorText(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS:
        return L"CAP";
    case ID_INDICATOR_NUM:
        return L"NUM";
    case ID_INDICATOR_SCRL:
        return L"SCRL";
    case ID_INDICATOR_KANA:
        return L"\u30ab\u30ca";
    case ID_INDICATOR_OVR:
        return L"OVR";
    case ID_INDICATOR_REC:
        return L"REC";
    case ID_INDICATOR_EXT:
        return L"EXT";
    default:
        return L"";
    }
}

// Lets command update handlers act on a pane: enabling and checking become pane style bits, and
// m_nIndex says which pane is meant.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* bar = Bar();
        // The bit is cleared first and set again if needed, so the other style bits survive.
        // SetPaneStyle returns early for an unchanged style, which keeps repeated updates from
        // redrawing.
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? style : style | SBPS_DISABLED);
    }
    void SetCheck(int check = 1) override
    {
        CStatusBar* bar = Bar();
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? style | SBPS_POPOUT : style);
    }
    void SetText(LPCTSTR text) override { Bar()->SetPaneText(static_cast<int>(m_nIndex), text); }

private:
    // Valid because OnUpdateCmdUI stores its own bar in m_pOther before calling DoUpdate.
    CStatusBar* Bar() { return static_cast<CStatusBar*>(m_pOther); }
};

}  // namespace

CString CStatusBarCtrl::GetText(int pane) const
{
    CString text;
    // The low word is the length, the high word the drawing type. The length leaves out the
    // terminating null, hence n + 1 for the buffer.
    int n = LOWORD(SendMessage(SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane)));
    SendMessage(SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
    text.ReleaseBuffer();
    return text;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0, style, id);
}

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id)
{
    // Just the bar's own alignment, border and tooltip bits are remembered; the window style bits
    // in the upper half go to the control below.
    m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY);
    // The control keeps its own height; the frame gives it its place.
    DWORD windowStyle = (style & 0xFFFF0000u) | WS_CHILD | ctrlStyle | CCS_NOPARENTALIGN | CCS_BOTTOM | CCS_NODIVIDER;
    // A size grip makes sense just where the parent can be resized by its frame. UpdateParts later
    // reserves room for it.
    if (parent->GetStyle() & WS_THICKFRAME)
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, windowStyle, 0, 0, 100, 20, parent->GetSafeHwnd(),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr))
        return FALSE;
    AttachToFrame(parent);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    CClientDC dc(this);
    // Widths must be measured in the font the control draws with, not the one a new device context
    // starts with.
    CFont* font = GetFont();
    if (font)
        dc.SelectObject(font);
    for (int i = 0; i < count; ++i) {
        // Without an id array, count separators are made.
        Pane pane{ids ? ids[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
        if (pane.id != ID_SEPARATOR) {
            if (!pane.text.LoadString(pane.id))
                pane.text = DefaultIndicatorText(pane.id);
            // The text's width plus 8 pixels of room: a text 24 wide gives a pane of 32.
            pane.width = dc.GetTextExtent(pane.text).cx + 8;
        } else if (i == 0) {
            // A leading separator becomes the message area and takes the spare width. Later
            // separators keep width 0 until SetPaneInfo gives them one.
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    // The parts have to exist in the control before texts can be put into them.
    UpdateParts();
    for (int i = 0; i < count; ++i)
        ShowPane(i);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    // The first match wins, so ID_SEPARATOR finds the leftmost separator, which the window text
    // handlers rely on.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    GetStatusBarCtrl().GetRect(index, rect);
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    CString value(text);
    // An unchanged text is not sent again, which avoids flicker. After a call with update FALSE
    // the new text is stored but not shown, and repeating the call with the same text does not
    // show it either.
    if (pane.text == value)
        return TRUE;
    pane.text = value;
    if (update)
        ShowPane(index);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // Unlike GetItemID and GetPaneText, this throws std::out_of_range for a bad index; SetPaneInfo
    // does the same.
    const Pane& pane = m_panes.at(static_cast<size_t>(index));
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    Pane& pane = m_panes.at(static_cast<size_t>(index));
    pane.id = id;
    pane.style = style;
    pane.width = width;
    UpdateParts();
    ShowPane(index);
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount() || m_panes[static_cast<size_t>(index)].style == style)
        return;
    // Exclusive or leaves the bits that differ. Part edges depend on the style through
    // SBPS_STRETCH alone, so other changes need no new edges.
    bool stretch = (m_panes[static_cast<size_t>(index)].style ^ style) & SBPS_STRETCH;
    m_panes[static_cast<size_t>(index)].style = style;
    if (stretch)
        UpdateParts();
    ShowPane(index);
}

void CStatusBar::ShowPane(int index)
{
    // The index is not checked here; callers must pass a valid one.
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    // A disabled indicator shows no text.
    LPCTSTR text = (pane.style & SBPS_DISABLED) ? L"" : pane.text.GetString();
    GetStatusBarCtrl().SetText(text, index, static_cast<int>(pane.style & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW)));
}

void CStatusBar::UpdateParts()
{
    // Besides needing a window, the code below takes edges.back(), which requires at least one
    // pane.
    if (!m_hWnd || m_panes.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int grip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    int fixed = 0;
    int stretching = 0;
    for (const Pane& pane : m_panes) {
        if (pane.style & SBPS_STRETCH)
            ++stretching;
        else
            fixed += pane.width;
    }
    // A bar too narrow for its fixed panes gives the stretching ones no width instead of a
    // negative one.
    int spare = std::max(0, client.Width() - grip - fixed);
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        // The control wants right edges, not widths. A client width of 600, a grip of 17 and fixed
        // panes of 40 and 40 leave 503 to spare, so one leading stretch pane gives edges 503, 543
        // and 583, the last then replaced by -1. Two stretch panes would get 251 each.
        x += (pane.style & SBPS_STRETCH) ? spare / std::max(stretching, 1) : pane.width;
        edges.push_back(x);
    }
    edges.back() = -1;  // the last pane runs to the edge
    GetStatusBarCtrl().SetParts(static_cast<int>(edges.size()), edges.data());
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CRect r;
    GetWindowRect(&r);
    // 32767 asks for as much width as the frame can give; the height is the one the control has
    // now.
    return CSize(stretch ? 32767 : r.Width(), r.Height());
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nID = m_panes[static_cast<size_t>(i)].id;
        // Separators carry no command, so there is no handler to ask.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.DoUpdate(target, FALSE);
    }
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The window's text is the message pane's.
    int index = CommandToIndex(ID_SEPARATOR);
    // With no separator pane the control handles the message itself.
    if (index < 0)
        return Default();
    SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0)
        return Default();
    CString text = GetPaneText(index);
    // A buffer size of 0 leaves no room even for the terminating null, and the return below would
    // come to -1.
    if (wParam == 0)
        return 0;
    // Copies at most wParam - 1 characters and ends them with a null: a text of 12 and a buffer of
    // 8 give 7 characters, which is also the value returned.
    lstrcpynW(reinterpret_cast<LPWSTR>(lParam), text, static_cast<int>(wParam));
    return std::min<LRESULT>(text.GetLength(), static_cast<LRESULT>(wParam) - 1);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int index = CommandToIndex(ID_SEPARATOR);
    return index < 0 ? Default() : GetPaneText(index).GetLength();
}

void CStatusBar::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    // The edges are fixed positions, so the stretching panes must be worked out again for each new
    // width.
    UpdateParts();
}
