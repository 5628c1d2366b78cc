// The camera wrappers: which CAM block becomes the JPEG, the JPEG written around a type-3
// block (decoded by djpeg like the file its parts came from), the two J6I layouts and the
// white edge columns.
#include "CameraJpeg.h"
#include "MoreReadersTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace picture;
using namespace readertest;
using namespace moretest;

namespace {

CamStatus CamJpegOf(const Bytes& file, Bytes& jpeg)
{
    // The copy has exactly the file's size, so a sanitizer can see a read past the end. The result
    // is written to the caller's vector, and the copy may go when this returns.
    const ExactFile f(file);
    return CamToJpeg(f.data.get(), f.size, jpeg);
}

TEST(CameraJpegCam, TheFirstTypeFourBlockWinsOverTypeThree)
{
    const Bytes type3 = MoreFixture("cam-type3.bin"), jpeg = MoreFixture("cam.jpg");
    if (type3.empty() || jpeg.empty())
        GTEST_SKIP() << "cjpeg missing";
    // A second type-4 block with different bytes, so that taking the last one instead of the first
    // would show.
    const Bytes other = {0xFF, 0xD8, 0xFF, 0xD9};
    Bytes out;
    // The type-3 block stands before both type-4 blocks, so the choice has to go by type first and
    // by position second.
    ASSERT_EQ(CamJpegOf(CamFile({{1, Bytes(5, 7)}, {3, type3}, {4, jpeg}, {4, other}}), out), CamStatus::Ok);
    EXPECT_EQ(out, jpeg);
    // Behind the prefix only with its mark.
    ASSERT_EQ(CamJpegOf(CamFile({{4, jpeg}}, "CAMfQVTm"), out), CamStatus::Ok);
    EXPECT_EQ(out, jpeg);
    EXPECT_EQ(CamJpegOf(CamFile({{4, jpeg}}, "CAMfQVTx"), out), CamStatus::NoSignature);
    // The vector still held the JPEG of the call before, so this also shows that a refusal empties
    // it.
    EXPECT_TRUE(out.empty());
}

TEST(CameraJpegCam, RefusesWhatIsMissingOrRunsPastTheEnd)
{
    Bytes out;
    // Blocks of other types are no error in themselves; they only leave nothing to show, which has
    // a status of its own.
    EXPECT_EQ(CamJpegOf(CamFile({{1, Bytes(3, 0)}, {2, Bytes(4, 0)}}), out), CamStatus::NoPicture);
    Bytes head3(200, 0);
    // The head has to start with 3; with a 2 there the block is refused although it is long
    // enough.
    PutBe16(head3, 0, 2);
    EXPECT_EQ(CamJpegOf(CamFile({{3, head3}}), out), CamStatus::Broken);
    // A type-3 head whose scans are longer than the file.
    PutBe16(head3, 0, 3);
    // Of the block's 200 bytes, 8 are the head and 128 the two tables, which leaves 64 for the
    // scans, fewer than this length asks for.
    PutBe16(head3, 2, 100);
    EXPECT_EQ(CamJpegOf(CamFile({{3, head3}}), out), CamStatus::Broken);
    // A block size past the end, and a directory longer than the file.
    Bytes file = CamFile({{4, Bytes(10, 1)}});
    // The directory starts at 6 and an entry's size follows its two-byte type. The largest 32-bit
    // value also catches an end computed in 32 bits, where offset plus size would wrap round and
    // look small.
    PutBe32(file, 6 + 2, 0xFFFFFFFF);
    EXPECT_EQ(CamJpegOf(file, out), CamStatus::Broken);
    file = CamFile({{4, Bytes(10, 1)}});
    PutBe16(file, 4, 0xFFFF);
    EXPECT_EQ(CamJpegOf(file, out), CamStatus::Broken);
    EXPECT_TRUE(out.empty());
}

TEST(CameraJpegCam, TypeThreeBecomesTheJpegItsPartsCameFrom)
{
    const Bytes type3 = MoreFixture("cam-type3.bin");
    if (type3.empty())
        GTEST_SKIP() << "cjpeg missing";
    Bytes out;
    ASSERT_EQ(CamJpegOf(CamFile({{3, type3}}), out), CamStatus::Ok);
    // What remains after the 8-byte head and two tables of 64 bytes. In the JPEG each table grows
    // to 69 bytes with its marker, length and number, hence the 2 * 69 in the sum below.
    const size_t scans = type3.size() - 8 - 128;
    // Start, JFIF head, two tables, frame, four Huffman tables, three scan heads, end.
    EXPECT_EQ(out.size(), 2 + 18 + 2 * 69 + 19 + 432 + 3 * 10 + scans + 2);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
#ifdef _WIN32
    GTEST_SKIP() << "djpeg runs in the native build";
#else
    const std::string jpegPath = testing::TempDir() + "/cam-type3-out.jpg", ppmPath = jpegPath + ".ppm";
    std::ofstream(jpegPath, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), long(out.size()));
    // The quotes keep a temporary folder with spaces in its name as one argument each.
    const std::string command = "djpeg -ppm '" + jpegPath + "' > '" + ppmPath + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Compares decoded pixels and not the files, since the same picture can be written with
    // different headers around its scans.
    EXPECT_EQ(ReadWholeFile(ppmPath), MoreFixture("cam.jpg.ppm"));
    std::remove(jpegPath.c_str());
    std::remove(ppmPath.c_str());
#endif
}

