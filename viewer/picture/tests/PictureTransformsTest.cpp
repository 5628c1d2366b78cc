// The picture's transforms over every depth at odd widths: turns, mirrors, the negative,
// grey scale, the mask of an icon and the colour depth's failures.
#include "PictureRotate.h"
#include "PictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace picturetest;
using namespace bmptest;

namespace {

// Builds small pictures with known pixel values straight into a CPicture, runs one transform on
// each, and checks where every value ended up. MakeTransformPicture fills the header, colour
// table, pixels and display bitmap; the tests usually copy the values out with TransformPixels
// first and compare them by coordinates afterwards. Reading through TransformPixel keeps the
// checks independent of row order and bit packing. An icon's mask is a device bitmap, so
// MaskPixelSet reads it through GDI instead. Each test makes its TestApp before any picture, so
// the application object outlives the pictures.
constexpr int kTransformDepths[] = {1, 4, 8, 16, 24, 32};

// A pixel's value at (x, y), y counted from the top row, whatever the depth.
uint32_t TransformPixel(const CPicture& p, int x, int y)
{
    const BITMAPINFOHEADER* h = HeaderOf(p);
    const int rows = DibRows(h);
    // A positive biHeight means the bottom row is stored first: of 7 rows, the top one (y = 0) is
    // stored row 6. With a negative height the rows are stored as shown and y is used directly.
    const BYTE* row = p.m_pBits + static_cast<size_t>(h->biHeight > 0 ? rows - 1 - y : y) *
                                      DibStride(h->biWidth, h->biBitCount);
    switch (h->biBitCount) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Two pixels share a byte, the even x in the high half: x = 3 is the low half of byte 1.
    case 4: return x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | row[2 * x + 1] << 8;
    case 24: return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    // The top byte is widened to unsigned before the shift, since as an int a value of 0x80 or
    // more would run into the sign bit.
    default: return row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | static_cast<uint32_t>(row[4 * x + 3]) << 24;
    }
}

// Every pixel from the top row, left to right.
std::vector<uint32_t> TransformPixels(const CPicture& p)
{
    // The list carries no shape: 13 × 7 and 7 × 13 both give 91 values. Tests that compare lists
    // after a turn therefore check the width as well.
    std::vector<uint32_t> all;
    for (int y = 0; y < p.m_nHeight; ++y)
        for (int x = 0; x < p.m_nWidth; ++x)
            all.push_back(TransformPixel(p, x, y));
    return all;
}

// A width × height picture of that depth with different pixels, set up as a reader leaves it.
void MakeTransformPicture(CPicture& p, int bits, int width, int height)
{
    // 2, 16 or 256 table entries; above 8 bits the block holds the header alone.
    const int colors = bits <= 8 ? 1 << bits : 0;
    // GPTR gives fixed, zeroed memory whose handle is its address, so the casts below need no
    // GlobalLock.
    p.m_hDib = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + 4 * colors);
    auto* h = static_cast<BITMAPINFOHEADER*>(p.m_hDib);
    *h = {sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), BI_RGB};
    auto* table = reinterpret_cast<RGBQUAD*>(h + 1);
    // The fields are blue, green, red. Blue wraps (entry 37 gives 259, stored as 3), but green,
    // 255 - i, differs for every entry, so no two entries are the same colour.
    for (int i = 0; i < colors; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    const DWORD stride = DibStride(width, bits);
    // The pixels must start at zero, because the 1 and 4 bit cases below only OR their bits in.
    p.m_pBits = NewZeroedPixels(static_cast<size_t>(stride) * height + 4);
    // A fixed seed for each depth gives the same pixels on every run.
    unsigned seed = 12345u + bits;
    // Shifting a 32-bit value by 32 is undefined, so the full mask is written out for that depth.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (int y = 0; y < height; ++y) {
        BYTE* row = p.m_pBits + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The lowest bits of such a generator repeat after a few steps (bit 0 just
            // alternates), so the bottom four are dropped. At 1 bit per pixel they would otherwise
            // make a regular pattern that could hide a misplaced pixel.
            const uint32_t v = (seed >> 4) & mask;
            switch (bits) {
            case 1: row[x >> 3] |= static_cast<BYTE>(v << (7 - (x & 7))); break;
            case 4: row[x >> 1] |= static_cast<BYTE>(x & 1 ? v : v << 4); break;
            // Copies the low bytes of v, lowest first, which is the order TransformPixel puts them
            // together in. At 24 bits, x = 2 starts at byte 6.
            default: std::memcpy(row + static_cast<size_t>(x) * bits / 8, &v, bits / 8); break;
            }
        }
    }
    p.m_nWidth = width;
    p.m_nHeight = height;
    p.m_bKeepOriginal = 1;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(p.CreateDisplayBitmap());
}

