/*
 * Tests the Sun raster reader on files put together from a header, an optional colour map and
 * pixel bytes. The cases cover the depth chosen for the decoded picture, the order of the colour
 * bytes, run-length coding, files cut short and headers to refuse. Coded or swapped files are
 * decoded beside a plain twin, and the pixels of both must be equal.
 */
#include "RasDecode.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;

namespace {

// Writes the eight big-endian words of the header, 32 bytes in all. The data length at offset 16
// stays 0, so the reader has to manage without it.
Bytes RasHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, uint32_t mapType, uint32_t mapLength)
{
    Bytes b;
    PutBe32(b, 0, 0x59A66A95);
    PutBe32(b, 4, width);
    PutBe32(b, 8, height);
    PutBe32(b, 12, depth);
    PutBe32(b, 16, 0);
    PutBe32(b, 20, type);
    PutBe32(b, 24, mapType);
    PutBe32(b, 28, mapLength);
    return b;
}

bool DecodeRasBytes(const Bytes& bytes, ReaderPicture& out)
{
    const ExactFile f(bytes);
    return DecodeRas(f.data.get(), f.size, out);
}

// A map of n colours: colour i is (i, 2i, 3i).
Bytes RasMap(uint32_t n)
{
    // The map is stored by planes: all reds, then all greens, then all blues, not colour by
    // colour.
    Bytes m;
    for (int plane = 1; plane <= 3; ++plane)
        for (uint32_t i = 0; i < n; ++i)
            m.push_back(uint8_t(i * plane));
    return m;
}

TEST(RasDecode, OneBitWithoutMapShowsSetBitsBlack)
{
    Bytes f = RasHeader(3, 1, 1, 1, 0, 0);
    // 0xA0 is 101 in its top three bits. Rows are padded to an even number of bytes, hence the
    // second one.
    f.insert(f.end(), {0xA0, 0x00});
    ReaderPicture p;
    ASSERT_TRUE(DecodeRasBytes(f, p));
    EXPECT_EQ(p.bits, 1);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(p, 2, 0), (Rgb{0, 0, 0}));
}

TEST(RasDecode, SixteenColoursMakeFourBitsSeventeenEight)
{
    for (const uint32_t n : {16u, 17u}) {
        Bytes f = RasHeader(3, 1, 8, 1, 1, n * 3);
        const Bytes map = RasMap(n);
        f.insert(f.end(), map.begin(), map.end());
        // Three indexes and a padding byte. The third is the last colour of the map, 15 or 16;
        // index 16 no longer fits into four bits.
        f.insert(f.end(), {5, 15, uint8_t(n - 1), 0});
        ReaderPicture p;
        ASSERT_TRUE(DecodeRasBytes(f, p));
        EXPECT_EQ(p.bits, n == 16 ? 4 : 8);
        EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{5, 10, 15}));
        EXPECT_EQ(PixelAt(p, 2, 0), (Rgb{uint8_t(n - 1), uint8_t(2 * (n - 1)), uint8_t(3 * (n - 1))}));
        DibHeader h;
        std::memcpy(&h, p.header.data(), sizeof h);
        EXPECT_EQ(h.clrUsed, n);
    }
}

TEST(RasDecode, MapLengthNotAMultipleOfThreeReadsThreeTimesC)
{
    // The header claims 62 map bytes but only 60 follow, with the pixel 7 right behind them. A
    // reader that skipped all 62 would miss the pixel.
    Bytes f = RasHeader(1, 1, 8, 1, 1, 3 * 20 + 2);
    const Bytes map = RasMap(20);
    f.insert(f.end(), map.begin(), map.end());
    f.insert(f.end(), {7, 0});
    ReaderPicture p;
    ASSERT_TRUE(DecodeRasBytes(f, p));
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{7, 14, 21}));
}

TEST(RasDecode, TypeOneAndSwappedTypeThreeShowTheSameColours)
{
    // Type 1 stores blue first and type 3 red first, so the same two pixels are written in
    // opposite byte order.
    Bytes bgr = RasHeader(2, 1, 24, 1, 0, 0), rgb = RasHeader(2, 1, 24, 3, 0, 0);
    bgr.insert(bgr.end(), {1, 2, 3, 4, 5, 6});
    rgb.insert(rgb.end(), {3, 2, 1, 6, 5, 4});
    ReaderPicture a, b;
    ASSERT_TRUE(DecodeRasBytes(bgr, a));
    ASSERT_TRUE(DecodeRasBytes(rgb, b));
    EXPECT_EQ(PixelAt(a, 0, 0), (Rgb{3, 2, 1}));
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(RasDecode, RunsCrossRowsAndEscapeTheirMarker)
{
    // Two rows of four bytes: 9 9 9 9 | 9 9 0x80 1, as one run of six, an escaped 0x80 and a 1.
    Bytes plain = RasHeader(4, 2, 8, 1, 0, 0), coded = RasHeader(4, 2, 8, 2, 0, 0);
    plain.insert(plain.end(), {9, 9, 9, 9, 9, 9, 0x80, 1});
    // 0x80 opens a run, followed by its length less one and the value: 0x80 5 9 is six nines, four
    // for the first row and two for the second. 0x80 0x00 is a single 0x80.
    coded.insert(coded.end(), {0x80, 5, 9, 0x80, 0x00, 1});
    ReaderPicture a, b;
    ASSERT_TRUE(DecodeRasBytes(plain, a));
    ASSERT_TRUE(DecodeRasBytes(coded, b));
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(b.TopRow(1)[2], 0x80);
}

TEST(RasDecode, CutShortLeavesTheRestBlack)
{
    Bytes f = RasHeader(2, 2, 24, 1, 0, 0);
    f.insert(f.end(), {1, 2, 3, 4});
    ReaderPicture p;
    ASSERT_TRUE(DecodeRasBytes(f, p));
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{3, 2, 1}));
    // Only the blue byte of the second pixel is in the file; its green and red stay 0.
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{0, 0, 4}));
    EXPECT_EQ(PixelAt(p, 1, 1), (Rgb{0, 0, 0}));
}

TEST(RasDecode, RefusesOtherHeaders)
{
    ReaderPicture p;
    // Each header here differs from an accepted one in a single respect: depth 4, type 4, map type
    // 3, width 0, and then a size far too large.
    EXPECT_FALSE(DecodeRasBytes(RasHeader(1, 1, 4, 1, 0, 0), p));
    EXPECT_FALSE(DecodeRasBytes(RasHeader(1, 1, 8, 4, 0, 0), p));
    EXPECT_FALSE(DecodeRasBytes(RasHeader(1, 1, 8, 1, 3, 0), p));
    EXPECT_FALSE(DecodeRasBytes(RasHeader(0, 1, 8, 1, 0, 0), p));
    EXPECT_FALSE(DecodeRasBytes(RasHeader(0xFFFFFFFF, 0xFFFFFFFF, 32, 1, 0, 0), p));
    Bytes wrong = RasHeader(1, 1, 8, 1, 0, 0);
    wrong[0] = 0;
    EXPECT_FALSE(DecodeRasBytes(wrong, p));
    EXPECT_FALSE(DecodeRasBytes(Bytes(wrong.begin(), wrong.begin() + 31), p));
}

}  // namespace
