// The picture viewer stepping through the file list in the real program: the arrows, Space
// and the next and previous commands choose the list's pictures and move its cursor; the
// slide show and the animation with the timers the viewer asks for (read from the viewer's
// log, never timed); a video in the media window; the list's background picture.
#include "CommandIds.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;

constexpr int kNavigateSlideSeconds = 1020;

// A folder of pictures among other entries, the program on it with the viewer's log of
// timers and beeps.
struct KeltoxPictureNavigate : KeltoxViewerProcess {
    KeltoxPictureNavigate() : KeltoxViewerProcess(L"画像の順") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        KeepViewerLog(logFolder / L"viewer.log");
    }
    void Picture(const std::wstring& name) { ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", name)); }
    size_t CountLines(const std::string& line) const
    {
        size_t n = 0;
        for (const std::string& l : LogLines())
            n += l == line;
        return n;
    }
    // The names the list's copy command gives: the marked entries, else the cursor's.
    std::wstring Copied()
    {
        EmptyTheClipboard();
        PostMessageW(frame, WM_COMMAND, ID_EDIT_COPY, 0);
        std::wstring text;
        ktest::WaitFor([&] { return !(text = ClipboardText()).empty(); }, "the list's copy");
        return text;
    }
    bool Beeps(size_t n)
    {
        return ktest::WaitFor([&] { return CountLines("beep") >= n; }, "the viewer's beep");
    }
    ktest::TempFolder logFolder{L"画像の記録"};
};

TEST_F(KeltoxPictureNavigate, TheKeysStepThroughTheListsPicturesAndMoveItsCursor)
{
    // In the list: 0-folder, a.bmp, b-empty.bmp (0 bytes), c.txt, d.bmp, e.bmp, then a picture
    // whose path is 260 characters or longer.
    ASSERT_TRUE(CreateDirectoryW((root / L"0-folder").c_str(), nullptr));
    Picture(L"a.bmp");
    ASSERT_TRUE(ktest::WriteBytes(root / L"b-empty.bmp", ""));
    ASSERT_TRUE(ktest::WriteBytes(root / L"c.txt", "not a picture\r\n"));
    Picture(L"d.bmp");
    Picture(L"e.bmp");
    const size_t room = 264 - root.Path().size() - 1;
    ASSERT_LT(room, 250u);
    const std::wstring longName = std::wstring(room - 4, L'z') + L".bmp";
    Picture(longName);
    Start();

    HWND viewer = OpenViewerFromEnd(*this, 5, L"Pavix2008 - a.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    const struct {
        UINT key;  // 0: the command
        UINT command;
        const wchar_t* title;
    } steps[] = {
        {VK_DOWN, 0, L"Pavix2008 - d.bmp (9x5)"},
        {0, PictureViewIds::kNextCommand, L"Pavix2008 - e.bmp (9x5)"},
        {0, PictureViewIds::kPreviousCommand, L"Pavix2008 - d.bmp (9x5)"},
        // A column back from the list's second column start: the first picture.
        {VK_LEFT, 0, L"Pavix2008 - a.bmp (9x5)"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(StepViewer(viewer, s.key, s.command));
        ASSERT_EQ(WaitForTitle(viewer, s.title), s.title);
        const std::wstring name = std::wstring(s.title).substr(12, 5);
        EXPECT_EQ(Copied(), name) << "the list's cursor follows the viewer";
    }
    EXPECT_EQ(CountLines("beep"), 0u);

    // Nothing before the first picture: a beep, and the picture and the cursor stay.
    ASSERT_TRUE(StepViewer(viewer, VK_UP));
    ASSERT_TRUE(Beeps(1));
    EXPECT_EQ(ktest::WindowText(viewer), L"Pavix2008 - a.bmp (9x5)");
    EXPECT_EQ(Copied(), L"a.bmp");

    // A picture whose path the host's record cannot hold: the host is not asked (its cursor
    // would move), only a beep.
    PressOn(viewer, VK_ESCAPE);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "Esc to close the viewer"));
    const std::wstring longTitle = L"Pavix2008 - " + longName + L" (9x5)";
    HWND longViewer = OpenViewerFromEnd(*this, 0, longTitle);
    ASSERT_NE(longViewer, nullptr);
    PressOn(longViewer, VK_UP);
    ASSERT_TRUE(Beeps(2));
    ASSERT_TRUE(program->WaitUntilReady(longViewer));
    EXPECT_EQ(ktest::WindowText(longViewer), longTitle);
    EXPECT_EQ(Copied(), longName) << "the list's cursor stayed";
    PressOn(longViewer, VK_ESCAPE);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(longViewer); }, "Esc to close the long path's viewer"));

    // Space marks the shown picture in the list and goes on to the next picture.
    viewer = OpenViewerFromEnd(*this, 5, L"Pavix2008 - a.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(StepViewer(viewer, VK_SPACE));
    ASSERT_EQ(WaitForTitle(viewer, L"Pavix2008 - d.bmp (9x5)"), L"Pavix2008 - d.bmp (9x5)");
    EXPECT_EQ(Copied(), L"a.bmp") << "a.bmp marked: the cursor is on d.bmp";

    // Right goes a column on, past the end of this short list: its last picture's path does
    // not fit the record whole, so the list passes it over and has nothing to give.
    ASSERT_TRUE(StepViewer(viewer, VK_RIGHT));
    ASSERT_TRUE(Beeps(3));
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    EXPECT_EQ(ktest::WindowText(viewer), L"Pavix2008 - d.bmp (9x5)");
}

