// The text viewer's keys and its scrolling: the key table, the character keys, lines,
// pages, the wheel, the underline cursor, the dump display, select all and scroll lock,
// and the window handlers that keep the rows whole.
#include "OutView.h"
#include "ViewerMessages.h"
#include "OutViewIds.h"

#include "HostCallbacks.h"
#include "PavixApp.h"
#include "ViewerLists.h"

#include <algorithm>
#include <cstdlib>

using namespace outview;

namespace {

// From 160,000,000 bytes up, at 16 bytes a row, the dump display is held to this many rows. The
// value also fits the int that the scroll bar calls take.
constexpr LONGLONG kMaxDumpRows = 9999999;

}  // namespace

// Counts the rows of the display now in use, so m_bTextMode must already hold the new mode when a
// caller asks after a switch.
LONGLONG COutView::GetModeLineCount() const
{
    if (m_bTextMode)
        return m_nTextLines;
    // The size is atomic and is read once, so the limit test and the row count work on the same
    // value.
    ULONGLONG size = m_nTextSize.load();
    if (size / 16 > static_cast<ULONGLONG>(kMaxDumpRows))
        return kMaxDumpRows;
    // A partly filled last row counts as a whole one: 33 bytes give (33 + 15) / 16 = 3 rows, and
    // no bytes give none.
    return static_cast<LONGLONG>((size + 15) / 16);
}

void COutView::UpdateScrollPos()
{
    if (m_hWnd && m_bVScrollEnabled)
        ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nTopLine), TRUE);
}

// Draws or removes the cursor line under row m_nCursorRow. It does nothing while m_bUnderLine is
// 0, so a caller that hides the line must erase it before clearing the flag.
void COutView::DrawUnderline(HDC dc, BOOL draw)
{
    if (!m_bUnderLine)
        return;
    // Text row r starts at (r + 1) * m_cyLine, one line height below the top of the client area.
    // With a height of 16 and no gap, row 0 spans 16 to 31 and the line lies at y = 31; a gap of 4
    // lifts it to 29.
    const int y = static_cast<int>(m_nCursorRow + 2) * m_cyLine - m_nLineGap / 2 - 1;
    if (draw || !m_bTransParency) {
        HPEN pen = ::CreatePen(draw ? PS_DOT : PS_SOLID, 1, draw ? m_crUnderLine : m_crBack);
        HGDIOBJ old = ::SelectObject(dc, pen);
        int mode = ::SetBkMode(dc, TRANSPARENT);
        ::MoveToEx(dc, 0, y, nullptr);
        ::LineTo(dc, m_rcText.right, y);
        ::SetBkMode(dc, mode);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    } else if (m_bFontEnable && !m_nLineGap) {
        // Over a transparent background a solid stroke would leave a visible streak, and with no
        // gap the line may cross the glyphs, so the whole row is drawn again.
        DrawLine(dc, m_nCursorRow, m_nTopLine + m_nCursorRow, FALSE);
    } else {
        FillBackground(dc, RECT{0, y, m_rcText.right, y + 1}, m_crBack);
    }
}

// Redraws all visible rows from m_nTopLine, which the caller has already set. It leaves the scroll
// position to UpdateScrollPos, except while the layout is still running.
void COutView::RepaintTextArea()
{
    if (!m_hWnd)
        return;
    ClientDraw draw(this);
    HDC dc = draw.dc;
    if (m_bTransParency || m_nLineGap)
        FillBackground(dc, m_rcText, m_crBack);
    // While the layout runs, the range is set again from the current m_nLineCount, so that the
    // position is not judged against an older, shorter range.
    if (m_bLayoutRunning && m_bVScrollEnabled) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(std::max<LONGLONG>(m_nLineCount - 1, 0)),
                        static_cast<UINT>(TextRows()), 0, 0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, FALSE);
    }
    LONGLONG r = 0;
    while (r < TextRows() && LineExists(m_nTopLine + r))
        ++r;
    // Rows below the last line keep nothing of what they showed before.
    RECT below{m_rcText.left, static_cast<int>(r + 1) * m_cyLine, m_rcText.right, m_rcText.bottom};
    if (below.top < below.bottom)
        FillBackground(dc, below, m_crBack);
    RedrawText(dc);
}

