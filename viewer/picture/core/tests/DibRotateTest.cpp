// Turning bitmap rows by 90 degrees: where a pixel goes, four turns and a turn back.
#include "DibRotate.h"
#include "DibTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace picture;

namespace {

std::vector<uint8_t> TurnedOnce(bool left, int w, int h, int bits, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> turned(DibRowStride(h, bits) * w, 0);
    EXPECT_TRUE(RotateDibPixels90(left, w, h, bits, pixels.data(), turned.data()));
    return turned;
}

// Pixels with the padding zero, as a turned picture has it.
std::vector<uint8_t> RotatePattern(int w, int h, int bits)
{
    const uint64_t stride = DibRowStride(w, bits);
    std::vector<uint8_t> p(stride * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned v = unsigned(x * 7 + y * 13 + 1);
            uint8_t* row = p.data() + y * stride;
            if (bits == 1)
                row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
            else if (bits == 4)
                row[x / 2] |= uint8_t((x & 1) ? v & 15 : (v & 15) << 4);
            else
                for (int b = 0; b < bits / 8; ++b)
                    row[x * (bits / 8) + b] = uint8_t(v + b * 31);
        }
    return p;
}

TEST(DibRotate, FourTurnsAndATurnBackGiveThePictureAgain)
{
    for (const int bits : {1, 4, 8, 16, 24, 32})
        for (const auto& [w, h] : {std::pair{9, 5}, std::pair{3, 17}, std::pair{1, 1}}) {
            const std::vector<uint8_t> p = RotatePattern(w, h, bits);
            std::vector<uint8_t> q = p;
            int cw = w, ch = h;
            for (int i = 0; i < 4; ++i) {
                q = TurnedOnce(false, cw, ch, bits, q);
                std::swap(cw, ch);
            }
            EXPECT_EQ(q, p) << bits << " bits " << w << "x" << h;
            EXPECT_EQ(TurnedOnce(true, h, w, bits, TurnedOnce(false, w, h, bits, p)), p) << bits << " bits";
        }
    std::vector<uint8_t> none(8);
    EXPECT_FALSE(RotateDibPixels90(false, 1, 1, 2, none.data(), none.data()));
}

TEST(DibRotate, ClockwiseTheLeftColumnBecomesTheTopRow)
{
    // 2 × 1, 8 bits: pixel a at the left, b at the right. Turned clockwise, a is on top:
    // the top row is the last stored row.
    const std::vector<uint8_t> p = {'a', 'b', 0, 0};
    const std::vector<uint8_t> cw = TurnedOnce(false, 2, 1, 8, p), ccw = TurnedOnce(true, 2, 1, 8, p);
    EXPECT_EQ(cw[4], 'a');
    EXPECT_EQ(cw[0], 'b');
    EXPECT_EQ(ccw[0], 'a');
    EXPECT_EQ(ccw[4], 'b');
}

}  // namespace