TEST_F(KeltoxPictureNavigate, TheSlideShowRunsInFullScreenAndEndsWhenTheListHasNoMore)
{
    Picture(L"s1.bmp");
    Picture(L"s2.bmp");
    Start();
    HWND viewer = OpenViewerFromEnd(*this, 0, L"Pavix2008 - s2.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_CHAR, L'h', 1);
    HWND dialog = Dialog(L"スライド ショーの設定");
    ASSERT_NE(dialog, nullptr);
    SendMessageW(GetDlgItem(dialog, kNavigateSlideSeconds), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2.5"));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !(GetWindowLongPtrW(viewer, GWL_STYLE) & WS_CAPTION); }, "full screen"));
    EXPECT_EQ(GetMenu(viewer), nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return CountLines("set 101 2500") == 1; }, "the slide timer of 2500 ms"));
    DWORD interval = 0, size = sizeof interval;
    RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\SlideShow").c_str(), L"Interval", RRF_RT_REG_DWORD,
                 nullptr, &interval, &size);
    EXPECT_EQ(interval, 2500u);
    RECT screen{};
    GetWindowRect(viewer, &screen);
    SaveScreenAreaPicture(screen, L"keltox-picture-slide-show");

    // The next slide is due: the list has none after s2, so the watchdog ends the show one
    // interval later and full screen is left, without a beep.
    ASSERT_TRUE(ktest::WaitFor([&] { return CountLines("set 102 2500") == 1; }, "the watchdog of 2500 ms", 20000));
    EXPECT_TRUE(ktest::WaitFor([&] { return (GetWindowLongPtrW(viewer, GWL_STYLE) & WS_CAPTION) != 0; },
                               "the frame back after the show", 20000));
    EXPECT_NE(GetMenu(viewer), nullptr);
    EXPECT_EQ(CountLines("beep"), 0u);
    EXPECT_EQ(ktest::WindowText(viewer), L"Pavix2008 - s2.bmp (9x5)");

    // Started again, a typed character ends it.
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    PostMessageW(viewer, WM_CHAR, L'h', 1);
    dialog = Dialog(L"スライド ショーの設定");
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return CountLines("set 101 2500") == 2; }, "the second show"));
    PostMessageW(viewer, WM_CHAR, L'x', 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return (GetWindowLongPtrW(viewer, GWL_STYLE) & WS_CAPTION) != 0; },
                               "the frame back after a typed character"));
}

