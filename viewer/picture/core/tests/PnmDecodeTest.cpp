/*
 * Tests the reader of the PNM family, P1 to P7, from header text to decoded pixels. Small files
 * are written inline, decoded through one helper and read back pixel by pixel. Further tests cover
 * data that ends early, headers that must be refused, the differing rules of the two number
 * readers, and progress with cancelling. A refused or cancelled decode has to leave the picture
 * without pixels.
 */
#include "PnmDecode.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;

namespace {

// The file image lives only until this returns, so the picture must own its pixels: the tests read
// them afterwards.
PnmStatus DecodePnmText(const Bytes& bytes, ReaderPicture& out, PixelProgress* progress = nullptr)
{
    const ExactFile f(bytes);
    return DecodePnm(f.data.get(), f.size, out, progress);
}

TEST(PnmDecode, AsciiBitmapSetsBlackBits)
{
    ReaderPicture p;
    // In a PBM a 1 is black and a 0 is white, the reverse of a grey sample.
    ASSERT_EQ(DecodePnmText(TextBytes("P1\n3 2\n1 0 1\n0 1 0\n"), p), PnmStatus::Ok);
    EXPECT_EQ(p.formatName, "PBM - P1(ascii bitmap)");
    EXPECT_EQ(p.bits, 1);
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    EXPECT_EQ(PixelAt(p, 0, 0), black);
    EXPECT_EQ(PixelAt(p, 1, 0), white);
    EXPECT_EQ(PixelAt(p, 2, 0), black);
    EXPECT_EQ(PixelAt(p, 0, 1), white);
    EXPECT_EQ(PixelAt(p, 1, 1), black);
    EXPECT_EQ(PixelAt(p, 2, 1), white);
}

// The file is a std::string because raw samples may hold zero bytes; those cases pass their length
// explicitly.
struct PnmPixelCase {
    const char* name;
    std::string file;
    Rgb first;
    const char* formatName;
};

class PnmPixels : public ::testing::TestWithParam<PnmPixelCase> {};

TEST_P(PnmPixels, FirstPixel)
{
    const PnmPixelCase& c = GetParam();
    ReaderPicture p;
    ASSERT_EQ(DecodePnmText(Bytes(c.file.begin(), c.file.end()), p), PnmStatus::Ok);
    EXPECT_EQ(PixelAt(p, 0, 0), c.first) << int(PixelAt(p, 0, 0).r);
    EXPECT_EQ(p.formatName, c.formatName);
}

// Samples are scaled from the file's maximum to 255 and held at that maximum first: with 15, the
// samples 70000 0 16 count as 15 0 15 and give 255, 0, 255. A maximum of 65535 means two bytes per
// sample, high byte first, so 0x80 0x00 gives 128. In the 332 form one byte holds a whole colour,
// with red in the top three bits and blue in the lowest two. The names become test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PnmPixels,
    ::testing::Values(
        PnmPixelCase{"CommentBetweenWidthAndHeight", "P2 1 # a comment 9 9\n1 15 15", Rgb{255, 255, 255},
                     "PGM - P2(ascii greymap)"},
        PnmPixelCase{"GreyMax15", "P2 1 1 15 15", Rgb{255, 255, 255}, "PGM - P2(ascii greymap)"},
        PnmPixelCase{"GreySampleAboveMaxClamped", "P2 1 1 15 99", Rgb{255, 255, 255}, "PGM - P2(ascii greymap)"},
        PnmPixelCase{"RedMax15", "P3 1 1 15 15 0 0", Rgb{255, 0, 0}, "PPM - P3(ascii pixmap)"},
        PnmPixelCase{"TextSampleAboveMaxClamped", "P3 1 1 15 70000 0 16", Rgb{255, 0, 255},
                     "PPM - P3(ascii pixmap)"},
        PnmPixelCase{"RawWideWhite", std::string("P5 1 1 65535\n\xFF\xFF", 15), Rgb{255, 255, 255},
                     "PGM - P5(raw greymap)"},
        PnmPixelCase{"RawWideGrey128", std::string("P5 1 1 65535\n\x80\x00", 15), Rgb{128, 128, 128},
                     "PGM - P5(raw greymap)"},
        PnmPixelCase{"RawWideColour", std::string("P6 1 1 65535\n\xFF\xFF\x00\x00\x80\x00", 19), Rgb{255, 0, 128},
                     "PPM - P6(raw pixmap)"},
        PnmPixelCase{"ThreeThreeTwoRed", std::string("P7 332 1 1 255\n\xE0", 16), Rgb{255, 0, 0},
                     "PGM - P7(raw greymap)"},
        PnmPixelCase{"ThreeThreeTwoBlue", std::string("P7 332 1 1 255\n\x03", 16), Rgb{0, 0, 255},
                     "PGM - P7(raw greymap)"},
        PnmPixelCase{"RawBitmap", std::string("P4 9 1\n\x80\x80", 9), Rgb{0, 0, 0}, "PBM - P4(raw bitmap)"}),
    [](const ::testing::TestParamInfo<PnmPixelCase>& info) { return std::string(info.param.name); });