// Moves the picture by whole rows and draws only the strip that this uncovers. Positive lines move
// it down and uncover rows at the top. m_nTopLine must already be the new top, since the uncovered
// rows are numbered from it, and the underline must be erased first or the copy carries it along.
void COutView::ScrollByDC(HDC dc, int lines)
{
    if (!lines)
        return;
    RECT rect = m_rcText;
    // In text mode only the width of the widest line plus one column is copied, which spares
    // moving blank background.
    int narrow = (static_cast<int>(m_nWidestLine) + 1) * m_cxChar;
    if (m_bTextMode && narrow < rect.right)
        rect.right = narrow;
    const int height = rect.bottom - rect.top, shift = lines * m_cyLine;
    RECT uncovered = rect;
    // A move as high as the area or higher leaves nothing to copy, so the whole area stays marked
    // as uncovered and is redrawn.
    if (std::abs(shift) < height) {
        if (shift > 0) {
            ::BitBlt(dc, rect.left, rect.top + shift, rect.right - rect.left, height - shift, dc, rect.left, rect.top, SRCCOPY);
            uncovered.bottom = rect.top + shift;
        } else {
            ::BitBlt(dc, rect.left, rect.top, rect.right - rect.left, height + shift, dc, rect.left, rect.top - shift, SRCCOPY);
            uncovered.top = rect.bottom + shift;
        }
    }
    // The strip is widened again to the full text width, because the copy may have been narrowed
    // and the fill must cover the entire row.
    uncovered.right = m_rcText.right;
    FillBackground(dc, uncovered, m_crBack);
    const int top = m_cyLine;
    // Pixels become rows, rounding the end up so that a partly uncovered row is drawn too. With a
    // line height of 16, a text area from 16 to 336 and lines = -1, the strip starts at 320 and
    // gives first = 19 and last = 20, so just row 19 is drawn.
    LONGLONG first = (uncovered.top - top) / m_cyLine;
    LONGLONG last = (uncovered.bottom - top + m_cyLine - 1) / m_cyLine;
    for (LONGLONG r = std::max<LONGLONG>(first, 0); r < last && r < TextRows() && LineExists(m_nTopLine + r); ++r)
        DrawLine(dc, r, m_nTopLine + r, FALSE);
}

// The common end of a one-line key: the view follows the line the key asked for.
void COutView::ScrollToCaret()
{
    // The view moves by one row at most, however far away m_nCaretLine is; OneLine therefore
    // places it exactly one row outside the view.
    int lines = 0;
    if (m_nCaretLine > m_nTopLine + TextRows() - 1) {
        ++m_nTopLine;
        lines = -1;
    } else if (m_nCaretLine < m_nTopLine) {
        --m_nTopLine;
        lines = 1;
    }
    ClientDraw draw(this);
    if (lines) {
        DrawUnderline(draw.dc, FALSE);
        // Scroll type 1 redraws every row instead of copying pixels.
        if (m_nScrollType == 1)
            RedrawAllRows(draw.dc);
        else
            ScrollByDC(draw.dc, lines);
    }
    DrawUnderline(draw.dc, TRUE);
    DrawPosition(draw.dc);
    UpdateScrollPos();
}

// Puts m_nCaretLine on the visible edge, then one line past it, and lets ScrollToCaret follow.
// With top 10 and 20 rows, a step down goes from 29 to 30 and the top becomes 11. At either end of
// the text it returns without drawing.
void COutView::OneLine(bool up)
{
    if (up) {
        m_nCaretLine = m_nTopLine;
        if (m_nCaretLine == 0)
            return;
        --m_nCaretLine;
    } else {
        m_nCaretLine = m_nTopLine + TextRows() - 1;
        if (!LineExists(m_nCaretLine + 1))
            return;
        ++m_nCaretLine;
    }
    ScrollToCaret();
}

