/*
 * Checks the GIF decoder on files that are built in memory from the helpers of giftest and on
 * fixture files read from a directory. EdgeCases pairs a file with the check of its result; one
 * test runs those checks, and another reuses the files as raw material for random cuts and bit
 * flips. Other tests cover the budget for frames, the result code for a file that breaks off at a
 * given place, and the pixel writer on its own. Pixel reads a decoded picture by coordinates from
 * the top, so that the checks need not know depth or row order.
 */
#include "GifDecode.h"
#include "GifTestFiles.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <functional>
#include <random>

using namespace picture;
using namespace giftest;

namespace {

// The default cap of 64 MiB makes a huge screen fail at once instead of taking the memory.
int Decode(const std::string& file, GifDecoded& out, uint64_t cap = 64 << 20)
{
    // An exact copy, so that a read past the data is one past the allocation.
    std::vector<uint8_t> bytes(file.begin(), file.end());
    return DecodeGif(bytes.data(), bytes.size(), out, cap);
}

// The pixel of an 8-bit screen buffer at (x, y) from the top.
int Pixel(const GifImage& im, int x, int y)
{
    const size_t stride = static_cast<size_t>(DibRowStride(im.header.width, im.header.bitCount));
    // Rows are stored bottom-up: in a picture of height 3, row 0 from the top is the third one in
    // the buffer.
    const uint8_t* row = im.pixels.get() + (im.header.height - 1 - y) * stride;
    switch (im.header.bitCount) {
    case 8: return row[x];
    case 4: return x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4;
    default: return row[x / 8] >> (7 - x % 8) & 1;
    }
}

TEST(GifDecode, StillImageBecomesAScreenSizedPalettedImage)
{
    GifDecoded out;
    ASSERT_EQ(Decode(Still(), out), 0);
    ASSERT_EQ(out.images.size(), 1u);
    const GifImage& im = out.images[0];
    EXPECT_EQ(out.signature, "GIF89a");
    EXPECT_FALSE(out.animated);
    EXPECT_EQ(out.loopCount, 1);
    // Four colours need 2 bits, but the decoder gives such a picture 4-bit pixels.
    EXPECT_EQ(im.header.bitCount, 4);
    EXPECT_EQ(im.header.clrUsed, 4u);
    // Four pixels of 4 bits fill 2 bytes, padded to 4, for each of the 3 rows.
    EXPECT_EQ(im.header.sizeImage, 3u * 4);
    EXPECT_EQ(im.colors[3], 0x333333u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(im, x, y), (y * 4 + x) % 4);
}

// The edge cases: each a file and what its decode must give.
struct EdgeCase {
    const char* what;
    // A function rather than a finished string, so that a file is built when a test asks for it.
    std::function<std::string()> make;
    std::function<void(int result, const GifDecoded&)> check;
};

// Returns the files with their checks. A check receives the decode result and the pictures; it may
// stop early with ASSERT, which leaves that check only and lets the next case run.
std::vector<EdgeCase> EdgeCases()
{
    // Four grey entries. The lambdas capture the table by copy because they run after this
    // function has returned.
    const std::string table = Table(2, Grey);
    std::vector<EdgeCase> cases;
    cases.push_back({"100 bytes before the signature",
                     [] { return std::string(100, 'x') + Still(); },
                     [](int r, const GifDecoded& out) {
                         GifDecoded plain;
                         Decode(Still(), plain);
                         ASSERT_EQ(r, 0);
                         ASSERT_EQ(out.images.size(), 1u);
                         // The leading bytes must change nothing: the pixels equal those of the
                         // same file without them.
                         EXPECT_EQ(0, std::memcmp(out.images[0].pixels.get(), plain.images[0].pixels.get(),
                                                  plain.images[0].pixelBytes));
                     }});
    cases.push_back({"delays 0 and 7, then none",
                     [table] {
                         return Screen(4, 3, table) + GraphicControl(0) + ImageBlock(Plain()) + GraphicControl(7) +
                                ImageBlock(Plain()) + ImageBlock(Plain()) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         // The file counts in hundredths of a second and the result in
                         // milliseconds, so 7 becomes 70. A delay of 0 in a control block becomes
                         // 100, while an image without such a block gets 0.
                         EXPECT_EQ(out.delays, (std::vector<uint32_t>{100, 70, 0}));
                     }});
    cases.push_back({"lower-case netscape sets the loop count",
                     [table] { return Screen(4, 3, table) + Loops("netscape", 5) + ImageBlock(Plain()) + ";"; },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.loopCount, 5);
                     }});
    // One letter differs from the known name, so the 5 is ignored and the count stays at 1, as in
    // a file without such a block.
    cases.push_back({"another application block leaves the loop count",
                     [table] { return Screen(4, 3, table) + Loops("NETSCAPX", 5) + ImageBlock(Plain()) + ";"; },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.loopCount, 1);
                     }});
    cases.push_back({"a frame beyond the screen covers the screen",
                     [table] {
                         Image im = Plain();
                         // Two columns to the right, a frame of width 4 ends at 6 on a screen of
                         // 4. It is not clipped but moved to (0, 0) with the size of the screen.
                         im.left = 2;
                         return Screen(4, 3, table) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         ASSERT_EQ(out.images.size(), 1u);
                         const GifFrameInfo& i = out.images[0].info;
                         EXPECT_EQ(i.left + i.top, 0);
                         EXPECT_EQ(i.width, 4);
                         EXPECT_EQ(i.height, 3);
                         EXPECT_EQ(Pixel(out.images[0], 1, 2), 1);
                     }});
    cases.push_back({"interlaced rows of a frame of height 10",
                     [] {
                         Image im;
                         im.width = 1, im.height = 10, im.interlaced = true, im.codeSize = 4;
                         // The pixel value is the position in the data, so a row on the screen
                         // tells when it was decoded.
                         for (int r = 0; r < 10; ++r)
                             im.pixels.push_back(static_cast<uint8_t>(r));
                         return Screen(1, 10, Table(4, Grey)) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         ASSERT_EQ(out.images.size(), 1u);
                         // Interlaced data come in four passes: each eighth row from 0, each
                         // eighth from 4, each fourth from 2, then the odd rows. Height 10 gives 0
                         // 8, 4, 2 6 and 1 3 5 7 9.
                         const int rowOf[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
                         for (int decoded = 0; decoded < 10; ++decoded)
                             EXPECT_EQ(Pixel(out.images[0], 0, rowOf[decoded]), decoded) << decoded;
                         EXPECT_TRUE(out.interlaced);
                     }});
    for (int size : {1, 12})
        cases.push_back({size == 1 ? "code size 1 is skipped" : "code size 12 is skipped",
                         [table, size] {
                             Image bad = Plain();
                             bad.codeSize = size;
                             // The bytes mean nothing as codes. The decoder has to step over the
                             // data blocks by their lengths to find the good image behind them.
                             bad.data = SubBlocks(std::string(5, '\x11'));
                             Image good = Plain();
                             good.pixels.assign(12, 3);
                             return Screen(4, 3, table) + ImageBlock(bad) + ImageBlock(good) + ";";
                         },
                         [](int r, const GifDecoded& out) {
                             ASSERT_EQ(r, 0);
                             ASSERT_EQ(out.images.size(), 1u);
                             EXPECT_EQ(Pixel(out.images[0], 0, 0), 3);
                         }});
    cases.push_back({"no end code keeps what was decoded",
                     [table] {
                         Image im = Plain();
                         // Five pixels of twelve and no end code: row 0 is full and row 1 has its
                         // first pixel.
                         im.data = SubBlocks(LiteralCodes({1, 2, 3, 1, 2}, 2, false));
                         return Screen(4, 3, table, 2) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         ASSERT_EQ(out.images.size(), 1u);
                         EXPECT_EQ(Pixel(out.images[0], 4 % 4, 1), 2);
                         // The rest stays the background that the buffer was filled with.
                         EXPECT_EQ(Pixel(out.images[0], 3, 2), 2);
                     }});
    cases.push_back({"a code at or above the next free code",
                     [table] {
                         Image im = Plain(3, 1);
                         // clear, 1, then 6 (the next free code): 1 and "1 1", then 4095-style
                         // junk at the same width: 7 above the next free code.
                         im.data = SubBlocks(PackCodes({4, 1, 6, 5}, 3));
                         return Screen(3, 1, table) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         for (int x = 0; x < 3; ++x)
                             EXPECT_EQ(Pixel(out.images[0], x, 0), 1) << x;
                     }});
    cases.push_back({"a code far above the next free code",
                     [table] {
                         Image im = Plain(4, 1);
                         // With code size 2, 4 clears, 5 ends and 6 is the next free code. The 7
                         // is taken as if it were 6: the last string and its first pixel again,
                         // here 2 2. With the 2 before it, three pixels are set, and the loop
                         // below checks those three.
                         im.data = SubBlocks(PackCodes({4, 2, 7, 5}, 3));
                         return Screen(4, 1, table) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         for (int x = 0; x < 3; ++x)
                             EXPECT_EQ(Pixel(out.images[0], x, 0), 2) << x;
                     }});
    // No control block and no loop count is needed: the second image alone sets animated.
    cases.push_back({"two still images make an animation",
                     [table] { return Screen(4, 3, table) + ImageBlock(Plain()) + ImageBlock(Plain()) + ";"; },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.images.size(), 2u);
                         EXPECT_TRUE(out.animated);
                     }});
    cases.push_back({"cut inside the second image's descriptor",
                     [table] {
                         // A descriptor has 10 bytes with its separator, so 6 stop inside it. The
                         // first image stays and the result is still 0.
                         return Screen(4, 3, table) + ImageBlock(Plain()) + Descriptor(Plain()).substr(0, 6);
                     },
                     [](int r, const GifDecoded& out) {
                         EXPECT_EQ(r, 0);
                         EXPECT_EQ(out.images.size(), 1u);
                         EXPECT_FALSE(out.animated);
                     }});
    cases.push_back({"an empty first data block ends the file",
                     [table] {
                         Image im = Plain();
                         // A lone zero is the block that ends a chain, here with no data before
                         // it. The decoder stops there, and the third image, though well formed,
                         // is not read.
                         im.data = std::string(1, '\0');
                         return Screen(4, 3, table) + ImageBlock(Plain()) + ImageBlock(im) + ImageBlock(Plain()) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.images.size(), 1u);
                     }});
    cases.push_back({"a frame of width 0 is complete at once",
                     [table] {
                         // No pixel can be placed, yet the image counts and its data are passed
                         // over, so the next one is found.
                         Image im = Plain(0, 3);
                         im.data = SubBlocks(LiteralCodes({1, 2, 3}, 2));
                         return Screen(4, 3, table) + ImageBlock(im) + ImageBlock(Plain()) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.images.size(), 2u);
                     }});
    cases.push_back({"data after the end code are not taken for blocks",
                     [table] {
                         Image im = Plain();
                         // The added characters are the marks for end of file, image and
                         // extension. They lie within the data blocks of the first image and must
                         // be skipped with them.
                         im.data = SubBlocks(LiteralCodes(im.pixels, 2) + ";;,!");
                         return Screen(4, 3, table) + ImageBlock(im) + ImageBlock(Plain()) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         EXPECT_EQ(out.images.size(), 2u);
                     }});
    // At 8 bits a row takes 65536 bytes, and 65535 such rows come to almost 4 GiB, far over the
    // cap that Decode passes.
    cases.push_back({"a screen too large to allocate",
                     [] { return Screen(65535, 65535, Table(8, Grey)) + ImageBlock(Plain()) + ";"; },
                     [](int r, const GifDecoded& out) {
                         EXPECT_EQ(r, kGifNoMemory);
                         EXPECT_TRUE(out.images.empty());
                     }});
    cases.push_back({"a 16-colour local table after the global one widens the depth",
                     [] {
                         Image im = Plain();
                         // Only green is set, which tells the local entries from the grey global
                         // ones.
                         im.local = Table(4, [](int i) { return static_cast<uint32_t>(i * 0x100); });
                         im.codeSize = 4;
                         im.pixels.assign(12, 9);
                         // The background index 20 lies past the local table.
                         return Screen(4, 3, Table(5, Grey), 20) + ImageBlock(im) + ";";
                     },
                     [](int r, const GifDecoded& out) {
                         ASSERT_EQ(r, 0);
                         const GifImage& im = out.images[0];
                         EXPECT_EQ(im.header.bitCount, 8);
                         // The local table replaces the first 16 of the 32 global entries. The
                         // count stays 32, which needs 8-bit pixels, and entry 20 keeps its global
                         // grey.
                         EXPECT_EQ(im.header.clrUsed, 32u);
                         EXPECT_EQ(im.colors[9], 0x000900u);
                         EXPECT_EQ(im.colors[20], Grey(20));
                         EXPECT_EQ(Pixel(im, 2, 1), 9);
                     }});
    return cases;
}

