/*
 * Runs the window common to the popup lists, while a derived class supplies the rows, the meaning
 * of keys and the actions. Keyboard, mouse and scroll bar all work on the same cursor, top row and
 * visible row count; OnSize sets the last from the row height, so SetUpFont belongs before
 * CreatePopup. HandleKey asks the derived class what a key means, moves and redraws, and only then
 * acts, which may destroy the window and the object. Open windows are registered in a process-wide
 * map that CreatePopup fills and the destructor clears.
 */
#include "PopupListWnd.h"

#include "AppProfile.h"
#include "ColorTable.h"
#include "DataFilePaths.h"
#include "DocumentHost.h"
#include "KeltoTreeWnd.h"

#include <functional>
#include <map>
#include <utility>

namespace {

// CS_DBLCLKS is needed for OnLButtonDblClk to be called at all. With CS_CLASSDC the windows of a
// class share one device context, so a font selected for drawing has to be taken out again.
constexpr UINT kPopupListClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_CLASSDC | CS_BYTEALIGNWINDOW;
constexpr DWORD kPopupListStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL;
// The stored font is a raw LOGFONTW; SetUpFont takes it only at exactly this size.
constexpr UINT kPopupListFontBytes = sizeof(LOGFONTW);

// The window class of each list, registered at its first window with the background
// colour of that moment; class and brush stay for the process.
std::map<CString, CString>& PopupListClasses()
{
    // Handed out by reference, so that CreatePopup can fill a new, empty entry in place.
    static std::map<CString, CString> classes;
    return classes;
}

// The open window of each list for each opener's top window. A second opening by the same
// window brings its list forward; another window (a dialog) gets a list of its own, which
// goes with it. Each list reads the file again before it saves, so neither undoes the other.
using OpenListKey = std::pair<CString, HWND>;
// By the section's text (a pair's own ordering would compare the strings' buffers).
struct OpenListOrder {
    bool operator()(const OpenListKey& a, const OpenListKey& b) const
    {
        const int sections = a.first.Compare(b.first);
        // std::less gives handles a total order, which the plain operator does not promise for
        // unrelated pointers.
        return sections != 0 ? sections < 0 : std::less<HWND>()(a.second, b.second);
    }
};
// The pointers do not own the lists. An entry is made once the window exists and is removed by the
// list's destructor, so it can briefly outlast the window; the lookups therefore test IsWindow.
std::map<OpenListKey, CPopupListWnd*, OpenListOrder>& OpenPopupLists()
{
    static std::map<OpenListKey, CPopupListWnd*, OpenListOrder> open;
    return open;
}

HWND OpenerRoot(CWnd* parent)
{
    // The top window stands for all its child controls, so opening from any of them finds the same
    // list. Without a parent the key is null, and such openings share one list.
    return parent && parent->GetSafeHwnd() ? ::GetAncestor(parent->GetSafeHwnd(), GA_ROOT) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPopupListWnd, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CRect DefaultPopupListRect()
{
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // On a desktop of 1920 × 1080 the list opens at 640, 300 and ends at 1280, 780.
    const int left = desktop.left + (desktop.Width() - 640) / 2;
    const int top = desktop.top + (desktop.Height() - 480) / 2;
    return CRect(left, top, left + 640, top + 480);
}

CPopupListWnd::CPopupListWnd(LPCWSTR section, LPCWSTR caption, LPCWSTR extension)
    : m_strSection(section), m_strCaption(caption), m_strExtension(extension)
{
    m_pColors = TreeWindowColors();
    // The key's spelling is the name the setting is stored under; changing it would lose the
    // user's value. Both settings are read once, so a change shows in the next list opened.
    m_bWrapAround = ProfileInt(L"ListView", L"CorsorRapAround", 0) != 0;
    m_bDiamond = ProfileInt(L"Parameter", L"DiamondCursor", 0) != 0;
}

CPopupListWnd::~CPopupListWnd()
{
    auto& open = OpenPopupLists();
    auto found = open.find(OpenListKey(m_strSection, m_hOpenerRoot));
    // The comparison with this matters for an object that CreatePopup discards: it was never
    // registered and its root is still null, so its key may be that of another list opened without
    // a parent, whose entry must stay.
    if (found != open.end() && found->second == this)
        open.erase(found);
}

CPopupListWnd* CPopupListWnd::OpenList(const CString& section)
{
    // With several windows of the section open, the first in the map's order is returned,
    // whichever opener it belongs to.
    for (const auto& [key, list] : OpenPopupLists())
        if (key.first == section && ::IsWindow(list->m_hWnd))
            return list;
    return nullptr;
}

CPopupListWnd* CPopupListWnd::OpenListOf(const CString& section, CWnd* parent)
{
    auto& open = OpenPopupLists();
    auto found = open.find(OpenListKey(section, OpenerRoot(parent)));
    // A dead window counts as not open. CreatePopup then overwrites the entry, and the older
    // object's destructor leaves the new one alone.
    return found != open.end() && ::IsWindow(found->second->m_hWnd) ? found->second : nullptr;
}

void CPopupListWnd::BringToFront()
{
    // What another window of the program saved since is shown; the owner stays.
    ReloadSlots();
    Invalidate();
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(m_hWnd);
}

CString CPopupListWnd::DataFilePath() const
{
    return GetDataFilePath(m_strExtension);
}

COLORREF CPopupListWnd::Color(int slot) const
{
    // Here slot is an index into the colour table, not a row of the list. Without a table from the
    // constructor the default colours serve.
    return m_pColors ? m_pColors->colors[slot] : kDefaultColorTable.colors[slot];
}

void CPopupListWnd::SetUpFont()
{
    // Lets the method run again on a list that already has a font.
    m_font.DeleteObject();
    m_bFontInUse = FALSE;
    CWinApp* app = AfxGetApp();
    if (app && ProfileInt(L"InfoView", L"FontEnable", 0)) {
        LPBYTE data = nullptr;
        UINT bytes = 0;
        // The call allocates the buffer, which has to be freed here even when its size is wrong
        // and the font is not used.
        if (app->GetProfileBinary(L"InfoView", L"DisplayFontW", &data, &bytes) && data) {
            if (bytes == kPopupListFontBytes) {
                memcpy(&m_logFont, data, sizeof m_logFont);
                // Stored data need not end the face name, so the terminator is set by hand.
                m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
                m_bFontInUse = m_font.CreateFontIndirect(&m_logFont);
            }
            delete[] data;
        }
    }
    // Covers each way to end up without the user's font: switched off, not stored, of the wrong
    // size or refused by CreateFontIndirect.
    if (!m_bFontInUse)
        m_font.CreateStockObject(SYSTEM_FIXED_FONT);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, L"W", 1, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    m_nCharWidth = extent.cx > 0 ? extent.cx : 8;
    // One pixel is added between rows: a height of 16 makes rows of 17. The fallbacks keep both
    // measures above zero, as RowAt and OnSize divide by the height.
    m_nRowHeight = extent.cy > 0 ? extent.cy + 1 : 16;
}

// The object must come from new, since it may delete itself here. After the call the caller should
// go by the returned handle and not by its pointer.
HWND CPopupListWnd::CreatePopup(CWnd* parent)
{
    if (CPopupListWnd* shown = OpenListOf(m_strSection, parent)) {
        // Comes before the window is brought forward, while this object still exists to be read;
        // it is deleted below without ever having had a window.
        shown->TakeOpener(*this);
        shown->BringToFront();
        HWND window = shown->m_hWnd;
        delete this;
        return window;
    }
    CString& className = PopupListClasses()[m_strSection];
    if (className.IsEmpty()) {
        HBRUSH brush = ::CreateSolidBrush(Color(kColorSlotPopupBack));
        // The returned name lies in a buffer that the next registration reuses, so it is copied
        // into the map. The brush now belongs to the class and must not be deleted.
        className = AfxRegisterWndClass(kPopupListClassStyle, ::LoadCursorW(nullptr, IDC_ARROW), brush,
                                        ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128)));
    }
    const CRect standard = DefaultPopupListRect();
    // Each side falls back by itself, so a list never moved opens at the standard rectangle.
    CRect rect(ProfileInt(m_strSection, L"Left", standard.left), ProfileInt(m_strSection, L"Top", standard.top),
               ProfileInt(m_strSection, L"Right", standard.right),
               ProfileInt(m_strSection, L"Bottom", standard.bottom));
    const HWND openerRoot = OpenerRoot(parent);
    if (!Create(className, m_strCaption, kPopupListStyle, rect, parent))
        return nullptr;  // the frame deleted itself with its failed window
    // Set and registered only after Create succeeded, so a failed window never leaves an entry
    // behind.
    m_hOpenerRoot = openerRoot;
    OpenPopupLists()[OpenListKey(m_strSection, m_hOpenerRoot)] = this;
    UpdateScrollBar();
    // A cursor already set further down is brought near the middle: cursor 50 with 20 visible rows
    // gives top 40. The scroll bar is set again because its position has changed.
    if (m_nCursor > m_nVisibleRows) {
        m_nTop = m_nCursor - m_nVisibleRows / 2;
        UpdateScrollBar();
    }
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return m_hWnd;
}

