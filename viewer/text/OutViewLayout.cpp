// The layout: the text buffer cut into display lines at the window's column count, run
// while the loader still fills the buffer; the window geometry and the relayouts that keep
// the reader's place.
#include "OutView.h"
#include "ViewerMessages.h"
#include "OutViewIds.h"

#include <algorithm>

using namespace outview;

namespace {

// Upper bound of the line tables. The text layout stops cutting at this count and still reports
// success, and the row count outside text mode is clamped to it.
constexpr LONGLONG kMaxLines = 9999999;
constexpr BYTE kTab = 9, kCR = 13, kLF = 10, kCtrlZ = 26;
// Milliseconds between two full checkpoints, compared with GetTickCount64.
constexpr ULONGLONG kCheckpointSlice = 20;

// Tests the second byte of a double-byte character: 0x40 to 0xFC without 0x7F. A lead byte
// followed by another value is laid out as a one-column byte of its own.
bool IsTrailByte(BYTE b)
{
    return b >= 0x40 && b != 0x7F && b <= 0xFC;
}

}  // namespace

void COutView::UpdateScrollBar()
{
    if (!m_hWnd)
        return;
    if (m_nLineCount > m_nLinesPerPage + 1) {
        SCROLLINFO info{sizeof info, SIF_ALL};
        ::GetScrollInfo(m_hWnd, SB_VERT, &info);
        int max = static_cast<int>(m_nLineCount - 1), page = static_cast<int>(m_nLinesPerPage + 1);
        // The range is set just when it differs, because this call also puts the position to 0. It
        // does not redraw; the SetScrollPos below restores the position and draws once.
        if (info.nMax != max || static_cast<int>(info.nPage) != page) {
            m_scrollInfo = {sizeof m_scrollInfo, SIF_ALL, 0, max, static_cast<UINT>(page), 0, 0};
            ::SetScrollInfo(m_hWnd, SB_VERT, &m_scrollInfo, FALSE);
        }
        if (!m_bVScrollEnabled) {
            m_bVScrollEnabled = 1;
            ::EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
        }
        ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nTopLine), TRUE);
    } else if (m_bVScrollEnabled) {
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
        m_bVScrollEnabled = 0;
    }
}

// Handles messages until the byte at index is delivered or the load is done, and returns 0 on a
// cancel. A result of 1 does not prove that the byte exists, since the load may have ended before
// it, so the caller must still compare index with the text size.
int COutView::WaitForLoaded(ULONGLONG index)
{
    while (!m_bLoadDone.load(std::memory_order_acquire) && m_nLoaded.load(std::memory_order_acquire) <= index) {
        bool took = false;
        MSG msg;
        // The message is looked at without removing it, so that a paint that comes too early can
        // be left in the queue.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // A paint before the first text stays queued until the data is there.
            if (msg.message == WM_PAINT && !m_bPainted)
                break;
            if (!TakeThreadMessage(msg))
                break;
            took = true;
            if (IsLoadCancelMessage(msg)) {
                CancelAndDrain();
                return 0;
            }
            // Keys that do not cancel are dropped here: there may be no line yet for them to act
            // on.
            if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            // The dispatched message may have set the cancel flag or destroyed the window, so both
            // are tested before the next one is taken.
            if (m_bCancelLoad || !::IsWindow(m_hWnd))
                break;
        }
        if (m_bCancelLoad) {
            CancelAndDrain();
            return 0;
        }
        // The wait lasts at most 1 ms, since new bytes signal no handle. QS_PAINT is masked out
        // before the first paint, because the paint left in the queue is not one this loop will
        // take.
        if (!took && m_pLoader) {
            HANDLE thread = m_pLoader->m_hThread;
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, 1, m_bPainted ? QS_ALLINPUT : (QS_ALLINPUT & ~QS_PAINT));
        }
    }
    return 1;
}