TEST(GifDecode, EdgeCases)
{
    for (const EdgeCase& c : EdgeCases()) {
        // Names the case in a failure message, which otherwise would show only a line inside a
        // lambda.
        SCOPED_TRACE(c.what);
        GifDecoded out;
        const int r = Decode(c.make(), out);
        c.check(r, out);
    }
}

// Forty 1 x 1 frames on a 4000 x 4000 screen: each covers the screen, so only those that fit
// the budget of all frames are kept, and the decode says the rest were left out.
TEST(GifDecode, FramesBeyondTheBudgetOfAllFramesAreLeftOut)
{
    std::string file = Screen(4000, 4000, Table(2, Grey));
    for (int i = 0; i < 40; ++i)
        file += ImageBlock(Plain(1, 1));
    file += ";";
    // Half a byte per pixel makes rows of 2000 bytes and a frame of 8,000,000. The last 4 are the
    // spare bytes that a pixel buffer has behind its rows.
    const uint64_t frame = DibRowStride(4000, 4) * 4000 + 4;  // four colours take 4-bit pixels
    GifDecoded out;
    // The fourth argument caps a single picture and is opened fully here; the fifth is the budget
    // for the frames together, exactly three of them.
    ASSERT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out, UINT64_MAX, 3 * frame), 0);
    EXPECT_EQ(out.images.size(), 3u);
    EXPECT_TRUE(out.framesLeftOut);
    EXPECT_TRUE(out.animated);
    // A first frame alone over the budget is kept: a still picture is never left out.
    GifDecoded one;
    ASSERT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>(file.data()), file.size(), one, UINT64_MAX, frame / 2), 0);
    EXPECT_EQ(one.images.size(), 1u);
    EXPECT_TRUE(one.framesLeftOut);
    GifDecoded all;
    // Decode leaves the fifth argument out, and the default budget has room for the 40 frames,
    // about 320 MB.
    ASSERT_EQ(Decode(file, all, UINT64_MAX), 0);
    EXPECT_EQ(all.images.size(), 40u);
    EXPECT_FALSE(all.framesLeftOut);
}