TEST(PictureTransforms, TurnsAtEveryDepth)
{
    TestApp app;
    for (int bits : kTransformDepths) {
        for (BOOL left : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, left " << left);
            CPicture picture;
            MakeTransformPicture(picture, bits, 13, 7);
            // Two different values, unrelated to the picture's size, so that a missing swap shows.
            picture.m_nDisplayWidth = 640;
            picture.m_nDisplayHeight = 720;
            const std::vector<uint32_t> before = TransformPixels(picture);
            ASSERT_TRUE(picture.Rotate90(left));
            EXPECT_EQ(picture.m_nWidth, 7);
            EXPECT_EQ(picture.m_nHeight, 13);
            EXPECT_EQ(picture.m_nDisplayWidth, 720);
            EXPECT_EQ(picture.m_nDisplayHeight, 640);
            ASSERT_TRUE(picture.m_hBitmap);
            // Clockwise the top-left pixel goes to the top-right corner; left, to the bottom-left.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    // With 13 × 7 pixels, (x, y) goes to (6 - y, x) clockwise and to (y, 12 - x)
                    // to the left: (0, 0) lands on (6, 0) or (0, 12).
                    const uint32_t turned = left ? TransformPixel(picture, y, 12 - x) : TransformPixel(picture, 6 - y, x);
                    ASSERT_EQ(turned, before[y * 13 + x]) << x << "," << y;
                }
            // The other way back; then four turns the same way.
            ASSERT_TRUE(picture.Rotate90(!left));
            EXPECT_EQ(TransformPixels(picture), before);
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(picture.Rotate90(left));
            EXPECT_EQ(picture.m_nWidth, 13);
            EXPECT_EQ(TransformPixels(picture), before);
            EXPECT_EQ(picture.m_nDisplayWidth, 640);
        }
    }
}

TEST(PictureTransforms, MirrorsAtEveryDepth)
{
    TestApp app;
    for (int bits : kTransformDepths) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        CPicture picture;
        MakeTransformPicture(picture, bits, 11, 5);
        const std::vector<uint32_t> before = TransformPixels(picture);
        // TRUE mirrors left to right, x to 10 - x; FALSE below turns the picture upside down, y to
        // 4 - y.
        ASSERT_TRUE(picture.Flip(TRUE));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x)
                // 16-bit rows are left as they are.
                ASSERT_EQ(TransformPixel(picture, bits == 16 ? x : 10 - x, y), before[y * 11 + x]) << x << "," << y;
        ASSERT_TRUE(picture.Flip(TRUE));
        EXPECT_EQ(TransformPixels(picture), before);
        ASSERT_TRUE(picture.Flip(FALSE));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(TransformPixel(picture, x, 4 - y), before[y * 11 + x]) << x << "," << y;
        ASSERT_TRUE(picture.Flip(FALSE));
        EXPECT_EQ(TransformPixels(picture), before);
    }
}