TEST_F(KeltoxPictureNavigate, TheAnimationAsksForItsDelaysAndStopsBeforeTheNextPicture)
{
    ASSERT_TRUE(CopyIn(UnixPathOnZ(std::string(KELTO_GIF_FIXTURES) + "/pil-delays-loop0.gif"), L"a-anim.gif"));
    Picture(L"b.bmp");
    Start();
    HWND viewer = OpenViewerFromEnd(*this, 1, L"Pavix2008 - a-anim.gif (12x8)");
    ASSERT_NE(viewer, nullptr);
    std::vector<std::string> started;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            started.clear();
            for (const std::string& l : LogLines())
                if (l.rfind("set 100 ", 0) == 0)
                    started.push_back(l.substr(8));
            return started.size() >= 5;
        },
        "five frames"));
    EXPECT_EQ(std::vector<std::string>(started.begin(), started.begin() + 5),
              (std::vector<std::string>{"100", "120", "50", "120", "50"}));
    RECT area{};
    GetWindowRect(viewer, &area);
    SaveScreenAreaPicture(area, L"keltox-picture-animation");

    PressOn(viewer, VK_DOWN);
    ASSERT_EQ(WaitForTitle(viewer, L"Pavix2008 - b.bmp (9x5)"), L"Pavix2008 - b.bmp (9x5)");
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    size_t lastKill = lines.size(), lastSet = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "kill 100")
            lastKill = i;
        if (lines[i].rfind("set 100 ", 0) == 0)
            lastSet = i;
    }
    ASSERT_LT(lastKill, lines.size()) << "the animation's timer stopped";
    EXPECT_GT(lastKill, lastSet) << "no frame after the still picture came";
}

TEST_F(KeltoxPictureNavigate, AVideoPlaysInTheViewersMediaWindow)
{
    ASSERT_TRUE(CopyIn(UnixPathOnZ(std::string(KELTO_CODEC_FIXTURES) + "/tiny.avi"), L"clip.avi"));
    Start();
    HWND viewer = OpenViewerFromEnd(*this, 0, L"Pavix2008 - clip.avi");
    ASSERT_NE(viewer, nullptr) << "the video opens in the picture viewer";
    ktest::WindowSpec media;
    media.visible = true;
    HWND child = nullptr;
    EXPECT_TRUE(ktest::WaitFor([&] { return (child = ktest::FindChildWindow(viewer, media)) != nullptr; },
                               "the media window shown in the viewer"));
    RECT area{};
    GetWindowRect(viewer, &area);
    SaveScreenAreaPicture(area, L"keltox-picture-media");
    PressOn(viewer, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "Esc to close the video's viewer"));
}

// The list's background picture comes through the viewer library with the stored brightness:
// -16 (the darkest) paints it darker than 0, which shows the picture as it is.
TEST_F(KeltoxPictureNavigate, TheListsBackgroundIsDarkerWithANegativeBrightness)
{
    std::string pixels(64 * 40, '\0');
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>(0x90);
    std::string bmp = "BM";
    auto dword = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    dword(54 + static_cast<uint32_t>(pixels.size()));
    dword(0);
    dword(54);
    dword(40);
    dword(21);
    dword(40);
    bmp += std::string("\x01\0\x18\0", 4);
    for (int i = 0; i < 6; ++i)
        dword(0);
    bmp += pixels;
    const std::wstring picture = logFolder / L"grey.bmp";
    ASSERT_TRUE(ktest::WriteBytes(picture, bmp));

    int lightness[2] = {};
    const int levels[2] = {0, -16};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(levels[i]);
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        NoSplash();
        WriteNumber(L"ListView\\BackImage", L"Enable", 1);
        WriteNumber(L"ListView\\BackImage", L"Brightness", static_cast<DWORD>(levels[i]));
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\ListView\\BackImage").c_str(), L"PathName",
                        REG_SZ, picture.c_str(), static_cast<DWORD>((picture.size() + 1) * sizeof(wchar_t)));
        Start();
        RECT client{};
        GetClientRect(list, &client);
        const POINT probe{client.right - 8, client.bottom - 8};
        COLORREF seen = CLR_INVALID;
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                seen = ScreenPixelAt(list, probe);
                // Grey, and not the list's own white.
                return seen != CLR_INVALID && GetRValue(seen) == GetGValue(seen) &&
                       GetGValue(seen) == GetBValue(seen) && GetRValue(seen) < 0xF0;
            },
            "the grey background painted"))
            << std::hex << seen;
        lightness[i] = GetRValue(seen);
        RECT shown{};
        GetWindowRect(list, &shown);
        SaveScreenAreaPicture(shown, i == 0 ? L"keltox-list-background" : L"keltox-list-background-darker");
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        program.reset();
    }
    EXPECT_EQ(lightness[0], 0x90);
    EXPECT_LT(lightness[1], lightness[0]) << "-16 darkens, never brightens";
}

}  // namespace