// Returns 1 when the layout has to stop and 0 when it can go on. A key that needs the finished
// layout is turned into a code in m_nPendingChar, the load is cancelled, and Relayout posts the
// key again once LayoutText has returned.
int COutView::CheckpointMessage(MSG& msg)
{
    if (msg.hwnd != m_hWnd) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        return 0;
    }
    if (IsLoadCancelMessage(msg)) {
        CancelAndDrain();
        return 1;
    }
    int code = 0;
    bool isChar = false;
    if (msg.message == WM_KEYDOWN) {
        bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
        switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
            // With the scroll lock on, the plain arrows count; with it off, the arrows together
            // with Ctrl and Shift. Other arrow presses leave code at 0 and are dispatched as
            // usual.
            if (m_bScrollLock ? (!ctrl && !shift) : (ctrl && shift))
                code = msg.wParam == VK_UP ? '[' : msg.wParam == VK_DOWN ? ']' : msg.wParam == VK_LEFT ? ',' : '.';
            break;
        case 'E':
            code = '[';
            break;
        case 'X':
            code = ']';
            break;
        case 'S':
            code = ',';
            break;
        case 'D':
            code = '.';
            break;
        case VK_SPACE:
            if (m_nSpaceAction == 2) {
                code = shift ? '[' : ']';
            } else if (m_nSpaceAction == 3) {
                LONGLONG rows = m_nLinesPerPage + 1;
                if (!shift)
                    code = m_nTopLine + rows < m_nLineCount ? 34 : ']';
                else
                    code = m_nTopLine > 0 ? 33 : '[';
            } else if ((m_nSpaceAction == 0 && ctrl) || (m_nSpaceAction != 0 && !ctrl)) {
                code = shift ? ']' : 32;
            }
            break;
        }
    } else if (msg.message == WM_CHAR) {
        isChar = true;
        if (msg.wParam == ',' || msg.wParam == '.' || msg.wParam == '[' || msg.wParam == ']')
            code = static_cast<int>(msg.wParam);
        else
            return 0;
    }
    if (!code) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        return 0;
    }
    // A code that arrives while m_bPainting is set is swallowed without stopping the layout. A key
    // press also clears an earlier pending code and the offset to restore.
    if (m_bPainting) {
        if (!isChar)
            m_nPendingChar = 0, m_nRestoreOffset = 0;
        return 0;
    }
    // The code is stored before the drain, which sets the cancel flag that makes LayoutText return
    // 0.
    m_nPendingChar = code;
    CancelAndDrain();
    return 1;
}

// Publishes the lines cut so far, then lets waiting messages run. Those messages can cancel the
// load or destroy the window, so the caller must test both afterwards.
void COutView::Checkpoint(LONGLONG lines, int& countdown)
{
    m_nTextLines = m_nLineCount = lines;
    // Each pass through the queue and each drawn position costs round trips to the system:
    // after the first they are made once a time slice, which the eye and the keys cannot tell
    // from every hundred lines.
    const ULONGLONG now = ::GetTickCount64();
    if (now < m_nNextCheckpoint) {
        if (lines == m_nLinesPerPage + 1 && !m_bPainted)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    m_nNextCheckpoint = now + kCheckpointSlice;
    // The countdown spaces out the scroll bar updates. Starting from 5 it reaches 0 on the sixth
    // full pass, and from 10 on every eleventh after that.
    if (countdown-- == 0) {
        UpdateScrollBar();
        countdown = 10;
    }
    MSG msg;
    while (!m_bCancelLoad && ::IsWindow(m_hWnd) && TakeThreadMessage(msg))
        if (CheckpointMessage(msg))
            break;
    if (!::IsWindow(m_hWnd))
        return;
    if (lines == m_nLinesPerPage + 1 && !m_bPainted)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_nCaretLine != 0)
        UpdateScrollBar();
    DrawPosition();
}