// The caret line keeps its distance from the top line, so it has to be worked out before
// m_nTopLine is overwritten.
void COutView::PageUp()
{
    LONGLONG top = textline::PageUpTop(m_nTopLine, TextRows());
    if (top == m_nTopLine)
        return;
    m_nCaretLine = top + (m_nCaretLine - m_nTopLine);
    m_nTopLine = top;
    RepaintTextArea();
    UpdateScrollPos();
}

void COutView::PageDown()
{
    LONGLONG top = textline::PageDownTop(m_nTopLine, TextRows(), m_nLineCount);
    // When the view cannot go further down, only the caret line moves, to the last line, and
    // nothing is repainted.
    if (top == m_nTopLine) {
        m_nCaretLine = m_nLineCount - 1;
        return;
    }
    m_nCaretLine = top + (m_nCaretLine - m_nTopLine);
    m_nTopLine = top;
    RepaintTextArea();
    UpdateScrollPos();
}

// Moves several lines in one jump; a direction above 0 goes toward the start of the text.
// ScrollLinesMove decides how far the view can go, and a step of 0 leaves everything untouched.
void COutView::ScrollLines(int direction, int count)
{
    textline::ScrollMove move = textline::ScrollLinesMove(m_nTopLine, TextRows(), m_nLineCount, direction > 0, count);
    if (!move.step)
        return;
    m_nCaretLine = move.target;
    m_nTopLine += direction > 0 ? -move.step : move.step;
    ClientDraw draw(this);
    DrawUnderline(draw.dc, FALSE);
    if (m_nScrollType == 1)
        RedrawAllRows(draw.dc);
    else
        ScrollByDC(draw.dc, static_cast<int>(direction > 0 ? move.step : -move.step));
    DrawUnderline(draw.dc, TRUE);
    DrawPosition(draw.dc);
    UpdateScrollPos();
}

// Scrolls line by line for as long as Shift is down and no key-up arrives, running its own message
// loop meanwhile. m_nBusy stays raised for the whole loop. The underline is taken off once at the
// start and put back at the end, so it is not copied with each step.
void COutView::ScrollWhileHeld(UINT key)
{
    ++m_nBusy;
    int since = 0;
    {
        ClientDraw draw(this);
        DrawUnderline(draw.dc, FALSE);
    }
    for (;;) {
        if (!Held(VK_SHIFT) || !::IsWindow(m_hWnd))
            break;
        bool released = false;
        MSG msg;
        // Key-downs are dropped, since the auto-repeat of the held arrow would otherwise enter
        // OnKeyDown again from inside this loop. The key-up of any key ends the scroll.
        while (TakeThreadMessage(msg)) {
            if (msg.message == WM_KEYDOWN)
                continue;
            if (msg.message == WM_KEYUP) {
                released = true;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // A dispatched message may have destroyed the window, so it is tested again before
        // anything is drawn.
        if (released || !::IsWindow(m_hWnd))
            break;
        // Stops at the first line going up, or once the last line is in view going down.
        if (key == VK_UP ? m_nTopLine == 0 : m_nTopLine + TextRows() >= m_nLineCount)
            break;
        m_nTopLine += key == VK_UP ? -1 : 1;
        m_nCaretLine = key == VK_UP ? m_nTopLine : m_nTopLine + TextRows() - 1;
        {
            ClientDraw draw(this);
            ScrollByDC(draw.dc, key == VK_UP ? 1 : -1);
        }
        // The scroll bar follows every fifth line only; the rest is made up after the loop when
        // since is not 0.
        if (++since == 5) {
            UpdateScrollPos();
            since = 0;
        }
    }
    if (::IsWindow(m_hWnd)) {
        if (since)
            UpdateScrollPos();
        ClientDraw draw(this);
        DrawUnderline(draw.dc, TRUE);
        DrawPosition(draw.dc);
    }
    --m_nBusy;
}

void COutView::ShowLineAtCursorRow(LONGLONG line)
{
    // An empty text has no valid line, and the clamp below needs an upper bound that is not
    // negative.
    if (m_nLineCount <= 0)
        return;
    line = std::clamp<LONGLONG>(line, 0, m_nLineCount - 1);
    const LONGLONG R = TextRows();
    if (line <= m_nLineCount - R + 2) {
        m_nCursorRow = std::min(m_nCursorRow, line);
        m_nTopLine = m_nCaretLine = line - m_nCursorRow;
    } else {
        m_nTopLine = m_nCaretLine = std::max<LONGLONG>(0, m_nLineCount - R);
        m_nCursorRow = line - m_nTopLine;
    }
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, &m_rcText, m_bTransParency);
        DrawPosition();
        UpdateScrollPos();
    }
}

