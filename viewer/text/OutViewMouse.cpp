// The text viewer's mouse: the key guide's buttons, the selection drag with its edge
// scrolling, the scroll bar, and the bytes and the clipboard text a selection stands for.
#include "OutView.h"
#include "ViewerMessages.h"
#include "OutViewIds.h"

#include "PavixApp.h"
#include "resource.h"

#include <windowsx.h>

#include <algorithm>
#include <new>
#include <string>

using namespace outview;

namespace {

constexpr DWORD kGuideHelpContext = 10006;

void DefaultHelp(HWND, UINT command, DWORD context)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, command);
}

ViewerHelpProc g_help = DefaultHelp;

// Orders cells by line, then by column. On a tie the first argument is returned, so a drag that
// comes back to its anchor yields the anchor for both ends.
SelectionCell Earlier(const SelectionCell& a, const SelectionCell& b)
{
    return a.line < b.line || (a.line == b.line && a.column <= b.column) ? a : b;
}

}  // namespace

// A null seam puts DefaultHelp back, so g_help is never null and ShowViewerHelp can call it
// untested. The returned previous handler lets a caller restore it later.
ViewerHelpProc SetViewerHelpSeam(ViewerHelpProc seam)
{
    ViewerHelpProc previous = g_help;
    g_help = seam ? seam : DefaultHelp;
    return previous;
}

void ShowViewerHelp(HWND owner, UINT command, DWORD context)
{
    g_help(owner, command, context);
}

void COutView::GetCursorCell(POINT& cell)
{
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    // Integer division rounds towards zero, so y = -5 would give row 0; the test below turns every
    // position above the window into -1.
    cell.y = p.y / std::max(m_cyLine, 1);
    if (p.y < 0)
        cell.y = -1;
    // Past the right edge the last column is used, and left of the window -1. Callers must
    // therefore expect a negative column, as GetSelectionPointer does.
    cell.x = p.x >= m_rcClient.right ? m_nColumns - 1 : p.x < 0 ? -1 : p.x / std::max(m_cxChar, 1);
    LONGLONG line = m_nTopLine + cell.y - 1;
    // A tab fills several cells, so a hit on a filler cell (a code up to m_nTabColumn) is walked
    // left to the cell holding the 9. The whole tab is then selected from its first column,
    // whichever of its cells was hit.
    if (m_bTextMode && cell.x >= 1 && cell.y >= 1 && LineExists(line)) {
        int length = 0;
        const char* map = BuildCellMap(line, &length);
        if (cell.x < length) {
            BYTE code = static_cast<BYTE>(map[cell.x]);
            if (code == 9 || code <= static_cast<BYTE>(m_nTabColumn))
                while (cell.x > 0 && map[cell.x] != 9)
                    --cell.x;
        }
    }
}

