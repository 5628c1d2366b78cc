/*
 * Checks the AND, OR and XOR row kernels of simd_ref against a byte-by-byte model. Each test puts
 * kernel pointers in a table and passes Sweep a lambda that adapts one signature to source, second
 * source, destination and width. Sweep predicts the whole destination buffer before it runs the
 * kernel, then compares every byte, row padding included, and the guards. The last test leaves
 * Sweep out and walks an image from its bottom row up.
 */
#include "LogicalKernels.h"

#include "SimdTestSupport.h"

namespace {

uint8_t Apply(char op, uint8_t a, uint8_t b)
{
    return op == '&' ? a & b : op == '|' ? a | b : a ^ b;
}

using ConstBytes = void (*)(uint8_t, const uint8_t*, int32_t, uint8_t*, int32_t, uint32_t, uint32_t);
using ConstPixels = void (*)(const uint8_t*, const uint8_t*, int32_t, uint8_t*, int32_t, uint32_t, uint32_t);
using TwoImages = void (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, uint32_t, uint32_t);

// Widths 0 to 67 in elements, separate buffers and in place, destinations at every offset.
template <class Run>
void Sweep(int bpp, bool keepFourth, char op, const uint8_t* value, Run run)
{
    // The trace names the operator, pixel size, width and offset, so a failed ASSERT deep in the
    // loops can be replayed alone.
    for (int32_t w = 0; w <= 67; ++w)
        for (size_t offset : {0, 1, 2, 3, 5})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(::testing::Message() << op << " " << bpp << " bytes, width " << w << " @" << offset
                                                  << (inPlace ? " in place" : ""));
                // Width 0 still gets an image one pixel wide, so there are real bytes that the
                // kernel must leave alone.
                int32_t cols = std::max(w, 1);
                // The paddings 2, 0 and 1 give the three images different steps. At 3 bytes a
                // pixel and width 5 they are 17, 15 and 16, so a kernel that mixes up its steps
                // fails.
                TestImage src(cols, 3, bpp, 2, 7, uint32_t(w)), src2(cols, 3, bpp, 0, 1, 5),
                    dst(cols, 3, bpp, 1, offset, uint32_t(w + 1));
                TestImage& out = inPlace ? src : dst;
                // Starting from the destination's present bytes makes padding and skipped fourth
                // bytes part of the expectation. The copies must be taken before run, which
                // overwrites the source when in place.
                auto want = out.Bytes();
                auto a = src.Bytes(), b = src2.Bytes();
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < w * bpp; ++x) {
                        if (keepFourth && x % 4 == 3)
                            continue;
                        uint8_t other = value ? value[x % bpp] : b[size_t(y * src2.Step() + x)];
                        want[size_t(y * out.Step() + x)] = Apply(op, a[size_t(y * src.Step() + x)], other);
                    }
                run(src, src2, out, uint32_t(w));
                ASSERT_EQ(out.Bytes(), want);
                ASSERT_TRUE(out.GuardsIntact());
            }
}

TEST(LogicalKernels, ConstantForms)
{
    const uint8_t v3[3] = {0x81, 0x3C, 0xF0}, v4[4] = {0x81, 0x3C, 0xF0, 0x5A};
    struct {
        char op;
        ConstBytes bytes;
        ConstPixels c3, c4, ac4;
    } forms[] = {
        {'&', simd_ref::AndConstRows8u, simd_ref::AndConstRows8uC3, simd_ref::AndConstRows8uC4,
         simd_ref::AndConstRows8uAC4},
        {'|', simd_ref::OrConstRows8u, simd_ref::OrConstRows8uC3, simd_ref::OrConstRows8uC4,
         simd_ref::OrConstRows8uAC4},
        {'^', simd_ref::XorConstRows8u, simd_ref::XorConstRows8uC3, simd_ref::XorConstRows8uC4,
         simd_ref::XorConstRows8uAC4},
    };
    for (const auto& f : forms) {
        // With one byte per pixel, value[x % 1] is always value[0], so v4 + 2 makes the model use
        // the same 0xF0 that the kernel gets as v4[2].
        Sweep(1, false, f.op, v4 + 2, [&](TestImage& s, TestImage&, TestImage& d, uint32_t w) {
            f.bytes(v4[2], s.Data(), s.Step(), d.Data(), d.Step(), w, 3);
        });
        Sweep(3, false, f.op, v3, [&](TestImage& s, TestImage&, TestImage& d, uint32_t w) {
            f.c3(v3, s.Data(), s.Step(), d.Data(), d.Step(), w, 3);
        });
        Sweep(4, false, f.op, v4, [&](TestImage& s, TestImage&, TestImage& d, uint32_t w) {
            f.c4(v4, s.Data(), s.Step(), d.Data(), d.Step(), w, 3);
        });
        // The kernel gets the three-byte constant while the model gets v4. Their first three bytes
        // agree, and keepFourth skips the fourth.
        Sweep(4, true, f.op, v4, [&](TestImage& s, TestImage&, TestImage& d, uint32_t w) {
            f.ac4(v3, s.Data(), s.Step(), d.Data(), d.Step(), w, 3);
        });
    }
}

TEST(LogicalKernels, TwoImageForms)
{
    struct {
        char op;
        TwoImages bytes, ac4;
    } forms[] = {{'&', simd_ref::AndRows8u, simd_ref::AndRows8uAC4},
                 {'|', simd_ref::OrRows8u, simd_ref::OrRows8uAC4},
                 {'^', simd_ref::XorRows8u, simd_ref::XorRows8uAC4}};
    for (const auto& f : forms) {
        Sweep(1, false, f.op, nullptr, [&](TestImage& s, TestImage& s2, TestImage& d, uint32_t w) {
            f.bytes(s.Data(), s.Step(), s2.Data(), s2.Step(), d.Data(), d.Step(), w, 3);
        });
        Sweep(4, true, f.op, nullptr, [&](TestImage& s, TestImage& s2, TestImage& d, uint32_t w) {
            f.ac4(s.Data(), s.Step(), s2.Data(), s2.Step(), d.Data(), d.Step(), w, 3);
        });
    }
}

TEST(LogicalKernels, NegativeStepWalksUpwards)
{
    TestImage image(20, 3, 1, 0, 0, 4);
    auto want = image.Bytes();
    for (auto& b : want)
        b |= 0x80;
    // The rows are 20 bytes without padding, so offset 40 is the last row and a step of -20 visits
    // offsets 40, 20 and 0.
    simd_ref::OrConstRows8u(0x80, image.Data() + 40, -20, image.Data() + 40, -20, 20, 3);
    EXPECT_EQ(image.Bytes(), want);
    EXPECT_TRUE(image.GuardsIntact());
}

}  // namespace