// Keeps the window answering messages until the loader sets m_bLoadDone. Key-downs are discarded,
// so no key command starts during the wait.
void COutView::WaitForLoader()
{
    // Acquire order keeps the reads that follow from being moved ahead of this test.
    while (!m_bLoadDone.load(std::memory_order_acquire)) {
        MSG msg;
        bool took = false;
        while (TakeThreadMessage(msg)) {
            took = true;
            if (msg.message == WM_KEYDOWN)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (m_bLoadDone.load(std::memory_order_acquire))
                break;
        }
        // Sleeps only when the queue was empty, until the loader thread ends, input arrives or 5
        // ms pass; the short limit gets the flag looked at again.
        if (!took && m_pLoader) {
            HANDLE thread = m_pLoader->m_hThread;
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, 5, QS_ALLINPUT);
        } else if (!took) {
            // Without a loader object there is nothing to wait for, so the function can return
            // with m_bLoadDone still unset.
            break;
        }
    }
}

// Switches between text and dump. The mode is flipped first because GetModeLineCount reads it, and
// the scroll bar comes after the new count. Selection and top line are reset, as their row numbers
// belong to the old display.
void COutView::ToggleDisplay()
{
    m_bTextMode = !m_bTextMode;
    ClearSelection();
    m_nTopLine = m_nCaretLine = 0;
    FreeLineBuffers();
    m_nLineCount = GetModeLineCount();
    UpdateScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Steps the underline through the visible rows and a hidden state. Up from row 0 hides it, and the
// next Up shows it on the last row. Down from the last row hides it and resets it to row 0, and
// the next Down shows it there.
void COutView::CursorRowKey(bool up)
{
    ClientDraw draw(this);
    // Erased before any change below, since DrawUnderline needs the old row and a flag that is
    // still set.
    DrawUnderline(draw.dc, FALSE);
    // The last row the cursor may take is the lower of the last line and the last visible row: 5
    // lines in a 20-row view give 4, and an empty text gives 0.
    const LONGLONG last = std::max<LONGLONG>(std::min<LONGLONG>(m_nLineCount - 1, TextRows() - 1), 0);
    if (up) {
        if (m_nCursorRow > 0) {
            --m_nCursorRow;
            m_bUnderLine = 1;
        } else if (m_bUnderLine) {
            m_bUnderLine = 0;
            return;
        } else {
            m_bUnderLine = 1;
            m_nCursorRow = last;
        }
    } else if (m_bUnderLine) {
        if (m_nCursorRow < last) {
            ++m_nCursorRow;
        } else {
            m_nCursorRow = 0;
            m_bUnderLine = 0;
        }
    } else {
        m_bUnderLine = 1;
        DrawUnderline(draw.dc, TRUE);
        return;
    }
    DrawUnderline(draw.dc, TRUE);
    DrawPosition(draw.dc);
}

void COutView::CloseEveryViewer()
{
    // The other windows are gathered in a list of their own, so the shared list is not being
    // walked while they are destroyed. This window closes last because its code is still running.
    std::vector<CFrameWnd*> others;
    for (CFrameWnd* window : TextViewerWindows())
        if (window != this)
            others.push_back(window);
    DestroyListedWindows(others);
    OnCloseCommand();
}

void COutView::CycleViewers(bool back)
{
    auto& windows = TextViewerWindows();
    if (windows.size() < 2)
        return;
    auto at = std::find(windows.begin(), windows.end(), this);
    if (at == windows.end())
        return;
    size_t i = static_cast<size_t>(at - windows.begin()), n = windows.size();
    // Wraps at both ends. Adding n before subtracting keeps the unsigned index from going below
    // zero: i = 0 of 3 going back gives 2.
    CFrameWnd* next = windows[back ? (i + n - 1) % n : (i + 1) % n];
    if (next && ::IsWindow(next->m_hWnd)) {
        ::SetForegroundWindow(next->m_hWnd);
        ::SetFocus(next->m_hWnd);
    }
}

void COutView::RepeatLastSearch()
{
    PostMessageW(WM_COMMAND, m_bLastFindDown ? kFindDown : kFindUp, 0);
}

// Space either navigates or repeats the last search, as m_nSpaceAction says; any value but 0, 2
// and 3 acts as 1. Under 0 and 1, Ctrl picks the other of the two actions.
void COutView::SpaceKey(bool shift, bool ctrl)
{
    int action = m_nSpaceAction;
    if (action != 0 && action != 2 && action != 3)
        action = 1;
    switch (action) {
    case 0:
        if (ctrl)
            NavigateByKey(shift ? 40 : 32);
        else
            RepeatLastSearch();
        break;
    case 1:
        if (ctrl)
            RepeatLastSearch();
        else
            NavigateByKey(shift ? 40 : 32);
        break;
    case 2:
        NavigateByKey(shift ? 38 : 40);
        break;
    default:
        // This action pages through the text and calls NavigateByKey only at its end, or with
        // Shift at its start. Paging goes through a posted key, so the scroll lock rules in
        // OnKeyDown apply to it too.
        if (!shift) {
            if (m_nTopLine + TextRows() >= m_nLineCount)
                NavigateByKey(40);
            else
                PostMessageW(WM_KEYDOWN, VK_NEXT, 1);
        } else if (m_nTopLine == 0) {
            NavigateByKey(38);
        } else {
            PostMessageW(WM_KEYDOWN, VK_PRIOR, 1);
        }
        break;
    }
}

// Central key table. Most commands are posted, so they run after this handler has returned, while
// scrolling is done directly. Several Shift commands are ignored or replaced while the layout is
// running.
void COutView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    ClearMessageRow();
    const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT), layout = m_bLayoutRunning != 0;
    auto post = [&](UINT id) { PostMessageW(WM_COMMAND, id, 0); };
    switch (key) {
    case VK_BACK:
    case VK_ESCAPE:
        OnCloseCommand();
        return;
    case VK_RETURN:
        if (m_bEnterEdit || shift)
            post(kOpenInEditor);
        else
            OnCloseCommand();
        return;
    case VK_TAB:
        // Switching between text and dump is offered only for detected code sets 0 and 4.
        if (ctrl)
            CycleViewers(shift);
        else if (m_nDetectedCodeSet == 0 || m_nDetectedCodeSet == 4)
            ToggleDisplay();
        return;
    case VK_SPACE:
        SpaceKey(shift, ctrl);
        return;
    case VK_PRIOR:
        // Scroll lock hands the plain key to NavigateByKey; with Ctrl or Shift held it still
        // pages.
        if (m_bScrollLock && !ctrl && !shift)
            NavigateByKey(33);
        else
            PageUp();
        return;
    case VK_NEXT:
        if (m_bScrollLock && !ctrl && !shift)
            NavigateByKey(34);
        else
            PageDown();
        return;
    case VK_HOME:
        if (m_nTopLine != 0) {
            m_nTopLine = m_nCaretLine = 0;
            RepaintTextArea();
            UpdateScrollPos();
        }
        return;
    case VK_END:
        // A text that fits the view is left alone, which also keeps the computed top from going
        // negative.
        if (m_nLineCount > TextRows()) {
            LONGLONG top = m_nLineCount - TextRows();
            m_nCaretLine = m_nLineCount - 1;
            if (top != m_nTopLine) {
                m_nTopLine = top;
                RepaintTextArea();
                UpdateScrollPos();
            }
        }
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        bool both = ctrl && shift;
        // Scroll lock swaps the meanings: without it the plain arrows page and Ctrl+Shift
        // navigates, with it the plain arrows navigate and Ctrl+Shift pages.
        bool host = m_bScrollLock ? !both : both;
        if (host)
            NavigateByKey(key == VK_LEFT ? 37 : 39);
        else if (key == VK_LEFT)
            PageUp();
        else
            PageDown();
        return;
    }
    case VK_UP:
    case VK_DOWN: {
        const bool up = key == VK_UP;
        bool fast = false;
        // Ctrl alone moves the underline and Shift alone scrolls fast. Ctrl+Shift navigates unless
        // scroll lock or m_bShiftControl turns it into fast scrolling. The plain arrow moves one
        // line, or navigates under scroll lock.
        if (ctrl && !shift) {
            CursorRowKey(up);
            return;
        }
        if (shift && !ctrl) {
            fast = true;
        } else if (ctrl && shift) {
            if (!m_bScrollLock && !m_bShiftControl) {
                NavigateByKey(up ? 38 : 40);
                return;
            }
            fast = true;
        } else if (m_bScrollLock) {
            NavigateByKey(up ? 38 : 40);
            return;
        }
        if (fast) {
            // Scroll mode 1 makes Shift jump by m_nScrollCount lines, other modes scroll while
            // held, and adding Ctrl picks the opposite. With a background image the jump is used
            // in every case.
            if (m_bBackImage || (m_nScrollMode == 1) != ctrl) {
                ScrollLines(up ? 1 : -1, m_nScrollCount);
                return;
            }
            ScrollWhileHeld(key);
            // The held scroll dispatches messages, so the window may be gone by now. If it is
            // still there, one more line is scrolled below.
            if (!::IsWindow(m_hWnd))
                return;
        }
        OneLine(up);
        return;
    }
    case VK_INSERT:
    case 'C':
        if (ctrl)
            post(shift ? kQuotedCopy : kCopy);
        return;
    case '7':
        if (shift && !layout)
            post(32833);
        return;
    case '8':
        if (shift && !layout)
            post(32832);
        return;
    case 'A':
        if (!layout && m_bTextMode && m_nLineCount > 0) {
            if (shift)
                post(32830);
            else if (ctrl)
                post(kSelectAll);
        }
        return;
    case 'B':
        // The direction is stored before the find command is posted, so it is in place when the
        // command runs.
        m_bFindDown = 0;
        post(kFind);
        return;
    case 'D':
        NavigateByKey('D');
        return;
    case 'E':
        if (shift && !layout)
            post(32828);
        else
            NavigateByKey('E');
        return;
    case 'F':
        if (shift && !layout) {
            post(32829);
        } else {
            m_bFindDown = 1;
            post(kFind);
        }
        return;
    case 'I':
        if (m_bLoadDone)
            post(kFileInfo);
        return;
    case 'J':
        if (shift && !layout)
            post(32827);
        else if (m_nTextSize)
            post(kGoToLine);
        return;
    case 'K':
        post(kScrollLock);
        return;
    case 'M':
        if (ctrl && !layout)
            ShowWindow(SW_MINIMIZE);
        return;
    case 'Q':
        CloseEveryViewer();
        return;
    case 'S':
        if (shift && !layout)
            post(32826);
        else
            NavigateByKey('S');
        return;
    case 'U':
        if (shift && !layout)
            post(32831);
        return;
    case 'X':
        NavigateByKey('X');
        return;
    case VK_F1:
        post(kHelpIndex);
        return;
    case VK_F3:
        post(shift ? kFindUp : kFindDown);
        return;
    default:
        CFrameWnd::Default();
        return;
    }
}

