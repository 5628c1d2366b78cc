// The file list's mouse in its window: the rubber band over the mark column, clicks,
// the delayed click, the drag of the selection (through its seam), the extra buttons, the
// scroll bar and the wheel.
#include "ListViewTestSupport.h"

#include "CommandIds.h"
#include "DragSource.h"
#include "Readiness.h"

#include <algorithm>
#include <thread>

namespace {

// What the drag seam saw; the drag "takes place" when dropEffect is not kNoDragGesture.
struct MouseDragRecord {
    int calls = 0;
    UINT count = 0;
    BOOL ownDragSeen = FALSE;
    DWORD dropEffect = kNoDragGesture;
};
// The view calls its seams as plain functions that carry no pointer to the fixture, so what they
// record has to live in globals.
MouseDragRecord g_mouseDrag;
CKeltoView* g_mouseView = nullptr;

// Stands where the system's drag would run. The view's drag flag is read during the call because
// it is down again once the call returns; the result decides whether the press counts as a drag or
// stays a click.
DWORD MouseTestDrag(HWND, IShellFolder*, UINT count, PCUITEMID_CHILD_ARRAY)
{
    ++g_mouseDrag.calls;
    g_mouseDrag.count = count;
    g_mouseDrag.ownDragSeen = g_mouseView && g_mouseView->IsDragSourceActive();
    return g_mouseDrag.dropEffect;
}

// Receives the index of the entry whose name the delayed click wants to edit. No editor opens, so
// the test can go on clicking.
std::vector<INT64> g_nameEdits;
void MouseTestNameEdit(CKeltoView&, INT64 index)
{
    g_nameEdits.push_back(index);
}

class ListMouse : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        // The records are globals and would carry the calls of the previous test over, so they are
        // cleared before the view exists.
        g_mouseDrag = MouseDragRecord();
        g_nameEdits.clear();
        m_previousDrag = CKeltoView::SetDragStarter(&MouseTestDrag);
        m_previousEdit = CKeltoView::SetNameEditStarter(&MouseTestNameEdit);
        for (int n = 0; n < 30; ++n) {
            wchar_t name[16];
            swprintf(name, 16, L"f%02d.txt", n);
            folder.AddFile(name);
        }
        folder.AddFolder(L"zz-sub");
        MakeView();
        // Set once the view exists; until then the drag seam reads the null pointer as "no drag of
        // our own".
        g_mouseView = view;
        Open(folder.Path());
        // The tests count on entry 0 being "..", which takes neither a mark nor a name edit.
        ASSERT_TRUE(doc->IsParentEntry(0));
        // The gestures go as far as row 9, and ten rows a column keep their points in one column.
        ASSERT_GE(view->GetRowsPerColumn(), 10);
    }
    void TearDown() override
    {
        // Both starters belong to the class, so the previous ones go back here. The view pointer
        // is cleared before the base class cleans up, so that the seam can't reach a view that is
        // gone.
        CKeltoView::SetDragStarter(m_previousDrag);
        CKeltoView::SetNameEditStarter(m_previousEdit);
        g_mouseView = nullptr;
        ListViewTest::TearDown();
    }
    // A point of the mark column, of the name and past the row's texts, of entry k.
    CPoint MarkPoint(INT64 k) const
    {
        CRect cell = view->GetCellRect(k);
        return CPoint(cell.left + 2, cell.CenterPoint().y);
    }
    CPoint NamePoint(INT64 k) const
    {
        CRect cell = view->GetCellRect(k);
        // Steps over what stands left of the name: one line height for the mark, the icon column,
        // one character's width, and three pixels to be inside the text. With icons hidden that
        // column counts 0 and the point moves left with the name.
        return CPoint(cell.left + view->GetLineHeight() + view->GetIconColumnWidth() + view->GetCharWidth() + 3,
                      cell.CenterPoint().y);
    }
    void Post(UINT message, WPARAM flags, CPoint at)
    {
        // Posted and not sent, because a button press can start a loop that takes the moves and
        // the button up from the queue. A sent press would not return, and the messages meant to
        // end it would never be posted.
        view->PostMessage(message, flags, MAKELPARAM(at.x, at.y));
    }
    void Click(INT64 k, WPARAM extra = 0)
    {
        // Both halves of the click are queued before the pump starts, so a loop begun by the press
        // finds its release waiting.
        Post(WM_LBUTTONDOWN, MK_LBUTTON | extra, NamePoint(k));
        Post(WM_LBUTTONUP, extra, NamePoint(k));
        PumpMessages();
    }
    // The indexes come out in rising order, so the expected lists must be written that way too.
    std::vector<INT64> Marks() const
    {
        std::vector<INT64> marked;
        for (INT64 i = 0; i < doc->m_shownItems.GetSize(); ++i)
            if (doc->IsItemMarked(static_cast<INT_PTR>(i)))
                marked.push_back(i);
        return marked;
    }
    void SetMarks(const std::vector<INT64>& marks)
    {
        // Old marks go first, which makes the state exactly the given list and lets the gestures
        // below follow one another in one view.
        for (INT64 i = 0; i < doc->m_shownItems.GetSize(); ++i)
            doc->SetItemMark(static_cast<INT_PTR>(i), FALSE);
        for (INT64 k : marks)
            doc->SetItemMark(static_cast<INT_PTR>(k), TRUE);
    }

    ListTestFolder folder{L"mouse"};
    CKeltoView::DragStarter m_previousDrag = nullptr;
    CKeltoView::NameEditStarter m_previousEdit = nullptr;
};