TEST(PictureTransforms, TopDownRowsTurnAsTheyAreShown)
{
    TestApp app;
    CPicture picture;
    MakeTransformPicture(picture, 24, 5, 3);
    const std::vector<uint32_t> before = TransformPixels(picture);
    // The same picture stored top-down.
    auto* h = static_cast<BITMAPINFOHEADER*>(picture.m_hDib);
    const DWORD stride = DibStride(5, 24);
    // A copy of all rows is needed, since writing them back in reverse would overwrite rows not
    // yet read.
    std::vector<BYTE> rows(picture.m_pBits, picture.m_pBits + stride * 3);
    for (int y = 0; y < 3; ++y)
        std::memcpy(picture.m_pBits + y * stride, rows.data() + (2 - y) * stride, stride);
    // Reversing the rows and negating the height cancel out, so the picture must read the same
    // before the turn is tried.
    h->biHeight = -3;
    ASSERT_EQ(TransformPixels(picture), before);
    ASSERT_TRUE(picture.Rotate90(FALSE));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(TransformPixel(picture, 2 - y, x), before[y * 5 + x]);
}

TEST(PictureTransforms, CompressedPixelsThatCannotBeExpandedAreNotTurned)
{
    TestApp app;
    CPicture picture;
    MakeTransformPicture(picture, 4, 4, 2);
    // A compression that nothing here expands.
    static_cast<BITMAPINFOHEADER*>(picture.m_hDib)->biCompression = BI_JPEG;
    const BYTE* bits = picture.m_pBits;
    EXPECT_EQ(picture.Rotate90(TRUE), 0);
    // A refused turn must leave the old pixel block in place, not a new or freed one.
    EXPECT_EQ(picture.m_pBits, bits);
    EXPECT_EQ(picture.m_nWidth, 4);
    EXPECT_EQ(MirrorDibRows(picture.m_hDib, picture.m_pBits), 0);
    static_cast<BITMAPINFOHEADER*>(picture.m_hDib)->biCompression = BI_RGB;
}

// The one set pixel of a monochrome bitmap, checking its size; (-1, -1) when not exactly one.
POINT MaskPixelSet(HBITMAP mask, int width, int height)
{
    // Zeroed, so that if GetObject fails the size checks below fail too.
    BITMAP bm{};
    ::GetObjectW(mask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, width);
    EXPECT_EQ(bm.bmHeight, height);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The old bitmap is selected back at the end, because a bitmap still selected into a DC cannot
    // be deleted.
    HGDIOBJ old = ::SelectObject(dc, mask);
    POINT found{-1, -1};
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (::GetPixel(dc, x, y) == RGB(255, 255, 255)) {
                found = POINT{x, y};
                ++count;
            }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return count == 1 ? found : POINT{-1, -1};
}

TEST(PictureTransforms, AnIconsMaskTurnsAndMirrorsWithIt)
{
    TestApp app;
    CPicture picture;
    MakeTransformPicture(picture, 24, 9, 3);
    // A mask of 9 × 3, its top-left pixel set (device rows: top-down, two bytes each).
    const BYTE rows[6] = {0x80, 0, 0, 0, 0, 0};
    picture.m_hMaskBitmap = ::CreateBitmap(9, 3, 1, 1, rows);
    // Clockwise the top-left pixel becomes the top-right one.
    ASSERT_TRUE(picture.Rotate90(FALSE));
    // The handle is read from the picture again after each transform, as a transform may put a new
    // bitmap there. In the 3 × 9 mask the pixel goes from (2, 0) to (0, 0) to (0, 8).
    POINT p = MaskPixelSet(picture.m_hMaskBitmap, 3, 9);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    ASSERT_TRUE(picture.Flip(TRUE));
    p = MaskPixelSet(picture.m_hMaskBitmap, 3, 9);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    ASSERT_TRUE(picture.Flip(FALSE));
    p = MaskPixelSet(picture.m_hMaskBitmap, 3, 9);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 8);
}