CString CPopupListWnd::RowText(int slot) const
{
    return PopupRowText(static_cast<LPCWSTR>(RowLabel(slot)), static_cast<LPCWSTR>(RowContent(slot))).c_str();
}

void CPopupListWnd::UpdateScrollBar()
{
    if (!m_hWnd)
        return;
    if (kSlotCount > m_nVisibleRows + 1) {
        m_scrollInfo.cbSize = sizeof m_scrollInfo;
        m_scrollInfo.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        m_scrollInfo.nMin = 0;
        m_scrollInfo.nMax = kSlotCount;
        // The page is one more than the visible rows because nMax is the slot count, not the last
        // index. With 30 rows the thumb's furthest position is 100 - 31 + 1 = 70, the same last
        // top row that OnVScroll works out.
        m_scrollInfo.nPage = static_cast<UINT>(m_nVisibleRows + 1);
        m_scrollInfo.nPos = m_nTop;
        ::SetScrollInfo(m_hWnd, SB_VERT, &m_scrollInfo, TRUE);
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
    } else {
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    }
    ::SetScrollPos(m_hWnd, SB_VERT, m_nTop, TRUE);
}

// Expects the list font to be selected by the caller. The opaque background and the padded text
// paint over the old row, so moving the highlight needs no erasing first.
CString CPopupListWnd::PaintRow(HDC dc, int slot) const
{
    const BOOL cursor = slot == m_nCursor;
    const CString text = RowText(slot);
    ::SetBkMode(dc, OPAQUE);
    ::SetTextColor(dc, Color(cursor ? kColorSlotPopupSelText : kColorSlotPopupText));
    ::SetBkColor(dc, Color(cursor ? kColorSlotPopupSelBack : kColorSlotPopupBack));
    ::TextOutW(dc, 2 * m_nCharWidth, (slot - m_nTop) * m_nRowHeight, text, text.GetLength());
    return text;
}