// Runs a press on key guide button 0 to 5 as its own message loop. The button is drawn pressed
// while the mouse is inside it, and its action runs only if the mouse button comes up there.
void COutView::TrackKeyButton(int button)
{
    const KeyGuideEntry& entry = KeyGuide(m_nLanguage, button);
    CString label = entry.label;
    int blank = label.Find(L' ');
    if (blank >= 0)
        label = label.Left(blank);
    const int x = entry.keyColumn * m_cxChar, y = m_rcKeys[button].top;
    const int nameLength = lstrlenW(entry.name);
    // Pressed, the key name and label are one run in swapped colours. Released, they are two runs,
    // the label starting nameLength cells further right.
    auto look = [&](bool pressed) {
        ClientDraw draw(this);
        if (m_bTransParency)
            ::SetBkMode(draw.dc, TRANSPARENT);
        if (pressed) {
            ::SetTextColor(draw.dc, m_crBack);
            ::SetBkColor(draw.dc, m_crFuncText);
            CString text = CString(entry.name) + label;
            DrawTextRun(draw.dc, x, y, text, text.GetLength());
        } else {
            ::SetTextColor(draw.dc, m_crFuncCodeFG);
            ::SetBkColor(draw.dc, m_crFuncCodeBG);
            DrawTextRun(draw.dc, x, y, entry.name, nameLength);
            ::SetTextColor(draw.dc, m_crFuncText);
            ::SetBkColor(draw.dc, m_crBack);
            DrawTextRun(draw.dc, x + nameLength * m_cxChar, y, label, label.GetLength());
        }
    };
    look(true);
    HWND window = m_hWnd;
    ::SetCapture(window);
    bool inside = true, released = false;
    MSG msg;
    while (NextDragMessage(window, nullptr, msg)) {
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // lParam is relative to the window that received the message, so for another window the
        // screen position in msg.pt is converted instead.
        if (msg.hwnd != m_hWnd) {
            p = msg.pt;
            ::ScreenToClient(m_hWnd, &p);
        }
        bool now = ::PtInRect(&m_rcKeys[button], p) != FALSE;
        if (now != inside) {
            inside = now;
            look(inside);
        }
        if (msg.message == WM_LBUTTONUP) {
            released = true;
            break;
        }
    }
    // Messages handled in the loop may have destroyed the window. The handle was copied to a local
    // beforehand, so this test reads no member.
    if (!::IsWindow(window))
        return;
    if (::GetCapture() == window)
        ::ReleaseCapture();
    look(false);
    // A press whose capture was taken away was never released on the button.
    if (!inside || !released)
        return;
    // Slot 0 is a filler that lets the button number index the table directly; button 0 sends the
    // close command and button 5 opens help.
    static const UINT kKeys[5] = {0, VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
    if (button == 0)
        SendMessageW(WM_COMMAND, kCloseCommand, 0);
    else if (button < 5)
        SendMessageW(WM_KEYDOWN, kKeys[button], 1);
    else
        ShowViewerHelp(m_hWnd, HELP_CONTEXT, kGuideHelpContext);
}

// The key guide is tested before the text, so a press on a button never starts a selection.
// Without any lines the click goes to the default handling.
void COutView::OnLButtonDown(UINT, CPoint point)
{
    if (m_nLineCount == 0) {
        CFrameWnd::Default();
        return;
    }
    ClearMessageRow();
    for (int i = 0; i < 6; ++i)
        if (::PtInRect(&m_rcKeys[i], point)) {
            TrackKeyButton(i);
            return;
        }
    TrackSelection(point);
}

// Runs a selection drag from press to release in its own message loop and returns 1 in every case.
// A press without movement just removes the old selection, because m_bSelection is set again only
// by select.
int COutView::TrackSelection(POINT point)
{
    ++m_nBusy;
    const bool had = m_bSelection != 0;
    m_bSelection = 0;
    POINT cell{};
    GetCursorCell(cell);
    // The anchor must be an existing line: a press on row 0 with the first line on top gives -1,
    // which becomes 0, and a press below the text gives the last line.
    LONGLONG anchorLine = std::clamp<LONGLONG>(m_nTopLine + cell.y - 1, 0, std::max<LONGLONG>(m_nLineCount - 1, 0));
    const SelectionCell anchor{cell.x, static_cast<int>(anchorLine)};
    m_selStart = {0, anchor.line};
    m_selEnd = {0, 0};
    {
        ClientDraw draw(this);
        if (had)
            RedrawText(draw.dc);
        DrawUnderline(draw.dc, FALSE);
    }
    ::SetCapture(m_hWnd);
    if (!m_bmpCrMark)
        m_bmpCrMark = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_cyLine < 20 ? IDB_CR_MARK_SMALL : IDB_CR_MARK_LARGE));
    auto select = [&](const SelectionCell& moving) {
        m_bSelection = 1;
        m_selStart = Earlier(anchor, moving);
        m_selEnd = m_selStart.line == anchor.line && m_selStart.column == anchor.column ? moving : anchor;
        ClientDraw draw(this);
        RedrawAllRows(draw.dc);
    };
    HWND window = m_hWnd;
    bool moved = false, released = false;
    MSG msg;
    // A lost capture ends the drag as a release would, with the selection made so far.
    while (!released && NextDragMessage(window, window, msg)) {
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message != WM_MOUSEMOVE)
            continue;
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // Windows can send WM_MOUSEMOVE without any motion. Until the pointer has really left the
        // press point, such messages must not turn a click into a selection.
        if (!moved && p.x == point.x && p.y == point.y)
            continue;
        moved = true;
        GetCursorCell(cell);
        const LONGLONG R = TextRows();
        bool up = cell.y <= 0 && m_nTopLine > 0;
        bool down = cell.y >= m_nLinesPerPage + 2 && cell.y < m_nLineCount && m_nTopLine + R < m_nLineCount;
        // Scrolls one line per pass while the pointer stays beyond the edge, since a pointer at
        // rest sends no moves that could drive it.
        while ((up || down) && ::IsWindow(m_hWnd)) {
            // Waiting messages are emptied on each pass. Moves are dropped because GetCursorCell
            // reads the position afresh, a release is noted, and the rest are dispatched so that
            // the program keeps responding.
            while (TakeThreadMessage(msg)) {
                if (msg.message == WM_LBUTTONUP)
                    released = true;
                else if (msg.message != WM_MOUSEMOVE) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
            }
            // A dispatched message may have closed the window or taken the capture, so both are
            // checked before the view is touched again.
            if (!::IsWindow(window) || ::GetCapture() != window ||
                (up ? m_nTopLine == 0 : m_nTopLine + m_nLinesPerPage + 1 >= m_nLineCount))
                break;
            m_nTopLine += up ? -1 : 1;
            LONGLONG line = up ? m_nTopLine : std::min<LONGLONG>(m_nTopLine + m_nLinesPerPage + 1, m_nLineCount - 1);
            select(SelectionCell{cell.x, static_cast<int>(line)});
            DrawPosition();
            UpdateScrollPos();
            if (released)
                break;
            GetCursorCell(cell);
            // A direction can only be dropped here, not reversed; turning to the other edge is
            // picked up by the next mouse move.
            up = up && cell.y <= 0;
            down = down && cell.y >= m_nLinesPerPage + 2;
            // The pause sets the scrolling speed. Holding Shift, for which GetKeyState is
            // negative, or a wait of 0 scrolls at full speed.
            if ((up || down) && m_nScrollWait && ::GetKeyState(VK_SHIFT) >= 0)
                ::Sleep(static_cast<DWORD>(m_nScrollWait));
        }
        if (released || !::IsWindow(m_hWnd))
            break;
        LONGLONG line = m_nTopLine + cell.y - 1;
        // Rows above the text or past its end leave the selection as it was.
        if (cell.y >= 1 && LineExists(line))
            select(SelectionCell{cell.x, static_cast<int>(line)});
    }
    if (::IsWindow(window)) {
        if (::GetCapture() == window)
            ::ReleaseCapture();
        ClientDraw draw(this);
        DrawUnderline(draw.dc, TRUE);
        std::fill(m_arRowSelected.begin(), m_arRowSelected.end(), 0);
    }
    --m_nBusy;
    return 1;
}

