/*
 * Builds small 8-bit bitmaps in memory, encodes them to GIF and checks the result two ways. Round
 * trips turn the file back into a string of red, green, blue bytes, through the project's decoder
 * and two external programs, and compare it with the same string taken from the source bitmap. The
 * other tests look at the encoder's own behaviour: bytes at offsets computed from the header and
 * table sizes, the exact code stream, the progress values and the result when a write fails.
 */
#include "GifEncode.h"
#include "GifDecode.h"
#include "GifTestFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace picture;

namespace {

// An 8-bit bottom-up bitmap; value(x, y) with y from the top.
struct Bitmap8 {
    DibHeader header{};
    std::vector<uint32_t> colors;
    std::vector<uint8_t> pixels;
    template <class F>
    Bitmap8(int width, int height, std::vector<uint32_t> table, F value) : colors(std::move(table))
    {
        // The positive height marks the rows as stored bottom-up, which the row arithmetic here
        // relies on.
        header.size = 40, header.width = width, header.height = height, header.planes = 1, header.bitCount = 8;
        header.clrUsed = static_cast<uint32_t>(colors.size());
        const size_t stride = static_cast<size_t>(DibRowStride(width, 8));
        pixels.assign(stride * height, 0);
        // Values are asked for from the top row down, left to right, so a generator that draws
        // random numbers gives the same picture for the same seed.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[(height - 1 - y) * stride + x] = static_cast<uint8_t>(value(x, y));
    }
    // The view points into this object, so the bitmap must outlive it.
    GifBitmap view() const { return GifBitmap{&header, colors.data(), colors.size(), pixels.data()}; }
    // The red, green, blue bytes from the top.
    std::string rgb() const
    {
        std::string s;
        const size_t stride = static_cast<size_t>(DibRowStride(header.width, 8));
        for (int y = 0; y < header.height; ++y)
            for (int x = 0; x < header.width; ++x) {
                // The pixel value indexes the table unchecked, so value(x, y) must stay below the
                // number of colours.
                const uint32_t c = colors[pixels[(header.height - 1 - y) * stride + x]];
                s += {static_cast<char>(c >> 16), static_cast<char>(c >> 8 & 255), static_cast<char>(c & 255)};
            }
        return s;
    }
};

// A failed encode is recorded without stopping the test, and whatever was written up to then is
// returned.
std::string Encode(const Bitmap8& b, bool compress, bool interlace, const GifProgress& progress = {})
{
    std::string file;
    GifEncoder encoder;
    const bool ok = encoder.Encode(
        [&](const uint8_t* data, size_t size) {
            // The encoder delivers the file in many pieces, so each one is appended.
            file.append(reinterpret_cast<const char*>(data), size);
            return true;
        },
        b.view(), compress, interlace, progress);
    EXPECT_TRUE(ok);
    return file;
}

// Red counts up and blue counts down, so no two entries are equal whatever green is: entry 3 is
// 0x03, random, 0xFC. Equal entries could be merged, and the table would then be shorter than 256.
std::vector<uint32_t> RandomTable(std::mt19937& random)
{
    std::vector<uint32_t> t;
    for (int i = 0; i < 256; ++i)
        t.push_back(static_cast<uint32_t>(i) << 16 | static_cast<uint32_t>(random() & 0xFF00) | (255 - i));
    return t;
}

// The sizes of the image's data sub-blocks, from the offset of the code-size byte.
std::vector<int> SubBlockSizes(const std::string& file, size_t codeSizeAt)
{
    std::vector<int> sizes;
    // The cast matters where char is signed: a length of 254 would read as -2 and move the
    // position backwards. A zero length ends the walk.
    for (size_t p = codeSizeAt + 1; p < file.size() && file[p]; p += 1 + static_cast<uint8_t>(file[p]))
        sizes.push_back(static_cast<uint8_t>(file[p]));
    return sizes;
}

// What the own reader shows of the file, as red, green, blue from the top.
std::string OwnPixels(const std::string& file)
{
    GifDecoded out;
    std::vector<uint8_t> bytes(file.begin(), file.end());
    // The text is 8 bytes long, not a multiple of three, so it can't equal a real pixel string and
    // the comparison fails visibly.
    if (DecodeGif(bytes.data(), bytes.size(), out) || out.images.size() != 1)
        return "not read";
    const GifImage& im = out.images[0];
    const size_t stride = static_cast<size_t>(DibRowStride(im.header.width, im.header.bitCount));
    std::string s;
    for (int y = 0; y < im.header.height; ++y)
        for (int x = 0; x < im.header.width; ++x) {
            const uint8_t* row = im.pixels.get() + (im.header.height - 1 - y) * stride;
            const int bits = im.header.bitCount;
            // Pixels narrower than a byte are packed from the high bits down. At 4 bits, x = 2 is
            // the high half of byte 1 and x = 3 the low half; at 1 bit, x = 10 is bit 5 of byte 1.
            const int v = bits == 8 ? row[x] : bits == 4 ? (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                         : row[x / 8] >> (7 - x % 8) & 1;
            const uint32_t c = im.colors[v];
            s += {static_cast<char>(c >> 16), static_cast<char>(c >> 8 & 255), static_cast<char>(c & 255)};
        }
    return s;
}

// What the peers read: gif2rgb of giflib-tools and python3-pil, as red, green, blue. The
// peers run on the build machine; the Windows build of these tests has the own reader only.
std::string PeerPixels(const std::string& file, bool pil)
{
#ifdef _WIN32
    (void)pil;
    return OwnPixels(file);
#else
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/gifencodeXXXXXX";
    if (!mkdtemp(dir))
        return "no folder";
    const std::string in = std::string(dir) + "/in.gif", out = std::string(dir) + "/out.rgb";
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    const std::string command =
        pil ? "/usr/bin/python3 -c \"import sys; from PIL import Image; "
              "open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())\" " +
                  in + " " + out
            : "gif2rgb -1 -o " + out + " " + in;
    // A program that isn't installed also gives a nonzero status, so the comparison fails instead
    // of being skipped.
    const int status = std::system((command + " 2>/dev/null").c_str());
    std::string rgb = status == 0 ? giftest::ReadFile(out) : "peer failed";
    std::remove(in.c_str());
    std::remove(out.c_str());
    // rmdir removes only an empty folder, so both files have to go first.
    rmdir(dir);
    return rgb;
#endif
}

// The noisy picture fills the string table, so the stream holds clear codes at 4096.
TEST(GifEncode, PeersReadBackTheSamePixels)
{
    std::mt19937 random(141);
    const Bitmap8 noisy(97, 83, RandomTable(random), [&](int, int) { return random() & 255; });
    // Entries 0 and 3 are the same red. The comparisons are by colour, so it makes no difference
    // which index the file uses for it.
    const Bitmap8 few(30, 20, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000}, [](int x, int y) { return (x / 3 + y) % 4; });
    for (const Bitmap8* b : {&noisy, &few})
        for (bool compress : {true, false})
            for (bool interlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << b->header.width << " compress " << compress << " interlace " << interlace);
                const std::string file = Encode(*b, compress, interlace);
                EXPECT_EQ(PeerPixels(file, false), b->rgb());
                EXPECT_EQ(PeerPixels(file, true), b->rgb());
                EXPECT_EQ(OwnPixels(file), b->rgb());
            }
}