void CPopupListWnd::DrawRow(int slot, BOOL speak)
{
    // A row out of view is neither painted nor spoken, so callers may pass the old cursor without
    // checking it.
    if (!m_hWnd || slot < m_nTop || slot >= kSlotCount || slot - m_nTop >= m_nVisibleRows)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    const CString text = PaintRow(dc, slot);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    if (speak && DocumentHost().GetActiveReaderKind() != 0) {
        CString spoken = text;
        // Without this the row's padding of up to 256 blanks would go to the speech as well.
        spoken.TrimRight();
        DocumentHost().Speak(spoken);
    }
}

void CPopupListWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    for (int slot = m_nTop; slot < kSlotCount && slot - m_nTop < m_nVisibleRows; ++slot)
        PaintRow(dc, slot);
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &paint);
}

// The order is fixed: the derived class names the action, the cursor moves and is clamped, the
// rows are redrawn, and the action runs last. Editing, clearing and choosing thus act on the slot
// the key named, already highlighted.
void CPopupListWnd::HandleKey(UINT key, bool shift, bool ctrl)
{
    const PopupKeyState state{shift, ctrl, m_bDiamond != FALSE};
    const PopupKey action = KeyAction(key, state);
    const int oldCursor = m_nCursor, oldTop = m_nTop;
    if (action.slot >= 0)
        m_nCursor = action.slot;
    switch (action.action) {
    case PopupKeyAction::kUp: --m_nCursor; break;
    case PopupKeyAction::kDown: ++m_nCursor; break;
    // Cursor and top move together, so the highlight keeps its place on the screen;
    // ClampPopupCursor corrects both at the ends of the list.
    case PopupKeyAction::kPageUp:
        m_nCursor -= m_nVisibleRows;
        m_nTop -= m_nVisibleRows;
        break;
    case PopupKeyAction::kPageDown:
        m_nCursor += m_nVisibleRows;
        m_nTop += m_nVisibleRows;
        break;
    default: break;
    }
    ClampPopupCursor(m_nCursor, m_nTop, m_nVisibleRows, m_bWrapAround != FALSE);
    // Pressing Shift or Ctrl alone arrives here as a key too; without this test each press would
    // draw and speak the current row again.
    if (key != VK_SHIFT && key != VK_CONTROL) {
        UpdateScrollBar();
        // With the same top row at most two rows differ, and only they are drawn. Once the list
        // has scrolled, every row shows another slot and the window is painted afresh.
        if (m_nTop == oldTop) {
            if (oldCursor != m_nCursor)
                DrawRow(oldCursor, FALSE);
            DrawRow(m_nCursor, TRUE);
        } else {
            Invalidate();
        }
    }
    // Each case returns at once, because DestroyWindow frees the object and no member may be
    // touched after it.
    switch (action.action) {
    case PopupKeyAction::kClose: DestroyWindow(); return;
    case PopupKeyAction::kEdit: EditEntry(); return;
    case PopupKeyAction::kClear: ClearEntry(); return;
    case PopupKeyAction::kChoose: {
        // The owner's callback may take the list's owner, and with it the list, away.
        HWND window = m_hWnd;
        ChooseEntry();
        if (::IsWindow(window))
            DestroyWindow();
        return;
    }
    case PopupKeyAction::kPickFromTree:
    case PopupKeyAction::kStoreFolder: OtherAction(action.action); return;
    default: return;
    }
}

void CPopupListWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Copied while the object surely exists. After HandleKey only this handle and the value of the
    // pointer are used, and the lookup also tells when the handle now belongs to another window.
    HWND window = m_hWnd;
    HandleKey(key, shift, ctrl);
    // The list may be gone with its object.
    if (::IsWindow(window) && CWnd::FromHandlePermanent(window) == this)
        Default();
}

void CPopupListWnd::MoveCursorToRow(int row)
{
    // Points outside the whole visible rows leave the cursor alone. The top row never changes
    // here, and the move is not spoken.
    if (row < 0 || row >= kSlotCount || row - m_nTop >= m_nVisibleRows)
        return;
    const int old = m_nCursor;
    m_nCursor = row;
    DrawRow(old, FALSE);
    DrawRow(m_nCursor, FALSE);
}

void CPopupListWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Ends the edit while the cursor is still where it was, before the click moves it.
    EndEditForClick();
    MoveCursorToRow(RowAt(point));
    CFrameWnd::OnLButtonDown(flags, point);
}

void CPopupListWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int row = RowAt(point);
    if (row < 0 || row >= kSlotCount || row - m_nTop >= m_nVisibleRows)
        return;
    MoveCursorToRow(row);
    // A double click is Enter without modifiers, so KeyAction decides what it does. The base
    // handler is not called afterwards, since the list may be gone by then.
    HandleKey(VK_RETURN, false, false);
}

void CPopupListWnd::OnRButtonDown(UINT flags, CPoint point)
{
    const int row = RowAt(point);
    // RowAt can return 100 or more in the space below the last slot. If the derived class allows
    // it, MoveCursorToRow ignores such a row and the cursor's present slot is edited.
    if (row >= kSlotCount && !EditsOnRightClickBelowSlots())
        return;
    MoveCursorToRow(row);
    EditEntry();
}

BOOL CPopupListWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // One row for each wheel message, however large the delta, by the same path as the scroll
    // bar's arrows.
    PostMessage(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void CPopupListWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const int lastTop = std::max(0, kSlotCount - m_nVisibleRows);
    switch (code) {
    case SB_LINEUP:
        // Cursor and top move by the same step in both line cases, so the highlight stays at its
        // height in the window while the slots pass under it.
        if (m_nTop > 0) {
            --m_nTop;
            --m_nCursor;
        }
        break;
    case SB_LINEDOWN:
        if (m_nTop + 1 <= lastTop) {
            ++m_nTop;
            ++m_nCursor;
        }
        break;
    // Paging goes through the keyboard's path, including its wrapping, and returns because
    // HandleKey has already redrawn.
    case SB_PAGEUP: HandleKey(VK_PRIOR, false, false); return;
    case SB_PAGEDOWN: HandleKey(VK_NEXT, false, false); return;
    case SB_THUMBTRACK:
        // Dragging pulls the cursor along only when it would leave the view. With 20 rows and top
        // 40, cursor 10 becomes 40 and cursor 75 becomes 59.
        m_nTop = std::min(static_cast<int>(pos), lastTop);
        if (m_nCursor < m_nTop)
            m_nCursor = m_nTop;
        else if (m_nCursor >= m_nTop + m_nVisibleRows)
            m_nCursor = std::max(m_nTop, m_nTop + m_nVisibleRows - 1);
        break;
    default: return;
    }
    // A line step may take the cursor to -1 or 100 when it stood out of view; this brings it back
    // to a slot.
    m_nCursor = std::max(0, std::min(m_nCursor, kSlotCount - 1));
    Invalidate();
    UpdateScrollBar();
}

void CPopupListWnd::SaveWindowRect()
{
    // A minimised window reports a rectangle that is not its normal place; saving it would make
    // the list open there next time.
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    WriteProfileInt(m_strSection, L"Top", rect.top);
    WriteProfileInt(m_strSection, L"Bottom", rect.bottom);
    WriteProfileInt(m_strSection, L"Left", rect.left);
    WriteProfileInt(m_strSection, L"Right", rect.right);
}

void CPopupListWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    // Only whole rows count: 450 pixels at a height of 17 give 26 rows, and the 8 pixels left stay
    // blank. The count is set before the scroll bar, which is computed from it.
    m_nVisibleRows = m_nRowHeight > 0 ? cy / m_nRowHeight : 0;
    UpdateScrollBar();
    SaveWindowRect();
}

void CPopupListWnd::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    SaveWindowRect();
}

BOOL CPopupListWnd::AskYesNo(const CString& question)
{
    return AfxShowMessageBox(m_hWnd, question, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