TEST_F(ListMouse, HitTestFindsTheCellsOfThePageAndNothingBeyondTheShownEntries)
{
    EXPECT_EQ(view->HitTest(MarkPoint(0)), 0);
    EXPECT_EQ(view->HitTest(NamePoint(7)), 7);
    const INT64 last = doc->m_shownItems.GetSize() - 1;
    // The last entry still answers with its own index, and the cell after it, though GetCellRect
    // can compute it, answers -1. The boundary is the number of entries and not the page's grid.
    EXPECT_EQ(view->HitTest(NamePoint(last)), last);
    // The cell after the last entry and the one-pixel frame hold no entry.
    EXPECT_EQ(view->HitTest(view->GetCellRect(last + 1).CenterPoint()), -1);
    EXPECT_EQ(view->HitTest(CPoint(0, 0)), -1);
    EXPECT_TRUE(view->InNameArea(7, NamePoint(7)));
    EXPECT_FALSE(view->InNameArea(7, MarkPoint(7)));
}

TEST_F(ListMouse, TheBandOverTheMarkColumnMarksWhatItCoversAndGivesBackWhatItLeaves)
{
    // A gesture starts with a press on row 2; the expected marks follow from toggling. With 3 and
    // 4 marked before, a band over 2 to 6 turns those two off and 2, 5 and 6 on. Rows the band
    // leaves get their earlier state back, so 6 then 4 ends with 2, 3, 4. Coming back exactly to
    // row 2 gives nothing back yet: 6 then 2 keeps 2 to 6, and the next move to 4 brings the marks
    // in line again.
    struct Gesture {
        const char* what;
        std::vector<INT64> before;
        bool ctrl;
        std::vector<INT64> movesTo;  // rows of the mark column, from a start on row 2
        bool buttonUpUnseen;         // ends with a move that no longer carries the button
        std::vector<INT64> after;
    } gestures[] = {
        {"a click without moving, nothing marked", {}, false, {}, false, {}},
        {"a click without moving clears the other marks", {8, 9}, false, {}, false, {}},
        {"a Ctrl+click keeps the other marks", {8, 9}, true, {}, false, {8, 9}},
        {"a band over rows 2 to 6", {}, false, {6}, false, {2, 3, 4, 5, 6}},
        {"a band back over its start entry", {}, false, {6, 2}, false, {2, 3, 4, 5, 6}},
        {"a band that shrinks gives back what it left", {}, false, {6, 4}, false, {2, 3, 4}},
        {"a band back over its start and out again", {}, false, {6, 2, 4}, false, {2, 3, 4}},
        {"a band over marked entries turns them off", {3, 4}, false, {6}, false, {2, 5, 6}},
        {"a band up to the parent entry leaves it out", {}, false, {0}, false, {1, 2}},
        {"the button going up unseen ends the band", {}, false, {6}, true, {2, 3, 4, 5, 6}},
    };
    for (const Gesture& g : gestures) {
        SetMarks(g.before);
        // Ctrl is both held down and set in the message flags, so the view finds the same answer
        // whichever it reads.
        std::unique_ptr<HeldKeys> ctrl;
        if (g.ctrl)
            ctrl = std::make_unique<HeldKeys>(std::initializer_list<int>{VK_CONTROL});
        const WPARAM flags = MK_LBUTTON | (g.ctrl ? MK_CONTROL : 0);
        Post(WM_LBUTTONDOWN, flags, MarkPoint(2));
        for (INT64 row : g.movesTo)
            Post(WM_MOUSEMOVE, flags, MarkPoint(row));
        // A move without MK_LBUTTON tells the band that the release was missed. It points at row
        // 9, yet the marks must end at 6, so this move may not stretch the band first.
        if (g.buttonUpUnseen)
            Post(WM_MOUSEMOVE, 0, MarkPoint(9));
        else
            Post(WM_LBUTTONUP, 0, MarkPoint(g.movesTo.empty() ? 2 : g.movesTo.back()));
        PumpMessages();
        // The key is let go before the checks, so a gesture with Ctrl can't colour the next one.
        ctrl.reset();
        EXPECT_EQ(Marks(), g.after) << g.what;
        // A band that kept the capture would go on receiving the mouse after its end.
        EXPECT_NE(::GetCapture(), view->m_hWnd) << g.what;
        EXPECT_EQ(view->GetCursorIndex(), 0) << g.what << ": the band moves no cursor";
    }
}

