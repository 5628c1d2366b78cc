// Pictures that the codec libraries and a Susie plug-in decode, opened by Enter in the real
// program's file list: a 32-bit PNG, a JPEG, a TIFF and a TGA.
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace keltox_process;

struct KeltoxCodecPictures : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        // The plug-ins come from the folder the settings name.
        const std::wstring plugins = UnixPathOnZ(KELTO_SUSIE_FOLDER);
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"Plug-in Folder",
                        REG_SZ, plugins.c_str(), static_cast<DWORD>((plugins.size() + 1) * sizeof(wchar_t)));
        const struct {
            const char* fixture;
            LPCWSTR name;
        } files[] = {{"show-alpha.png", L"a-alpha.png"},
                     {"show.jpg", L"b-photo.jpg"},
                     {"show.tif", L"c-scan.tif"},
                     {"show.tga", L"d-art.tga"}};
        for (const auto& f : files)
            ASSERT_TRUE(CopyFileW(UnixPathOnZ(std::string(KELTO_CODEC_FIXTURES "/") + f.fixture).c_str(),
                                  (root / f.name).c_str(), FALSE))
                << f.fixture;
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        KeltoxProcess::TearDown();
    }
    void Press(WPARAM key)
    {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    HWND WaitForViewer(const std::wstring& title) { return WaitForWindowTitled(*program, title); }
    // The screen near the colour at a point of the picture (the picture centred in a wider
    // client), once it shows it.
    // The codec fixtures are 160 x 120.
    bool Shows(HWND window, int x, int y, COLORREF want, int tolerance)
    {
        return ShowsPictureColour(window, {160, 120}, {x, y}, want, tolerance);
    }
    ktest::TempFolder root{L"コーデック一覧"};
    std::unique_ptr<Program> program;
    HWND frame = nullptr, list = nullptr;
};

TEST_F(KeltoxCodecPictures, EnterOnAPngAJpegATiffAndATgaShowsEachInTheViewer)
{
    program = std::make_unique<Program>(L"\"" + root.Path() + L"\"");
    list = IdleFileList(*program, frame);
    ASSERT_NE(list, nullptr);
    const struct {
        LPCWSTR name;
        int up;  // from the last entry
        int tolerance;
        LPCWSTR shot;
    } pictures[] = {
        {L"a-alpha.png", 3, 2, L"keltox-codec-png"},
        {L"b-photo.jpg", 2, 12, L"keltox-codec-jpeg"},
        {L"c-scan.tif", 1, 2, L"keltox-codec-tiff"},
        {L"d-art.tga", 0, 2, L"keltox-codec-tga"},
    };
    for (const auto& p : pictures) {
        Press(VK_END);
        for (int i = 0; i < p.up; ++i)
            Press(VK_UP);
        Press(VK_RETURN);
        HWND viewer = WaitForViewer(std::wstring(L"Pavix2008 - ") + p.name + L" (160x120)");
        ASSERT_NE(viewer, nullptr) << ktest::Narrow(p.name);
        // Blue 200 throughout; red rises to the right, green downwards. The PNG's right part
        // is opaque.
        EXPECT_TRUE(Shows(viewer, 150, 10, RGB(150 * 255 / 159, 10 * 255 / 119, 200), p.tolerance))
            << ktest::Narrow(p.name);
        EXPECT_TRUE(Shows(viewer, 100, 100, RGB(100 * 255 / 159, 100 * 255 / 119, 200), p.tolerance))
            << ktest::Narrow(p.name);
        SaveWindowPicture(viewer, p.shot);
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
    }
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    EXPECT_EQ(program->ExitCode(), 0u);
}

TEST_F(KeltoxCodecPictures, EscWhileASlowDecodeShowsItsProgressStopsItAndNoViewerOpens)
{
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"DispProgress", REG_DWORD,
                    &on, sizeof on);
    // The program inherits the slowed bands of the codec libraries.
    SetEnvironmentVariableW(L"KELTO_CODEC_SLOW", L"1000");
    program = std::make_unique<Program>(L"\"" + root.Path() + L"\"");
    SetEnvironmentVariableW(L"KELTO_CODEC_SLOW", nullptr);
    list = IdleFileList(*program, frame);
    ASSERT_NE(list, nullptr);
    auto inProgress = [&] {
        const std::wstring title = ktest::WindowText(frame);
        return !title.empty() && title[0] == L'[';
    };
    Press(VK_END);
    for (int i = 0; i < 3; ++i)
        Press(VK_UP);
    Press(VK_RETURN);
    ASSERT_TRUE(ktest::WaitFor(inProgress, "the decode's progress in the main window's caption"));
    PostMessageW(frame, WM_KEYDOWN, VK_ESCAPE, 1);
    SaveWindowPicture(frame, L"keltox-codec-progress");
    ASSERT_TRUE(ktest::WaitFor([&] { return !inProgress(); }, "the progress to end"));
    // Once the program answers again the open has run to its end.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_BLOCK, 20000, &answer));
    ktest::WindowSpec spec;
    spec.process = program->Id();
    // No picture viewer opened. Should the text viewer have taken the cancelled file, it is
    // closed before the second try.
    for (HWND w : ktest::FindTopWindows(spec)) {
        const std::wstring title = ktest::WindowText(w);
        EXPECT_EQ(title.find(L"(160x120)"), std::wstring::npos) << ktest::Narrow(title);
        if (title.rfind(L"Pavix2008 - a-alpha.png", 0) == 0) {
            PostMessageW(w, WM_CLOSE, 0, 0);
            EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(w); }, "the text viewer to close"));
        }
    }
    // Left alone, the same decode shows the picture.
    Press(VK_RETURN);
    HWND viewer = WaitForViewer(L"Pavix2008 - a-alpha.png (160x120)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    EXPECT_EQ(program->ExitCode(), 0u);
}

}  // namespace
