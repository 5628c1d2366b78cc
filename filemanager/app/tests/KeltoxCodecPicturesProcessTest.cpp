// Pictures that the codec libraries and a Susie plug-in decode, opened by Enter in the real
// program's file list: a 32-bit PNG, a JPEG, a TIFF and a TGA.
#include "KeltoxViewerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace keltox_process;

struct KeltoxCodecPictures : KeltoxViewerProcess {
    KeltoxCodecPictures() : KeltoxViewerProcess(L"コーデック一覧") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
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
            ASSERT_TRUE(CopyIn(UnixPathOnZ(std::string(KELTO_CODEC_FIXTURES "/") + f.fixture), f.name));
    }
};

// The codec fixtures' colour at a point of their 160 × 120: blue 200 throughout; red rises
// to the right, green downwards.
COLORREF CodecGradient(int x, int y)
{
    return RGB(x * 255 / 159, y * 255 / 119, 200);
}

TEST_F(KeltoxCodecPictures, EnterOnAPngAJpegATiffAndATgaShowsEachInTheViewer)
{
    Start();
    // The PNG's right part is opaque.
    ShowEachFromEnd(
        {
            {L"a-alpha.png", {160, 120}, {150, 10}, CodecGradient(150, 10), 2, L"keltox-codec-png"},
            {L"b-photo.jpg", {160, 120}, {150, 10}, CodecGradient(150, 10), 12, L"keltox-codec-jpeg"},
            {L"c-scan.tif", {160, 120}, {150, 10}, CodecGradient(150, 10), 2, L"keltox-codec-tiff"},
            {L"d-art.tga", {160, 120}, {150, 10}, CodecGradient(150, 10), 2, L"keltox-codec-tga"},
        },
        [](HWND viewer, const ShownPicture& p) {
            EXPECT_TRUE(ShowsPictureColour(viewer, p.size, {100, 100}, CodecGradient(100, 100), p.tolerance));
        });
    EndProgram();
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
    Key(VK_END);
    for (int i = 0; i < 3; ++i)
        Key(VK_UP);
    Key(VK_RETURN);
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
    Key(VK_RETURN);
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - a-alpha.png (160x120)");
    ASSERT_NE(viewer, nullptr);
    CloseViewer(viewer);
    EndProgram();
}

}  // namespace