// An offset of 0 stands for no JPEG found, which cannot be mistaken for a place because the
// wrapper's own header comes first.
struct J6iCase {
    const char* name;
    Bytes file;
    size_t offset;
};

TEST(CameraJpegJ6i, FindsTheJpegInEitherLayout)
{
    const Bytes jpeg = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
    Bytes zeroOffset = J6iFile(jpeg);
    PutBe32(zeroOffset, 56, 0);
    Bytes pastEnd = J6iFile(jpeg);
    // An offset equal to the file size points just behind the last byte, the smallest value that
    // has to be refused as too large.
    PutBe32(pastEnd, 56, uint32_t(pastEnd.size()));
    Bytes shiftedAfterZero = J6iFile(jpeg, "DSCIM", "VIDEO1", true, 128);
    // The header proper sits 128 bytes further on, while the first two bytes are overwritten. The
    // JPEG must still be found at 1024, so a failed first layout must not end the search.
    shiftedAfterZero[0] = 0x80, shiftedAfterZero[1] = 0x3E;
    const Bytes whole = J6iFile(jpeg);
    const J6iCase cases[] = {
        {"upper case", J6iFile(jpeg), 1024},
        {"lower case", J6iFile(jpeg, "dscim", "video1"), 1024},
        {"little-endian", J6iFile(jpeg, "DSCIM", "VIDEO1", false), 1024},
        {"128 further on", J6iFile(jpeg, "DSCIM", "VIDEO1", false, 128), 1024},
        {"first layout broken", shiftedAfterZero, 1024},
        {"wrong text", J6iFile(jpeg, "DSCIN"), 0},
        {"longer text", J6iFile(jpeg, "DSCIMX"), 0},
        {"offset 0", zeroOffset, 0},
        {"offset at the end", pastEnd, 0},
        {"67 bytes", Bytes(whole.begin(), whole.begin() + 67), 0},
    };
    for (const J6iCase& c : cases) {
        const ExactFile f(c.file);
        EXPECT_EQ(FindJ6iJpeg(f.data.get(), f.size), c.offset) << c.name;
    }
}

TEST(CameraJpegJ6i, EdgeColumnsTurnWhiteInsideEachRow)
{
    const int width = 768, height = 3;
    const uint64_t stride = DibRowStride(width, 24);
    std::vector<uint8_t> pixels(stride * height, 7);
    // The result is the length of one row, 768 * 3 = 2304 bytes, and not that of the whole
    // picture.
    EXPECT_EQ(ClearJ6iEdgeColumns(width, height, 24, pixels.data()), stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four columns on each side turn white: 0 to 3 and 764 to 767.
            const bool edge = x < 4 || x >= 764;
            EXPECT_EQ(pixels[y * stride + x * 3 + 1], edge ? 255 : 7) << x;
        }
    // Narrow rows: only the row's own pixels, never the padding or the next row.
    for (const int narrow : {1, 2, 3, 5}) {
        // With fewer than 8 columns the two edges overlap and cover the row. A width of 5 has 15
        // pixel bytes in a row of 16, and the last one must stay 7; a width of 1 has 3 in a row of
        // 4.
        const uint64_t s = DibRowStride(narrow, 24);
        const ExactFile f(Bytes(s * 2, 7));
        ClearJ6iEdgeColumns(narrow, 2, 24, f.data.get());
        for (uint64_t i = 0; i < s * 2; ++i)
            EXPECT_EQ(f.data[i], i % s < uint64_t(narrow) * 3 ? 255 : 7) << narrow << " at " << i;
    }
    // With 8 bits a pixel the first byte, inside the left edge, must keep its value.
    std::vector<uint8_t> grey(DibRowStride(16, 8), 7);
    ClearJ6iEdgeColumns(16, 1, 8, grey.data());
    EXPECT_EQ(grey[0], 7);
}

}  // namespace
