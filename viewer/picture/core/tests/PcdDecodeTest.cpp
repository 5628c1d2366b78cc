// Photo CD packs of imagemagick at every size, the pack's marks and rotation, the colour
// formulas, the doubling, and detail streams of a small encoder here.
#include "MoreReadersTestSupport.h"
#include "PcdDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace picture;
using namespace readertest;
using namespace moretest;

namespace {

// The result is handed out whatever the status, so a test can look at it after a refusal too.
PcdStatus DecodePcdBytes(const Bytes& bytes, int imageSize, ReaderPicture& out, PcdResult* result = nullptr)
{
    const ExactFile f(bytes);
    PcdResult r;
    const PcdStatus status = DecodePcd(f.data.get(), f.size, imageSize, out, r);
    if (result)
        *result = r;
    return status;
}

// The grey source's pack: each pixel grey, level 0 black, levels rising with the source's,
// and each smaller stored picture the Base picture shrunk (the writer's luminance scale is its
// own, so levels are compared with the Base picture's, not with the source's).
TEST(PcdDecodeSizes, EveryImageSizeOfTheBasePackShowsItsSource)
{
    const Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        GTEST_SKIP() << "imagemagick missing";
    const SourcePixels source = ReadSourcePixels(MoreFixturePath("base.pcd.rgb"));
    ReaderPicture base;
    ASSERT_EQ(DecodePcdBytes(pack, 2, base), PcdStatus::Ok);
    EXPECT_TRUE(PixelAt(base, 0, 0) == (Rgb{0, 0, 0}));
    // The darkest levels the writer keeps black.
    for (int y = 0; y < 512; y += 9)
        for (int x = 24; x < 768; x += 7)
            if (source.At(x - 24, y).g >= 16 && source.At(x - 24, y).g + 2 < source.At(x, y).g) {
                // Compares points 24 columns apart and asks just for the right order, not for
                // levels. Pairs are left out when the darker source level is below 16 or when the
                // two differ by 2 or less.
                ASSERT_LT(PixelAt(base, x - 24, y).g, PixelAt(base, x, y).g) << x << "," << y;
            }
    // The last two entries, 6 and -1, lie outside the sizes 0 to 5 and must fall back to the Base
    // size.
    const struct {
        int imageSize, width, height;
    } sizes[] = {{0, 192, 128}, {1, 384, 256}, {2, 768, 512}, {3, 1536, 1024}, {4, 3072, 2048}, {5, 6144, 4096},
                 {6, 768, 512}, {-1, 768, 512}};
    for (const auto& s : sizes) {
        ReaderPicture p;
        ASSERT_EQ(DecodePcdBytes(pack, s.imageSize, p), PcdStatus::Ok) << s.imageSize;
        EXPECT_EQ(p.width, s.width);
        EXPECT_EQ(p.height, s.height);
        EXPECT_EQ(p.bits, 24);
        EXPECT_EQ(p.formatName, "Photo CD");
        // One of the two is always 1. At 192 pixels wide a picture pixel covers step = 4 Base
        // pixels; at 3072 wide a Base pixel covers many = 4 picture pixels.
        const int step = 768 / std::min(s.width, 768), many = s.width / std::min(s.width, 768);
        for (int y = 0; y < 512 / step; y += 5)
            for (int x = 0; x < 768 / step; x += 3) {
                // For the smaller pictures the Base pixel is taken from the middle of the block:
                // with step 4, pixel 10 is compared with Base pixel 42. For the larger ones the
                // block's first pixel is used, where doubling leaves the original sample.
                const Rgb a = PixelAt(p, x * many, y * many), b = PixelAt(base, x * step + step / 2, y * step + step / 2);
                ASSERT_LE(std::abs(a.r - a.g) + std::abs(a.b - a.g), 2) << s.imageSize;
                ASSERT_LE(std::abs(a.g - b.g), 8) << s.imageSize << " at " << x << "," << y;
            }
    }
}

TEST(PcdDecodeSizes, LargerSizesWithoutDetailAreTheBaseDoubled)
{
    const Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        GTEST_SKIP() << "imagemagick missing";
    ReaderPicture base, doubled;
    ASSERT_EQ(DecodePcdBytes(pack, 2, base), PcdStatus::Ok);
    ASSERT_EQ(DecodePcdBytes(pack, 3, doubled), PcdStatus::Ok);
    for (int y = 0; y < 512; y += 37)
        for (int x = 0; x < 768; x += 41) {
            // Doubling keeps the original samples at even positions and fills in the odd ones, so
            // just the even ones can be compared. The allowance of 12 is for the three colours
            // together.
            const Rgb a = PixelAt(base, x, y), b = PixelAt(doubled, 2 * x, 2 * y);
            EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 12) << x << "," << y;
        }
}