// Windows sends a double click in place of the second press, so quick clicks on buttons 1 to 4
// must act as a key here too. Anywhere else, or with no lines, it closes the viewer.
void COutView::OnLButtonDblClk(UINT, CPoint point)
{
    static const UINT kKeys[4] = {VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
    if (m_nLineCount > 0)
        for (int i = 1; i <= 4; ++i)
            if (::PtInRect(&m_rcKeys[i], point)) {
                SendMessageW(WM_KEYDOWN, kKeys[i - 1], 1);
                return;
            }
    // The cancel flag goes up before the wait, and the wait ends before the window is destroyed.
    m_bCancelLoad = 1;
    WaitForLoader();
    DestroyWindow();
}

void COutView::OnRButtonDown(UINT, CPoint)
{
    ClearMessageRow();
    CFrameWnd::Default();
}

void COutView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    if (!m_bVScrollEnabled)
        return;
    switch (code) {
    case SB_LINEUP:
        OnKeyDown(VK_UP, 1, 0);
        return;
    case SB_LINEDOWN:
        OnKeyDown(VK_DOWN, 1, 0);
        return;
    case SB_PAGEUP:
        OnKeyDown(VK_PRIOR, 1, 0);
        return;
    case SB_PAGEDOWN:
        OnKeyDown(VK_NEXT, 1, 0);
        return;
    case SB_THUMBTRACK: {
        ClearMessageRow();
        // GetScrollInfo gives the full 32-bit thumb position; the one carried by the scroll
        // message has just 16 bits.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS};
        ::GetScrollInfo(m_hWnd, SB_VERT, &info);
        LONGLONG p = info.nTrackPos, d = m_nTopLine - p;
        m_nTopLine = m_nCaretLine = p;
        if (d) {
            ClientDraw draw(this);
            // The underline is removed once, on the first movement of the thumb. The second flag
            // remembers this so that SB_ENDSCROLL can bring it back.
            if (m_bUnderLine) {
                DrawUnderline(draw.dc, FALSE);
                m_bUnderLine = 0;
                m_bUnderlineHiddenByThumb = 1;
            }
            // Shifting the picture pays only while some rows stay visible; a jump of a page or
            // more redraws every row.
            if (m_nScrollType == 0 && std::abs(d) < m_nLinesPerPage)
                ScrollByDC(draw.dc, static_cast<int>(d));
            else
                RedrawAllRows(draw.dc);
            DrawPosition(draw.dc);
            UpdateScrollPos();
        }
        return;
    }
    case SB_ENDSCROLL:
        if (m_bUnderlineHiddenByThumb) {
            m_bUnderlineHiddenByThumb = 0;
            m_bUnderLine = 1;
            ClientDraw draw(this);
            DrawUnderline(draw.dc, TRUE);
        }
        return;
    default:
        return;
    }
}

