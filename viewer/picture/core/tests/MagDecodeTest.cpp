/*
 * Builds MAG pictures from known units, encodes them, decodes the bytes and compares the result
 * with the source. A MagSource passes through EncodeMag and DecodeMagBytes, and ExpectMagUnits
 * then reads the picture's rows back as raw two-byte units, so no colour conversion enters the
 * comparison. The remaining tests pin single rules: where the signature may stand, how the width
 * is rounded, the order of colour bytes and what copy references do at the top edge and in doubled
 * pictures.
 */
#include "MagDecode.h"

#include "LittleEndian.h"
#include "MagTestEncoder.h"

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;
using namespace magtest;

namespace {

int DecodeMagBytes(const Bytes& bytes, ReaderPicture& out)
{
    const ExactFile f(bytes);
    return DecodeMag(f.data.get(), f.size, out);
}

// The units of file line y as they stand in the picture's row (top-down row index).
std::vector<uint8_t> MagRowUnits(ReaderPicture& p, int row, int units)
{
    const uint8_t* r = p.TopRow(row);
    return std::vector<uint8_t>(r, r + units * 2);
}

void ExpectMagUnits(ReaderPicture& p, const MagSource& s)
{
    const int upl = s.UnitsPerLine();
    for (int y = 0; y < s.lines; ++y) {
        const std::vector<uint8_t> want(s.units.begin() + y * upl * 2, s.units.begin() + (y + 1) * upl * 2);
        EXPECT_EQ(MagRowUnits(p, s.doubled ? y * 2 : y, upl), want) << "line " << y;
        if (s.doubled) {
            EXPECT_EQ(MagRowUnits(p, y * 2 + 1, upl), want) << "repeat of line " << y;
        }
    }
}

struct MagRoundCase {
    bool deep, doubled, prefix, copies;
    int lines;
};

class MagRoundTrip : public ::testing::TestWithParam<MagRoundCase> {};

TEST_P(MagRoundTrip, DecodesWhatWasEncoded)
{
    const MagRoundCase c = GetParam();
    // The end column 31 closes both an 8-pixel and a 4-pixel group, so the width is 32 at either
    // depth and the test can expect one number.
    MagSource s = PatternedMag(c.deep, c.lines, 31);
    s.doubled = c.doubled, s.prefix = c.prefix, s.copies = c.copies;
    ReaderPicture p;
    ASSERT_EQ(DecodeMagBytes(EncodeMag(s), p), kMagOk);
    EXPECT_EQ(p.formatName, "MAG");
    EXPECT_EQ(p.bits, c.deep ? 8 : 4);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, c.doubled ? c.lines * 2 : c.lines);
    ExpectMagUnits(p, s);
}

INSTANTIATE_TEST_SUITE_P(Cases, MagRoundTrip,
                         ::testing::Values(MagRoundCase{false, false, false, true, 40},
                                           MagRoundCase{true, false, false, true, 40},
                                           MagRoundCase{false, false, false, false, 9},
                                           MagRoundCase{false, true, false, true, 24},
                                           MagRoundCase{true, true, true, true, 24},
                                           MagRoundCase{false, false, true, true, 20}));