// Cuts the text in one pass over its bytes, while messages can run in the waits and checkpoints.
// Returns 1 with complete tables, or 0 after a cancel or the loss of the window, when the tables
// hold just the lines cut up to then.
int COutView::LayoutText()
{
    // While this count is above 0 a pending deletion is held back, so a message handled during the
    // layout cannot free the object under it.
    ++m_nBusy;
    m_nTextLines = 0;
    m_bPainted = 0;
    m_bLayoutRunning = 1;
    FreeLineBuffers();
    m_bSelection = 0;
    m_selStart = m_selEnd = SelectionCell{};
    m_nWidestLine = 0;
    m_bWrapped = 0;
    m_arLineStart.RemoveAll();
    m_arLineLength.RemoveAll();
    m_arLineColumn.RemoveAll();
    // A window narrower than 4 columns sizes the tables as if it had 4.
    ULONGLONG estimate = m_nTextSize.load() / std::max(m_nColumns / 4, 1);
    if (estimate > 0) {
        // Room reserved, not filled: filling tables for the whole text would hold back the
        // first page by the time it takes.
        INT_PTR entries = static_cast<INT_PTR>(std::min<ULONGLONG>(estimate, kMaxLines));
        // The second argument is the growth step, so the first stored line takes the room at once.
        // At 80 columns the estimate is one line per 20 bytes: 1,000,000 bytes give 50,000
        // entries.
        m_arLineStart.SetSize(0, entries);
        m_arLineLength.SetSize(0, entries);
        m_arLineColumn.SetSize(0, entries + 1);
    }
    m_arLineColumn.SetAtGrow(0, 0);
    m_nNextCheckpoint = 0;
    // The lead bytes of the text's code page, 932 whatever the system's.
    bool leadBytes[256] = {};
    // For code set 4 the table stays empty, so no byte is paired with the next one.
    if (m_nCodeSet != 4)
        for (int b = 0x80; b < 256; ++b)
            leadBytes[b] = textline::ShiftJisLeadByte(static_cast<uint8_t>(b));
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);

    const int columns = std::max(m_nColumns, 1);
    // At least 1, because the tab step below divides by it.
    const int tabWidth = std::max(m_nTabColumn, 1);
    LONGLONG lines = 0;
    int countdown = 5;
    bool stopped = false;
    // The pointer stays null when the load failed or the file is empty. The loop is then skipped
    // and the layout ends with 0 lines.
    BYTE* text = m_pText.load(std::memory_order_acquire);
    if (!m_bLoadDone.load(std::memory_order_acquire) && !text && WaitForLoaded(0))
        text = m_pText.load(std::memory_order_acquire);
    if (m_bCancelLoad)
        stopped = true;
    // The current line is the bytes from start up to, but not including, k; column is the width
    // they take.
    ULONGLONG start = 0, k = 0;
    int column = 0;
    // These flags describe the bytes before k: end asks for a cut, trail says that k is the second
    // half of a character, tab and ctl tell what last widened the line, and pairedCR that k is the
    // LF of a pair.
    bool end = false, trail = false, tab = false, ctl = false, pairedCR = false;
    auto store = [&](ULONGLONG length, int nextColumn) {
        m_arLineStart.SetAtGrow(static_cast<INT_PTR>(lines), text + start);
        m_arLineLength.SetAtGrow(static_cast<INT_PTR>(lines), static_cast<WORD>(length));
        ++lines;
        m_arLineColumn.SetAtGrow(static_cast<INT_PTR>(lines), static_cast<WORD>(nextColumn));
    };
    // The end of the text is tested again after every wait: a decoded load ends shorter
    // than the size it announced.
    auto atEnd = [&](ULONGLONG index) { return index >= m_nTextSize.load(std::memory_order_acquire); };
    // Bytes below `ready` are delivered and final: they need no wait. The window can only
    // go, and a cancel only come, while messages are handled: in a wait or a checkpoint,
    // which test for both.
    ULONGLONG ready = 0;
    // Returns 1 when the byte can be read, 0 at the end of the text and -1 when the layout must
    // stop.
    auto available = [&](ULONGLONG index) {
        if (index < ready)
            return 1;
        if (!WaitForLoaded(index) || m_bCancelLoad || (m_hWnd && !::IsWindow(m_hWnd)))
            return -1;
        if (atEnd(index))
            return 0;
        ready = LoadedBytes();
        return 1;
    };
    while (text && !stopped) {
        if (k >= ready && atEnd(k)) {
            // The rest becomes the last line. A closing line end adds no empty line: "ab" with CR
            // LF is stored as one line of 4 bytes.
            if (k > start)
                store(k - start, 0);
            break;
        }
        int ready = available(k);
        if (ready < 0) {
            stopped = true;
            break;
        }
        if (ready == 0) {
            if (k > start)
                store(k - start, 0);
            break;
        }
        // The cut is made before byte k is read, so k belongs to the next line. A full line still
        // waits for the LF of a pair, which would otherwise stand alone on the next line.
        if (end || (column >= columns && !pairedCR)) {
            if (column >= columns)
                m_bWrapped = 1;
            m_nWidestLine = std::max<DWORD>(m_nWidestLine, column);
            ULONGLONG length = k - start;
            int nextColumn = 0, carried = 0;
            if (trail) {
                // The lead byte goes with its trail byte to the next line.
                length -= 1;
                // With 80 columns, a lead byte in the last one leaves a line of 79 columns, and
                // the next line starts with that byte and column 1.
                carried = 1;
            } else if (tab) {
                // The part of a tab beyond the edge goes on in the next line. With 78 columns and
                // tab width 8, a tab at column 77 reaches 80, so the next line starts at column 2.
                // A tab just before a line end also comes here and gives 0 if the line is not
                // full.
                nextColumn = column >= columns ? column - columns : 0;
                tab = false;
            } else if (ctl && column > columns) {
                // A two-column code is not split. With 80 columns and 79 in use it would reach 81,
                // so its byte moves to the next line, which then starts with 2 columns taken.
                length -= 1;
                carried = 2;
            }
            store(length, nextColumn);
            // The next line starts where this one ends, so the lines cover the text without gaps
            // or overlaps.
            start += length;
            column = nextColumn + carried;
            // A line end that moved on still ends its new line.
            end = carried == 2 && (text[start] == kCR || text[start] == kLF);
            if (m_bCancelLoad) {
                stopped = true;
                break;
            }
            // The text behind the last permitted line is left out, and the layout still counts as
            // complete.
            if (lines >= kMaxLines)
                break;
            // Messages are handled at line counts divisible by 100, and not before more than
            // m_nLinesPerPage lines exist.
            if (lines % 100 == 0 && lines > m_nLinesPerPage && m_hWnd) {
                Checkpoint(lines, countdown);
                if (m_bCancelLoad || !::IsWindow(m_hWnd)) {
                    stopped = true;
                    break;
                }
            }
        }
        BYTE b = text[k];
        bool isTrail = trail;
        trail = false;
        // The lead byte needs its successor, which may not be loaded yet. At the end of the text
        // there is none, and the lead byte counts as a single column.
        if (!isTrail && leadBytes[b]) {
            int next = available(k + 1);
            if (next < 0) {
                stopped = true;
                break;
            }
            trail = next > 0 && IsTrailByte(text[k + 1]);
        }
        ctl = false;
        if (isTrail) {
            column += 1;
        } else if (b == kTab) {
            // Moves to the next multiple of the tab width: with width 8, column 10 goes to 16 and
            // column 16 to 24.
            column += tabWidth - column % tabWidth;
            tab = true;
        } else if (b == kCtrlZ) {
            column += k == start ? 2 : 5;
            tab = false;
        } else if (b == kCR || b == kLF) {
            if (b == kLF && pairedCR) {
                // The LF of a CR LF pair adds nothing and ends the line after the pair.
                pairedCR = false;
                end = true;
            } else if (end) {
            } else if (b == kCR && [&] {
                           int next = available(k + 1);
                           if (next < 0)
                               stopped = true;
                           return next > 0 && text[k + 1] == kLF;
                       }()) {
                // The CR of a pair takes one column and its LF none. The cut waits for the LF,
                // which sets end.
                column += 1;
                pairedCR = true;
            } else {
                // A CR or LF on its own takes two columns, like the other control codes, and ends
                // the line as well.
                column += 2;
                end = true;
                ctl = true;
                m_bHasControlCodes = 1;
            }
            // The look-ahead for the LF may have met a cancel, which it can report just through
            // this flag.
            if (stopped)
                break;
        } else if (b < 32) {
            column += 2;
            ctl = true;
            m_bHasControlCodes = 1;
            tab = false;
        } else {
            column += 1;
            tab = false;
        }
        ++k;
    }
    --m_nBusy;
    if (stopped) {
        m_bLayoutRunning = 0;
        return 0;
    }
    if (m_hWnd && !m_nRestoreOffset && !m_bPainted)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // TopLineOffset and Relayout take the size of this table as the number of lines.
    m_arLineStart.SetSize(static_cast<INT_PTR>(lines));
    m_nTextLines = lines;
    m_bLayoutRunning = 0;
    if (!m_bTextMode) {
        // Outside text mode a row shows 16 bytes, and a partial row counts: 100 bytes give 7 rows.
        // m_nTextLines keeps the count of the text lines.
        ULONGLONG size = m_nTextSize, rows = size / 16;
        m_nLineCount = rows > static_cast<ULONGLONG>(kMaxLines) ? kMaxLines
                                                                 : static_cast<LONGLONG>(rows + (size % 16 ? 1 : 0));
    } else {
        m_nLineCount = lines;
    }
    UpdateScrollBar();
    // The area starts one line height below the top. With m_cyLine 16 and m_nLinesPerPage 23 it
    // goes from 16 to 400, which is 24 rows.
    m_rcText = {0, m_cyLine, m_rcClient.right, m_cyLine * static_cast<int>(m_nLinesPerPage + 2)};
    DrawPosition();
    return 1;
}

