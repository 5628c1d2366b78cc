// Display preparation: reduction on a palette screen (stood in, the test screen shows 32
// bits), brightness, the palette, the frames' shared palette, and clearing.
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;
using namespace bmptest;

namespace {

// The colour table starts right after the header, whose length is taken from biSize. The pointer
// is good only as long as the picture keeps this header.
const RGBQUAD* Table(const CPicture& picture)
{
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(HeaderOf(picture)) + HeaderOf(picture)->biSize);
}

// White, then red (blue, green, red bytes), one row.
std::string WhiteAndRed() { return MakeBmp(2, 1, 24, 0, "", std::string("\xFF\xFF\xFF\x00\x00\xFF\x00\x00", 8)); }

TEST(PictureDisplay, TrueColourScreenKeepsDeepPictures)
{
    TestApp app;
    CPicture picture;
    // The same picture and mode as in the palette screen test below; the depth of the screen alone
    // makes the difference.
    ASSERT_TRUE(LoadBytes(picture, WhiteAndRed(), kReduceFixed));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
    EXPECT_FALSE(picture.m_bPaletteMade);
    EXPECT_FALSE(picture.m_bReduced);
}

TEST(PictureDisplay, FixedPaletteOnAPaletteScreen)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, WhiteAndRed(), kReduceFixed));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 8);
    EXPECT_EQ(HeaderOf(picture)->biClrUsed, 256u);
    // White takes the index with every bit set, and full red the one with just the top three set,
    // 0b11100000.
    EXPECT_EQ(picture.m_pBits[0], 255);
    EXPECT_EQ(picture.m_pBits[1], 0xE0);
    EXPECT_TRUE(picture.m_bReduced);
    EXPECT_TRUE(picture.m_bPaletteMade);
    EXPECT_EQ(picture.m_palette.GetEntryCount(), 256);
    // The original is kept for later.
    ASSERT_TRUE(picture.m_hOriginalDib);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(picture.m_hOriginalDib)->biBitCount, 24);
    ASSERT_TRUE(picture.m_hBitmap);
    // Both colours are in the fixed palette exactly, so the reduction loses nothing here.
    EXPECT_EQ(DisplayPixels(picture.m_hBitmap, 2, 1), std::string("\xFF\xFF\xFF\xFF\x00\x00", 6));
}

TEST(PictureDisplay, NoReductionModeLeavesTheDepth)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    // The picture is put together by hand instead of loaded, so that PrepareColors can be called
    // directly and its return value checked.
    picture.m_nReduction = kReduceNone;
    picture.m_hDib = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER));
    *static_cast<BITMAPINFOHEADER*>(picture.m_hDib) = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB};
    // Two pixels of 24 bits need a row of eight bytes, so twelve are enough; the parentheses set
    // them to zero.
    picture.m_pBits = new BYTE[12]();
    EXPECT_EQ(picture.PrepareColors(TRUE), 1);
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
    // Set although the depth is still 24, so the flag must not be read as "has 8 bits now".
    EXPECT_TRUE(picture.m_bReduced);
    // No loader ran, so the state of a loaded picture is set by hand.
    picture.m_nLoadResult = 1;
}

TEST(PictureDisplay, GreyIgnoresAlpha)
{
    TestApp app;
    ScreenDepth screen(8);
    // The same colour with alpha 0 and 0xFF, and pure green.
    CPicture picture;
    // The bytes of a pixel are blue, green, red, alpha. The first two pixels differ in alpha alone
    // and must get the same index.
    ASSERT_TRUE(LoadBytes(picture, MakeBmp(3, 1, 32, 0, "", std::string("\x40\x80\xC0\x00\x40\x80\xC0\xFF\x00\xFF\x00\x00", 12)),
                          kReduceGrey));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 8);
    EXPECT_EQ(picture.m_pBits[0], picture.m_pBits[1]);
    // 7.3 + 75.1 + 57.4 = 139.8, so both 139 and 140 pass, whether the code truncates or rounds.
    EXPECT_NEAR(picture.m_pBits[0], 0.114 * 0x40 + 0.587 * 0x80 + 0.299 * 0xC0, 1.0);
    EXPECT_NEAR(picture.m_pBits[2], 0.587 * 255, 1.0);
    // The grey table is a straight ramp: entry 100 is grey 100, and so a pixel's index is its
    // brightness.
    EXPECT_EQ(Table(picture)[100].rgbRed, 100);
    EXPECT_EQ(Table(picture)[100].rgbBlue, 100);
}

