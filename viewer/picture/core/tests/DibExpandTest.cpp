/*
 * Checks the conversions between packed DIB rows and wider ones: run-length data to rows, rows of
 * different depths to 24 bits, and palette indexes to 1 or 4 bits and back. Expected bytes are
 * written out by hand for small pictures whose rows are padded to 4 bytes where the format asks
 * for it. Malformed and random run-length streams carry no expected output; they run in heap
 * buffers so that a sanitizer can report an access outside them.
 */
#include "DibExpand.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace picture;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(DecodeRle, RunsLiteralsAndEscapesFillTheRows)
{
    // In 4-bit data a count means pixels, not bytes: run 5 of 0x12 gives the nibbles 1 2 1 2 1,
    // stored as 0x12 0x12 0x10. The delta 0 2 2 1 moves 2 right and 1 down, so the 9 lands at 4 +
    // 2 = byte 6. After a nibble delta of 1 right, the 5 falls into the low half of byte 0.
    const struct {
        const char* what;
        bool fourBits;
        std::vector<uint8_t> data;
        std::vector<uint8_t> rows;  // two rows of 4 bytes
    } cases[] = {
        {"runs and end of line", false, Bytes({3, 0x41, 0, 0, 2, 0x42, 0, 1}),
         Bytes({0x41, 0x41, 0x41, 0, 0x42, 0x42, 0, 0})},
        {"a nibble run", true, Bytes({5, 0x12, 0, 1}), Bytes({0x12, 0x12, 0x10, 0, 0, 0, 0, 0})},
        {"a literal of 3 pixels takes 2 bytes", true, Bytes({0, 3, 0x12, 0x30, 1, 0x77, 0, 1}),
         Bytes({0x12, 0x37, 0, 0, 0, 0, 0, 0})},
        {"a literal of 5 pixels takes 3 bytes and a pad", true, Bytes({0, 5, 0x12, 0x34, 0x50, 0xEE, 1, 0x90, 0, 1}),
         Bytes({0x12, 0x34, 0x59, 0, 0, 0, 0, 0})},
        {"an odd 8-bit literal is padded", false, Bytes({0, 3, 1, 2, 3, 0xEE, 1, 4, 0, 1}),
         Bytes({1, 2, 3, 4, 0, 0, 0, 0})},
        {"a delta moves right and down", false, Bytes({0, 2, 2, 1, 1, 9, 0, 1}), Bytes({0, 0, 0, 0, 0, 0, 9, 0})},
        {"a nibble delta moves half bytes", true, Bytes({0, 2, 1, 0, 1, 0x50, 0, 1}), Bytes({0x05, 0, 0, 0, 0, 0, 0, 0})},
        {"nothing after the end mark", false, Bytes({1, 7, 0, 1, 1, 8}), Bytes({7, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        // Starts at zero because pixels that a stream skips are expected to read as 0.
        std::vector<uint8_t> out(8, 0);
        DecodeRle(c.data.data(), c.data.size(), c.fourBits, out.data(), out.size(), 4);
        EXPECT_EQ(out, c.rows) << c.what;
    }
}

TEST(DecodeRle, HostileStreamsStayInsideBothBuffers)
{
    // Each stream in a buffer of exactly its size, so that the sanitizers see any read past it.
    const std::vector<std::vector<uint8_t>> streams = {
        Bytes({200, 1}),                  // a run past the buffer
        Bytes({0, 2, 255, 255, 1, 1}),    // a delta past it
        Bytes({0, 200, 1, 2, 3}),         // a literal longer than the data
        Bytes({0, 40, 1, 2}),             // a literal past the buffer, data short
        Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5}),  // end of lines past the last row
        Bytes({4, 4, 0}),                 // no end mark, half an instruction
        Bytes({0, 2, 3}),                 // a delta without its bytes
    };
    // Both depths run over the same streams, as a count covers half as many bytes at 4 bits. There
    // is nothing to compare: the test passes if the calls stay within their buffers.
    for (bool four : {false, true})
        for (const auto& s : streams) {
            auto data = std::make_unique<uint8_t[]>(s.size());
            std::copy(s.begin(), s.end(), data.get());
            auto out = std::make_unique<uint8_t[]>(8);
            DecodeRle(data.get(), s.size(), four, out.get(), 8, 4);
        }
    // Random streams into small buffers.
    std::mt19937 random(58);
    // The generator has a fixed seed, so a failing round comes back on the next run.
    for (int round = 0; round < 2000; ++round) {
        const size_t size = random() % 64;
        auto data = std::make_unique<uint8_t[]>(size + 1);
        // One byte in four is drawn from 0 to 2, so that the escapes for end of line, end of
        // picture and delta turn up often instead of about once in 256 bytes.
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(random() % 4 == 0 ? random() % 3 : random());
        // Rows of 4, 8 or 12 bytes, one to three of them, small enough that runs often reach an
        // edge.
        const size_t stride = 4 * (1 + random() % 3), rows = 1 + random() % 3;
        auto out = std::make_unique<uint8_t[]>(stride * rows);
        DecodeRle(data.get(), size, round % 2, out.get(), stride * rows, stride);
    }
}

TEST(DecodeRle, ReadsNoMoreThanTheBytesHeld)
{
    // The header may claim more than was kept: only the held bytes count.
    const std::vector<uint8_t> data = Bytes({2, 5, 3, 6});
    std::vector<uint8_t> out(8, 0);
    // A length of 2 covers the first run only; the pair 3, 6 is in memory but must not be drawn.
    DecodeRle(data.data(), 2, false, out.data(), out.size(), 4);
    EXPECT_EQ(out, Bytes({5, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(ExpandTo24, EveryDepthThroughItsColours)
{
    // Entries are stored blue, green, red, so {0, 0xFF, 0xFF} is yellow. In the 1-bit case 0xA0
    // starts with the bits 1 0 1, which gives yellow, dark blue, yellow.
    const PaletteColor table[2] = {{0x80, 0, 0, 0}, {0, 0xFF, 0xFF, 0}};  // dark blue, yellow
    const struct {
        int bits;
        std::vector<uint8_t> row;
        std::vector<uint8_t> bgr;  // three pixels
    } cases[] = {
        {1, Bytes({0xA0}), Bytes({0, 0xFF, 0xFF, 0x80, 0, 0, 0, 0xFF, 0xFF})},
        {4, Bytes({0x01, 0x50}), Bytes({0x80, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0})},  // 5 lies outside the table
        {8, Bytes({1, 1, 0}), Bytes({0, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0x80, 0, 0})},
        // 5-5-5: white, pure red, pure blue.
        {16, Bytes({0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00}), Bytes({248, 248, 248, 0, 0, 248, 248, 0, 0})},
        {32, Bytes({1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99}), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})},
    };
    for (const auto& c : cases) {
        // The 0xCC fill shows up in the comparison if a byte is left unwritten, such as the black
        // of an index outside the table.
        std::vector<uint8_t> out(9, 0xCC);
        ExpandRowTo24(c.row.data(), c.bits, 3, table, 2, out.data());
        EXPECT_EQ(out, c.bgr) << c.bits;
    }
}

TEST(ExpandTo24, RowsTheDataDoNotHoldStayBlack)
{
    const std::vector<uint8_t> src = Bytes({1, 2, 3, 0, 4, 5, 6, 0});
    std::vector<uint8_t> out(8, 0);
    // Six bytes hold the first row of 4 and two bytes of the second. That row needs 3, so it is
    // left out whole and 4, 5 do not appear.
    ExpandRowsTo24(src.data(), 6, 4, 24, 1, 2, nullptr, 0, out.data(), 4);
    EXPECT_EQ(out, Bytes({1, 2, 3, 0, 0, 0, 0, 0}));
}

TEST(PackIndexRows, OneAndFourBitsFromIndexes)
{
    const std::vector<uint8_t> indexes = Bytes({1, 0, 1, 1, 0, 0, 0, 0, 1});
    std::vector<uint8_t> one(4, 0), four(8, 0), back(9, 0);
    // The ninth pixel opens a new byte: 1 0 1 1 0 0 0 0 gives 0xB0, and the last 1 becomes the top
    // bit of 0x80.
    PackIndexRows(indexes.data(), 9, 9, 1, 1, one.data(), 4);
    EXPECT_EQ(one, Bytes({0xB0, 0x80, 0, 0}));
    const std::vector<uint8_t> nibbles = Bytes({3, 15, 0, 7, 9});
    PackIndexRows(nibbles.data(), 5, 5, 1, 4, four.data(), 8);
    EXPECT_EQ(four, Bytes({0x3F, 0x07, 0x90, 0, 0, 0, 0, 0}));
    // Only the five pixels of the row are compared, as back is longer than that.
    UnpackNibbleRows(four.data(), 8, 5, 1, back.data(), 9);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 5), nibbles);
}

}  // namespace
