/*
 * Builds small X window dumps in memory and checks what DecodeXwd makes of them: colours, pixel
 * bits, format name, refusals and cancelling. A test fills in an XwdSource, MakeXwd lays it out as
 * header, colour map and rows, and DecodeXwdBytes passes the bytes to the decoder. The defaults
 * describe a mapped 8-bit picture of 2 × 1 pixels, so a test sets only the fields it is about.
 * MakeXwd checks nothing, which lets the refusal test write headers that contradict themselves.
 */
#include "XwdDecode.h"

#include "LittleEndian.h"
#include "ReaderTestSupport.h"

#include <array>

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;

namespace {

struct XwdSource {
    // bytesPerLine is not worked out from width and bitsPerPixel: a test that expects a picture
    // keeps them in step and gives height × bytesPerLine bytes in rows.
    uint32_t width = 2, height = 1, bitsPerPixel = 8, bytesPerLine = 2, visual = 3;
    // byteOrder describes the pixels in rows; the order of the header's own numbers is bigHeader's
    // affair.
    uint32_t unit = 8, bitOrder = 1, byteOrder = 0;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<std::array<uint16_t, 3>> colors;
    bool bigHeader = false;  // every field and colour most significant byte first
    bool longEntries = false;
    Bytes rows;
};

Bytes MakeXwd(const XwdSource& s)
{
    Bytes b(100, 0);
    auto put32 = [&](size_t at, uint32_t v) { s.bigHeader ? PutBe32(b, at, v) : PutLe32(b, at, v); };
    auto put16 = [&](size_t at, uint32_t v) { s.bigHeader ? PutBe16(b, at, v) : PutLe16(b, at, v); };
    // 25 words of 4 bytes make the 100 bytes that the first word states. The order is fixed by the
    // format; bitsPerPixel goes in twice, as depth and as pixel size.
    const uint32_t fields[25] = {100, 7, 2, s.bitsPerPixel, s.width, s.height, 0, s.byteOrder, s.unit, s.bitOrder,
                                 32, s.bitsPerPixel, s.bytesPerLine, s.visual, s.masks[0], s.masks[1], s.masks[2],
                                 8, 256, uint32_t(s.colors.size()), s.width, s.height, 0, 0, 0};
    for (int i = 0; i < 25; ++i)
        put32(size_t(i) * 4, fields[i]);
    for (size_t i = 0; i < s.colors.size(); ++i) {
        const size_t at = b.size();
        // An entry is a 4-byte pixel number, three 16-bit colours and 2 bytes left at 0, 12 in
        // all. The long form has 4 more bytes in front, so its colours start at 8 instead of 4.
        b.resize(at + (s.longEntries ? 16 : 12), 0);
        const size_t c = at + (s.longEntries ? 4 : 0);
        put32(c, uint32_t(i));
        for (int k = 0; k < 3; ++k)
            put16(c + 4 + 2 * k, s.colors[i][k]);
    }
    b.insert(b.end(), s.rows.begin(), s.rows.end());
    return b;
}

XwdStatus DecodeXwdBytes(const Bytes& bytes, ReaderPicture& out, PixelProgress* progress = nullptr)
{
    // f ends with this call, so the picture a test reads afterwards has to hold its own pixels.
    const ExactFile f(bytes);
    return DecodeXwd(f.data.get(), f.size, out, progress);
}

TEST(XwdDecode, PseudoColourKeepsItsMapAndBothByteOrdersAgree)
{
    XwdSource s;
    s.colors = {{0xFFFF, 0x8000, 0}, {0, 0, 0xFFFF}};
    s.rows = {1, 0};
    ReaderPicture little, big;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), little), XwdStatus::Ok);
    s.bigHeader = true;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), big), XwdStatus::Ok);
    EXPECT_EQ(little.formatName, "XWD( PseudoColor )");
    EXPECT_EQ(little.bits, 8);
    EXPECT_EQ(PixelAt(little, 0, 0), (Rgb{0, 0, 255}));
    // 0x8000 scaled by 255 / 65535 is 127.5, cut to 127; taking the high byte would give 128.
    EXPECT_EQ(PixelAt(little, 1, 0), (Rgb{255, 127, 0}));
    EXPECT_EQ(little.header, big.header);
    EXPECT_EQ(little.pixels, big.pixels);
    // A table of the full 256 entries; those past the map are black.
    EXPECT_EQ(little.TableEntries(), 256u);
    EXPECT_EQ(Read32(little.header.data() + 40 + 4 * 200), 0u);
}

TEST(XwdDecode, SixteenByteEntriesWhenTheLengthSaysSo)
{
    XwdSource s;
    s.longEntries = true;
    s.colors = {{0x1000, 0x2000, 0x3000}, {0xFFFF, 0xFFFF, 0xFFFF}};
    s.rows = {0, 1};
    ReaderPicture p;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{0x0F, 0x1F, 0x2F}));
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{255, 255, 255}));
}

