/*
 * Builds small TIFF files in memory, in either byte order, and checks what DecodeTiff makes of
 * them: pixels, depth, header size or refusal code. PalettedTiff and DeepTiff work out their
 * offsets first and then feed a TiffWriter, whose File() joins header, directory and data.
 * DecodeTiffBytes hands the result to the decoder, and PixelAt reads colours back. Offsets count
 * from the start of the file and shift with the number of tags, so that number must be settled
 * before an entry that points into the data is added. The refusal cases vary one entry of a small
 * 16-bit file.
 */
#include "TiffDecode.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;

namespace {

struct TiffTag {
    uint16_t tag, type;
    uint32_t count, value;
};

// A file with the directory at 8, then the data that the entries point into.
class TiffWriter {
public:
    explicit TiffWriter(bool big) : m_big(big) {}
    void Tag(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { m_tags.push_back({tag, type, count, value}); }
    // Where data appended now will stand.
    uint32_t DataAt() const { return uint32_t(8 + 2 + 12 * m_tags.size() + 4 + m_data.size()); }
    void Data16(uint16_t v) { Put16(m_data, m_data.size(), v); }
    void Data32(uint32_t v) { Put32(m_data, m_data.size(), v); }
    void Bytes8(std::initializer_list<uint8_t> b) { m_data.insert(m_data.end(), b); }
    Bytes File() const
    {
        Bytes f = m_big ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
        // Written at 4, straight after the mark, this also grows the file to the 8 bytes where the
        // directory begins.
        Put32(f, 4, 8);
        Put16(f, 8, uint16_t(m_tags.size()));
        for (const TiffTag& t : m_tags) {
            const size_t at = f.size();
            Put16(f, at, t.tag);
            Put16(f, at + 2, t.type);
            Put32(f, at + 4, t.count);
            // A single 16-bit value sits in the first two bytes of the four-byte field. Written as
            // 32 bits in a big-endian file, it would land in the last two and read as 0.
            if (t.type == 3 && t.count == 1) {
                Put16(f, at + 8, uint16_t(t.value));
                Put16(f, at + 10, 0);
            } else {
                Put32(f, at + 8, t.value);
            }
        }
        // A zero offset to a next directory ends the chain. These four bytes are the last term of
        // DataStart.
        Put32(f, f.size(), 0);
        f.insert(f.end(), m_data.begin(), m_data.end());
        return f;
    }
    // The first free position once the directory holds `tags` entries.
    static uint32_t DataStart(size_t tags) { return uint32_t(8 + 2 + 12 * tags + 4); }

private:
    void Put16(Bytes& b, size_t at, uint32_t v) const { m_big ? PutBe16(b, at, v) : PutLe16(b, at, v); }
    // Both helpers grow the buffer when needed, so a position equal to its size appends.
    void Put32(Bytes& b, size_t at, uint32_t v) const { m_big ? PutBe32(b, at, v) : PutLe32(b, at, v); }
    bool m_big;
    std::vector<TiffTag> m_tags;
    Bytes m_data;
};

int DecodeTiffBytes(const Bytes& bytes, ReaderPicture& out)
{
    const ExactFile f(bytes);
    return DecodeTiff(f.data.get(), f.size, out);
}

// An 8-bit 2 × 1 picture whose colour map gives entry 5 red 0xFF00.
Bytes PalettedTiff(bool big, uint32_t stripCount)
{
    TiffWriter w(big);
    // Must equal the number of Tag calls below, or the offsets miss their data. Five tags put the
    // map at 74, the offset array at 74 + 1536 = 1610 and, with one strip, the pixels at 1614.
    const size_t tags = 5;
    uint32_t at = TiffWriter::DataStart(tags);
    const uint32_t mapAt = at;
    at += 768 * 2;
    const uint32_t arrayAt = at;
    at += stripCount * 4;
    const uint32_t stripAt = at;
    w.Tag(256, 3, 1, 2);
    w.Tag(257, 3, 1, 1);
    w.Tag(258, 3, 1, 8);
    // One offset fits in the entry itself; several need the array. The array is written in both
    // cases, so stripAt holds either way.
    w.Tag(273, 4, stripCount, stripCount == 1 ? stripAt : arrayAt);
    w.Tag(320, 3, 768, mapAt);
    // The map holds 256 reds, then the greens and blues. Red i is i * 0x100, so entry 7 is 0x0700
    // and its high byte gives 7.
    for (int i = 0; i < 768; ++i)
        w.Data16(i == 5 ? 0xFF00 : uint16_t(i < 256 ? i * 0x100 : 0));
    // With eight strips, the offsets from the third on lie past the two pixel bytes. The one-row
    // picture must still decode from the first.
    for (uint32_t i = 0; i < stripCount; ++i)
        w.Data32(stripAt + i);
    w.Bytes8({5, 7});
    return w.File();
}

TEST(TiffDecode, ColourMapHighBytesInBothOrdersAndStripOffsetForms)
{
    for (const bool big : {false, true})
        for (const uint32_t strips : {1u, 8u}) {
            ReaderPicture p;
            ASSERT_EQ(DecodeTiffBytes(PalettedTiff(big, strips), p), kTiffOk) << big << strips;
            EXPECT_EQ(p.bits, 8);
            EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{255, 0, 0}));
            EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{7, 0, 0}));
            EXPECT_EQ(p.header.size(), 40u + 1024u);
        }
}

