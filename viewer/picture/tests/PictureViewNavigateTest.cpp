// Stepping a viewer window to other pictures: the folder list, the host's callback and the
// members of an archive; full screen, the slide show and the animation with the timers they
// ask for (recorded, never armed: the tests deliver the ticks); media playback.
#include "DialogTestSupport.h"
#include "PictureHostCallbacks.h"
#include "PictureViewInputSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace viewertest;
using namespace dialogtest;

namespace {

const std::wstring kNavigateSlideKey = std::wstring(picturetest::kTestKey) + L"\\SlideShow";

// The timers the viewers ask for while the object lives; none is armed.
class RecordedTimers {
public:
    struct Call {
        UINT_PTR id;
        UINT ms;
        bool start;
    };
    RecordedTimers() : m_previous(SetPictureViewTimer(&Record)) { Calls().clear(); }
    ~RecordedTimers() { SetPictureViewTimer(m_previous); }
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    // The intervals asked for that timer, in order.
    static std::vector<UINT> Started(UINT_PTR id)
    {
        std::vector<UINT> ms;
        for (const Call& c : Calls())
            if (c.id == id && c.start)
                ms.push_back(c.ms);
        return ms;
    }
    static bool Stopped(UINT_PTR id)
    {
        for (const Call& c : Calls())
            if (c.id == id && !c.start)
                return true;
        return false;
    }

private:
    static void Record(HWND, UINT_PTR id, UINT ms, bool start) { Calls().push_back({id, ms, start}); }
    PictureViewTimerProc m_previous;
};

// The host's navigation: every call recorded, answered from a queue of paths (empty: no).
struct FakeHost {
    struct Call {
        int action;
        std::wstring path;
    };
    static FakeHost*& Current()
    {
        static FakeHost* host = nullptr;
        return host;
    }
    FakeHost()
    {
        Current() = this;
        SetGViewCallBack(this, &Navigate);
    }
    ~FakeHost()
    {
        SetGViewCallBack(nullptr, nullptr);
        Current() = nullptr;
    }
    static int __cdecl Navigate(void* context, int action, PavixCallbackData* data)
    {
        auto* host = static_cast<FakeHost*>(context);
        host->calls.push_back({action, data->szPath});
        if (host->answers.empty())
            return 0;
        const std::wstring answer = host->answers.front();
        host->answers.pop_front();
        // A host that fills the whole field leaves no terminator of its own.
        std::fill(std::begin(data->szPath), std::end(data->szPath), L'x');
        std::copy(answer.begin(), answer.begin() + std::min<size_t>(answer.size(), 260), data->szPath);
        if (answer.size() < 260)
            data->szPath[answer.size()] = L'\0';
        if (host->block) {
            data->nReserved = reinterpret_cast<UINT_PTR>(host->block);
            data->nFilter = static_cast<INT32>(host->blockSize);
            host->block = nullptr;
        }
        return 1;
    }
    std::vector<Call> calls;
    std::deque<std::wstring> answers;
    HGLOBAL block = nullptr;
    DWORD blockSize = 0;
};

struct PictureViewNavigate : ViewerOnFolder {
    void SetUp() override
    {
        SetGViewCallBack(nullptr, nullptr);
        ViewerOnFolder::SetUp();
    }
    void Key(UINT key) { ::SendMessageW(window, WM_KEYDOWN, key, 1); }
    inputtest::CountedBeeps beeps;
    RecordedTimers timers;
};

TEST_F(PictureViewNavigate, TheFolderStepsForwardAndWrapsAlsoForPrevious)
{
    // The folder is a.bmp, b.bmp, c.bmp; every key and both commands step forward.
    const struct {
        UINT key;  // 0: the command
        UINT command;
        const wchar_t* title;
    } steps[] = {
        {VK_RIGHT, 0, L"Pavix2008 - b.bmp (60x40) 2/3"},
        {0, CPictureView::kNextCommand, L"Pavix2008 - c.bmp (30x20) 3/3"},
        {0, CPictureView::kPreviousCommand, L"Pavix2008 - a.bmp (100x80) 1/3"},
        {VK_LEFT, 0, L"Pavix2008 - b.bmp (60x40) 2/3"},
        {VK_PRIOR, 0, L"Pavix2008 - c.bmp (30x20) 3/3"},
    };
    for (const auto& s : steps) {
        if (s.key)
            Key(s.key);
        else
            Command(s.command);
        EXPECT_EQ(Title(), s.title) << s.key << " " << s.command;
    }
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 0);
    EXPECT_TRUE(RecordedTimers::Started(CPictureView::kAnimationTimer).empty()) << "a still picture starts no timer";
}

