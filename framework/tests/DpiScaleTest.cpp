// Sizes laid out for 96 DPI on other screens, and bar pictures stretched to them.
#include "DpiScale.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

namespace {

TEST(DpiScale, SizesFollowTheDpiRoundedToTheNearestPixel)
{
    // The halves matter here: 15 pixels at 144 DPI make 22.5 and must give 23, and 7 make 10.5 and
    // must give 11, so a scale that cuts off the fraction fails.
    struct Case {
        int pixels, dpi, expected;
    } cases[] = {
        {16, 96, 16}, {16, 120, 20}, {16, 144, 24}, {16, 192, 32}, {15, 144, 23}, {7, 144, 11}, {0, 144, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
}

// Marks the see-through pixels in the strip. It has to differ from the picture colours, since
// AddMasked masks out each pixel that has it.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// Two 16-pixel pictures: the left half red with the right half see-through, and all blue.
HIMAGELIST TwoPictures()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT left{0, 0, 8, 16}, right{8, 0, 16, 16}, second{16, 0, 32, 16};
    auto fill = [&](const RECT& r, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill(left, kRed);
    fill(right, kKey);
    fill(second, kBlue);
    // The strip must leave the DC before the image list reads it, as a bitmap can't be used
    // elsewhere while it is selected.
    SelectObject(dc, old);
    // The list cuts the 32-pixel strip into two pictures of 16 and copies them, so the strip can
    // be deleted next.
    ImageList_AddMasked(list, strip, kKey);
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

// The picture drawn on white.
struct Drawn {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    Drawn(HIMAGELIST list, int index, int size)
    {
        BITMAPINFO info{};
        // A 32-bit section keeps colours exactly, so GetPixel can be compared with the constants.
        // The negative height puts the top row first.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, bitmap);
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    }
    ~Drawn()
    {
        // The DC goes first: a bitmap still selected into a DC can't be deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST(DpiScale, StretchedPicturesKeepTheirOrderAndTheirSeeThroughParts)
{
    HIMAGELIST source = TwoPictures();
    ASSERT_EQ(ImageList_GetImageCount(source), 2);
    HIMAGELIST stretched = StretchedImageList(source, 24, 24);
    ASSERT_NE(stretched, nullptr);
    int width = 0, height = 0;
    ImageList_GetIconSize(stretched, &width, &height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 24);
    ASSERT_EQ(ImageList_GetImageCount(stretched), 2);
    {
        Drawn first(stretched, 0, 24);
        // The red half is 12 pixels wide now; the rest still shows what lies below.
        EXPECT_EQ(first.At(1, 1), kRed);
        // The edge lies at 8 * 24 / 16 = 12. The samples at x = 10 and x = 14 stay clear of it, so
        // blending at the edge would not upset them.
        EXPECT_EQ(first.At(10, 22), kRed);
        EXPECT_EQ(first.At(14, 12), kWhite);
        EXPECT_EQ(first.At(23, 23), kWhite);
    }
    {
        Drawn second(stretched, 1, 24);
        EXPECT_EQ(second.At(0, 0), kBlue);
        EXPECT_EQ(second.At(23, 23), kBlue);
    }
    ImageList_Destroy(stretched);
    ImageList_Destroy(source);
}

}  // namespace
