/*
 * Checks how icons become 32-bit bitmaps with alpha for use in menus. A MenuIconPainter goes
 * through InitMenuIconPainter before IconToMenuBitmap can use it, and ReleaseMenuIconPainter
 * resets it. One test builds an icon with a known colour and mask and reads the converted pixels
 * back; the others cover an older Windows version, where no bitmap is made, and the DIB section
 * behind CreateBitmap32.
 */
#include "MenuIcons.h"

#include "VersionTests.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A red icon without alpha whose mask leaves the right half transparent.
HICON MakeMaskedIcon(int size)
{
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof format.bmiHeader, size, size, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Red in the 0x00RRGGBB layout of a 32-bit DIB. With each alpha byte 0, only the mask can tell
    // which pixels are transparent.
    for (int i = 0; i < size * size; ++i)
        static_cast<DWORD*>(bits)[i] = 0x00FF0000;
    // CreateBitmap expects rows padded to 16 bits: a width of 16 takes (16 + 15) / 16 * 2 = 2
    // bytes a row, a width of 20 takes 4.
    std::vector<BYTE> maskBits(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    int stride = (size + 15) / 16 * 2;
    // A set mask bit means transparent, and the leftmost pixel is the highest bit: x = 9 sets 0x80
    // >> 1 = 0x40 in byte 1 of its row.
    for (int y = 0; y < size; ++y)
        for (int x = size / 2; x < size; ++x)
            maskBits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here; the caller destroys the
    // icon.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

std::vector<DWORD> Pixels(HBITMAP bitmap, int width, int height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof format.bmiHeader, width, -height, 1, 32, BI_RGB};  // top row first
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return pixels;
}

TEST(MenuIcons, MaskedIconBecomesAnAlphaBitmapOfTheSmallIconSize)
{
    MenuIconPainter painter = {};
    ASSERT_TRUE(SUCCEEDED(InitMenuIconPainter(&painter)));
    ASSERT_TRUE(painter.initialised);
    EXPECT_EQ(InitMenuIconPainter(&painter), 0);  // once only
    int cx = painter.iconWidth, cy = painter.iconHeight;
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));

    HICON icon = MakeMaskedIcon(cx);
    HBITMAP bitmap = IconToMenuBitmap(&painter, icon);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, cx);
    EXPECT_EQ(info.bmHeight, cy);
    EXPECT_EQ(info.bmBitsPixel, 32);
    std::vector<DWORD> pixels = Pixels(bitmap, cx, cy);
    // The index is the second pixel of the middle row: for a 16 by 16 icon, 8 * 16 + 1 = 129. The
    // transparent sample below is 8 * 16 + 14 = 142.
    EXPECT_EQ(pixels[cy / 2 * cx + 1] >> 24, 0xFFu);  // opaque left half
    EXPECT_EQ(pixels[cy / 2 * cx + 1] & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(pixels[cy / 2 * cx + cx - 2], 0u);  // transparent right half
    DeleteObject(bitmap);
    DestroyIcon(icon);

    EXPECT_EQ(IconToMenuBitmap(&painter, nullptr), nullptr);
    ReleaseMenuIconPainter(&painter);
    EXPECT_FALSE(painter.initialised);
    EXPECT_EQ(painter.uxTheme, nullptr);
}

TEST(MenuIcons, NothingBeforeVista)
{
    // The checks below are EXPECTs, as a failed ASSERT would return before the closing
    // PretendWindowsVersion(0).
    PretendWindowsVersion(0x50001);
    MenuIconPainter painter = {};
    EXPECT_EQ(InitMenuIconPainter(&painter), 0);
    EXPECT_EQ(painter.uxTheme, nullptr);
    // A system icon comes as a shared handle, which must not be destroyed.
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    EXPECT_EQ(IconToMenuBitmap(&painter, icon), nullptr);
    PretendWindowsVersion(0);
}

TEST(MenuIcons, Bitmap32IsABottomUpDibSection)
{
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(CreateBitmap32(nullptr, SIZE{20, 10}, &bitmap), S_OK);
    DIBSECTION section = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns
    // the smaller size of a BITMAP.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biWidth, 20);
    EXPECT_EQ(section.dsBmih.biHeight, 10);
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    DeleteObject(bitmap);
}

}  // namespace