TEST_F(PictureViewNavigate, TheHostChoosesByTheKeyAndARefusalOrALongPathBeeps)
{
    FakeHost host;
    const struct {
        UINT key;  // 0: the command
        UINT command;
        int action;
        const wchar_t* answer;
        const wchar_t* title;
    } steps[] = {
        {VK_RIGHT, 0, VK_RIGHT, L"b.bmp", L"Pavix2008 - b.bmp (60x40)"},
        {VK_SPACE, 0, VK_SPACE, L"c.bmp", L"Pavix2008 - c.bmp (30x20)"},
        {VK_LEFT, 0, VK_LEFT, L"a.bmp", L"Pavix2008 - a.bmp (100x80)"},
        {VK_NEXT, 0, VK_NEXT, L"c.bmp", L"Pavix2008 - c.bmp (30x20)"},
        {0, CPictureView::kNextCommand, VK_DOWN, L"b.bmp", L"Pavix2008 - b.bmp (60x40)"},
        {0, CPictureView::kPreviousCommand, VK_UP, L"a.bmp", L"Pavix2008 - a.bmp (100x80)"},
    };
    std::wstring shown = folder / L"a.bmp";
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        host.answers.push_back(folder / s.answer);
        const size_t before = host.calls.size();
        if (s.key)
            Key(s.key);
        else
            Command(s.command);
        ASSERT_EQ(host.calls.size(), before + 1);
        EXPECT_EQ(host.calls.back().action, s.action);
        EXPECT_EQ(host.calls.back().path, shown) << "the shown file goes to the host";
        EXPECT_EQ(Title(), s.title);
        shown = folder / s.answer;
    }
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 0);

    // No answer: a beep and the picture stays.
    Key(VK_DOWN);
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 1);
    EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (100x80)");

    // The host's block of bytes is shown under the host's name.
    picturetest::Block bytes(bmptest::Rgb24(17, 11));
    host.block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(host.block), ::GlobalLock(bytes.handle()), bytes.size());
    ::GlobalUnlock(host.block);
    ::GlobalUnlock(bytes.handle());
    host.blockSize = bytes.size();
    host.answers.push_back(L"memory.bmp");
    Key(VK_DOWN);
    EXPECT_EQ(Title(), L"Pavix2008 - memory.bmp (17x11)");

    // A path of 260 characters is not passed to the host.
    view->m_strPath = CString(L'p', 260);
    const size_t calls = host.calls.size();
    Command(CPictureView::kNextCommand);
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 2);
}

TEST_F(PictureViewNavigate, AHostPathWithoutItsEndIsReadToTheFieldsLastCharacter)
{
    // A file whose path takes 259 characters; the host writes 260 and no terminator.
    const std::wstring base = folder.Path() + L"\\";
    std::wstring name(259 - base.size() - 4, L'n');
    name += L".bmp";
    const std::wstring longPath = base + name;
    ASSERT_EQ(longPath.size(), 259u);
    ASSERT_TRUE(WriteFileBytes(longPath, bmptest::Rgb24(23, 13)));
    FakeHost host;
    host.answers.push_back(longPath + L"!");
    Key(VK_DOWN);
    EXPECT_EQ(std::wstring(view->m_strPath), longPath);
    EXPECT_EQ(Title(), L"Pavix2008 - " + name + L" (23x13)");
}

TEST_F(PictureViewNavigate, AnArchiveStepsThroughItsMembersAndAMemberThatFailsKeepsThePlace)
{
    const std::wstring archive = folder / L"members.lzh";
    ASSERT_TRUE(::CopyFileW(KELTO_PICTURE_ARCHIVE_W, archive.c_str(), FALSE));
    ASSERT_TRUE(view->ReplacePicture(archive.c_str(), nullptr, 0));
    EXPECT_EQ(Title(), L"Pavix2008 - one.bmp (40x30) 1/2");
    FakeHost host;  // members come before the host
    Key(VK_SPACE);
    EXPECT_EQ(Title(), L"Pavix2008 - two.bmp (20x50) 2/2");
    Key(VK_RIGHT);
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 1) << "no wrap after the last member";
    Key(VK_PRIOR);
    EXPECT_EQ(Title(), L"Pavix2008 - one.bmp (40x30) 1/2");
    EXPECT_TRUE(host.calls.empty());

    // The archive spoilt on disk: the step beeps and stays on the first member, so once the
    // archive is whole again the next step reaches the second.
    const std::string whole = [&] {
        std::ifstream in(archive.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(WriteFileBytes(archive, whole.substr(0, 40)));
    Key(VK_DOWN);
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 2);
    EXPECT_EQ(view->m_nMemberIndex, 0);
    EXPECT_EQ(Title(), L"Pavix2008 - one.bmp (40x30) 1/2");
    ASSERT_TRUE(WriteFileBytes(archive, whole));
    Key(VK_DOWN);
    EXPECT_EQ(Title(), L"Pavix2008 - two.bmp (20x50) 2/2");
}