TEST(MagDecode, PrefixedFileDecodesLikeThePlainOne)
{
    MagSource s = PatternedMag(false, 12, 15);
    const Bytes plain = EncodeMag(s);
    s.prefix = true;
    ReaderPicture a, b;
    ASSERT_EQ(DecodeMagBytes(plain, a), kMagOk);
    ASSERT_EQ(DecodeMagBytes(EncodeMag(s), b), kMagOk);
    // The prefix moves the header by 128 bytes, but the offsets stored in it count from the header
    // itself. Both files must therefore give the same colour table and pixels.
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(MagDecode, WithoutTheSignatureGives105)
{
    ReaderPicture p;
    EXPECT_EQ(DecodeMagBytes(Bytes(128, 'M'), p), kMagNoSignature);
    EXPECT_EQ(DecodeMagBytes(TextBytes("MAKI01  "), p), kMagNoSignature);
    EXPECT_EQ(DecodeMagBytes(Bytes(), p), kMagNoSignature);
    // The signature is found at the start or after 128 bytes. Here it stands at 129, which shows
    // that the decoder does not search for it.
    Bytes shifted(129, 'x');
    shifted.insert(shifted.end(), {'M', 'A', 'K', 'I', '0', '2', ' ', ' '});
    EXPECT_EQ(DecodeMagBytes(shifted, p), kMagNoSignature);
    // All four calls share this picture, so none of the refusals may leave pixels behind.
    EXPECT_TRUE(p.pixels.empty());
}

TEST(MagDecode, WidthFollowsTheUnitGrid)
{
    for (const bool deep : {false, true}) {
        MagSource s = PatternedMag(deep, 2, 10);
        s.xStart = 3;
        ReaderPicture p;
        ASSERT_EQ(DecodeMagBytes(EncodeMag(s), p), kMagOk);
        // Columns 3 to 10 widen to whole groups: 0 to 11 with 256 colours, which is 12 pixels, and
        // 0 to 15 with 16 colours, which is 16.
        EXPECT_EQ(p.width, deep ? 12 : 16);
    }
}

TEST(MagDecode, ColourTableFromGreenRedBlueWithOneInTheFourthByte)
{
    MagSource s = PatternedMag(false, 2, 15);
    s.palette[0] = 10, s.palette[1] = 20, s.palette[2] = 30;
    ReaderPicture p;
    ASSERT_EQ(DecodeMagBytes(EncodeMag(s), p), kMagOk);
    // The colour table follows the 40-byte bitmap header, four bytes to an entry.
    const uint8_t* e = p.header.data() + 40;
    EXPECT_EQ(e[0], 30);  // blue
    EXPECT_EQ(e[1], 10);  // green
    EXPECT_EQ(e[2], 20);  // red
    EXPECT_EQ(e[3], 1);
    EXPECT_EQ(p.TableEntries(), 16u);
}

TEST(MagDecode, DoubledLinesCopyFromTheFileLineAbove)
{
    // Line 1 repeats line 0: every unit a dy = 1 reference, two bitmap rows up.
    MagSource s = PatternedMag(false, 2, 15);
    s.doubled = true;
    std::copy(s.units.begin(), s.units.begin() + 8, s.units.begin() + 8);
    const Bytes file = EncodeMag(s);
    ReaderPicture p;
    ASSERT_EQ(DecodeMagBytes(file, p), kMagOk);
    ASSERT_EQ(p.height, 4);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(MagRowUnits(p, row, 4), MagRowUnits(p, 0, 4));
}

TEST(MagDecode, ReferenceAboveTheTopLineGivesZeros)
{
    // A flag-4 unit (one line up) on the first line: nothing there to copy.
    MagSource s = PatternedMag(false, 1, 15);
    s.copies = false;
    Bytes file = EncodeMag(s);
    // The first flag byte: flag A's first bit set, flag B's byte 0x40, before the pixels.
    const size_t h = 8 + 16 + 1;
    const uint32_t aAt = Read32(file.data() + h + 12), bAt = Read32(file.data() + h + 16);
    file[h + aAt] = 0x80;
    // The high half of 0x40 gives the first unit flag 4, the low half gives the second unit flag
    // 0. The extra byte pushes the pixel data back by one, so the pixel offset at h + 24 has to
    // grow with it.
    file.insert(file.begin() + long(h + bAt), 0x40);
    PutLe32(file, h + 24, Read32(file.data() + h + 24) + 1);
    ReaderPicture p;
    ASSERT_EQ(DecodeMagBytes(file, p), kMagOk);
    const std::vector<uint8_t> row = MagRowUnits(p, 0, 4);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 0);
    // The second unit of the pair takes the first pixel unit of the stream.
    EXPECT_EQ(row[2], s.units[0]);
}

}  // namespace