// A window of the same thread that takes the capture when asked.
LRESULT CALLBACK MouseCaptureTaker(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // SetCapture works for windows of the calling thread. Another thread therefore sends this
    // message, and the capture is taken in the thread that owns the window.
    if (message == WM_APP) {
        ::SetCapture(window);
        return 1;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ListMouse, ALostCaptureEndsTheBandAndTheListAnswersAgain)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MouseCaptureTaker;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KeltoMouseCaptureTaker";
    ::RegisterClassW(&windowClass);
    HWND taker = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
    // Checked before the thread starts: leaving the test with a thread still to be joined would
    // end the whole program.
    ASSERT_NE(taker, nullptr);

    // Another thread waits until the band holds the capture, then has the other window take
    // it; should the band not end, a button up posted later frees the test.
    const DWORD uiThread = ::GetCurrentThreadId();
    // Manual reset, so the signal stays up even when it is set before the other thread begins to
    // wait for it.
    HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Written by the other thread and read after join, which makes a lock unnecessary.
    bool rescued = false;
    // The plain handle is what the other thread uses; the MFC view object stays with its own
    // thread.
    HWND list = view->m_hWnd;
    std::thread other([&] {
        GUITHREADINFO info{sizeof info};
        ktest::WaitFor(
            [&] { return ::GetGUIThreadInfo(uiThread, &info) && info.hwndCapture == list; }, "the band's capture");
        ::SendMessageW(taker, WM_APP, 0, 0);
        // Ten seconds is the limit after which the band counts as stuck. The button up posted then
        // lets MarkDrag return, so the test fails with its message instead of hanging.
        if (::WaitForSingleObject(ended, 10000) != WAIT_OBJECT_0) {
            rescued = true;
            ::PostMessageW(list, WM_LBUTTONUP, 0, 0);
        }
    });
    // Queued before the call, as MarkDrag holds this thread until the band ends; the move to row 5
    // must already be waiting for its loop.
    Post(WM_MOUSEMOVE, MK_LBUTTON, MarkPoint(5));
    const BOOL result = view->MarkDrag(2, MarkPoint(2));
    ::SetEvent(ended);
    other.join();
    EXPECT_FALSE(rescued) << "the band went on after the capture was gone";
    EXPECT_TRUE(result);
    // Losing the capture ends the band like a release: the rows 2 to 5 stay marked and are not
    // given back.
    EXPECT_EQ(Marks(), (std::vector<INT64>{2, 3, 4, 5}));
    // The band must leave the capture with its new owner. Releasing it on the way out would take
    // it from the other window.
    EXPECT_EQ(::GetCapture(), taker);
    ::ReleaseCapture();
    ::DestroyWindow(taker);
    ::CloseHandle(ended);
    // The list takes its keys again.
    Key(VK_DOWN);
    EXPECT_EQ(view->GetCursorIndex(), 1);
}

