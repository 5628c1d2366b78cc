/*
 * Tests colour inversion and the more general XOR with a constant. Inversion goes through the
 * public functions under ForEachCpuLevel, while the XOR builds are called directly from a table
 * and skipped where the processor cannot run them. In four-byte pixels the last byte must keep the
 * destination's value, so the expected images start from the destination and change three bytes
 * per pixel. Status codes are checked as well, including which error wins when several arguments
 * are bad.
 */
#include "ImageInvert.h"

#include "SimdTestSupport.h"

namespace {

// Pairs the two XOR entry points of one build with the CPU level they need. Callers must check
// that level first, as nothing in the table prevents a call to unsupported instructions.
struct XorBuild {
    int level;
    SimdStatus (*xorC1)(const uint8_t*, int32_t, uint8_t, uint8_t*, int32_t, ImageSize);
    SimdStatus (*xorAC4)(const uint8_t*, int32_t, const uint8_t*, uint8_t*, int32_t, ImageSize);
};
const XorBuild kBuilds[] = {{0, simd_ref::XorConst8uC1, simd_ref::XorConst8uAC4},
                            {2, simd_ssse3::XorConst8uC1, simd_ssse3::XorConst8uAC4},
                            {3, simd_movbe::XorConst8uC1, simd_movbe::XorConst8uAC4},
                            {4, simd_sse41::XorConst8uC1, simd_sse41::XorConst8uAC4},
                            {5, simd_avx2::XorConst8uC1, simd_avx2::XorConst8uAC4}};

TEST(ImageInvert, InvertsTheColourBytesOnly)
{
    ForEachCpuLevel([](int) {
        for (int bpp : {3, 4})
            for (int32_t w : WidthsUpTo67())
                for (int32_t h : {1, 3}) {
                    SCOPED_TRACE(::testing::Message() << bpp << " bytes " << w << "x" << h);
                    // Padding and start offset are derived from the width, so the sweep varies
                    // alignment without further loops.
                    TestImage image(w, h, bpp, w % 5, size_t(w % 4), uint32_t(w));
                    auto original = image.Bytes();
                    auto want = original;
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x)
                            for (int c = 0; c < 3; ++c)
                                want[size_t(y * image.Step() + bpp * x + c)] ^= 255;
                    auto invert = bpp == 3 ? InvertImage8uC3 : InvertImage8uC4;
                    ASSERT_EQ(invert(image.Data(), image.Step(), image.Size()), SimdOk);
                    ASSERT_EQ(image.Bytes(), want);
                    // XOR with 255 undoes itself, so the second call must give back the original,
                    // padding and fourth bytes included.
                    ASSERT_EQ(invert(image.Data(), image.Step(), image.Size()), SimdOk);
                    ASSERT_EQ(image.Bytes(), original);
                    ASSERT_TRUE(image.GuardsIntact());
                }
        uint8_t c3[3] = {0, 128, 255}, c4[4] = {0, 128, 255, 77};
        ASSERT_EQ(InvertImage8uC3(c3, 3, {1, 1}), SimdOk);
        ASSERT_EQ(InvertImage8uC4(c4, 4, {1, 1}), SimdOk);
        // Worked by hand: 0 becomes 255, 128 becomes 127 and 255 becomes 0, while the fourth byte
        // stays 77.
        EXPECT_EQ(std::vector<uint8_t>(c3, c3 + 3), (std::vector<uint8_t>{255, 127, 0}));
        EXPECT_EQ(std::vector<uint8_t>(c4, c4 + 4), (std::vector<uint8_t>{255, 127, 0, 77}));
    });
}