// Handles the keys that depend on the character rather than the key code, so upper and lower case
// are both listed.
void COutView::OnChar(UINT ch, UINT, UINT)
{
    switch (ch) {
    case ',':
    case '.':
    case '[':
    case ']':
        NavigateByKey(static_cast<int>(ch));
        return;
    case 'H':
    case 'h':
    case 'P':
    case 'p':
        PostMessageW(WM_COMMAND, kFindUp, 0);
        return;
    case 'L':
    case 'l':
    case 'N':
    case 'n':
        PostMessageW(WM_COMMAND, kFindDown, 0);
        return;
    case '4':
    case '8':
        if (m_bTextMode && static_cast<int>(ch - '0') != m_nTabColumn) {
            ULONGLONG offset = TopLineOffset();
            m_nTabColumn = ch - '0';
            m_cxTab = m_nTabColumn * m_cxChar;
            m_nRestoreOffset = offset;
            m_nCaretLine = m_nTopLine = 0;
            Relayout();
        }
        return;
    default:
        return;
    }
}

BOOL COutView::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!delta)
        return TRUE;
    int lines = 3;
    if (m_bWheelMouse) {
        lines = m_nWheelLines;
    } else {
        UINT system = 3;
        if (::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &system, 0))
            lines = static_cast<int>(system);
    }
    // The system setting for a page per notch is the largest UINT, which becomes -1 as an int. It
    // is turned into a page key instead of a line count.
    if (lines == -1) {
        PostMessageW(WM_KEYDOWN, delta < 0 ? VK_NEXT : VK_PRIOR, 1);
        return TRUE;
    }
    int n = textline::WheelStep(m_nWheelCarry, delta, lines);
    if (n)
        ScrollLines(n > 0 ? 1 : -1, std::abs(n));
    return TRUE;
}