// Cuts a file at each length within a given part and expects the code of that part, with no image
// kept. The same part cut short after two complete images must give 0 instead, because there is
// something to show.
TEST(GifDecode, TruncationGivesTheCodeOfItsPlace)
{
    const std::string table = Table(2, Grey);
    const std::string screen = Screen(4, 3, table);
    const std::string image = ImageBlock(Plain());
    Image local = Plain();
    local.local = table;
    Image skipped = Plain();
    // Code size 1 sends the decoder down the path that skips an image, where a cut has its own
    // code.
    skipped.codeSize = 1;
    skipped.data = SubBlocks(std::string(9, '\x11'));
    // Three bytes of introducer, label and length 12, then the 12 bytes themselves: the data
    // blocks begin at byte 15, where the second plain-text case starts its cuts.
    const std::string plainText = "\x21\x01\x0C" + std::string(12, '\x01') + SubBlocks("text");
    struct Cut {
        const char* what;
        std::string head, part;
        // Shorter cuts would belong to another place: a descriptor is 10 bytes long, so cuts in
        // the local table start at 10.
        size_t from;  // the first cut that lands in the place
        int code;
    };
    const Cut cuts[] = {
        {"no signature", "", "GIF7a", 0, kGifNoSignature},
        {"global table", "", screen, 4, kGifCutInColorTable},
        {"plain-text header", screen, plainText.substr(0, 15), 2, kGifCutInPlainTextHeader},
        {"plain-text blocks", screen, plainText, 15, kGifCutInPlainText},
        {"graphic control", screen, GraphicControl(5), 2, kGifCutInGraphicControl},
        {"application header", screen, Loops("NETSCAPE", 1).substr(0, 14), 2, kGifCutInApplicationHeader},
        {"application blocks", screen, Loops("NETSCAPE", 1), 14, kGifCutInApplication},
        {"descriptor", screen, Descriptor(Plain()), 1, kGifCutInDescriptor},
        {"local table", screen, Descriptor(local), 10, kGifCutInLocalTable},
        {"skipped image", screen, ImageBlock(skipped), 10, kGifCutInSkippedImage},
        {"before any image", screen, "\x01\x02\x03", 0, kGifCutBeforeImage},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        // Every cut inside the place (the whole part for those that leave nothing after it).
        const size_t last = c.code == kGifCutBeforeImage || c.code == kGifNoSignature ? c.part.size() : c.part.size() - 1;
        // The upper end is the whole part for the two codes where even that is not enough, and one
        // byte less for the others, as a complete part would no longer be cut in this place.
        for (size_t keep = c.from; keep <= last; ++keep) {
            GifDecoded out;
            EXPECT_EQ(Decode(c.head + c.part.substr(0, keep), out), c.code) << keep;
            EXPECT_TRUE(out.images.empty());
        }
        // After two images the same cut keeps them.
        if (c.code != kGifNoSignature && c.code != kGifCutInColorTable && c.code != kGifCutBeforeImage) {
            GifDecoded out;
            EXPECT_EQ(Decode(screen + image + image + c.part.substr(0, c.part.size() - 1), out), 0);
            EXPECT_EQ(out.images.size(), 2u);
            // Two images would make a complete file animated, but a file that breaks off in this
            // way is not marked so.
            EXPECT_FALSE(out.animated);
        }
    }
}

