#include "FrameCompose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace picture;

namespace {

TEST(FrameCompose, KeyColourLiesBetweenTheTwoSmallest)
{
    const uint32_t repeated[] = {0x102030, 0x102030, 0x102030};
    EXPECT_EQ(TransparentKey(repeated, 3), 0x102030u);
    const uint32_t mixed[] = {0x00FFFFFF, 0x10, 0x10, 0x30};
    EXPECT_EQ(TransparentKey(mixed, 4), 0x20u);
    EXPECT_EQ(TransparentKey(nullptr, 0), 0u);
}

// An 8-bit screen of 4 × 3 with background 7; the frame covers 2 × 2 at (1, 0).
FramePlacement Screen(int disposal, bool transparent)
{
    return FramePlacement{4, 3, 8, 1, 0, 2, 2, transparent, 5, 0, disposal, 7};
}

// Screen rows are bottom-up: screen row y is buffer row 2 - y.
uint8_t At(const std::vector<uint8_t>& b, int x, int y) { return b[(2 - y) * 4 + x]; }

TEST(FrameCompose, DisposalTwoRestoresTheBackgroundForTheNextFrame)
{
    const FramePlacement p = Screen(2, false);
    std::vector<uint8_t> canvas(12);
    FillBackground(canvas.data(), 4, p);
    canvas[(2 - 0) * 4 + 0] = 9;  // something drawn before, outside the frame
    canvas[(2 - 0) * 4 + 1] = 9;  // and under it
    std::vector<uint8_t> frame(12, 3), next = canvas;
    ComposeFrame(canvas.data(), next.data(), frame.data(), 4, p);
    // The frame shows its own pixels...
    EXPECT_EQ(At(next, 1, 0), 3);
    EXPECT_EQ(At(next, 2, 1), 3);
    EXPECT_EQ(At(next, 0, 0), 9);
    EXPECT_EQ(At(next, 3, 2), 7);
    // ...and leaves the background under its rectangle for the next one.
    EXPECT_EQ(At(canvas, 1, 0), 7);
    EXPECT_EQ(At(canvas, 2, 1), 7);
    EXPECT_EQ(At(canvas, 0, 0), 9);
}

TEST(FrameCompose, TransparentPixelsLetTheCanvasThrough)
{
    const FramePlacement p = Screen(1, true);
    std::vector<uint8_t> canvas(12, 7), frame(12, 3);
    frame[(2 - 0) * 4 + 1] = 5;  // the transparent index
    std::vector<uint8_t> next = canvas;
    ComposeFrame(canvas.data(), next.data(), frame.data(), 4, p);
    EXPECT_EQ(At(next, 1, 0), 7);
    EXPECT_EQ(At(next, 2, 0), 3);
    EXPECT_EQ(canvas, next);  // disposal 1 keeps the frame for the next one
}

TEST(FrameCompose, RectanglePastTheScreenIsClipped)
{
    FramePlacement p = Screen(2, false);
    p.left = 3, p.top = 2, p.width = 60000, p.height = 60000;
    std::vector<uint8_t> canvas(12, 7), frame(12, 3), next = canvas;
    ComposeFrame(canvas.data(), next.data(), frame.data(), 4, p);
    EXPECT_EQ(At(next, 3, 2), 3);
    EXPECT_EQ(At(next, 2, 2), 7);
}

TEST(FrameCompose, FramesWidenThroughTheirTable)
{
    // 4 bits, high nibble first; index 9 lies past the table.
    const uint8_t src[4] = {0x10, 0x90, 0, 0};
    const uint32_t table[2] = {0x000000FF, 0x00112233};
    uint8_t dst[12] = {};
    ExpandFrameTo24(src, 4, 3, 1, table, 2, dst);
    const uint8_t want[9] = {0x33, 0x22, 0x11, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dst, want, 9));
}

}  // namespace