TEST_F(PictureViewNavigate, FullScreenDropsMenuAndFrameAndLeavingRefits)
{
    Command(CPictureView::kFullScreenCommand);
    EXPECT_TRUE(view->m_bFullScreen);
    EXPECT_EQ(::GetMenu(window), nullptr);
    EXPECT_FALSE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(::IsZoomed(window));
    ktest::Pump();
    ::UpdateWindow(window);
    // The whole screen is the window's: its background from the screen's corner on.
    RECT screenRect{};
    ::GetWindowRect(window, &screenRect);
    EXPECT_LE(screenRect.left, 0);
    EXPECT_LE(screenRect.top, 0);
    EXPECT_EQ(inputtest::ViewerInput::PixelAt(window, 0, 0), static_cast<COLORREF>(0x400000));
    SaveWindowPicture(window, L"picture-view-full-screen");
    // W leaves it: the menu and the frame come back and the window fits the picture again.
    ::SendMessageW(window, WM_CHAR, L'w', 1);
    ktest::Pump();
    EXPECT_FALSE(view->m_bFullScreen);
    EXPECT_NE(::GetMenu(window), nullptr);
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(::IsZoomed(window));
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 80);
    // Esc leaves it too, and the window stays.
    Command(CPictureView::kFullScreenCommand);
    Key(VK_ESCAPE);
    ktest::Pump();
    EXPECT_FALSE(view->m_bFullScreen);
    EXPECT_TRUE(::IsWindow(window));
}

