// The picture viewer's dialogs in the real program: a viewer started by Enter on a picture
// opens its picture list, whose keys show the other pictures of the folder, and its resize
// dialog, whose size the picture then has.
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace keltox_process;

constexpr UINT kPictureDialogsListCommand = 32796;
constexpr UINT kPictureDialogsResizeCommand = 32801;
constexpr int kPictureDialogsList = 1045;
constexpr int kPictureDialogsWidth = 1017;
constexpr int kPictureDialogsHeight = 1018;

// The text of an edit of the program, asked of the edit itself.
std::wstring PictureDialogsEditText(HWND edit)
{
    wchar_t text[64] = {};
    SendMessageW(edit, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// A folder of three pictures of 9 × 5: a.bmp, b.bmp, c.bmp.
struct KeltoxPictureDialogs : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        for (LPCWSTR name : {L"a.bmp", L"b.bmp", L"c.bmp"})
            ASSERT_TRUE(CopyFileW(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", (root / name).c_str(), FALSE));
        program = std::make_unique<Program>(L"\"" + root.Path() + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        if (frame && IsWindow(frame)) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
            EXPECT_EQ(program->ExitCode(), 0u);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        KeltoxProcess::TearDown();
    }
    static void Press(HWND window, WPARAM key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
    // Enter on the last picture of the list opens it in a viewer.
    HWND OpenLastPicture()
    {
        Press(list, VK_END);
        Press(list, VK_RETURN);
        return WaitForWindowTitled(*program, L"Pavix2008 - c.bmp (9x5)");
    }
    ktest::TempFolder root{L"画像の対話"};
    std::unique_ptr<Program> program;
    HWND frame = nullptr, list = nullptr;
};

TEST_F(KeltoxPictureDialogs, ThePictureListShowsThePictureOfItsLineAndEscClosesOnlyTheList)
{
    HWND viewer = OpenLastPicture();
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, kPictureDialogsListCommand, 0);
    HWND pictures = WaitForProcessWindow(*program, L"画像の選択");
    ASSERT_NE(pictures, nullptr);
    HWND lines = FindChildById(pictures, kPictureDialogsList);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(SendMessageW(lines, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(lines, LB_GETCURSEL, 0, 0), 2);
    // While the list is open the viewer counts the folder.
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c.bmp (9x5) 3/3"), L"Pavix2008 - c.bmp (9x5) 3/3");
    SaveWindowPicture(pictures, L"keltox-picture-list");

    Press(lines, VK_UP);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - b.bmp (9x5) 2/3"), L"Pavix2008 - b.bmp (9x5) 2/3");
    Press(lines, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(pictures); }, "the picture list to close"));
    EXPECT_TRUE(IsWindow(viewer));
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
}

TEST_F(KeltoxPictureDialogs, TheResizeDialogGivesThePictureItsSize)
{
    HWND viewer = OpenLastPicture();
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, kPictureDialogsResizeCommand, 0);
    HWND resize = WaitForProcessWindow(*program, L"サイズ変更");
    ASSERT_NE(resize, nullptr);
    HWND width = FindChildById(resize, kPictureDialogsWidth);
    ASSERT_NE(width, nullptr);
    // The height follows the width in the picture's proportion.
    SendMessageW(width, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"18"));
    EXPECT_EQ(PictureDialogsEditText(FindChildById(resize, kPictureDialogsHeight)), L"10");
    SaveWindowPicture(resize, L"keltox-picture-resize");
    PostMessageW(resize, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c.bmp (18x10)"), L"Pavix2008 - c.bmp (18x10)");
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
}

}  // namespace