TEST(PictureDisplay, BrightnessIsHeldInsideTheByte)
{
    TestApp app;
    // A level is worth 16 steps of the byte: 2 adds 32, and ±16 moves by 256, which drives any
    // value to the end of the range. With level 2, 230 becomes 262 and is held at 255; wrapping
    // round would give 6.
    const struct {
        int level;
        int (*expect)(int);
    } levels[] = {{-16, [](int) { return 0; }},
                  {2, [](int v) { return std::min(v + 32, 255); }},
                  {16, [](int) { return 255; }}};
    for (const auto& l : levels) {
        CPicture paletted;
        ASSERT_TRUE(LoadBytes(paletted, Paletted8(), kReduceFixed, l.level)) << l.level;
        // In the test picture entry i has green i, so the index serves as the value before the
        // change.
        for (int i : {0, 1, 100, 230, 255})
            EXPECT_EQ(Table(paletted)[i].rgbGreen, l.expect(i)) << l.level << " entry " << i;
        // The level is used up once it is in the colours; left standing, it could be added a
        // second time.
        EXPECT_EQ(paletted.m_nBrightness, 0);

        CPicture deep;
        // The first pixel is 5, 100, 230. Level 2 makes it 37, 132 and 255, applied to the pixels
        // themselves as there is no table.
        ASSERT_TRUE(LoadBytes(deep, MakeBmp(2, 1, 24, 0, "", std::string("\x05\x64\xE6\x00\x00\x00\x00\x00", 8)),
                              kReduceFixed, l.level))
            << l.level;
        EXPECT_EQ(deep.m_pBits[0], l.expect(5)) << l.level;
        EXPECT_EQ(deep.m_pBits[1], l.expect(100)) << l.level;
        EXPECT_EQ(deep.m_pBits[2], l.expect(230)) << l.level;
    }
}

TEST(PictureDisplay, ThreeFramesShareOnePalette)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    picture.m_nReduction = kReduceFixed;
    // Without this the deep original would be kept; the check for a null m_hOriginalDib below
    // depends on it.
    picture.m_bKeepOriginal = 0;
    // Three 2 × 1 frames: white and red, red and white, white and white.
    const char* frames[3] = {"\xFF\xFF\xFF\x00\x00\xFF", "\x00\x00\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF\xFF\xFF"};
    for (const char* f : frames) {
        auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER)));
        *header = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB};
        picture.m_stripHeaders.Add(header);
        BYTE* bits = new BYTE[12]();
        // The frames contain zero bytes, so the length is given as two pixels of three bytes and
        // not measured.
        std::memcpy(bits, f, 6);
        picture.m_stripBits.Add(bits);
    }
    // The picture's own header and pixels are those of the first frame, not copies, and must still
    // be so after the join.
    picture.m_hDib = picture.m_stripHeaders[0];
    picture.m_pBits = static_cast<BYTE*>(picture.m_stripBits[0]);
    ASSERT_EQ(picture.JoinStrips(), 1);
    EXPECT_EQ(picture.m_hDib, picture.m_stripHeaders[0]);
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 8);
    EXPECT_EQ(HeaderOf(picture)->biHeight, 1);
    EXPECT_EQ(picture.m_nHeight, 1);
    EXPECT_EQ(picture.m_pBits, picture.m_stripBits[0]);
    EXPECT_FALSE(picture.m_hOriginalDib);
    const BYTE want[3][2] = {{255, 0xE0}, {0xE0, 255}, {255, 255}};
    for (int i = 0; i < 3; ++i) {
        const auto* strip = static_cast<const BYTE*>(picture.m_stripBits[i]);
        EXPECT_EQ(strip[0], want[i][0]) << i;
        EXPECT_EQ(strip[1], want[i][1]) << i;
        // Each frame is made with the one shared table.
        picture.m_pBits = static_cast<BYTE*>(picture.m_stripBits[i]);
        // CreateFrameBitmap takes no argument and draws from m_pBits, which is why that is pointed
        // at strip i first.
        HBITMAP frame = picture.CreateFrameBitmap();
        ASSERT_TRUE(frame) << i;
        picture.m_frameBitmaps.Add(frame);
    }
    picture.m_pBits = nullptr;  // the strips own their pixels
    // Shares the handle with the first entry of the frame list, as a shown animation does.
    picture.m_hBitmap = picture.m_frameBitmaps[0];
    picture.m_nLoadResult = 1;
    for (INT_PTR i = 0; i < picture.m_stripBits.GetSize(); ++i)
        delete[] static_cast<BYTE*>(picture.m_stripBits[i]);
    picture.m_stripBits.RemoveAll();
}

TEST(PictureDisplay, ClearingAnAnimationFreesEachFrameOnce)
{
    TestApp app;
    CPicture picture;
    HBITMAP frames[3];
    for (HBITMAP& f : frames) {
        f = ::CreateBitmap(4, 4, 1, 32, nullptr);
        picture.m_frameBitmaps.Add(f);
    }
    // The shown bitmap is one of the frames, so the same handle is held twice. Deleting it through
    // the list and again through m_hBitmap would be a double delete.
    picture.m_hBitmap = frames[1];
    picture.m_nLoadResult = 1;
    const DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    EXPECT_EQ(picture.Clear(), 1);
    // GetObjectType returns 0 for a handle that no longer names an object.
    for (HBITMAP f : frames)
        EXPECT_EQ(::GetObjectType(f), 0u);
    EXPECT_FALSE(picture.m_hBitmap);
    EXPECT_EQ(picture.m_frameBitmaps.GetSize(), 0);
    // GetGuiResources returns 0 when it fails, and then there is nothing to compare with.
    if (before) {
        EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), before - 3);
    }
    // A bitmap made after the clear is not taken by a second delete of a frame.
    HBITMAP other = ::CreateBitmap(4, 4, 1, 32, nullptr);
    // The system may give a new bitmap the handle value of a deleted frame. If Clear had kept an
    // old handle, this second call would delete the new bitmap.
    picture.Clear();
    EXPECT_NE(::GetObjectType(other), 0u);
    ::DeleteObject(other);
}

}  // namespace