TEST_F(PictureViewNavigate, TheSlideShowStepsOnItsTimerAndEndsWhenNoPictureComes)
{
    FakeHost host;
    CommandWithDialog(CPictureView::kSlideShowCommand, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_SLIDE_SECONDS, L"2.5");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ReadRegistryNumber(kNavigateSlideKey, L"Interval"), 2500u);
    EXPECT_TRUE(view->m_bFullScreen);
    EXPECT_EQ(::GetMenu(window), nullptr);
    EXPECT_EQ(view->m_nSlideShow, 1);
    EXPECT_EQ(RecordedTimers::Started(CPictureView::kSlideTimer), std::vector<UINT>{2500});

    // The next slide is due: the watchdog is armed, the host answers, the show goes on.
    host.answers.push_back(folder / L"b.bmp");
    ::SendMessageW(window, WM_TIMER, CPictureView::kSlideTimer, 0);
    EXPECT_EQ(Title(), L"Pavix2008 - b.bmp (60x40)");
    EXPECT_EQ(RecordedTimers::Started(CPictureView::kSlidePauseTimer), std::vector<UINT>{2500});
    EXPECT_EQ(RecordedTimers::Started(CPictureView::kSlideTimer), (std::vector<UINT>{2500, 2500}));
    EXPECT_EQ(view->m_nSlideShow, 1);
    // Keys do nothing while it runs.
    Key(VK_DOWN);
    EXPECT_EQ(host.calls.size(), 1u);

    // The host refuses: no beep; the watchdog ends the show and leaves full screen.
    ::SendMessageW(window, WM_TIMER, CPictureView::kSlideTimer, 0);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(view->m_nSlideShow, 2);
    EXPECT_EQ(inputtest::CountedBeeps::Beeps(), 0);
    ::SendMessageW(window, WM_TIMER, CPictureView::kSlidePauseTimer, 0);
    ktest::Pump();
    EXPECT_EQ(view->m_nSlideShow, 0);
    EXPECT_FALSE(view->m_bFullScreen);
    EXPECT_NE(::GetMenu(window), nullptr);

    // Started again from full screen, a typed character ends it and full screen with it.
    Command(CPictureView::kFullScreenCommand);
    CommandWithDialog(CPictureView::kSlideShowCommand, [&](HWND d) { ::SendMessageW(d, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(view->m_nSlideShow, 1);
    EXPECT_TRUE(view->m_bFullScreen);
    ::SendMessageW(window, WM_CHAR, L'z', 1);
    ktest::Pump();
    EXPECT_EQ(view->m_nSlideShow, 0);
    EXPECT_FALSE(view->m_bFullScreen);
    EXPECT_TRUE(RecordedTimers::Stopped(CPictureView::kSlideTimer));
}

std::wstring GifFixture(const char* name)
{
    std::wstring path = L"Z:" + picturetest::Wide(std::string(KELTO_GIF_FIXTURES) + "/" + name);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

TEST_F(PictureViewNavigate, TheAnimationAsksForItsFramesDelaysAndPausesAfterTheLoopCount)
{
    const struct {
        const char* file;
        std::vector<UINT> intervals;  // the start, then six ticks
    } cases[] = {
        {"pil-delays-loop0.gif", {100, 120, 50, 120, 50, 120, 50}},
        {"pil-delays-once.gif", {100, 5000, 50, 5000, 50, 5000, 50}},
        {"pil-delays-loop2.gif", {100, 120, 50, 5000, 50, 120, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RecordedTimers::Calls().clear();
        ASSERT_TRUE(view->ReplacePicture(GifFixture(c.file).c_str(), nullptr, 0));
        ASSERT_TRUE(view->IsAnimated());
        EXPECT_TRUE(view->m_bAnimating);
        for (int tick = 0; tick < 6; ++tick)
            ::SendMessageW(window, WM_TIMER, CPictureView::kAnimationTimer, 0);
        EXPECT_EQ(RecordedTimers::Started(CPictureView::kAnimationTimer), c.intervals);
        EXPECT_EQ(view->m_picture.m_nCurrentFrame, 0);
    }
    SaveWindowPicture(window, L"picture-view-animation-frame");
    // Stepping on stops the animation before the next picture loads; a still one starts none.
    RecordedTimers::Calls().clear();
    Command(CPictureView::kNextCommand);
    ASSERT_FALSE(RecordedTimers::Calls().empty());
    EXPECT_FALSE(RecordedTimers::Calls().front().start);
    EXPECT_EQ(RecordedTimers::Calls().front().id, CPictureView::kAnimationTimer);
    EXPECT_FALSE(view->m_bAnimating);
    EXPECT_TRUE(RecordedTimers::Started(CPictureView::kAnimationTimer).empty());
    // A tick that comes after the stop does nothing.
    ::SendMessageW(window, WM_TIMER, CPictureView::kAnimationTimer, 0);
    EXPECT_TRUE(RecordedTimers::Started(CPictureView::kAnimationTimer).empty());
}

TEST(PictureMedia, TheLengthIsWrittenInHoursMinutesOrSeconds)
{
    const struct {
        int ms;
        const wchar_t* text;
    } cases[] = {
        {90061, L" 1 分 30.061 秒\n"},
        {3725000, L" 1 時間 2 分 5 秒\n"},
        {5042, L" 5.042 秒\n"},
        {999, L" 0.999 秒\n"},
    };
    for (const auto& c : cases) {
        wchar_t text[64] = {};
        FormatMediaLengthText(c.ms, text, 64);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
    // Cut to the buffer, still ended.
    wchar_t small[6] = {L'?', L'?', L'?', L'?', L'?', L'?'};
    FormatMediaLengthText(3725000, small, 6);
    EXPECT_LT(std::wcslen(small), 6u);
}

std::wstring CodecFixturePath(const char* name)
{
    std::wstring path = L"Z:" + picturetest::Wide(std::string(KELTO_CODEC_FIXTURES) + "/" + name);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Whether the media window plays a tiny uncompressed video is the system's affair: either
// it plays (length, pause, resume, speed) or the viewer refuses it and leaves no window.
TEST_F(PictureViewNavigate, ATinyVideoPlaysInTheMediaWindowOrIsRefusedWithoutAWindow)
{
    const std::wstring video = folder / L"tiny.avi";
    ASSERT_TRUE(::CopyFileW(CodecFixturePath("tiny.avi").c_str(), video.c_str(), FALSE));
    auto* media = new CPictureView;
    HWND shown = media->OpenPicture(nullptr, video.c_str(), nullptr, 0, 0);
    if (!shown) {
        for (CPictureView* v : g_pictureViews)
            EXPECT_NE(v, media);
        ktest::WindowSpec spec;
        spec.caption = L"Pavix2008 - tiny.avi";
        EXPECT_TRUE(ktest::FindTopWindows(spec).empty()) << "the refused video's window is gone";
        GTEST_SKIP() << "the media window does not play the video here";
    }
    ASSERT_NE(media->m_picture.m_hMediaWnd, nullptr);
    EXPECT_EQ(WindowText(shown), L"Pavix2008 - tiny.avi");
    EXPECT_TRUE(::IsWindowVisible(media->m_picture.m_hMediaWnd));
    wchar_t length[64] = {};
    media->m_picture.FormatMediaLength(length, 64);
    EXPECT_STREQ(length, L" 0.400 秒\n");
    RECT source{};
    EXPECT_TRUE(media->m_picture.GetMediaSourceRect(&source));
    EXPECT_EQ(source.right - source.left, 16);
    media->m_picture.PauseMedia();
    media->m_picture.ResumeMedia();
    ::SendMessageW(shown, WM_KEYDOWN, 'U', 1);
    EXPECT_EQ(media->m_picture.m_nMediaSpeed, 2000);
    ::SendMessageW(shown, WM_KEYDOWN, 'D', 1);
    EXPECT_EQ(media->m_picture.m_nMediaSpeed, 1000);
    SaveWindowPicture(shown, L"picture-view-media");
    ::DestroyWindow(shown);
}

}  // namespace
