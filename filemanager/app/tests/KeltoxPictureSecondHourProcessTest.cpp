// The picture viewer in the real program as a user meets it in a second hour: a translucent
// picture shown in its colours whatever brought it (a codec library, the bitmap reader, the
// viewer's own copy and paste, its own save read back).
#include "BmpTestFiles.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keltox_process;

// (200, 100, 50) over the black background: nothing of it at alpha 0, half at 128.
constexpr COLORREF kClear = RGB(0, 0, 0);
constexpr COLORREF kHalf = RGB(100, 50, 25);
constexpr SIZE kGlass{16, 16};

// The codec fixture translucent.png as a 32-bit bitmap of straight colours: the left half
// clear, the right half at 128.
std::string TranslucentBmp()
{
    std::string pixels;
    for (int y = 0; y < kGlass.cy; ++y)
        for (int x = 0; x < kGlass.cx; ++x)
            pixels += std::string{50, 100, static_cast<char>(200), static_cast<char>(x < 8 ? 0 : 128)};
    return bmptest::MakeBmp(kGlass.cx, kGlass.cy, 32, BI_RGB, "", pixels);
}

struct KeltoxPictureSecondHour : KeltoxViewerProcess {
    KeltoxPictureSecondHour() : KeltoxViewerProcess(L"二時間目") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        // Black behind transparent pictures: a colour taken as premultiplied shows whole.
        const DWORD black = 2;
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"Gif Back Color",
                        REG_DWORD, &black, sizeof black);
    }
    // Both halves of the translucent picture as they should look, and the window's picture.
    static void ExpectTranslucent(HWND viewer, LPCWSTR shot)
    {
        EXPECT_TRUE(ShowsPictureColour(viewer, kGlass, POINT{3, 8}, kClear, 3)) << "the clear half";
        EXPECT_TRUE(ShowsPictureColour(viewer, kGlass, POINT{12, 8}, kHalf, 3)) << "the half at 128";
        SaveWindowPicture(viewer, shot);
    }
    static bool ClipboardRefilled(DWORD before)
    {
        return ktest::WaitFor(
            [&] {
                if (GetClipboardSequenceNumber() == before || !OpenClipboard(nullptr))
                    return false;
                const bool dib = IsClipboardFormatAvailable(CF_DIB) != FALSE;
                CloseClipboard();
                return dib;
            },
            "the viewer's copy on the clipboard");
    }
};

TEST_F(KeltoxPictureSecondHour, ATranslucentPictureShowsItsColoursByEveryRoad)
{
    ASSERT_TRUE(ktest::WriteBytes(root / L"a-straight.bmp", TranslucentBmp()));
    ASSERT_TRUE(CopyIn(UnixPathOnZ(KELTO_CODEC_FIXTURES "/translucent.png"), L"b-translucent.png"));
    Start();

    // The codec library's decode.
    HWND viewer = OpenAt(1, ViewerTitle(L"b-translucent.png", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the codec library");
        ExpectTranslucent(viewer, L"keltox-alpha-codec");
    }

    // Saved as a full-colour bitmap: 32 bits of straight colours.
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'S'));
    HWND dialog = WaitForProgramDialog(
        *program, [](HWND w) { return SaveDialogNameBox(w) != nullptr; }, "the save dialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    const std::wstring saved = root / L"c-saved.bmp";
    SendMessageW(SaveDialogNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(saved).size() == 54 + 16 * 16 * 4; }, "the saved BMP"));
    EXPECT_EQ(ktest::ReadBytes(saved), TranslucentBmp());
    ASSERT_TRUE(program->WaitUntilReady(viewer));

    // The viewer's own copy pasted back.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
    ASSERT_TRUE(ClipboardRefilled(before));
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'V'));
    EXPECT_EQ(WaitForTitle(viewer, ViewerTitle(L"untitled", kGlass)), ViewerTitle(L"untitled", kGlass));
    {
        SCOPED_TRACE("the clipboard");
        ExpectTranslucent(viewer, L"keltox-alpha-pasted");
    }
    CloseViewer(viewer);

    // The bitmap reader, on a bitmap of another writer and on the viewer's own.
    viewer = OpenAt(0, ViewerTitle(L"a-straight.bmp", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the bitmap reader");
        ExpectTranslucent(viewer, L"keltox-alpha-bmp");
    }
    CloseViewer(viewer);
    Key(VK_F5);
    viewer = OpenAt(2, ViewerTitle(L"c-saved.bmp", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the viewer's own save");
        ExpectTranslucent(viewer, L"keltox-alpha-saved");
    }
    CloseViewer(viewer);
    EndProgram();
}

}  // namespace
