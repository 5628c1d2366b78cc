/*
 * Checks the passes that treat the partly covered pixels around a finished resize result. Each
 * test paints a 5 x 4 result at (2, 2) of a Canvas, runs a pass with the exact edges of the
 * result, and reads the one-pixel ring outside it. Blending mixes the result with what the ring
 * held, fading scales the result towards zero, and the share of a ring pixel inside the edges is
 * its coverage.
 */
#include "ResizeEdgePasses.h"

#include <gtest/gtest.h>

#include <vector>

#include "CpuDispatch.h"

namespace {

using EdgePass = void (*)(uint8_t*, int32_t, int32_t, int32_t, double, double, double, double);

// A 12 x 8 destination, C channels, every byte `fill`; the result rectangle starts at (2, 2).
struct Canvas {
    int channels;
    std::vector<uint8_t> bytes;
    explicit Canvas(int c, uint8_t fill = 100) : channels(c), bytes(12 * 8 * c, fill) {}
    // Starting the result at (2, 2) leaves room for the ring and, beyond it, pixels that must stay
    // as they were.
    uint8_t* At(int x, int y) { return bytes.data() + (y * 12 + x) * channels; }
    int32_t Step() const { return 12 * channels; }
};

TEST(ResizeEdgePasses, BlendMixesByCoverage)
{
    Canvas canvas(3);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 7; ++x) {
            // Only the first channel differs from the background, so the others must still read
            // 100 after blending.
            canvas.At(x, y)[0] = 200;
        }
    }
    // Left edge at 1.25 (coverage 0.75), right edge at 7.5 (0.5), top and bottom on boundaries.
    simd_ref::ResizeBlendEdges8uC3(canvas.At(2, 2), canvas.Step(), 5, 4, 1.25, 7.5, 2.0, 6.0);
    EXPECT_EQ(canvas.At(1, 3)[0], 175);  // (200 - 100) * 0.75 + 100
    EXPECT_EQ(canvas.At(7, 3)[0], 150);  // (200 - 100) * 0.5 + 100 = 150, not 151
    EXPECT_EQ(canvas.At(1, 3)[1], 100);
    EXPECT_EQ(canvas.At(3, 1)[0], 100);  // no top ring
    EXPECT_EQ(canvas.At(3, 6)[0], 100);  // no bottom ring
    EXPECT_EQ(canvas.At(1, 1)[0], 100);  // no corner
    EXPECT_EQ(canvas.At(0, 3)[0], 100);
}

TEST(ResizeEdgePasses, FadeScalesTheResult)
{
    // A background of 7 would show if fading mixed it in: half of 201 plus half of 7 is 104, not
    // 101.
    Canvas canvas(1, 7);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 7; ++x) {
            *canvas.At(x, y) = 201;
        }
    }
    // Every side partly covered: corners take the product of two coverages.
    simd_ref::ResizeFadeEdges8uC1(canvas.At(2, 2), canvas.Step(), 5, 4, 1.5, 7.5, 1.75, 6.25);
    // The left and right coverages are 0.5, the top and bottom ones 0.25, so a corner gets 0.125.
    EXPECT_EQ(*canvas.At(1, 3), 101);  // 100.5 rounds up
    EXPECT_EQ(*canvas.At(7, 3), 101);
    EXPECT_EQ(*canvas.At(3, 1), 50);   // 201 * 0.25 = 50.25
    EXPECT_EQ(*canvas.At(3, 6), 50);
    EXPECT_EQ(*canvas.At(1, 1), 25);   // 201 * 0.125 = 25.125
    EXPECT_EQ(*canvas.At(7, 6), 25);
    EXPECT_EQ(*canvas.At(0, 0), 7);
}

TEST(ResizeEdgePasses, TinyCoveragesAndAlignedEdges)
{
    Canvas blend(1, 100);
    Canvas fade(1, 100);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 7; ++x) {
            *blend.At(x, y) = *fade.At(x, y) = 200;
        }
    }
    // A right edge 5e-11 past the boundary: blending leaves the column, fading writes 0.
    simd_ref::ResizeBlendEdges8uC1(blend.At(2, 2), blend.Step(), 5, 4, 2.0, 7.0 + 5e-11, 2.0, 6.0);
    simd_ref::ResizeFadeEdges8uC1(fade.At(2, 2), fade.Step(), 5, 4, 2.0, 7.0 + 5e-11, 2.0, 6.0);
    // Column 7 held 100. Fading replaces it with 200 * 5e-11, which rounds to 0.
    EXPECT_EQ(*blend.At(7, 3), 100);
    EXPECT_EQ(*fade.At(7, 3), 0);

    Canvas aligned(4, 100);
    const std::vector<uint8_t> before = aligned.bytes;
    // With all four edges on pixel boundaries there is no ring to write, so the canvas must keep
    // each byte.
    simd_ref::ResizeFadeEdges8uC4(aligned.At(2, 2), aligned.Step(), 5, 4, 2.0, 7.0, 2.0, 6.0);
    EXPECT_EQ(aligned.bytes, before);
}

TEST(ResizeEdgePasses, FourChannelsTreatTheFourthAlike)
{
    Canvas canvas(4, 0);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 7; ++x) {
            for (int c = 0; c < 4; ++c) {
                canvas.At(x, y)[c] = 80;
            }
        }
    }
    const EdgePass passes[] = {simd_ref::ResizeBlendEdges8uC4, simd_ssse3::ResizeBlendEdges8uC4};
    for (EdgePass pass : passes) {
        // The reference pass runs on any CPU; the SSSE3 one needs level 2.
        if (pass != passes[0] && !IsCpuLevelRunnable(2)) {
            continue;
        }
        pass(canvas.At(2, 2), canvas.Step(), 5, 4, 1.5, 7.0, 2.0, 6.0);
        EXPECT_EQ(canvas.At(1, 4)[3], 40);
        EXPECT_EQ(canvas.At(1, 4)[0], 40);
        // Back to the background of 0 for the next pass. Blending over the 40 left here would give
        // (80 - 40) * 0.5 + 40 = 60.
        canvas.At(1, 4)[3] = canvas.At(1, 4)[0] = 0;
    }
}

}  // namespace
