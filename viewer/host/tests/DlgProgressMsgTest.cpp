// The progress dialog in its own window and in its owner's caption.
#include "DlgProgressMsg.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The modeless dialog of the process with the caption, or null.
HWND FindProgressWindow()
{
    return ::FindWindowW(nullptr, L"画像の展開");
}

// Follows one dialog without an owner from hidden to shown, cancelled and finished. The object is
// made with new and not deleted here, and the pointer is not used after Finish.
TEST(DlgProgressMsg, OwnWindowShowsTheBarAndCancelFreezesItUntilFinish)
{
    auto* progress = new CDlgProgressMsg(nullptr);
    HWND window = FindProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window)) << "hidden until the first progress";
    progress->SetMessage(L"写真.jpg を展開しています");
    progress->SetProgress(200000, 50000);
    EXPECT_TRUE(::IsWindowVisible(window));
    HWND bar = ::GetDlgItem(window, IDC_PROGRESS_BAR);
    // With FALSE the message returns the upper limit. PBM_SETRANGE carries 16-bit limits only, so
    // a total of 200,000 tells whether the 32-bit range was set.
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 200000) << "a total above 65535 keeps its range";
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 50000);
    EXPECT_EQ(ItemText(window, IDC_PROGRESS_TEXT), L"写真.jpg を展開しています");
    SaveWindowPicture(window, L"viewer-progress");

    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(progress->m_bCancel, 1);
    // Progress reported after Cancel must not move the bar, which stays at 50,000.
    progress->SetProgress(200000, 150000);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 50000);
    EXPECT_TRUE(::IsWindowVisible(window)) << "Cancel leaves the dialog on screen";
    progress->Finish();
    EXPECT_FALSE(::IsWindow(window));
}

// Gives each test a visible window with a known caption as the owner, wrapped in a CWnd because
// the dialog takes its owner as one.
struct CaptionOwner : ::testing::Test {
    void SetUp() override
    {
        owner = ::CreateWindowExW(0, L"STATIC", L"写真ビューア", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 120,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        ownerObject.Attach(owner);
    }
    void TearDown() override
    {
        // A CWnd destroys the window it still holds when it goes, so it lets go of the handle
        // before the fixture ends the window itself.
        ownerObject.Detach();
        ::DestroyWindow(owner);
    }
    HWND owner = nullptr;
    CWnd ownerObject;
};

// The steps share one dialog, so their order matters: 0 arms, 4 shows, 8 arms, 12 shows, then the
// first 2,000,000,000 arms and the second shows. Calls without a positive total leave the caption
// alone. 2,000,000,000 times 100 would not fit in 32 bits.
TEST_F(CaptionOwner, EverySecondCallOnAMultipleOfFourChangesTheCaption)
{
    const wchar_t message[] = L"展開中";
    auto* progress = new CDlgProgressMsg(&ownerObject);
    EXPECT_EQ(FindProgressWindow(), nullptr) << "no window of its own";
    progress->SetMessage(message);
    struct Step {
        int total, done;
        std::wstring caption;
    } steps[] = {
        {100, 0, L"写真ビューア"},        // the first multiple of 4 only arms the toggle
        {100, 2, L"写真ビューア"},        // not a multiple of 4
        {100, 4, L"[4%] 展開中"},
        {100, 8, L"[4%] 展開中"},
        {100, 12, L"[12%] 展開中"},
        {0, 0, L"[12%] 展開中"},          // no total: nothing to share out
        {-5, 3, L"[12%] 展開中"},
        {2000000000, 2000000000, L"[12%] 展開中"},
        {2000000000, 2000000000, L"[100%] 展開中"},  // no overflow on large counts
    };
    for (const Step& s : steps) {
        progress->SetProgress(s.total, s.done);
        EXPECT_EQ(WindowText(owner), s.caption) << s.total << "/" << s.done;
    }
    SaveWindowPicture(owner, L"viewer-progress-caption");
    progress->Finish();
    // Finish puts back the caption the owner had before the progress texts.
    EXPECT_EQ(WindowText(owner), L"写真ビューア");
}

TEST_F(CaptionOwner, ACaptionNeverChangedIsLeftAloneAtFinish)
{
    auto* progress = new CDlgProgressMsg(&ownerObject);
    progress->SetMessage(L"展開中");
    // This single call only arms the toggle, so the caption was never replaced and Finish has
    // nothing to put back; restoring it anyway would overwrite the owner's new text.
    progress->SetProgress(100, 4);
    ::SetWindowTextW(owner, L"changed by its owner");
    progress->Finish();
    EXPECT_EQ(WindowText(owner), L"changed by its owner");

    auto* cancelled = new CDlgProgressMsg(&ownerObject);
    cancelled->SetMessage(L"展開中");
    cancelled->Cancel();
    // Without the Cancel before them these two calls would arm the toggle and show 8%; after it
    // they change nothing, and Finish leaves the caption too.
    cancelled->SetProgress(100, 4);
    cancelled->SetProgress(100, 8);
    cancelled->Finish();
    EXPECT_EQ(WindowText(owner), L"changed by its owner");
}

}  // namespace