TEST(GifEncode, ThreeDistinctColoursMakeAFourEntryTable)
{
    std::vector<uint32_t> table(256, 0x123456);
    // The colours are expected in order of first appearance in the table, not in the picture: red
    // at 0, 0x123456 at 1, green at 7. Entry 9 repeats red and adds nothing, and black fills the
    // table up to four.
    table[0] = 0xFF0000, table[7] = 0x00FF00, table[9] = 0xFF0000;
    const Bitmap8 b(5, 2, table, [](int x, int) { return x == 0 ? 0 : x == 1 ? 7 : x == 2 ? 9 : 3; });
    const std::string file = Encode(b, true, false);
    EXPECT_EQ(file.substr(0, 6), "GIF87a");
    // 0x80 announces a global table, 0x70 is the colour resolution, and the low bits hold 1,
    // meaning 2^(1+1) = 4 entries.
    EXPECT_EQ(static_cast<uint8_t>(file[10]), 0xF1);
    const std::string expected("\xFF\x00\x00\x12\x34\x56\x00\xFF\x00\x00\x00\x00", 12);
    EXPECT_EQ(file.substr(13, 12), expected);
    // The 6-byte signature, 7-byte screen descriptor and 12 table bytes put the image descriptor
    // at 25. It is 10 bytes long, so its flags are at 34 and the code size at 35.
    EXPECT_EQ(file[25], ',');
    EXPECT_EQ(file[34], 0);     // not interlaced, no local table
    EXPECT_EQ(file[35], 2);     // code size
    EXPECT_EQ(file.substr(file.size() - 2), std::string("\0;", 2));
    EXPECT_EQ(PeerPixels(file, false), b.rgb());
}

TEST(GifEncode, SubBlocksHold254CompressedOr255LiteralBytes)
{
    std::mt19937 random(7);
    const Bitmap8 b(64, 64, RandomTable(random), [&](int, int) { return random() & 255; });
    for (bool compress : {true, false}) {
        const std::string file = Encode(b, compress, false);
        // The code size follows 13 header bytes, 256 entries of 3 bytes and the 10-byte image
        // descriptor.
        const std::vector<int> sizes = SubBlockSizes(file, 13 + 768 + 10);
        ASSERT_GT(sizes.size(), 2u);
        // The last block holds the remainder, so it is only checked against the limit.
        for (size_t i = 0; i + 1 < sizes.size(); ++i)
            ASSERT_EQ(sizes[i], compress ? 254 : 255) << i;
        EXPECT_LE(sizes.back(), compress ? 254 : 255);
    }
}