// Snaps the dragged frame to whole rows and columns. While the layout is running the size is
// pinned to m_rcWindow.
void COutView::OnSizing(UINT edge, LPRECT rect)
{
    if (m_bLayoutRunning) {
        *rect = m_rcWindow;
        return;
    }
    const int F = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU) +
                  2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYEDGE));
    const int G = ::GetSystemMetrics(SM_CXVSCROLL) + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE));
    auto whole = [](int size, int frame, int unit, int least) {
        // Strips the frame, rounds down to whole cells and adds the frame back. A width of 645
        // with a frame of 30 and 8-pixel characters gives 76 cells, so 638. The lower bound on
        // unit prevents a division by zero before the font is measured.
        int cells = std::max((size - frame) / std::max(unit, 1), least);
        return cells * unit + frame;
    };
    int height = whole(rect->bottom - rect->top, F, m_cyLine, 3);
    int width = whole(rect->right - rect->left, G, m_cxChar, 1);
    // Only the dragged edge is moved, so the opposite side of the window stays where it is.
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        rect->top = rect->bottom - height;
    else if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
        rect->bottom = rect->top + height;
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        rect->left = rect->right - width;
    else if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
        rect->right = rect->left + width;
}

BOOL COutView::OnEraseBkgnd(CDC*)
{
    // The paint fills the background in the picture of the client area.
    return TRUE;
}