TEST(XwdDecode, TrueColour565AndBigEndianPixels)
{
    for (const uint32_t order : {0u, 1u}) {
        XwdSource s;
        s.visual = 4, s.bitsPerPixel = 16, s.bytesPerLine = 2, s.width = 1, s.byteOrder = order;
        s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
        // The pixel is 0xAD4B, stored as 4B AD or AD 4B. Each channel is shifted up to 8 bits with
        // zeros below: 0x15 becomes 168, 0x2A 168 and 0x0B 88.
        const uint16_t pixel = (0x15 << 11) | (0x2A << 5) | 0x0B;
        s.rows = order ? Bytes{uint8_t(pixel >> 8), uint8_t(pixel)} : Bytes{uint8_t(pixel), uint8_t(pixel >> 8)};
        ReaderPicture p;
        ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
        EXPECT_EQ(p.formatName, "XWD( TrueColor )");
        EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{0x15 << 3, 0x2A << 2, 0x0B << 3}));
    }
}

TEST(XwdDecode, WideMasksKeepTheirTopEightBits)
{
    XwdSource s;
    s.visual = 5, s.bitsPerPixel = 32, s.bytesPerLine = 4, s.width = 1;
    s.masks[0] = 0x3FF00000, s.masks[1] = 0x000FFC00, s.masks[2] = 0x000003FF;
    // Ten bits per channel lose their lowest two: 0x3FF gives 255, 0x200 gives 128 and 1 gives 0.
    const uint32_t pixel = (0x3FFu << 20) | (0x200u << 10) | 0x001;
    s.rows = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24)};
    ReaderPicture p;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{255, 128, 0}));
}

TEST(XwdDecode, FourBitGreyRowsStartAFreshUnit)
{
    // Width 3: each row's third pixel takes half a byte; the next row starts a new byte.
    XwdSource s;
    s.visual = 0, s.bitsPerPixel = 4, s.width = 3, s.height = 2, s.bytesPerLine = 2;
    s.rows = {0x12, 0x3F, 0x45, 0x6F};
    ReaderPicture p;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
    EXPECT_EQ(p.formatName, "XWD( StaticGray )");
    EXPECT_EQ(p.bits, 4);
    EXPECT_EQ(p.TopRow(0)[0], 0x12);
    // The F in the source's spare half byte is cleared, not copied.
    EXPECT_EQ(p.TopRow(0)[1], 0x30);
    EXPECT_EQ(p.TopRow(1)[0], 0x45);
    EXPECT_EQ(p.TopRow(1)[1], 0x60);
    // Without a map the greys run from black to white.
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{34, 34, 34}));
}

TEST(XwdDecode, OneBitStaticGrayWithoutMapIsBlackOnWhite)
{
    XwdSource s;
    s.visual = 0, s.bitsPerPixel = 1, s.width = 2, s.bytesPerLine = 1;
    // The top bit is the left pixel: 1 is black and 0 white, the reverse of the four-bit greys,
    // where 0 is black.
    s.rows = {0x80};
    ReaderPicture p;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{255, 255, 255}));
}

TEST(XwdDecode, SixteenBitColourMapPixelsBeyondTheMapAreBlack)
{
    XwdSource s;
    s.visual = 3, s.bitsPerPixel = 16, s.bytesPerLine = 4;
    s.colors = {{0xFFFF, 0, 0}};
    // Pixel numbers 0 and 0xFFFF over a map of one entry.
    s.rows = {0, 0, 0xFF, 0xFF};
    ReaderPicture p;
    ASSERT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Ok);
    EXPECT_EQ(p.bits, 24);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{0, 0, 0}));
}

TEST(XwdDecode, RefusesWhatItCannotShow)
{
    ReaderPicture p;
    XwdSource s;
    s.visual = 6;
    EXPECT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Refused);
    s.visual = 4, s.bitsPerPixel = 8;
    EXPECT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Refused);
    s.visual = 0, s.bitsPerPixel = 12;
    EXPECT_EQ(DecodeXwdBytes(MakeXwd(s), p), XwdStatus::Refused);
    Bytes v6 = MakeXwd(XwdSource{});
    // Offset 4 is the second header word, the version, which MakeXwd sets to 7.
    PutLe32(v6, 4, 6);
    EXPECT_EQ(DecodeXwdBytes(v6, p), XwdStatus::Refused);
    EXPECT_EQ(DecodeXwdBytes(Bytes(v6.begin(), v6.begin() + 99), p), XwdStatus::Refused);
}

class XwdStopAfter : public PixelProgress {
public:
    void Step(int, int done) override { m_done = done; }
    bool Continue() override { return m_done < 3; }
    // Starts below 3, so Continue agrees even before the first Step.
    int m_done = -1;
};

TEST(XwdDecode, CancelLeavesNoPicture)
{
    XwdSource s;
    s.height = 400;
    s.rows.assign(800, 1);
    s.colors = {{0, 0, 0}, {1, 1, 1}};
    XwdStopAfter stop;
    ReaderPicture p;
    EXPECT_EQ(DecodeXwdBytes(MakeXwd(s), p, &stop), XwdStatus::Cancelled);
    // A Step with a higher count after Continue had said no would show here.
    EXPECT_EQ(stop.m_done, 3);
    EXPECT_TRUE(p.pixels.empty());
}

}  // namespace
