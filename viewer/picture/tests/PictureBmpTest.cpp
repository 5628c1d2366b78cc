// The bitmap reader through the load driver: the peers' files, the hostile table, and what
// the reader keeps of a file.
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;
using namespace bmptest;

namespace {

// Decides by the fixture's name which pictures hold 5 or 6 bits per colour and so cannot match the
// peer's 8-bit values exactly.
bool SixteenBit(const std::string& name)
{
    return name.find("rgb565") != std::string::npos || name.find("rgb555") != std::string::npos;
}

TEST(PictureBmp, PeerFilesShowThePixelsThePeerReads)
{
    TestApp app;
    for (const std::string& name : FixtureNames()) {
        CPicture picture;
        const std::wstring path = Wide(FixturePath(name));
        ASSERT_TRUE(picture.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0)) << name;
        const Expected e = ReadExpected(name);
        ASSERT_EQ(picture.m_nWidth, static_cast<int>(e.width)) << name;
        // A negative height marks a bitmap stored from the top down.
        ASSERT_EQ(std::abs(picture.m_nHeight), static_cast<int>(e.height)) << name;
        ASSERT_TRUE(picture.m_hBitmap) << name;
        std::string ours = DisplayPixels(picture.m_hBitmap, e.width, e.height);
        std::string want = e.rgb;
        if (SixteenBit(name)) {
            const bool g6 = name.find("565") != std::string::npos;
            // The wanted bytes run red, green, blue, so a remainder of 1 is green. Green gets 6
            // bits in a 565 file; everything else here gets 5.
            for (size_t i = 0; i < want.size(); ++i)
                want[i] = static_cast<char>(MaskComponent(static_cast<uint8_t>(want[i]), i % 3 == 1 && g6 ? 6 : 5));
        }
        if (name == "pil-32bit.bmp") {
            // Straight colours at alpha 200: the display bitmap holds them premultiplied.
            ASSERT_EQ(ours.size(), want.size()) << name;
            // A wanted 255 becomes 200 and a wanted 100 becomes 78.4, so 78 and 79 both pass; the
            // tolerance of 1 leaves the rounding open.
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(static_cast<uint8_t>(ours[i]), static_cast<uint8_t>(want[i]) * 200 / 255.0, 1) << i;
            continue;
        }
        EXPECT_EQ(ours, want) << name;
    }
}

TEST(PictureBmp, HostileFilesAreRefusedOrShownPadded)
{
    TestApp app;
    CMessageBoxAnswers boxes;
    for (const HostileCase& c : HostileCases()) {
        CPicture picture;
        // A refused file must leave neither a block nor a pixel pointer behind, and an accepted
        // one must have a bitmap to show.
        const BOOL loaded = LoadBytes(picture, c.make());
        EXPECT_EQ(loaded != FALSE, c.shown) << c.what;
        if (loaded)
            EXPECT_TRUE(picture.m_hBitmap) << c.what;
        else
            EXPECT_FALSE(picture.m_hDib || picture.m_pBits) << c.what;
    }
    // Refusals are silent: the caller learns of them from the result alone.
    EXPECT_EQ(boxes.GetCount(), 0u);
}

TEST(PictureBmp, WhatTheReaderKeeps)
{
    TestApp app;
    {
        // Run-length data stay compressed; the header counts the bytes held.
        CPicture picture;
        const std::string file = ReadFile(FixturePath("im-rle8.bmp"));
        ASSERT_TRUE(LoadBytes(picture, file));
        EXPECT_EQ(picture.m_strFormatName, CString(L"Windows Bitmap (RLE8)"));
        EXPECT_EQ(HeaderOf(picture)->biCompression, static_cast<DWORD>(BI_RLE8));
        EXPECT_EQ(picture.m_dwBitsSize, HeaderOf(picture)->biSizeImage);
        // The value at offset 10 of a bitmap file is where its pixels begin, so the bytes held
        // cannot exceed what follows it.
        EXPECT_LE(picture.m_dwBitsSize, file.size() - Read32At(file, 10));
    }
    {
        // 32-bit pixels keep 32 bits; some alpha above 0 marks the picture.
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, ReadFile(FixturePath("pil-32bit.bmp"))));
        EXPECT_EQ(HeaderOf(picture)->biBitCount, 32);
        EXPECT_TRUE(picture.m_bAlpha);
        CPicture opaque;
        // The fourth byte is the alpha of the single pixel. The length is given because a plain
        // literal would end at that zero.
        ASSERT_TRUE(LoadBytes(opaque, MakeBmp(1, 1, 32, 0, "", std::string("\x01\x02\x03\x00", 4))));
        EXPECT_FALSE(opaque.m_bAlpha);
    }
    {
        // Colour masks become 24 bits.
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, ReadFile(FixturePath("im-rgb555.bmp"))));
        EXPECT_EQ(picture.m_strFormatName, CString(L"Windows BMP (BITFIELDS-16)"));
        EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
        EXPECT_EQ(HeaderOf(picture)->biCompression, static_cast<DWORD>(BI_RGB));
    }
}

TEST(PictureBmp, DeepPictureOnAPaletteScreenWithoutReductionIsNotShown)
{
    TestApp app;
    // Has to come before the loads, which are to see a screen of 8 bits per pixel.
    ScreenDepth screen(8);
    CPicture picture;
    const std::wstring path = Wide(FixturePath("pil-24bit.bmp"));
    EXPECT_FALSE(picture.Load(nullptr, path.c_str(), nullptr, 0, kReduceNone, 236, 1, 1, 0));
    EXPECT_FALSE(picture.m_hDib);
    CPicture paletted;
    const std::wstring eight = Wide(FixturePath("pil-8bit.bmp"));
    // An 8-bit picture needs no reduction, so the same options load it; the refusal above is due
    // to the 24-bit depth.
    EXPECT_TRUE(paletted.Load(nullptr, eight.c_str(), nullptr, 0, kReduceNone, 236, 1, 1, 0));
}

}  // namespace