std::vector<std::string> FixtureFiles()
{
    std::vector<std::string> files;
    // If the directory cannot be opened the list stays empty, and the caller's minimum count turns
    // that into a failure.
    if (DIR* dir = opendir(KELTO_GIF_FIXTURES)) {
        while (dirent* e = readdir(dir)) {
            // Copied at once, since the next readdir may overwrite the entry.
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0)
                files.push_back(ReadFile(std::string(KELTO_GIF_FIXTURES) + "/" + name));
        }
        closedir(dir);
    }
    return files;
}

// Decodes damaged files to see that nothing crashes. Results are not compared, as a damaged file
// may decode to anything; only the buffer size of the pictures is checked. Fixture files are read
// in directory order, so the damage that a file gets from the fixed seed depends on that order.
TEST(GifDecode, PeerFilesDecodeAndSurviveCutsAndFlips)
{
    std::vector<std::string> files = FixtureFiles();
    ASSERT_GE(files.size(), 10u);
    for (const EdgeCase& c : EdgeCases())
        files.push_back(c.make());
    std::mt19937 random(57);
    for (const std::string& file : files) {
        GifDecoded out;
        Decode(file, out);
        for (int i = 0; i < 40; ++i) {
            // The + 1 lets a cut keep the whole file as well as nothing.
            std::string cut = file.substr(0, random() % (file.size() + 1));
            Decode(cut, out);
            std::string flipped = file;
            // Four single bits change at random places. The remainder needs a file of at least one
            // byte.
            for (int k = 0; k < 4; ++k)
                flipped[random() % flipped.size()] ^= static_cast<char>(1 << (random() % 8));
            Decode(flipped, out);
            // A rule for any decoded picture: its buffer is 4 bytes longer than the rows that the
            // header names.
            for (const GifImage& im : out.images)
                ASSERT_EQ(im.pixelBytes, im.header.sizeImage + 4u);
        }
    }
}