TEST(PcdDecodeMarks, OverviewPacksAndMissingMarksAreRefusedAndRotationIsRead)
{
    const Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        GTEST_SKIP() << "imagemagick missing";
    ReaderPicture p;
    PcdResult result;
    Bytes overview = pack;
    std::memcpy(overview.data(), "PCD_OPA\0", 8);
    EXPECT_EQ(DecodePcdBytes(overview, 0, p), PcdStatus::Refused);
    EXPECT_TRUE(p.pixels.empty());
    // The mark of an overview pack includes its closing zero byte. With that byte changed the file
    // counts as an ordinary pack again, so all eight bytes must match.
    overview[7] = 'X';
    EXPECT_EQ(DecodePcdBytes(overview, 0, p), PcdStatus::Ok);
    Bytes unmarked = pack;
    unmarked[2048] = 'X';
    EXPECT_EQ(DecodePcdBytes(unmarked, 0, p), PcdStatus::Refused);
    // 6143 is one byte less than three sectors of 2048, and such a file is refused although its
    // mark at 2048 is present.
    EXPECT_EQ(DecodePcdBytes(Bytes(pack.begin(), pack.begin() + 6143), 0, p), PcdStatus::Refused);
    Bytes turned = pack;
    // The rotation is in the low two bits and the others must be ignored: 0xF5 is 1111 0101, which
    // gives 1.
    turned[3586] = 0xF5;
    ASSERT_EQ(DecodePcdBytes(turned, 0, p, &result), PcdStatus::Ok);
    EXPECT_EQ(result.rotation, 1);
}