// Maps one end of the selection to the loaded bytes: the start points at its first byte, and in
// the dump the end points one past its last.
const BYTE* COutView::GetSelectionPointer(BOOL start)
{
    const BYTE* text = m_pText.load();
    if (!m_bTextMode) {
        // A dump cell stands for the byte it shows: hex columns 10-57, characters 61-76.
        const SelectionCell& cell = start ? m_selStart : m_selEnd;
        int c = cell.column, index = c >= 61 ? std::min(c - 61, 15) : c >= 10 ? std::min((c - 10) / 3, 15) : 0;
        ULONGLONG offset = std::min<ULONGLONG>(static_cast<ULONGLONG>(std::max(cell.line, 0)) * 16 + index + (start ? 0 : 1),
                                               LoadedBytes());
        return text + offset;
    }
    SelectionCell cell = start ? SelectionCell{std::max(m_selStart.column, 0), m_selStart.line}
                               : SelectionCell{std::max(m_selEnd.column, 0),
                                               static_cast<int>(std::min<LONGLONG>(m_selEnd.line, m_nTextLines - 1))};
    textline::LineBytes line = LineAt(cell.line);
    if (!line.bytes)
        return text;
    return line.bytes + textline::SelectionOffset(line, cell.column, start != FALSE, LineRules());
}

// Builds the clipboard bytes in a movable global block that passes to the caller. Null means there
// was no text, the user declined, or memory ran out, which has been reported by then.
HGLOBAL COutView::MakeClipboardText(BOOL quote)
{
    if (m_nTextLines <= 0)
        return nullptr;
    const BYTE *from = nullptr, *to = nullptr;
    if (m_bSelection) {
        from = GetSelectionPointer(TRUE);
        // An end before the start becomes an empty range; the difference would otherwise wrap to a
        // huge size_t.
        to = std::max(GetSelectionPointer(FALSE), from);
    } else {
        from = LineAt(0).bytes;
        to = from + LoadedBytes();
    }
    // For the whole text the file's flag is enough to ask. For a selection the question comes only
    // if the selected bytes themselves hold control codes.
    if (m_bHasControlCodes && (!m_bSelection || textline::HasControlCodes(from, static_cast<size_t>(to - from)))) {
        if (::MessageBoxW(m_hWnd, L"テキスト以外のコードが含まれています。\nコピーを強行しますか？", L"警告",
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return nullptr;
    }
    std::string prefix;
    if (quote) {
        const CString& p = GetPavixApp()->m_strPrefix;
        // The prefix is joined to raw buffer bytes, so it has to be in the buffer's code page.
        prefix = viewertext::BytesOfWide(BufferCodePage(), p, p.GetLength());
    }
    HGLOBAL block = nullptr;
    // Stays in force when building the string throws, since no Windows error code belongs to that
    // case.
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    try {
        std::string bytes = textline::ClipboardBytes(from, static_cast<size_t>(to - from), prefix);
        // The extra byte is zeroed by GMEM_ZEROINIT and serves as the terminator.
        block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
        if (!block)
            error = ::GetLastError();
        else if (void* data = ::GlobalLock(block)) {
            memcpy(data, bytes.data(), bytes.size());
            ::GlobalUnlock(block);
        }
    } catch (const std::bad_alloc&) {
        block = nullptr;
    }
    if (!block) {
        wchar_t* message = nullptr;
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error ? error : ERROR_NOT_ENOUGH_MEMORY, 0, reinterpret_cast<LPWSTR>(&message), 0,
                         nullptr);
        ::MessageBoxW(m_hWnd, message ? message : L"", nullptr, MB_OK | MB_ICONSTOP);
        if (message)
            ::LocalFree(message);
    }
    return block;
}