// In text mode the result is a byte offset, which stays valid when the lines are cut anew;
// otherwise it is the row number. Relayout reads m_nRestoreOffset in the same two units. OnSize
// must call this before the layout empties the table.
LONGLONG COutView::TopLineOffset() const
{
    if (!m_bTextMode)
        return m_nTopLine;
    if (m_nTopLine < 0 || m_nTopLine >= m_arLineStart.GetSize())
        return 0;
    return static_cast<const BYTE*>(m_arLineStart[static_cast<INT_PTR>(m_nTopLine)]) - m_pText.load();
}

void COutView::DeliverPendingChar()
{
    int code = m_nPendingChar;
    // Cleared before posting, so that one key press is delivered once.
    m_nPendingChar = 0;
    if (!code || !m_hWnd)
        return;
    // The message is posted, not sent, so the key is handled after the current call has returned
    // to the message loop. 33 and 34 go as the Page Up and Page Down keys, the other codes as
    // characters.
    if (code == 33 || code == 34)
        PostMessageW(WM_KEYDOWN, code == 33 ? VK_PRIOR : VK_NEXT, 1);
    else if (code != 32)
        PostMessageW(WM_CHAR, code, 1);
    // 32 is the Space key's step to the host's next file, which comes with the navigation.
}

// Runs the layout, then either delivers a waiting key or goes back to the saved place. It may
// delete the object at its end, so a caller that uses members afterwards must hold m_nBusy itself,
// as OnSize does.
void COutView::Relayout()
{
    ++m_nBusy;
    int completed = LayoutText();
    if (completed) {
        if (m_nPendingChar) {
            // A waiting key takes precedence over the saved place. Otherwise the place is restored
            // just if the top line is still 0, so a scroll made during the layout is kept.
            DeliverPendingChar();
        } else if (m_nRestoreOffset != 0 && m_nTopLine == 0) {
            if (m_bTextMode) {
                const BYTE* base = m_pText.load();
                LONGLONG found = -1;
                // Starts ascend, so the first hit is the nearest line at or after the offset. With
                // lines at 0, 80 and 160, offset 100 finds the third. Without a hit the view stays
                // at the top.
                for (INT_PTR i = 0; i < m_arLineStart.GetSize(); ++i)
                    if (static_cast<ULONGLONG>(static_cast<const BYTE*>(m_arLineStart[i]) - base) >= m_nRestoreOffset) {
                        found = i;
                        break;
                    }
                if (found >= 0) {
                    LONGLONG line = std::min(found, m_nLineCount - 1);
                    LONGLONG p = m_nLineCount - m_nLinesPerPage, top = 0;
                    if (line <= p + 1) {
                        m_nCursorRow = std::min(m_nCursorRow, line);
                        top = line - m_nCursorRow;
                    } else {
                        top = std::max<LONGLONG>(p - 1, 0);
                        m_nCursorRow = line - top;
                    }
                    m_nCaretLine = m_nTopLine = top;
                }
            } else {
                LONGLONG row = static_cast<LONGLONG>(m_nRestoreOffset);
                m_nTopLine = m_nLineCount > row + m_nLinesPerPage
                                 ? row
                                 : std::max<LONGLONG>(m_nLineCount - m_nLinesPerPage - 1, 0);
            }
            if (m_hWnd) {
                ::InvalidateRect(m_hWnd, &m_rcText, m_bTransParency);
                DrawPosition();
                if (m_bVScrollEnabled)
                    ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nTopLine), TRUE);
            }
        }
        // The offset serves one layout. Left standing, it would move the next one too.
        m_nRestoreOffset = 0;
    } else if (::IsWindow(m_hWnd)) {
        if (m_nPendingChar) {
            DeliverPendingChar();
        } else {
            // A layout stopped without a waiting key means that the reader cancelled, so the
            // window is closed once the loader has ended.
            CancelAndDrain();
            DestroyWindow();
        }
    }
    // The outermost call carries out a deletion asked for meanwhile. No member may be touched
    // after it.
    --m_nBusy;
    if (m_nBusy == 0 && m_bDeletePending)
        delete this;
}