TEST_F(ListMouse, ClicksMoveTheCursorCtrlTogglesAndShiftMarksTheRange)
{
    Click(3);
    EXPECT_EQ(view->GetCursorIndex(), 3);
    EXPECT_EQ(doc->m_cursor, 3);
    EXPECT_EQ(Marks(), std::vector<INT64>{});
    {
        HeldKeys shift({VK_SHIFT});
        // From the cursor at 3 to the click at 7 both ends are included, so the range also marks
        // entry 3, which the plain click had left unmarked.
        Click(7, MK_SHIFT);
    }
    EXPECT_EQ(view->GetCursorIndex(), 7);
    EXPECT_EQ(Marks(), (std::vector<INT64>{3, 4, 5, 6, 7}));
    // Ctrl toggles the one entry, and 5 drops out of the range while its neighbours stay.
    Click(5, MK_CONTROL);
    EXPECT_EQ(Marks(), (std::vector<INT64>{3, 4, 6, 7}));
    // Ctrl+click on ".." marks nothing; Shift+click from it leaves it out.
    Click(0, MK_CONTROL);
    EXPECT_EQ(Marks(), (std::vector<INT64>{3, 4, 6, 7}));
    // The Ctrl+click has put the cursor on "..", so the range runs from 0 to 2. Entry 0 is left
    // out, and 1 and 2 join the marks already there.
    Click(2, MK_SHIFT);
    EXPECT_EQ(Marks(), (std::vector<INT64>{1, 2, 3, 4, 6, 7}));
    // A click on empty space changes nothing.
    const INT64 last = doc->m_shownItems.GetSize() - 1;
    Click(last + 1);
    EXPECT_EQ(view->GetCursorIndex(), 2);
    // Five clicks hit an entry: 3, 7, 5, 0 and 2. The one on empty space is not counted.
    EXPECT_EQ(g_mouseDrag.calls, 5) << "each click on an entry offers a drag";
}

TEST_F(ListMouse, AClickThatBecomesADragStartsItOnTheSelectionAndMarksNothing)
{
    // With an effect other than kNoDragGesture the press becomes a drag. Ctrl would otherwise
    // toggle the mark of entry 4, so the empty marks below show that the click part was dropped.
    g_mouseDrag.dropEffect = DROPEFFECT_COPY;
    Click(4, MK_CONTROL);
    EXPECT_EQ(g_mouseDrag.calls, 1);
    EXPECT_EQ(g_mouseDrag.count, 1u) << "the cursor entry";
    EXPECT_TRUE(g_mouseDrag.ownDragSeen);
    EXPECT_FALSE(view->IsDragSourceActive());
    EXPECT_EQ(Marks(), std::vector<INT64>{});

    // The right press falls on entry 6, which isn't marked. The cursor goes there, but the drag
    // still takes the three marked entries and doesn't add the fourth.
    SetMarks({2, 3, 9});
    Post(WM_RBUTTONDOWN, MK_RBUTTON, NamePoint(6));
    PumpMessages();
    EXPECT_EQ(view->GetCursorIndex(), 6);
    EXPECT_EQ(g_mouseDrag.calls, 2);
    EXPECT_EQ(g_mouseDrag.count, 3u) << "the marked entries";
    // A right click on empty space moves nothing and starts no drag.
    Post(WM_RBUTTONDOWN, MK_RBUTTON, view->GetCellRect(doc->m_shownItems.GetSize()).CenterPoint());
    PumpMessages();
    EXPECT_EQ(view->GetCursorIndex(), 6);
    EXPECT_EQ(g_mouseDrag.calls, 2);
}

TEST_F(ListMouse, ASecondClickOnTheNameOpensTheEditorLaterUnlessADoubleClickComes)
{
    // The cursor starts elsewhere, so this click moves it to 5. The next one finds it there
    // already, and that is what starts the delay.
    Click(5);
    EXPECT_FALSE(view->IsDelayedClickPending()) << "the first click only moves the cursor";
    Click(5);
    EXPECT_TRUE(view->IsDelayedClickPending());
    // The delay ends with a timer message, which reaches the view through this thread's queue. The
    // wait therefore pumps messages inside its condition.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            PumpMessages(20);
            return !g_nameEdits.empty();
        },
        "the delayed click"));
    EXPECT_EQ(g_nameEdits, std::vector<INT64>{5});
    EXPECT_FALSE(view->IsDelayedClickPending());

    // A second click on ".." starts none.
    Click(0);
    Click(0);
    EXPECT_FALSE(view->IsDelayedClickPending());

    // The double click opens the folder and takes the pending click back.
    const INT64 sub = IndexOf(L"zz-sub");
    Click(sub);
    Click(sub);
    // Without a pending click at this point the double click would have nothing to take back, and
    // the checks after it would say little.
    EXPECT_TRUE(view->IsDelayedClickPending());
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, NamePoint(sub));
    PumpMessages();
    EXPECT_FALSE(view->IsDelayedClickPending());
    // KillTimer answers FALSE when no such timer exists, so the view must have stopped it itself
    // and not merely cleared its flag.
    EXPECT_FALSE(::KillTimer(view->m_hWnd, CKeltoView::kDelayedClickTimer)) << "the timer is gone";
    EXPECT_EQ(FolderOfDocument(), folder / L"zz-sub");
    // Still the one edit of entry 5: the two clicks on the folder led to no name edit.
    EXPECT_EQ(g_nameEdits, std::vector<INT64>{5});
}