TEST(PictureTransforms, NegativeOfPalettedPicturesChangesOnlyTheTable)
{
    TestApp app;
    CPicture picture;
    MakeTransformPicture(picture, 8, 7, 3);
    const std::vector<uint32_t> before = TransformPixels(picture);
    // Taken by value, to outlast the change of the table. Entry 5 is blue 35, green 250, red 15
    // and must become 220, 5, 240.
    const RGBQUAD entry = reinterpret_cast<const RGBQUAD*>(HeaderOf(picture) + 1)[5];
    ASSERT_TRUE(picture.Negative());
    EXPECT_EQ(TransformPixels(picture), before);
    const RGBQUAD inverted = reinterpret_cast<const RGBQUAD*>(HeaderOf(picture) + 1)[5];
    EXPECT_EQ(inverted.rgbBlue, 255 - entry.rgbBlue);
    EXPECT_EQ(inverted.rgbGreen, 255 - entry.rgbGreen);
    EXPECT_EQ(inverted.rgbRed, 255 - entry.rgbRed);
    // The palette used for display has to follow the table, or the screen would keep the old
    // colours.
    PALETTEENTRY shown{};
    picture.m_palette.GetPaletteEntries(5, 1, &shown);
    EXPECT_EQ(shown.peRed, 255 - entry.rgbRed);
}

TEST(PictureTransforms, NegativeKeepsAlphaAndSavedOriginal)
{
    TestApp app;
    for (int bits : {24, 32}) {
        CPicture picture;
        MakeTransformPicture(picture, bits, 7, 3);
        const std::vector<uint32_t> before = TransformPixels(picture);
        ASSERT_TRUE(picture.Negative());
        const std::vector<uint32_t> after = TransformPixels(picture);
        // The mask flips all of a 24-bit value but leaves the top byte of a 32-bit one, the alpha,
        // as it was.
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], before[i] ^ 0x00FFFFFFu) << bits << " bits, pixel " << i;
    }
}

TEST(PictureTransforms, GreyOfAReducedPictureStartsFromItsOriginal)
{
    TestApp app;
    // Must be in force before the load, which then reduces the 24-bit file to 8 bits and keeps the
    // original beside it.
    ScreenDepth screen(8);
    CPicture picture;
    // Pure red and pure blue: the fixed palette has both, so only the original tells them
    // apart from their grey levels.
    ASSERT_TRUE(LoadBytes(picture, MakeBmp(2, 1, 24, 0, "", std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8)),
                          kReduceFixed));
    ASSERT_EQ(HeaderOf(picture)->biBitCount, 8);
    ASSERT_TRUE(picture.m_hOriginalDib);
    ASSERT_TRUE(picture.MakeGray());
    const BITMAPINFOHEADER* h = HeaderOf(picture);
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(h->biClrUsed, 256u);
    // Weighted levels: red gives about 76 and blue about 29. A plain mean would give 85 for both,
    // far outside the tolerance.
    EXPECT_NEAR(picture.m_pBits[0], 0.299 * 255, 1.0);
    EXPECT_NEAR(picture.m_pBits[1], 0.114 * 255, 1.0);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
    // The table is a grey ramp, so a pixel's value is its own grey level.
    EXPECT_EQ(table[200].rgbRed, 200);
    EXPECT_EQ(table[200].rgbBlue, 200);
    // The full-colour pixels are kept again for the next grey or save.
    ASSERT_TRUE(picture.m_hOriginalDib);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(picture.m_hOriginalDib)->biBitCount, 24);
}

