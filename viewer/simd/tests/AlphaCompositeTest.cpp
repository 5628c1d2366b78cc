/*
 * Checks compositing of four-byte pixels against a scalar model of the operator formulas.
 * ModelPixel computes one pixel; the tests run the image function on the same inputs through
 * ForEachCpuLevel and demand identical bytes, so the truncating divisions must agree exactly.
 * Fixed expected pixels stand beside the model, so an error shared by model and code would still
 * show. The rest covers argument checks, a destination that is also a source, and the row flag.
 */
#include "AlphaComposite.h"

#include <array>

#include "SimdTestSupport.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

uint32_t Md(uint32_t x, uint32_t y)
{
    // Truncates: 200 * 128 / 255 is 100.39 and gives 100. Rounding instead would put some expected
    // bytes off by one.
    return x * y / 255;
}
uint32_t Sat(uint32_t u, uint32_t v)
{
    return std::min<uint32_t>(255, u + v);
}

// The operators as written down, one pixel at a time.
Pixel ModelPixel(const uint8_t* p1, const uint8_t* p2, int32_t mode)
{
    uint32_t a1 = p1[3], a2 = p2[3];
    // Modes 0 to 5 first scale each colour by its own alpha; 6 to 11 are the same six operators on
    // colours used as they come. In mode 0, colours 200 and 10 with alphas 128 and 200 become 100
    // and 7, and the result is 100 + 7 * 127 / 255 = 103.
    bool premultiplied = mode >= 6;
    Pixel out{};
    for (int c = 0; c < 4; ++c) {
        bool alpha = c == 3;
        uint32_t x1 = alpha ? a1 : premultiplied ? p1[c] : Md(p1[c], a1);
        uint32_t x2 = alpha ? a2 : premultiplied ? p2[c] : Md(p2[c], a2);
        uint32_t r = 0;
        switch (mode % 6) {
        case 0: r = Sat(x1, Md(x2, 255 - a1)); break;
        case 1: r = Md(x1, a2); break;
        case 2: r = Md(x1, 255 - a2); break;
        // Alpha is a2 itself, since two truncated products could fall short: alphas 128 and 200
        // would give 100 + 99 = 199, not 200.
        case 3: r = alpha ? a2 : Sat(Md(x1, a2), Md(x2, 255 - a1)); break;
        case 4: r = Sat(Md(x1, 255 - a2), Md(x2, 255 - a1)); break;
        case 5: r = Sat(x1, x2); break;
        }
        out[size_t(c)] = uint8_t(r);
    }
    return out;
}

Pixel Composite(Pixel p1, Pixel p2, int32_t mode)
{
    Pixel out{};
    EXPECT_EQ(AlphaCompositeImage8uC4(p1.data(), 4, p2.data(), 4, out.data(), 4, {1, 1}, mode), SimdOk);
    return out;
}

TEST(AlphaComposite, EveryModeMatchesTheModel)
{
    ForEachCpuLevel([](int) {
        for (int32_t mode = 0; mode < 12; ++mode)
            for (int32_t w : WidthsUpTo67())
                for (int32_t h : {1, 2}) {
                    SCOPED_TRACE(::testing::Message() << "mode " << mode << " " << w << "x" << h);
                    TestImage s1(w, h, 4, 4 * (w % 2), size_t(w % 4), uint32_t(w * 12 + mode)),
                        s2(w, h, 4, 0, 8, uint32_t(w)), dst(w, h, 4, 3, size_t(w % 3), 1);
                    // Starting from the destination's present bytes makes row padding part of the
                    // comparison: what lies outside the pixels must stay as it was.
                    auto want = dst.Bytes();
                    auto a = s1.Bytes(), b = s2.Bytes();
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x) {
                            Pixel p = ModelPixel(&a[size_t(y * s1.Step() + 4 * x)], &b[size_t(y * s2.Step() + 4 * x)], mode);
                            std::memcpy(&want[size_t(y * dst.Step() + 4 * x)], p.data(), 4);
                        }
                    ASSERT_EQ(AlphaCompositeImage8uC4(s1.Data(), s1.Step(), s2.Data(), s2.Step(), dst.Data(),
                                                      dst.Step(), dst.Size(), mode),
                              SimdOk);
                    ASSERT_EQ(dst.Bytes(), want);
                    ASSERT_TRUE(dst.GuardsIntact());
                }
    });
}