// A maximized or minimized window is skipped, so m_rcWindow keeps the last normal rectangle.
void COutView::RecordWindowRect()
{
    if (m_hWnd && !::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd))
        ::GetWindowRect(m_hWnd, &m_rcWindow);
}

void COutView::OnMove(int x, int y)
{
    CFrameWnd::Default();
    RecordWindowRect();
}

void COutView::OnSize(UINT type, int cx, int cy)
{
    if (type == SIZE_MINIMIZED) {
        CFrameWnd::OnSize(type, cx, cy);
        return;
    }
    // This can be reached from a message dispatched inside LayoutText, whose tables are then half
    // built, so no second layout is started.
    if (m_bLayoutRunning || m_nLineCount == 0) {
        RecordWindowRect();
        CFrameWnd::OnSize(type, cx, cy);
        return;
    }
    ::GetClientRect(m_hWnd, &m_rcClient);
    // With bottom 600, m_cyLine 16 and m_cyLine2 20, 564 / 16 gives 35, less 1 is 34. A very low
    // window gives 0.
    m_nLinesPerPage = std::max<LONGLONG>((m_rcClient.bottom - m_cyLine - m_cyLine2) / m_cyLine - 1, 0);
    // A taller window would leave empty rows below the last line, so the top moves up. With 100
    // lines, top 80 and m_nLinesPerPage 29, the new top is 70.
    if (m_nTopLine != 0 && m_nLinesPerPage >= m_nLineCount - m_nTopLine)
        m_nTopLine = std::max<LONGLONG>(m_nLineCount - m_nLinesPerPage - 1, 0);
    UpdateScrollBar();
    ComputeKeyRects();
    m_rcText = {0, m_cyLine, m_rcClient.right, m_cyLine * static_cast<int>(m_nLinesPerPage + 2)};
    int columns = std::max<int>(m_rcClient.right / m_cxChar, 1);
    if (columns == m_nColumns) {
        RecordWindowRect();
        CFrameWnd::OnSize(type, cx, cy);
        return;
    }
    m_nColumns = columns;
    SetTitlePositions();
    ResizeColWidths();
    // Nothing was cut at the edge and the widest recorded line still fits, so the tables are kept.
    // The comparison is strict because a line that reaches the column count is cut there.
    if (!m_bWrapped && static_cast<DWORD>(m_nColumns) > m_nWidestLine) {
        RecordWindowRect();
        CFrameWnd::OnSize(type, cx, cy);
        return;
    }
    // Keeps Relayout from deleting the object, whose members are still used after it.
    ++m_nBusy;
    m_nRestoreOffset = TopLineOffset();
    // Relayout restores the place just when the top line is 0. The offset above had to be taken
    // first.
    m_nCaretLine = m_nTopLine = 0;
    Relayout();
    // Read before a deletion can happen, since m_hWnd is gone with the object.
    bool alive = ::IsWindow(m_hWnd) != FALSE;
    if (--m_nBusy == 0 && m_bDeletePending) {
        delete this;
        return;
    }
    if (!alive)
        return;
    RecordWindowRect();
    CFrameWnd::OnSize(type, cx, cy);
}