TEST(GifEncode, LiteralFormOfTwoColoursClearsEveryTwoPixels)
{
    const Bitmap8 b(5, 1, {0x000000, 0xFFFFFF}, [](int x, int) { return x & 1; });
    const std::string file = Encode(b, false, false);
    EXPECT_EQ(static_cast<uint8_t>(file[10]), 0x80);
    EXPECT_EQ(file.substr(13, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));
    // One bit would do for two colours, but GIF's smallest code size is 2.
    EXPECT_EQ(file[29], 2);
    const std::string data = file.substr(31, static_cast<uint8_t>(file[30]));
    // With code size 2, clear is 4, end is 5 and the first free code is 6. Two pixels use up 6 and
    // 7, and a clear must follow before codes grow to 4 bits.
    EXPECT_EQ(data, giftest::PackCodes({4, 0, 1, 4, 0, 1, 4, 0, 5}, 3));
}

TEST(GifEncode, InterlacedRowsGoOutInPassOrder)
{
    // All 16 colours are equal, yet the literal form is expected to keep the whole 48-byte table,
    // so each pixel's code is its row number.
    const Bitmap8 b(1, 10, std::vector<uint32_t>(16, 0), [](int, int y) { return y; });
    const std::string file = Encode(b, false, true);
    EXPECT_EQ(file[13 + 48 + 9], 0x40);
    const std::string data = file.substr(13 + 48 + 12, static_cast<uint8_t>(file[13 + 48 + 11]));
    // The passes take rows 0 and 8, then 4, then 2 and 6, then the odd ones.
    const std::vector<int> rows = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<int> codes = {16};
    // Counting starts after clear 16 and end 17, so a clear would come after 14 pixels; these ten
    // rows don't reach it.
    int counter = 18;
    for (int r : rows) {
        codes.push_back(r);
        if (counter == 31)
            codes.push_back(16), counter = 18;
        else
            ++counter;
    }
    codes.push_back(17);
    EXPECT_EQ(data, giftest::PackCodes(codes, 5));
    // The second row sent is picture row 8, which is row 1 in bottom-up memory at 4 bytes a row.
    // An index equal to the height gives null.
    EXPECT_EQ(GetGifRowPointer(b.view(), true, 1), b.pixels.data() + (10 - 1 - 8) * 4);
    EXPECT_EQ(GetGifRowPointer(b.view(), false, 10), nullptr);
}

TEST(GifEncode, ProgressAtEveryFourthPercent)
{
    struct Case {
        int height;
        std::vector<int> first;
        size_t calls;
    };
    // With 50 rows each adds 2 percent, so every second row reports: 25 calls. With 300 rows a
    // percentage lasts three rows and is reported for each: 0 twice, 4 to 96 three times each, and
    // 100 once, 75 in all.
    const Case cases[] = {{50, {4, 8, 12}, 25}, {300, {0, 0, 4}, 3 + 24 * 3}};
    for (const Case& c : cases) {
        const Bitmap8 b(3, c.height, {0, 0xFFFFFF}, [](int x, int y) { return (x + y) & 1; });
        std::vector<int> shown;
        Encode(b, true, false, [&](int percent) { shown.push_back(percent); });
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), c.first) << c.height;
        EXPECT_EQ(shown.back(), 100);
        EXPECT_EQ(shown.size(), c.calls) << c.height;
    }
}

TEST(GifEncode, AFailedWriteIsReported)
{
    std::mt19937 random(3);
    const Bitmap8 b(60, 50, RandomTable(random), [&](int, int) { return random() & 255; });
    size_t writes = 0;
    GifEncoder counting;
    // The sink accepts everything and only counts, which gives the number of writes to fail one by
    // one below.
    ASSERT_TRUE(counting.Encode([&](const uint8_t*, size_t) { return ++writes > 0; }, b.view(), true, false));
    ASSERT_GT(writes, 10u);
    // Whichever write fails, the whole encode says so.
    for (size_t failing = 0; failing < writes; ++failing) {
        size_t calls = 0;
        GifEncoder encoder;
        // Only one write is refused and later ones would succeed, so the encoder must not lose the
        // failure on the way to its result.
        EXPECT_FALSE(encoder.Encode([&](const uint8_t*, size_t) { return calls++ != failing; }, b.view(), true, false))
            << failing;
    }
}

}  // namespace