TEST_F(ListMouse, TheScrollBarTheWheelAndTheExtraButtonsPageAndGoBack)
{
    // Enough entries for three pages and more.
    const INT64 perPage = view->GetEntriesPerPage();
    // Names f30 onwards bring the files to 3 * perPage + 5; ".." and the folder make two more
    // entries. With 10 a page that is 37 entries on four pages.
    for (INT64 n = 30; n < 3 * perPage + 5; ++n) {
        wchar_t name[16];
        swprintf(name, 16, L"f%02lld.txt", static_cast<long long>(n));
        folder.AddFile(name);
    }
    // The new files appear once the folder is read again.
    Open(folder.Path());
    const INT64 count = doc->m_shownItems.GetSize();
    ASSERT_GT(view->GetPageCount(), 2);
    view->SetCursor(5, TRUE, FALSE);

    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
    EXPECT_EQ(view->GetPage(), 2);
    // Paging keeps the cursor's place on the page: 5 on page 0 becomes 5 + 2 * perPage on page 2,
    // and the document's cursor and the scroll bar have to follow.
    EXPECT_EQ(view->GetCursorIndex(), 5 + 2 * perPage);
    EXPECT_EQ(doc->m_cursor, 5 + 2 * perPage);
    EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_HORZ), 2);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(view->GetPage(), 0);
    EXPECT_EQ(view->GetCursorIndex(), 5);
    // From the page's last entry to the last page: not past the last entry.
    view->SetCursor(perPage - 1, TRUE, FALSE);
    const int lastPage = static_cast<int>(view->GetPageCount() - 1);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, lastPage), 0);
    // With 10 a page and 37 entries the same place on the last page would be 9 + 3 * 10 = 39, past
    // the end, so the cursor stops at 36.
    EXPECT_EQ(view->GetCursorIndex(), std::min(perPage - 1 + lastPage * perPage, count - 1));
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    const INT64 afterPage = view->GetCursorIndex();
    EXPECT_EQ(view->GetPage(), 1);
    // The position 0 sent here differs from the current page 1, so a view that acted on this code
    // would be seen to move.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(view->GetCursorIndex(), afterPage) << "the thumb's end changes nothing";

    // One page a wheel message, whatever its step.
    view->SetCursor(5, TRUE, FALSE);
    // Minus 360 is three notches of the wheel and still turns one page. The sign alone gives the
    // direction, and a step of 0 moves nothing.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -360), 0);
    PumpMessages();
    EXPECT_EQ(view->GetCursorIndex(), 5 + perPage);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    PumpMessages();
    EXPECT_EQ(view->GetCursorIndex(), 5);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
    PumpMessages();
    EXPECT_EQ(view->GetCursorIndex(), 5);
    // In the web viewer the wheel is not the list's.
    doc->m_webMode = TRUE;
    // Both messages would page the list if it took them; the cursor staying at 5 shows that
    // neither did.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
    PumpMessages();
    doc->m_webMode = FALSE;
    EXPECT_EQ(view->GetCursorIndex(), 5);

    // The extra buttons go back and forward through the document's history.
    Open(folder / L"zz-sub");
    // TRUE is what a window returns for an extra button it has handled. Button 1 goes back to the
    // folder left last, button 2 forward again.
    EXPECT_EQ(view->SendMessage(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0), TRUE);
    PumpMessages();
    EXPECT_EQ(FolderOfDocument(), folder.Path());
    EXPECT_EQ(view->SendMessage(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0), TRUE);
    PumpMessages();
    EXPECT_EQ(FolderOfDocument(), folder / L"zz-sub");
}

}  // namespace