TEST(AlphaComposite, KnownPixels)
{
    // Indexed by mode: six results for plain input, then six for premultiplied input.
    const Pixel want[12] = {{103, 57, 122, 227}, {78, 39, 19, 100}, {21, 10, 5, 27},    {81, 46, 116, 200},
                            {24, 17, 102, 126},  {107, 65, 221, 255}, {204, 109, 174, 227}, {156, 78, 39, 100},
                            {43, 21, 10, 27},    {160, 87, 163, 200}, {47, 30, 134, 126},  {210, 120, 255, 255}};
    ForEachCpuLevel([&](int) {
        for (int32_t mode = 0; mode < 12; ++mode)
            EXPECT_EQ(Composite({200, 100, 50, 128}, {10, 20, 250, 200}, mode), want[mode]) << mode;
        // Both opaque.
        Pixel a{200, 100, 50, 255}, b{100, 200, 250, 255};
        // With both alphas 255 the two input forms agree, as scaling by 255 / 255 changes nothing.
        // Operators 2 and 4 multiply by 255 - 255 and give zero; operator 5 sums to 300 in each
        // colour and clamps.
        for (int32_t base : {0, 6}) {
            EXPECT_EQ(Composite(a, b, base + 0), a);
            EXPECT_EQ(Composite(a, b, base + 1), a);
            EXPECT_EQ(Composite(a, b, base + 2), (Pixel{0, 0, 0, 0}));
            EXPECT_EQ(Composite(a, b, base + 3), a);
            EXPECT_EQ(Composite(a, b, base + 4), (Pixel{0, 0, 0, 0}));
            EXPECT_EQ(Composite(a, b, base + 5), (Pixel{255, 255, 255, 255}));
        }
        // A transparent first pixel loses its colour, and the result is the second one
        // premultiplied: 200 * 128 / 255 = 100.
        EXPECT_EQ(Composite({9, 9, 9, 0}, {200, 100, 50, 128}, CompositeOver), (Pixel{100, 50, 25, 128}));
        EXPECT_EQ(Composite({200, 100, 50, 128}, {1, 2, 3, 255}, CompositeIn), (Pixel{100, 50, 25, 128}));
        // Premultiplied colour above its alpha is not corrected: 255 is added although alpha is 0,
        // and the sum clamps.
        EXPECT_EQ(Composite({255, 255, 255, 0}, {100, 100, 100, 255}, CompositeOverPremultiplied),
                  (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(Composite({1, 1, 1, 128}, {7, 7, 7, 255}, CompositeIn), (Pixel{0, 0, 0, 128}));
    });
}

TEST(AlphaComposite, BadArgumentsWriteNothing)
{
    ForEachCpuLevel([](int) {
        Pixel p{1, 2, 3, 4}, out{5, 6, 7, 8};
        for (int32_t mode : {12, -1, 1000})
            EXPECT_EQ(AlphaCompositeImage8uC4(p.data(), 4, p.data(), 4, out.data(), 4, {1, 1}, mode), SimdErrAlphaMode);
        // Calls with two bad arguments fix the order of the checks: null pointer before size, size
        // before mode.
        EXPECT_EQ(AlphaCompositeImage8uC4(p.data(), 4, p.data(), 4, out.data(), 4, {0, 1}, 12), SimdErrSize);
        EXPECT_EQ(AlphaCompositeImage8uC4(p.data(), 4, p.data(), 4, out.data(), 4, {1, 0}, 0), SimdErrSize);
        EXPECT_EQ(AlphaCompositeImage8uC4(nullptr, 4, p.data(), 4, out.data(), 4, {1, 1}, 12), SimdErrNullPointer);
        EXPECT_EQ(AlphaCompositeImage8uC4(p.data(), 4, nullptr, 4, out.data(), 4, {0, 1}, 0), SimdErrNullPointer);
        EXPECT_EQ(AlphaCompositeImage8uC4(p.data(), 4, p.data(), 4, nullptr, 4, {1, 1}, 0), SimdErrNullPointer);
        EXPECT_EQ(out, (Pixel{5, 6, 7, 8}));
    });
}

TEST(AlphaComposite, DestinationMayBeEitherSource)
{
    ForEachCpuLevel([](int) {
        for (int which : {1, 2})
            for (int32_t mode : {0, 3, 10}) {
                TestImage s1(37, 3, 4, 0, 4, 21), s2(37, 3, 4, 0, 4, 22);
                // Both sources are copied first, because the call overwrites one of them.
                auto a = s1.Bytes(), b = s2.Bytes();
                std::vector<uint8_t> want(a.size());
                for (size_t i = 0; i < a.size(); i += 4) {
                    Pixel p = ModelPixel(&a[i], &b[i], mode);
                    std::memcpy(&want[i], p.data(), 4);
                }
                TestImage& dst = which == 1 ? s1 : s2;
                ASSERT_EQ(AlphaCompositeImage8uC4(s1.Data(), s1.Step(), s2.Data(), s2.Step(), dst.Data(), dst.Step(),
                                                  dst.Size(), mode),
                          SimdOk);
                EXPECT_EQ(dst.Bytes(), want) << which << " mode " << mode;
            }
    });
}

// Any flag other than 1 takes the inputs as plain.
TEST(AlphaComposite, RowFlagOtherThanOneIsPlain)
{
    const Pixel p1{200, 100, 50, 128}, p2{10, 20, 250, 200};
    for (int32_t flag : {0, 2, -1}) {
        Pixel out{};
        simd_ref::AlphaOverRow8uC4(p1.data(), p2.data(), out.data(), 1, flag);
        EXPECT_EQ(out, (Pixel{103, 57, 122, 227})) << flag;
    }
}

}  // namespace
