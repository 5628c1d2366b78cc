/*
 * Checks CheckDecodedDib, which judges a block that starts with a DibHeader and reports in a
 * DecodedDibNeed how many bytes the pixels take. The blocks built here hold a header and room for
 * a table or masks, but no pixels. DecodedDibHeader makes the header, DecodedDibBlock puts it
 * before a chosen number of zero bytes, and the cases vary the two until claim and content agree
 * or part.
 */
#include "DecodedDib.h"

#include "DibTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace picture;

namespace {

std::vector<uint8_t> DecodedDibBlock(DibHeader h, size_t extra)
{
    std::vector<uint8_t> block(sizeof h + extra);
    std::memcpy(block.data(), &h, sizeof h);
    return block;
}

DibHeader DecodedDibHeader(int width, int height, int bits, uint32_t compression = kBiRgb, uint32_t used = 0)
{
    DibHeader h{};
    h.size = 40;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = static_cast<uint16_t>(bits);
    h.compression = compression;
    h.clrUsed = used;
    return h;
}

TEST(DecodedDib, AcceptsWhatTheBlockHoldsAndRefusesWhatItClaimsBeyond)
{
    // Pixel bytes are the row rounded up to 4, times the rows: 3 pixels of 24 bits take 9 bytes,
    // so 12 a row and 24 for two rows. A full 8-bit table is 256 * 4 = 1024 bytes, so 1020 is one
    // entry short.
    const struct {
        const char* what;
        DibHeader header;
        size_t extra;
        bool ok;
        uint64_t pixels;
    } cases[] = {
        {"24-bit", DecodedDibHeader(3, 2, 24), 0, true, 24},
        {"32-bit top-down", DecodedDibHeader(2, -3, 32), 0, true, 24},
        {"8-bit with its full table", DecodedDibHeader(5, 1, 8), 1024, true, 8},
        {"8-bit with a short table named", DecodedDibHeader(5, 1, 8, kBiRgb, 2), 8, true, 8},
        {"8-bit table past the block", DecodedDibHeader(5, 1, 8), 1020, false, 0},
        {"4-bit naming 17 colours", DecodedDibHeader(5, 1, 4, kBiRgb, 17), 68, false, 0},
        {"16-bit masks in the block", DecodedDibHeader(4, 4, 16, kBiBitfields), 12, true, 32},
        {"16-bit masks missing", DecodedDibHeader(4, 4, 16, kBiBitfields), 8, false, 0},
        {"24-bit bitfields", DecodedDibHeader(4, 4, 24, kBiBitfields), 12, false, 0},
        {"RLE8", DecodedDibHeader(4, 4, 8, kBiRle8), 1024, false, 0},
        {"width 0", DecodedDibHeader(0, 4, 24), 0, false, 0},
        {"height 0", DecodedDibHeader(4, 0, 24), 0, false, 0},
        {"2 bits", DecodedDibHeader(4, 4, 2), 16, false, 0},
        {"rows beyond 2 GiB", DecodedDibHeader(0x10000, 0x10000, 32), 0, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block = DecodedDibBlock(c.header, c.extra);
        DecodedDibNeed need;
        EXPECT_EQ(CheckDecodedDib(block.data(), block.size(), need), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(need.pixelBytes, c.pixels) << c.what;
        }
    }
    DibHeader big = DecodedDibHeader(4, 4, 24);
    // The header now claims 124 bytes, more than the header struct and the 40 bytes behind it.
    big.size = 124;
    std::vector<uint8_t> block = DecodedDibBlock(big, 40);
    DecodedDibNeed need;
    EXPECT_FALSE(CheckDecodedDib(block.data(), block.size(), need)) << "header size past the block";
    EXPECT_FALSE(CheckDecodedDib(block.data(), 39, need)) << "block shorter than a header";
}

TEST(DecodedDib, ADeepPicturesTablePastTheBlockIsDroppedNotRead)
{
    std::vector<uint8_t> block = DecodedDibBlock(DecodedDibHeader(2, 2, 24, kBiRgb, 16), 0);
    DecodedDibNeed need;
    ASSERT_TRUE(CheckDecodedDib(block.data(), block.size(), need));
    EXPECT_TRUE(need.dropTable);
    // 16 colours take 64 bytes, which are now there. The reused need must lose the flag that the
    // first check set.
    block = DecodedDibBlock(DecodedDibHeader(2, 2, 24, kBiRgb, 16), 64);
    ASSERT_TRUE(CheckDecodedDib(block.data(), block.size(), need));
    EXPECT_FALSE(need.dropTable);
}

}  // namespace
