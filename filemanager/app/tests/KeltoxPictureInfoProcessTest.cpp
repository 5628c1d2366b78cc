// The picture viewer's information dialog, printing, context menu and Send To in the real
// program, on viewers opened by Enter in the file list: I shows the picture's colours and
// its file, also for a picture reduced for a palette screen; Ctrl+P asks for the printer;
// the right button's release opens the context menu; Send To offers a shortcut of the
// user's Send-To folder and closes the viewer after sending.
#include "BmpTestFiles.h"
#include "KeltoxViewerProcess.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;

constexpr int kInfoImageSize = 1015;
constexpr int kInfoColours = 1016;
constexpr int kInfoPalette = 1017;
constexpr int kInfoLabel = 1036;
constexpr int kInfoSize = 1043;
constexpr int kInfoLocation = 1101;

// The visible menu windows of the program.
std::vector<HWND> InfoMenus(DWORD process)
{
    ktest::WindowSpec spec;
    spec.className = L"#32768";
    spec.process = process;
    return ktest::FindTopWindows(spec);
}

struct KeltoxPictureInfo : KeltoxViewerProcess {
    KeltoxPictureInfo() : KeltoxViewerProcess(L"画像情報") {}
    void TearDown() override
    {
        KeltoxViewerProcess::TearDown();
        SetEnvironmentVariableW(L"KELTO_SCREEN_BITS", nullptr);
    }
    HWND StartOnPhotograph()
    {
        EXPECT_TRUE(ktest::WriteBytes(root / L"photo.bmp", bmptest::Photograph()));
        Start();
        return OpenAt(0, L"Pavix2008 - photo.bmp (125x99)");
    }
    // The information dialog that I opens, its control's texts read, then closed.
    std::vector<std::wstring> ShowInfo(HWND viewer, std::initializer_list<int> ids, LPCWSTR picture = nullptr)
    {
        std::vector<std::wstring> texts;
        PostMessageW(viewer, WM_CHAR, L'I', 1);
        HWND dialog = Dialog(L"画像情報");
        if (!dialog)
            return texts;
        for (int id : ids)
            texts.push_back(ControlText(FindChildById(dialog, id)));
        if (picture)
            SaveWindowPicture(dialog, picture);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the information dialog to close"));
        return texts;
    }
};

TEST_F(KeltoxPictureInfo, TheInformationKeyShowsThePhotographsColoursAndItsFile)
{
    HWND viewer = StartOnPhotograph();
    ASSERT_NE(viewer, nullptr);
    const std::vector<std::wstring> texts = ShowInfo(
        viewer, {kInfoColours, kInfoPalette, kInfoImageSize, kInfoLabel, kInfoSize, kInfoLocation},
        L"keltox-picture-info");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], L"16,777,216 色中 12,345 色");
    EXPECT_EQ(texts[1], L"なし");
    EXPECT_EQ(texts[2], L"125 x 99 x 24 bits");
    EXPECT_EQ(texts[3], L"使用色数 :");
    EXPECT_EQ(texts[4], L"36.4KB (37,278 バイト)");
    EXPECT_EQ(_wcsicmp(texts[5].c_str(), root.Path().c_str()), 0) << ktest::Narrow(texts[5]);
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureInfo, OnAPaletteScreenTheKeptOriginalIsCounted)
{
    SetEnvironmentVariableW(L"KELTO_SCREEN_BITS", L"8");
    HWND viewer = StartOnPhotograph();
    ASSERT_NE(viewer, nullptr);
    const std::vector<std::wstring> texts = ShowInfo(viewer, {kInfoImageSize, kInfoColours});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"125 x 99 x 24 bits");
    EXPECT_EQ(texts[1], L"16,777,216 色中 12,345 色");
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureInfo, CtrlPAsksForThePrinterAndTheRightButtonOpensTheContextMenu)
{
    HWND viewer = StartOnPhotograph();
    ASSERT_NE(viewer, nullptr);
    // No printer exists here: the system's dialog is cancelled and nothing else shows.
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'P'));
    HWND print = Dialog(L"印刷");
    ASSERT_NE(print, nullptr);
    PostMessageW(print, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(print); }, "the print dialog to close"));
    ASSERT_TRUE(program->WaitUntilReady(viewer));

    PostMessageW(viewer, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    std::vector<HWND> menus;
    ASSERT_TRUE(ktest::WaitFor([&] { return (menus = InfoMenus(program->Id())).size() == 1; }, "the context menu"));
    ASSERT_TRUE(program->WaitUntilReady(menus[0]));
    RECT shown{};
    GetWindowRect(menus[0], &shown);
    POINT at{10, 10};
    ClientToScreen(viewer, &at);
    EXPECT_EQ(shown.left, at.x);
    EXPECT_EQ(shown.top, at.y);
    SaveWindowPicture(GetDesktopWindow(), L"keltox-picture-context-menu");
    // I chooses the information item.
    ASSERT_TRUE(SendKeys(GetForegroundWindow(), {}, 'I'));
    HWND info = Dialog(L"画像情報");
    ASSERT_NE(info, nullptr);
    PostMessageW(info, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(info); }, "the information dialog to close"));
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureInfo, SendToOffersTheShortcutAndClosesTheViewerAfterSending)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    wchar_t sendTo[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_SENDTO | CSIDL_FLAG_CREATE, nullptr, 0, sendTo);
    ASSERT_NE(sendTo[0], L'\0');
    ktest::TempFolder tools{L"送る先"};
    const std::wstring tool = tools / L"記録.exe";
    // First in the folder's order.
    const std::wstring shortcut = std::wstring(sendTo) + L"\\aa 画像の記録.lnk";
    ASSERT_TRUE(MakeToolShortcut(tool, shortcut));

    HWND viewer = StartOnPhotograph();
    ASSERT_NE(viewer, nullptr);
    // The context-menu key, 送る(&T), the first target.
    ASSERT_TRUE(SendKeys(viewer, {}, VK_APPS));
    ASSERT_TRUE(ktest::WaitFor([&] { return InfoMenus(program->Id()).size() == 1; }, "the context menu"));
    ASSERT_TRUE(SendKeys(GetForegroundWindow(), {}, 'T'));
    EXPECT_TRUE(ktest::WaitFor([&] { return InfoMenus(program->Id()).size() == 2; }, "the 送る(&T) submenu"));
    SaveWindowPicture(GetDesktopWindow(), L"keltox-picture-send-to");
    // Under Wine a shortcut's (or a folder's) Send-To target neither starts its program nor
    // copies the file, so only the viewer's side shows here; what the target gets is tested
    // with a recording drop target in the viewer's own tests.
    ASSERT_TRUE(SendKeys(GetForegroundWindow(), {}, VK_RETURN));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after sending"));

    DeleteFileW(shortcut.c_str());
    CoUninitialize();
}

}  // namespace