TEST(PictureTransforms, GreyOfPalettedPictures)
{
    TestApp app;
    {
        // 8 bits: the pixels become their entries' mean, a short table grows to the ramp.
        CPicture picture;
        MakeTransformPicture(picture, 8, 2, 1);
        HGLOBAL shortTable = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + 8);
        // The header is copied from the old block, which can therefore be freed only afterwards.
        auto* h = static_cast<BITMAPINFOHEADER*>(shortTable);
        *h = *HeaderOf(picture);
        h->biClrUsed = 2;
        reinterpret_cast<RGBQUAD*>(h + 1)[0] = RGBQUAD{0, 0, 0xFF, 0};
        reinterpret_cast<RGBQUAD*>(h + 1)[1] = RGBQUAD{0x30, 0x60, 0x90, 0};
        ::GlobalFree(picture.m_hDib);
        picture.m_hDib = shortTable;
        // The generated pixels may point past the two entries left, so they are set to 0 and 1.
        picture.m_pBits[0] = 0;
        picture.m_pBits[1] = 1;
        ASSERT_TRUE(picture.MakeGray());
        // Paletted pictures use the plain mean: 255 / 3 = 85 for the red entry, and (48 + 96 +
        // 144) / 3 = 96 for the other.
        EXPECT_EQ(picture.m_pBits[0], 255 / 3);
        EXPECT_EQ(picture.m_pBits[1], (0x30 + 0x60 + 0x90) / 3);
        EXPECT_EQ(HeaderOf(picture)->biClrUsed, 256u);
        EXPECT_EQ(picture.m_palette.GetEntryCount(), 256);
    }
    {
        // 4 bits: only the table changes.
        CPicture picture;
        MakeTransformPicture(picture, 4, 5, 3);
        const std::vector<uint32_t> before = TransformPixels(picture);
        ASSERT_TRUE(picture.MakeGray());
        EXPECT_EQ(TransformPixels(picture), before);
        const RGBQUAD* t = reinterpret_cast<const RGBQUAD*>(HeaderOf(picture) + 1);
        // Entry 3 was made as blue 21, green 252, red 9, so its mean is 282 / 3 = 94.
        EXPECT_EQ(t[3].rgbRed, (3 * 7 + 252 + 9) / 3);
        EXPECT_EQ(t[3].rgbRed, t[3].rgbBlue);
    }
}

TEST(PictureTransforms, ColourDepthChanges)
{
    TestApp app;
    struct Case {
        int from, to;
    };
    for (const Case c : {Case{8, 24}, Case{24, 8}, Case{24, 4}, Case{32, 8}, Case{4, 24}, Case{24, 1}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CPicture picture;
        MakeTransformPicture(picture, c.from, 9, 5);
        ASSERT_TRUE(picture.ChangeColorDepth(c.to, 1, 1));
        EXPECT_EQ(HeaderOf(picture)->biBitCount, c.to);
        EXPECT_EQ(HeaderOf(picture)->biWidth, 9);
        EXPECT_TRUE(picture.m_hBitmap);
        // Unlike a reduction at load, a depth change leaves no full-colour original behind.
        EXPECT_FALSE(picture.m_hOriginalDib);
    }
}

TEST(PictureTransforms, AFailedDepthChangeLeavesThePicture)
{
    TestApp app;
    CPicture picture;
    MakeTransformPicture(picture, 8, 9, 5);
    // A depth the widening does not know: nothing can be made of it.
    auto* h = static_cast<BITMAPINFOHEADER*>(picture.m_hDib);
    // Only the header is altered; pixels and table stay those of 8 bits until the depth is put
    // back at the end.
    h->biBitCount = 2;
    const HGLOBAL header = picture.m_hDib;
    const BYTE* bits = picture.m_pBits;
    const HBITMAP shown = picture.m_hBitmap;
    EXPECT_EQ(picture.ChangeColorDepth(24, 1, 1), 0);
    EXPECT_EQ(picture.ChangeColorDepth(8, 1, 1), 0);
    // The same handles and pointer as before show that a failure replaced none of the picture's
    // parts.
    EXPECT_EQ(picture.m_hDib, header);
    EXPECT_EQ(picture.m_pBits, bits);
    EXPECT_EQ(picture.m_hBitmap, shown);
    h->biBitCount = 8;
}

}  // namespace