TEST(GifDecode, PixelWriterStaysInsideTheBuffer)
{
    // A run that claims a frame below the screen stops at the buffer's edge.
    std::vector<uint8_t> buffer(4 * 3 + 4, 0xEE);
    const std::vector<uint8_t> pixels(50, 7);
    GifRun run{};
    run.pixels = pixels.data();
    run.count = pixels.size();
    run.buffer = buffer.data();
    // The buffer has 16 bytes, but the writer is told of 12; the last 4 are there to show a write
    // past the end.
    run.bufferBytes = 12;
    run.stride = 4;
    run.bits = 8;
    run.screenWidth = 4, run.screenHeight = 3;
    // The frame covers screen rows 1 to 3, and the screen ends at row 2.
    run.left = 0, run.top = 1, run.width = 4, run.height = 3;
    EXPECT_EQ(WriteGifPixels(run), 1);
    // Eight pixels fill frame rows 0 and 1. Frame row 2 would be screen row 1 + 2 = 3, so the
    // writer stops there with 42 of the 50 pixels unused.
    EXPECT_EQ(run.row, 2);
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(buffer[i], 0xEE);
    // The first bytes are the bottom row of the screen, which the frame reached with its row 1.
    EXPECT_EQ(buffer[0], 7);
}

}  // namespace