TEST(ImageInvert, ChecksComeInTheirOwnOrders)
{
    ForEachCpuLevel([](int) {
        uint8_t p[4] = {1, 2, 3, 4};
        // The same two mistakes give different errors: the three-byte version looks at the size
        // before the pointer, the four-byte version at the pointer first.
        EXPECT_EQ(InvertImage8uC3(nullptr, 3, {0, 1}), SimdErrSize);
        EXPECT_EQ(InvertImage8uC4(nullptr, 4, {0, 1}), SimdErrNullPointer);
        EXPECT_EQ(InvertImage8uC3(nullptr, 3, {1, 1}), SimdErrNullPointer);
        for (int32_t step : {0, -4}) {
            EXPECT_EQ(InvertImage8uC3(p, step, {1, 1}), SimdErrStep);
            EXPECT_EQ(InvertImage8uC4(p, step, {1, 1}), SimdErrStep);
        }
        // With step and width both bad the step is reported, so the four-byte order is pointer,
        // step, size.
        EXPECT_EQ(InvertImage8uC4(p, 0, {0, 1}), SimdErrStep);
        EXPECT_EQ(InvertImage8uC4(p, 4, {1, 0}), SimdErrSize);
        // The row would be 0x40000000 * 3 = 3221225472 bytes. It has to be refused before any
        // pixel is touched, because p holds four bytes.
        EXPECT_EQ(InvertImage8uC3(p, 4, {0x40000000, 1}), SimdErrSize);  // a row beyond 2^31 bytes
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 10);
    });
}

TEST(ImageInvert, XorWithSeparateBuffersKeepsTheDestinationFourthByte)
{
    const uint8_t value[3] = {0x0F, 0xF0, 0x55};
    for (const XorBuild& b : kBuilds) {
        // These calls bypass any selection by CPU level, so a build the processor lacks must be
        // skipped here.
        if (!IsCpuLevelRunnable(b.level))
            continue;
        SCOPED_TRACE("build of level " + std::to_string(b.level));
        for (int32_t w : WidthsUpTo67())
            for (size_t offset : {0, 1, 2, 3}) {
                TestImage src(w, 2, 4, 0, 0, 1), dst(w, 2, 4, 4, offset, 2), bytes(w, 2, 1, 3, offset, 3);
                // Starting from the destination means that its own fourth bytes are expected, not
                // those of the source, which has a different seed.
                auto want = dst.Bytes();
                auto from = src.Bytes();
                for (int32_t y = 0; y < 2; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        for (int c = 0; c < 3; ++c)
                            want[size_t(y * dst.Step() + 4 * x + c)] = from[size_t(y * src.Step() + 4 * x + c)] ^ value[c];
                // The constant has exactly three elements, so the kernels have no fourth one to
                // read.
                ASSERT_EQ(b.xorAC4(src.Data(), src.Step(), value, dst.Data(), dst.Step(), dst.Size()), SimdOk);
                ASSERT_EQ(dst.Bytes(), want) << w << " @" << offset;
                ASSERT_TRUE(dst.GuardsIntact());

                auto plain = bytes.Bytes();
                for (int32_t y = 0; y < 2; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        plain[size_t(y * bytes.Step() + x)] ^= 0x3C;
                // Source and destination are the same buffer, so the one-byte version is checked
                // in place, where a block must be read before it is overwritten.
                ASSERT_EQ(b.xorC1(bytes.Data(), bytes.Step(), 0x3C, bytes.Data(), bytes.Step(), bytes.Size()), SimdOk);
                ASSERT_EQ(bytes.Bytes(), plain);
                ASSERT_TRUE(bytes.GuardsIntact());
            }
        uint8_t p[4] = {};
        EXPECT_EQ(b.xorAC4(p, 4, nullptr, p, 4, {1, 1}), SimdErrNullPointer);
        // A zero step is reported ahead of a zero width. The next check shows that a negative
        // destination step is refused too.
        EXPECT_EQ(b.xorAC4(p, 0, value, p, 4, {0, 1}), SimdErrStep);
        EXPECT_EQ(b.xorC1(p, 4, 1, p, -1, {1, 1}), SimdErrStep);
        EXPECT_EQ(b.xorC1(p, 4, 1, nullptr, 4, {1, 1}), SimdErrNullPointer);
        EXPECT_EQ(b.xorC1(p, 4, 1, p, 4, {1, 0}), SimdErrSize);
    }
}

}  // namespace
