// The text viewer's archive listing, options and menus in the real program: V on an LHA
// archive shows the listing of its members.
#include "KeltoAppTestApp.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keltox_process;

std::string ViewerOptionsClipboardBytes()
{
    std::string bytes;
    if (!OpenClipboard(nullptr))
        return bytes;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (auto* text = static_cast<const char*>(GlobalLock(data))) {
            bytes = text;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return bytes;
}

void ViewerOptionsPress(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

TEST_F(KeltoxProcess, VOnAnLhaArchiveShowsTheListingOfItsMembers)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    ktest::TempFolder root{L"書庫"};
    const std::wstring archive = root / L"listing.lzh";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"viewer-fixtures\\listing.lzh").c_str(), archive.c_str(), FALSE))
        << "the archive made by jlha-utils at build time";

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ViewerOptionsPress(list, VK_END);
    ViewerOptionsPress(list, 'V');
    HWND viewer = WaitForProcessWindow(program, L"Pavix2008 - listing.lzh", 20000);
    ASSERT_NE(viewer, nullptr);

    // The viewer's text is the listing: Ctrl+A, Ctrl+C give it back.
    std::string text;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            OpenClipboard(nullptr);
            EmptyClipboard();
            CloseClipboard();
            if (!SendKeys(viewer, {VK_CONTROL}, 'A') || !SendKeys(viewer, {VK_CONTROL}, 'C'))
                return false;
            return static_cast<bool>(ktest::WaitFor(
                [&] { return !(text = ViewerOptionsClipboardBytes()).empty(); }, "the listing copied", 2000));
        },
        "the listing on the clipboard"));
    SaveWindowPicture(viewer, L"keltox-viewer-lzh-listing");
    EXPECT_EQ(0u, text.find("  FileName                     Size Ratio    Date      Time   Attr Type  Path\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("readme.txt                    4,490 ")) << text;
    EXPECT_NE(std::string::npos, text.find(" -lh5- \r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("guide.txt ")) << text;
    EXPECT_NE(std::string::npos, text.find(" docs/\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("     2 files ")) << text;

    ViewerOptionsPress(viewer, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after Esc"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}