TEST(PcdDecodeMarks, AShortPackLeavesTheRestBlack)
{
    const Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        GTEST_SKIP() << "imagemagick missing";
    // The Base picture's first 100 groups of two rows.
    const Bytes shortPack(pack.begin(), pack.begin() + 96 * 2048 + 100 * 768 * 3 + 5);
    ReaderPicture p;
    ASSERT_EQ(DecodePcdBytes(shortPack, 2, p), PcdStatus::Ok);
    // A group holds two rows of 768 luminance bytes and two half-width chrominance rows, 2304
    // bytes in all. One hundred groups fill rows 0 to 199, and the 5 bytes left over are too few
    // for another, so row 200 stays black.
    EXPECT_FALSE(PixelAt(p, 10, 199) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(PixelAt(p, 10, 200) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(PixelAt(p, 700, 511) == (Rgb{0, 0, 0}));
}

TEST(PcdDecodeColors, FormulaCases)
{
    // Chrominance 156 and 137 is neutral, so the first two cases give pure white and black. With
    // all three values at 0, blue and red fall below the range and are held at 0 while green rises
    // to 201.
    const struct {
        int y, c1, c2;
        uint8_t b, g, r;
    } cases[] = {{255, 156, 137, 255, 255, 255}, {0, 156, 137, 0, 0, 0}, {0, 0, 0, 0, 201, 0}};
    for (const auto& c : cases) {
        uint8_t bgr[3];
        PcdYccToBgr(c.y, c.c1, c.c2, bgr);
        EXPECT_EQ(bgr[0], c.b) << c.y << " " << c.c1 << " " << c.c2;
        EXPECT_EQ(bgr[1], c.g);
        EXPECT_EQ(bgr[2], c.r);
    }
    uint8_t bgr[3];
    // (22256 × 100 + 36338 × 156 − 5668728 + 8192) >> 14 = 136 → 145 in the tone table.
    PcdYccToBgr(100, 156, 137, bgr);
    // At the neutral value the chrominance term cancels exactly, since 36338 × 156 = 5668728. Just
    // the luminance part, 2225600, is left to be rounded and shifted.
    EXPECT_EQ(bgr[0], 145);
}

TEST(PcdDecodeUpsample, DoublesInPlace)
{
    // A 2 × 2 picture in a plane of stride 4 becomes 4 × 4.
    std::vector<uint8_t> plane = {10, 20, 0, 0, 30, 41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    UpsamplePlane2x(2, 2, 4, plane.data());
    // Samples between two others are their mean rounded up: (10 + 20 + 1) / 2 = 15 and (20 + 41 +
    // 1) / 2 = 31. The centre is taken from all four at once, (10 + 20 + 30 + 41 + 2) / 4 = 25; a
    // rounded mean of the rounded means 15 and 36 would give 26. The last column and row have no
    // neighbour and are repeated.
    const std::vector<uint8_t> expected = {10, 15, 20, 20, 20, 25, 31, 31, 30, 36, 41, 41, 30, 36, 41, 41};
    EXPECT_EQ(plane, expected);
}

// Planes of a 4Base stage (1536 × 1024, chroma half size) at stride 1536.
struct PcdPlanes {
    // Every sample starts at 100, so whatever differs afterwards was changed by the detail stream.
    std::vector<uint8_t> y = std::vector<uint8_t>(1536 * 1024 + 1, 100);
    std::vector<uint8_t> c1 = std::vector<uint8_t>(1536 * 1024 + 1, 100);
    std::vector<uint8_t> c2 = std::vector<uint8_t>(1536 * 1024 + 1, 100);
};

// Returns the decoder's own result: the tests expect 1 when the stream ends normally and 0 when an
// invalid table or plane stops it. The stage points into f, which must live until the call
// returns.
int DecodeStage(const Bytes& area, PcdPlanes& planes)
{
    const ExactFile f(area);
    PcdStage stage;
    stage.bytes = f.data.get();
    stage.size = f.size;
    stage.stride = 1536;
    stage.width = 1536;
    stage.height = 1024;
    return DecodePcdResiduals(stage, planes.y.data(), planes.c1.data(), planes.c2.data());
}

// "0" adds 10, "10" subtracts 5, "11" adds 127.
const std::vector<PcdTableEntry> kPcdTestTable = {{1, 0x0000, 10}, {2, 0x8000, -5}, {2, 0xC000, 127}};

TEST(PcdDecodeResiduals, RowsAddTheirDetailAndBadRowsAreDropped)
{
    // The codes are pairs of value and length, so {2, 2} is the bits 10 and {3, 2} the bits 11.
    std::vector<std::pair<uint32_t, int>> plus(1536, {0, 1}), mixed = {{0, 1}, {2, 2}, {3, 2}, {3, 2}};
    // Longer than the stage's row: cut at its end.
    std::vector<std::pair<uint32_t, int>> tooLong(1700, {0, 1});
    const Bytes area = PcdResidualArea({kPcdTestTable},
                                       {{0, 0, plus}, {0, 5, mixed}, {0, 7, tooLong}, {0, 2000, plus}, {2, 3, plus}},
                                       1024);
    PcdPlanes planes;
    // Set high on purpose: 200 + 127 = 327 lies above the byte range and must stop at 255 instead
    // of wrapping to 71.
    planes.y[5 * 1536 + 3] = 200;
    ASSERT_EQ(DecodeStage(area, planes), 1);
    EXPECT_EQ(planes.y[0], 110);
    EXPECT_EQ(planes.y[1535], 110);
    // The first sample of row 1. It shows that row 0 ended after its 1536 codes.
    EXPECT_EQ(planes.y[1536], 100);
    const uint8_t* row5 = &planes.y[5 * 1536];
    EXPECT_EQ(row5[0], 110);
    EXPECT_EQ(row5[1], 95);
    EXPECT_EQ(row5[2], 227);
    EXPECT_EQ(row5[3], 255);  // clamped
    // Row 5 has four codes. The samples after them keep their value when the next row header
    // arrives.
    EXPECT_EQ(row5[4], 100);
    EXPECT_EQ(planes.y[7 * 1536 + 1535], 110);
    // The 164 surplus codes of row 7 must not run on into row 8.
    EXPECT_EQ(planes.y[8 * 1536], 100);
    // Only one table: chrominance rows are skipped.
    EXPECT_EQ(planes.c1[1 * 1536], 100);
}

TEST(PcdDecodeResiduals, InvalidTablesAndPlanesEndTheStage)
{
    std::vector<PcdTableEntry> tooLong = kPcdTestTable;
    // Codes are 16 bits wide, so a length of 17 cannot be valid. The table is rejected before any
    // row is added, which leaves the planes as they were.
    tooLong[1].length = 17;
    PcdPlanes planes;
    EXPECT_EQ(DecodeStage(PcdResidualArea({tooLong}, {{0, 0, {{0, 1}}}}, 1024), planes), 0);
    EXPECT_EQ(planes.y[0], 100);
    // Plane 1 is invalid and ends the stage, unlike a row of plane 2 without a table of its own,
    // which is passed over.
    EXPECT_EQ(DecodeStage(PcdResidualArea({kPcdTestTable}, {{1, 0, {{0, 1}}}}, 1024), planes), 0);
    // A stream that ends without its end row ends normally.
    Bytes area = PcdResidualArea({kPcdTestTable}, {{0, 1, {{0, 1}}}}, 1024);
    area.resize(2048 + 100);
    EXPECT_EQ(DecodeStage(area, planes), 1);
}

TEST(PcdDecodeResiduals, APackWithDetailAddsItAndABrokenTableKeepsTheDoubledBase)
{
    const Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        GTEST_SKIP() << "imagemagick missing";
    ReaderPicture plain, detailed, broken;
    ASSERT_EQ(DecodePcdBytes(pack, 3, plain), PcdStatus::Ok);
    Bytes withDetail(pack.begin(), pack.begin() + 388 * 2048);
    withDetail.resize(388 * 2048, 0);
    // Copied before the detail area is appended, so both packs share the same 388 sectors and
    // differ just in the code lengths of their tables.
    Bytes badTable = withDetail;
    const Bytes area = PcdResidualArea({kPcdTestTable}, {{0, 4, std::vector<std::pair<uint32_t, int>>(1536, {0, 1})}}, 1024);
    withDetail.insert(withDetail.end(), area.begin(), area.end());
    std::vector<PcdTableEntry> tooLong = kPcdTestTable;
    tooLong[0].length = 17;
    const Bytes badArea = PcdResidualArea({tooLong}, {{0, 4, std::vector<std::pair<uint32_t, int>>(1536, {0, 1})}}, 1024);
    badTable.insert(badTable.end(), badArea.begin(), badArea.end());
    ASSERT_EQ(DecodePcdBytes(withDetail, 3, detailed), PcdStatus::Ok);
    ASSERT_EQ(DecodePcdBytes(badTable, 3, broken), PcdStatus::Ok);
    // A rejected table must not cost the picture: the result equals the doubled Base picture byte
    // for byte.
    EXPECT_EQ(broken.pixels, plain.pixels);
    for (int y = 0; y < 8; ++y) {
        const bool row4 = y == 4;
        // The detail adds 10 to row 4 alone. Rows 3 and 5 must stay equal, which shows that the
        // detail goes in after the doubling and is not spread to its neighbours.
        EXPECT_EQ(PixelAt(detailed, 100, y) == PixelAt(plain, 100, y), !row4) << y;
    }
}

}  // namespace