void COutView::ClearSelection()
{
    m_bSelection = 0;
    m_selStart = m_selEnd = SelectionCell{};
}

// Selects from the first cell to a row equal to the line count, one past the last line's index.
void COutView::OnSelectAll()
{
    m_selStart = {0, 0};
    m_selEnd = {m_rcClient.right / std::max(m_cxChar, 1), static_cast<int>(m_nLineCount)};
    m_bSelection = 1;
    ::InvalidateRect(m_hWnd, &m_rcText, FALSE);
}

void COutView::OnUpdateSelectAll(CCmdUI* ui)
{
    // The same three conditions guard the A key in OnKeyDown, so the two should change together.
    ui->Enable(m_bTextMode && m_nLineCount > 0 && !m_bLayoutRunning);
}

void COutView::OnScrollLock()
{
    m_bScrollLock = !m_bScrollLock;
    GetPavixApp()->WriteProfileInt(L"Parameter", L"ScrollLock", m_bScrollLock);
    // Only the first 14 columns from two rows below the page down to the bottom edge are
    // repainted.
    RECT rect{0, static_cast<int>(m_nLinesPerPage + 2) * m_cyLine, 14 * m_cxChar, m_rcClient.bottom};
    ::InvalidateRect(m_hWnd, &rect, TRUE);
}

void COutView::OnUpdateScrollLock(CCmdUI* ui)
{
    ui->SetCheck(m_bScrollLock ? 1 : 0);
}