TEST(PnmDecode, ShortDataLeavesTheRestBlack)
{
    ReaderPicture p;
    ASSERT_EQ(DecodePnmText(Bytes{'P', '6', ' ', '2', ' ', '2', ' ', '2', '5', '5', '\n', 9, 8, 7}, p), PnmStatus::Ok);
    EXPECT_EQ(PixelAt(p, 0, 0), (Rgb{9, 8, 7}));
    EXPECT_EQ(PixelAt(p, 1, 1), (Rgb{0, 0, 0}));
    // The two samples fill the first row; the second row has none and stays black.
    ASSERT_EQ(DecodePnmText(TextBytes("P2 2 2 255 7 8"), p), PnmStatus::Ok);
    EXPECT_EQ(PixelAt(p, 1, 0), (Rgb{8, 8, 8}));
    EXPECT_EQ(PixelAt(p, 0, 1), (Rgb{0, 0, 0}));
}

TEST(PnmDecode, RefusesWhatItCannotShow)
{
    ReaderPicture p;
    EXPECT_EQ(DecodePnmText(TextBytes("P2 1 1 0 0"), p), PnmStatus::Refused);      // M = 0
    EXPECT_EQ(DecodePnmText(TextBytes("P6 1 1 0\n\1\1\1"), p), PnmStatus::Refused);
    EXPECT_EQ(DecodePnmText(TextBytes("P5 0 5 255\n"), p), PnmStatus::Refused);
    EXPECT_EQ(DecodePnmText(TextBytes("P5 1 1 65536\n"), p), PnmStatus::Refused);
    // An unknown magic is NotPnm, whereas a known one with unusable fields, as above, is Refused.
    EXPECT_EQ(DecodePnmText(TextBytes("P8 1 1 255\n"), p), PnmStatus::NotPnm);
    EXPECT_EQ(DecodePnmText(TextBytes("Q5 1 1 255\n"), p), PnmStatus::NotPnm);
    // Huge pictures without a byte of their rows.
    EXPECT_EQ(DecodePnmText(TextBytes("P5 99999 99999 255\n"), p), PnmStatus::Refused);
    // Three bytes for each of (2^32 - 1)^2 pixels exceed even 64 bits, so a size multiplied out
    // without a check would wrap.
    EXPECT_EQ(DecodePnmText(TextBytes("P6 4294967295 4294967295 255\n"), p), PnmStatus::Refused);
    EXPECT_TRUE(p.pixels.empty());
}

TEST(PnmNumbers, HeaderAndSampleReadersEndDifferently)
{
    // The # stands directly behind 12, so it must end the number as well as open a comment.
    const Bytes text = TextBytes("# c\n 12#x\n7 34");
    PnmText t{text.data(), text.size(), 0};
    EXPECT_EQ(ReadPnmNumber(t), 12u);
    EXPECT_EQ(ReadPnmNumber(t), 7u);
    // The text ends right after the digits.
    PnmText rest = t;
    // A header number needs a character behind its digits, so 34 at the very end reads as 0. The
    // sample reader accepts it and gives 0 only once nothing is left. The position was copied
    // first because reading moves it.
    EXPECT_EQ(ReadPnmNumber(t), 0u);
    PnmReader reader(rest);
    EXPECT_EQ(reader.ReadNumber(), 34u);
    EXPECT_EQ(reader.ReadNumber(), 0u);
}

// Counts the rows and stops after a few.
class PnmStopAfter : public PixelProgress {
public:
    explicit PnmStopAfter(int rows) : m_rows(rows) {}
    void Step(int total, int done) override
    {
        m_total = total;
        m_done = done;
    }
    // Rows count from 0, so a limit of 10 stops after the step with done = 9. Before any step
    // m_done is -1, which lets a decode with a positive limit start.
    bool Continue() override { return m_done + 1 < m_rows; }
    int m_rows, m_total = 0, m_done = -1;
};

TEST(PnmDecode, ProgressPerRowAndCancel)
{
    Bytes tall = TextBytes("P5 2 500 255\n");
    tall.resize(tall.size() + 1000, 7);
    ReaderPicture p;
    PnmStopAfter all(100000);
    ASSERT_EQ(DecodePnmText(tall, p, &all), PnmStatus::Ok);
    EXPECT_EQ(all.m_total, 500);
    EXPECT_EQ(all.m_done, 499);
    // The picture still holds the result of the full decode, so the empty pixels below show that
    // cancelling clears it.
    PnmStopAfter some(10);
    EXPECT_EQ(DecodePnmText(tall, p, &some), PnmStatus::Cancelled);
    EXPECT_EQ(some.m_done, 9);
    EXPECT_TRUE(p.pixels.empty());
}

}  // namespace
