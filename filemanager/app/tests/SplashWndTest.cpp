/*
 * Builds bitmap files in memory, sound and damaged, to test the check of a splash picture and the
 * splash window that shows it. The first test passes the bytes straight to CheckSplashBitmap; the
 * window tests write them to a temporary file, name it to CSplashWnd and then show the splash. The
 * window and its settings are reached through static calls and can outlast a test, so the fixture
 * closes the one and resets the others after each.
 */
#include "KeltoAppTestApp.h"
#include "SplashWnd.h"

#include <gtest/gtest.h>

namespace {

// A bitmap file: `bits` per pixel, `used` colours, and `cut` bytes fewer than it needs.
std::string MakeBitmap(int width, int height, int bits, int used, size_t cut = 0)
{
    // A count of 0 means the full table of the depth: 8 bits give 256 entries, 4 bits with 5 used
    // give 5, and 24 bits have no table.
    int colours = bits <= 8 ? (used ? used : 1 << bits) : 0;
    // Rows are padded to whole 4-byte units: 10 pixels of 4 bits are 40 bits and take 8 bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t pixels = stride * static_cast<size_t>(height < 0 ? -height : height);
    // 14 bytes of file header and 40 of info header; what is not set below stays 0, including the
    // file header's size and pixel offset.
    std::string file(14 + 40 + colours * 4 + pixels, '\0');
    file[0] = 'B';
    file[1] = 'M';
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biClrUsed = static_cast<DWORD>(used);
    memcpy(&file[14], &header, sizeof header);
    for (int i = 0; i < colours; ++i)
        file[54 + i * 4] = static_cast<char>(i);  // blue rises with the index
    file.resize(file.size() - cut);
    return file;
}

TEST(SplashBitmap, OnlySoundFilesAreAccepted)
{
    // In the case with the cut colour table, all 16 pixel bytes and 1000 of the table's 1024 are
    // gone, so 6 entries remain.
    struct Case {
        const char* what;
        std::string file;
        bool accepted;
        int colours;
    } cases[] = {
        {"24-bit 400 x 300", MakeBitmap(400, 300, 24, 0), true, 0},
        {"8-bit, used 0", MakeBitmap(32, 8, 8, 0), true, 256},
        {"4-bit, used 5", MakeBitmap(10, 10, 4, 5), true, 5},
        {"top-down 1-bit", MakeBitmap(9, -3, 1, 0), true, 2},
        {"one pixel row short", MakeBitmap(400, 300, 24, 0, 1), false, 0},
        {"colour table cut", MakeBitmap(4, 4, 8, 0, 16 + 1000), false, 0},
        {"only the file header", MakeBitmap(4, 4, 24, 0).substr(0, 14), false, 0},
        {"more colours than the depth has", MakeBitmap(4, 4, 4, 17), false, 0},
        {"not BM", "XM" + MakeBitmap(4, 4, 24, 0).substr(2), false, 0},
    };
    for (const Case& c : cases) {
        SplashBitmapLayout layout;
        bool accepted = CheckSplashBitmap(reinterpret_cast<const BYTE*>(c.file.data()), c.file.size(), layout);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        if (accepted) {
            EXPECT_EQ(layout.colours, c.colours) << c.what;
        }
    }

    // Crafted headers: a huge width whose row size would wrap, another header form,
    // compression, a depth that does not exist.
    std::string big = MakeBitmap(4, 4, 24, 0);
    // Offset 18 is the width. In 32 bits, 0x7FFFFFFF * 24 + 31 wraps to 7, which gives a row of 0
    // bytes that any file would be long enough for.
    LONG huge = 0x7FFFFFFF;
    memcpy(&big[18], &huge, 4);
    std::string v5 = MakeBitmap(4, 4, 24, 0);
    // Byte 14 starts the header size, 40 until now; below, byte 30 starts the compression and byte
    // 28 the bit depth.
    v5[14] = 124;
    std::string rle = MakeBitmap(4, 4, 8, 0);
    rle[30] = BI_RLE8;
    std::string odd = MakeBitmap(4, 4, 24, 0);
    odd[28] = 7;
    for (const std::string* bad : {&big, &v5, &rle, &odd}) {
        SplashBitmapLayout layout;
        EXPECT_FALSE(CheckSplashBitmap(reinterpret_cast<const BYTE*>(bad->data()), bad->size(), layout));
    }
}

struct Splash : ::testing::Test {
    Splash() : folder(L"splash") {}
    void TearDown() override
    {
        if (CSplashWnd* splash = CSplashWnd::GetSplash())
            splash->DestroyWindow();
        CSplashWnd::SetPictureFile(nullptr);
        CSplashWnd::EnableSplashScreen(true);
    }
    CSplashWnd* Show(const std::string& file)
    {
        std::wstring path = folder / L"vensplash.bmp";
        WriteBytes(path, file);
        CSplashWnd::SetPictureFile(path.c_str());
        CSplashWnd::ShowSplashScreen(nullptr);
        return CSplashWnd::GetSplash();
    }
    TempFolder folder;
};

TEST_F(Splash, AGoodFileSetsTheSizeAndPalette)
{
    CSplashWnd* splash = Show(MakeBitmap(400, 300, 24, 0));
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->UsesFile());
    EXPECT_FALSE(splash->HasPalette());
    CRect rect;
    splash->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 400);
    EXPECT_EQ(rect.Height(), 300);
    splash->DestroyWindow();
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);

    splash = Show(MakeBitmap(64, 40, 8, 0));
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->HasPalette());
    EXPECT_EQ(splash->PaletteEntries(), 256);
}

TEST_F(Splash, ABadFileFallsBackToTheBuiltInPicture)
{
    // Pixels missing, a header too short to read, and an empty file.
    for (const std::string& bad : {MakeBitmap(400, 300, 24, 0, 100), std::string("BM too short"), std::string()}) {
        CSplashWnd* splash = Show(bad);
        ASSERT_NE(splash, nullptr);
        EXPECT_FALSE(splash->UsesFile());
        EXPECT_EQ(splash->PictureSize().cx, 320);
        EXPECT_EQ(splash->PictureSize().cy, 200);
        // Paints at once, without a message loop, so drawing the built-in picture is exercised
        // too.
        splash->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        splash->DestroyWindow();
    }
}

TEST_F(Splash, AKeyOnlyClosesTheSplashAndIsSwallowed)
{
    CSplashWnd* splash = Show("");
    ASSERT_NE(splash, nullptr);
    HWND window = splash->GetSafeHwnd();
    MSG move{window, WM_MOUSEMOVE};
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&move));
    MSG key{window, WM_KEYDOWN, 'A'};
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));  // the next key goes on

    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
}

TEST_F(Splash, TheTimerClosesIt)
{
    ASSERT_NE(Show(""), nullptr);
    DWORD end = GetTickCount() + 5000;
    while (CSplashWnd::GetSplash() && GetTickCount() < end) {
        MSG msg;
        // The timer message arrives only when the queue is read, so the test pumps it itself, for
        // about 5 seconds at most.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
}

}  // namespace