// Three 16-bit depths take six bytes, too many for the entry's value field, so at 24 bits they
// stand at 86 and the pixels follow at 92. At 16 bits the pixels start at 74.
Bytes DeepTiff(bool big, int bits, const Bytes& pixels, uint32_t width, uint32_t height)
{
    TiffWriter w(big);
    const size_t tags = bits == 24 ? 6 : 5;
    uint32_t at = TiffWriter::DataStart(tags);
    const uint32_t bitsAt = at;
    if (bits == 24)
        at += 6;
    w.Tag(256, 4, 1, width);
    w.Tag(257, 4, 1, height);
    if (bits == 24) {
        w.Tag(258, 3, 3, bitsAt);
        w.Tag(277, 3, 1, 3);
    } else {
        w.Tag(258, 3, 1, uint32_t(bits));
    }
    w.Tag(259, 3, 1, 1);
    w.Tag(273, 4, 1, at);
    if (bits == 24)
        for (int i = 0; i < 3; ++i)
            w.Data16(8);
    for (uint8_t b : pixels)
        w.Bytes8({b});
    return w.File();
}

TEST(TiffDecode, BigEndianTwinAndCutShortPicture)
{
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // the last pixel lacks a byte
    ReaderPicture little, big;
    ASSERT_EQ(DecodeTiffBytes(DeepTiff(false, 24, px, 2, 2), little), kTiffOk);
    ASSERT_EQ(DecodeTiffBytes(DeepTiff(true, 24, px, 2, 2), big), kTiffOk);
    // Byte order governs the directory and its values, not 8-bit samples, so both twins must give
    // the same pixels.
    EXPECT_EQ(little.pixels, big.pixels);
    EXPECT_EQ(PixelAt(little, 0, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(PixelAt(little, 0, 1), (Rgb{7, 8, 9}));
    // Bytes 10 and 11 are there, yet the incomplete pixel comes out wholly black instead of partly
    // filled.
    EXPECT_EQ(PixelAt(little, 1, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(little.header.size(), 44u);
}

TEST(TiffDecode, FiveFiveFiveWordsLeastSignificantByteFirst)
{
    for (const bool big : {false, true}) {
        const uint16_t word = (0x1F << 10) | (0x03 << 5) | 0x01;
        ReaderPicture p;
        // The low byte, 0x61, comes first in the big-endian file too; only the directory changes
        // order.
        ASSERT_EQ(DecodeTiffBytes(DeepTiff(big, 16, {uint8_t(word), uint8_t(word >> 8)}, 1, 1), p), kTiffOk);
        EXPECT_EQ(p.bits, 24);
        // The casts keep the low eight bits. For 0x7C61 that gives 248, 24 and 8, which is eight
        // times the five-bit values 31, 3 and 1.
        EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{uint8_t(word / 128), uint8_t(word / 4), uint8_t(word * 8)}));
    }
}

// A type of 0 means that the tag is left out of the file altogether.
struct TiffCodeCase {
    const char* name;
    uint16_t tag, type;
    uint32_t count, value;
    int code;
};

class TiffCodes : public ::testing::TestWithParam<TiffCodeCase> {};

TEST_P(TiffCodes, RefusalCode)
{
    const TiffCodeCase& c = GetParam();
    TiffWriter w(false);
    w.Tag(256, 3, 1, 1);
    w.Tag(257, 3, 1, 1);
    // Tags 258 and 273 are replaced by the case or stay absent; other tags are added to the base
    // file. HugePicture thus appends a second entry for tag 256.
    if (c.tag != 258)
        w.Tag(258, 3, 1, 16);
    if (c.tag != 273)
        w.Tag(273, 4, 1, 0);
    if (c.type)
        w.Tag(c.tag, c.type, c.count, c.value);
    ReaderPicture p;
    EXPECT_EQ(DecodeTiffBytes(w.File(), p), c.code);
    EXPECT_TRUE(p.pixels.empty());
}

// The names become parts of test names, so they must be unique and hold only letters, digits or
// underscores. In StripArrayOutsideTheFile, 0xFFFFFFF0 plus four 4-byte offsets is exactly 2^32,
// which wraps to 0 in 32-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, TiffCodes,
    ::testing::Values(TiffCodeCase{"Lzw", 259, 3, 1, 5, kTiffOtherReader},
                      TiffCodeCase{"SubfileNotOne", 255, 3, 1, 2, kTiffOtherReader},
                      TiffCodeCase{"TypeSix", 300, 6, 1, 0, kTiffOtherReader},
                      TiffCodeCase{"FillOrderTwo", 266, 3, 1, 2, kTiffRefused},
                      TiffCodeCase{"Orientation", 274, 3, 1, 3, kTiffRefused},
                      TiffCodeCase{"FourSamples", 277, 3, 1, 4, kTiffRefused},
                      TiffCodeCase{"TwoBitsPerSample", 258, 3, 2, 0, kTiffRefused},
                      TiffCodeCase{"FourBitDepth", 258, 3, 1, 4, kTiffOtherReader},
                      TiffCodeCase{"EightBitsWithoutMap", 258, 3, 1, 8, kTiffNoColorMap},
                      TiffCodeCase{"NoBitsPerSample", 258, 0, 0, 0, kTiffOtherReader},
                      TiffCodeCase{"NoStripOffsets", 273, 0, 0, 0, kTiffOtherReader},
                      TiffCodeCase{"StripArrayOutsideTheFile", 273, 4, 4, 0xFFFFFFF0, kTiffOtherReader},
                      TiffCodeCase{"HugePicture", 256, 4, 1, 0x7FFFFFFF, kTiffOtherReader}),
    [](const ::testing::TestParamInfo<TiffCodeCase>& info) { return std::string(info.param.name); });

TEST(TiffDecode, NotATiff)
{
    ReaderPicture p;
    EXPECT_EQ(DecodeTiffBytes(TextBytes("XX*\0\10\0\0\0"), p), kTiffRefused);
    // A valid order mark with nothing after it: the reader must check the length before it looks
    // for the 42 and the directory offset.
    EXPECT_EQ(DecodeTiffBytes(TextBytes("II"), p), kTiffRefused);
}

}  // namespace
