// The viewer library's dialogs in the real program: a viewer started by Enter on a picture
// opens its picture list, whose keys show the other pictures of the folder, and its resize
// dialog, whose size the picture then has; the background picture chosen in the text
// viewer's dialog is listed by the host's own background dialog.
#include "DlgSetBkImage.h"
#include "Histories.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"
#include "CustomiseStylePagesResource.h"
#include "Readiness.h"

#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace keltox_process;

constexpr int kPictureDialogsList = 1045;
constexpr int kPictureDialogsWidth = 1017;
constexpr int kPictureDialogsHeight = 1018;

// The background-picture history that the host and the viewer library share.
std::wstring PictureDialogsHistoryFile()
{
    wchar_t local[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
    return std::wstring(local) + L"\\Vendrel\\Kelto2008\\Kelto2kW.BKI";
}

// Pixels of white in the text viewer's first text rows on the screen.
int PictureDialogsWhitePixels(HWND viewer)
{
    POINT origin{0, 0};
    ClientToScreen(viewer, &origin);
    HDC screen = GetDC(nullptr);
    int white = 0;
    for (int y = origin.y + 16; y < origin.y + 40; ++y)
        for (int x = origin.x; x < origin.x + 60; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            white += GetRValue(c) > 0xC0 && GetGValue(c) > 0xC0 && GetBValue(c) > 0xC0;
        }
    ReleaseDC(nullptr, screen);
    return white;
}

// A folder of three pictures of 9 × 5, a.bmp, b.bmp, c.bmp, and the text z-memo.txt.
struct KeltoxPictureDialogs : KeltoxViewerProcess {
    KeltoxPictureDialogs() : KeltoxViewerProcess(L"画像の対話") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        for (LPCWSTR name : {L"a.bmp", L"b.bmp", L"c.bmp"})
            ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", name));
        ASSERT_TRUE(ktest::WriteBytes(root / L"z-memo.txt", "memo\r\n"));
        Start();
    }
    void TearDown() override
    {
        if (frame && IsWindow(frame))
            EndProgram();
        KeltoxViewerProcess::TearDown();
    }
    // Enter on the last picture of the list opens it in a viewer.
    HWND OpenLastPicture()
    {
        PressOn(list, VK_END);
        PressOn(list, VK_UP);
        PressOn(list, VK_RETURN);
        return WaitForWindowTitled(*program, L"Pavix2008 - c.bmp (9x5)");
    }
};

TEST_F(KeltoxPictureDialogs, ThePictureListShowsThePictureOfItsLineAndEscClosesOnlyTheList)
{
    HWND viewer = OpenLastPicture();
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kPictureListCommand, 0);
    HWND pictures = WaitForProcessWindow(*program, L"画像の選択");
    ASSERT_NE(pictures, nullptr);
    HWND lines = FindChildById(pictures, kPictureDialogsList);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(SendMessageW(lines, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(lines, LB_GETCURSEL, 0, 0), 2);
    // While the list is open the viewer counts the folder.
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c.bmp (9x5) 3/3"), L"Pavix2008 - c.bmp (9x5) 3/3");
    SaveWindowPicture(pictures, L"keltox-picture-list");

    PressOn(lines, VK_UP);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - b.bmp (9x5) 2/3"), L"Pavix2008 - b.bmp (9x5) 2/3");
    PressOn(lines, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(pictures); }, "the picture list to close"));
    EXPECT_TRUE(IsWindow(viewer));
    CloseViewer(viewer);
}

// A file whose name no reader takes is not opened to look for a picture in it: in a cloud
// folder that read would fetch the whole file.
TEST_F(KeltoxPictureDialogs, ThePictureListOpensNoFileWhoseNameNoReaderTakes)
{
    ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", L"b-scan.dat"));
    HWND viewer = OpenLastPicture();
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kPictureListCommand, 0);
    HWND pictures = WaitForProcessWindow(*program, L"画像の選択");
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(SendMessageW(FindChildById(pictures, kPictureDialogsList), LB_GETCOUNT, 0, 0), 3);
    PressOn(FindChildById(pictures, kPictureDialogsList), VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(pictures); }, "the picture list to close"));
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureDialogs, TheResizeDialogGivesThePictureItsSize)
{
    HWND viewer = OpenLastPicture();
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kResizeCommand, 0);
    HWND resize = WaitForProcessWindow(*program, L"サイズ変更");
    ASSERT_NE(resize, nullptr);
    HWND width = FindChildById(resize, kPictureDialogsWidth);
    ASSERT_NE(width, nullptr);
    // The height follows the width in the picture's proportion.
    SendMessageW(width, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"18"));
    EXPECT_EQ(ControlText(FindChildById(resize, kPictureDialogsHeight)), L"10");
    SaveWindowPicture(resize, L"keltox-picture-resize");
    PostMessageW(resize, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c.bmp (18x10)"), L"Pavix2008 - c.bmp (18x10)");
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureDialogs, ABackgroundChosenInTheTextViewerIsListedByTheHostsOwnDialog)
{
    const std::wstring history = PictureDialogsHistoryFile();
    DeleteFileW(history.c_str());
    const std::wstring picture = root / L"a.bmp";
    PressOn(list, VK_END);
    PressOn(list, 'V');
    HWND viewer = WaitForProcessWindow(*program, L"Pavix2008 - z-memo.txt", 20000);
    ASSERT_NE(viewer, nullptr);
    // The options take a laid-out text: its line shows first, in white.
    ASSERT_TRUE(ktest::WaitFor([&] { return PictureDialogsWhitePixels(viewer) > 0; }, "the memo's text"));
    // The options sheet's design page, its picture button.
    PostMessageW(viewer, WM_COMMAND, 32790, 0);
    HWND sheet = WaitForProcessWindow(*program, L"オプション - テキスト ビューア");
    ASSERT_NE(sheet, nullptr);
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND design = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(design, nullptr);
    PostMessageW(design, WM_COMMAND, MAKEWPARAM(1134, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(design, 1134)));
    HWND background = WaitForProcessWindow(*program, L"背景画の設定");
    ASSERT_NE(background, nullptr);
    SendMessageW(GetDlgItem(background, 1404), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(background, 1110), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str()));
    SaveWindowPicture(background, L"keltox-viewer-background");
    PostMessageW(background, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(background); }, "the background dialog to close"));
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the sheet to close"));
    CloseViewer(viewer);

    std::vector<std::wstring> lines;
    ASSERT_TRUE(ReadListFileLines(history.c_str(), lines));
    EXPECT_EQ(lines, (std::vector<std::wstring>{picture}));
    // The host's dialog 253 offers it in its list.
    CDlgSetBkImage hostDialog;
    int items = -1;
    std::wstring first;
    const INT_PTR result = ktest::RunWhenShown(
        ktest::DialogOfThisThread(L"背景画の設定"),
        [&](HWND d) {
            items = static_cast<int>(SendDlgItemMessageW(d, IDC_BKIMAGE_PATH, CB_GETCOUNT, 0, 0));
            wchar_t text[MAX_PATH] = {};
            SendDlgItemMessageW(d, IDC_BKIMAGE_PATH, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            first = text;
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { return hostDialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(first, picture);
    DeleteFileW(history.c_str());
}

}  // namespace
