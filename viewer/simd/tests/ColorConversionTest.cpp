/*
 * Checks the conversions from RGB565 to three-byte BGR and from three- or four-byte colour to
 * grey. Grey has two arithmetic forms that can differ for the same pixel, and the position in the
 * row decides which applies: VectorPixels says where the switch comes and ModelGray computes
 * either form. With these the tests predict whole images, then pin down exact pixels, argument
 * checks and the conversion of weights.
 */
#include "ColorConversion.h"

#include <algorithm>
#include <cmath>

#include "SimdTestSupport.h"

namespace {

uint16_t ModelQ15(float w)
{
    // Rounds to units of 1/32768 and keeps the low 16 bits: 0.299 gives 9797.6 + 0.5, cut to 9798,
    // while -0.25 gives -8191, stored as 57345.
    return uint16_t(int64_t(double(w) * 32768.0 + 0.5));
}

// Vector form for the pixels every build takes in groups, the scalar form for the rest.
uint8_t ModelGray(const uint8_t* p, const uint16_t* q, bool vectorForm)
{
    // The scalar form sums in full, rounds once by adding half of 32768 and keeps the low 8 bits.
    // Three bytes of 255 at weight 0.9 give 688, returned as 176.
    if (!vectorForm)
        return uint8_t((p[0] * uint32_t(q[0]) + p[1] * uint32_t(q[1]) + p[2] * uint32_t(q[2]) + 16384) >> 15);
    // The vector form cuts each product to p * q / 256 before a saturating 16-bit add. For (0, 5,
    // 5) with the default weights that is 0 + 375 + 72, plus 64 for rounding, and 511 >> 7 = 3,
    // where the scalar form gets 4.
    uint32_t sum = 0;
    for (int c = 0; c < 3; ++c)
        sum = std::min<uint32_t>(65535, sum + ((uint32_t(p[c]) << 8) * q[c] >> 16));
    sum = std::min<uint32_t>(65535, sum + 64);
    // The sum is read as signed, so 32768 or more turns negative and ends as 0: overweighted
    // bright pixels come out black, not white.
    int16_t shifted = int16_t(int16_t(uint16_t(sum)) >> 7);
    return uint8_t(std::clamp<int>(shifted, 0, 255));
}

// Number of leading pixels in a row that get the vector form. Four-channel rows go in groups of 8;
// three-channel rows can add one group of 4. Width 15 gives 8 and 12.
int32_t VectorPixels(int32_t width, int channels)
{
    if (channels == 4)
        return width & ~7;
    return (width & ~7) + ((width & 7) >= 4 ? 4 : 0);
}

SimdStatus Gray(int channels, const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, ImageSize roi, const float* w)
{
    return channels == 4 ? ConvertColorToGray8uC4(s, ss, d, ds, roi, w) : ConvertColorToGray8uC3(s, ss, d, ds, roi, w);
}

TEST(ColorConversion, Rgb565MatchesTheModel)
{
    ForEachCpuLevel([](int) {
        for (int32_t w : WidthsUpTo67())
            for (int32_t h : {1, 3})
                for (int32_t dstPad : {0, 5}) {
                    SCOPED_TRACE(::testing::Message() << w << "x" << h << " +" << dstPad);
                    TestImage src(w, h, 2, 2 * (w % 3), 2, uint32_t(w)), dst(w, h, 3, dstPad, size_t(w % 5), 1);
                    auto want = dst.Bytes();
                    auto from = src.Bytes();
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x) {
                            uint16_t v = uint16_t(from[size_t(y * src.Step() + 2 * x)] |
                                                  from[size_t(y * src.Step() + 2 * x + 1)] << 8);
                            uint8_t* o = &want[size_t(y * dst.Step() + 3 * x)];
                            // The low five bits go to the first byte. Fields are shifted up
                            // without filling the low bits, so full scale is 31 << 3 = 248 and 63
                            // << 2 = 252, not 255.
                            o[0] = uint8_t((v & 31) << 3), o[1] = uint8_t(((v >> 5) & 63) << 2), o[2] = uint8_t((v >> 11) << 3);
                        }
                    ASSERT_EQ(ConvertRgb565ToBgr8uC3(reinterpret_cast<const uint16_t*>(src.Data()), src.Step(),
                                                     dst.Data(), dst.Step(), dst.Size()),
                              SimdOk);
                    ASSERT_EQ(dst.Bytes(), want);
                    ASSERT_TRUE(dst.GuardsIntact());
                }
    });
}

TEST(ColorConversion, Rgb565KnownPixelsAndChecks)
{
    const uint16_t src[9] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0xFFFF};
    const uint8_t want[27] = {0, 0, 248, 0, 252, 0, 248, 0, 0, 248, 252, 248, 0, 0, 0,
                              0, 0, 248, 0, 252, 0, 248, 0, 0, 248, 252, 248};
    ForEachCpuLevel([&](int) {
        uint8_t dst[27] = {};
        ASSERT_EQ(ConvertRgb565ToBgr8uC3(src, 18, dst, 27, {9, 1}), SimdOk);
        EXPECT_EQ(std::vector<uint8_t>(dst, dst + 27), std::vector<uint8_t>(want, want + 27));
        uint8_t untouched[3] = {7, 7, 7};
        // Calls with two bad arguments show the order of the checks: null pointer, then size, then
        // step.
        EXPECT_EQ(ConvertRgb565ToBgr8uC3(nullptr, 2, untouched, 3, {0, 1}), SimdErrNullPointer);
        EXPECT_EQ(ConvertRgb565ToBgr8uC3(src, 2, nullptr, 3, {1, 1}), SimdErrNullPointer);
        EXPECT_EQ(ConvertRgb565ToBgr8uC3(src, 2, untouched, 0, {0, 1}), SimdErrSize);
        EXPECT_EQ(ConvertRgb565ToBgr8uC3(src, 2, untouched, 0, {1, 1}), SimdErrStep);
        EXPECT_EQ(ConvertRgb565ToBgr8uC3(src, -2, untouched, 3, {1, 1}), SimdErrStep);
        EXPECT_EQ(untouched[0] + untouched[1] + untouched[2], 21);
    });
}

TEST(ColorConversion, GrayMatchesTheModel)
{
    const float bgr[3] = {0.114f, 0.587f, 0.299f};
    const float heavy[3] = {0.9f, 0.9f, 0.9f};    // sums above 1 saturate in the vector form
    const float negative[3] = {-0.25f, 0.75f, 0.5f};  // wraps to its low 16 bits
    const float* weightSets[] = {nullptr, bgr, heavy, negative};
    ForEachCpuLevel([&](int) {
        for (int channels : {3, 4})
            for (const float* weights : weightSets) {
                // Weights used when none are passed, in the order of a pixel's bytes; 9798, or
                // 0.299, belongs to the first byte.
                uint16_t q[3] = {9798, 19235, 3736};
                if (weights)
                    for (int c = 0; c < 3; ++c)
                        q[c] = ModelQ15(weights[c]);
                for (int32_t w : WidthsUpTo67())
                    for (int32_t h : {1, 2}) {
                        SCOPED_TRACE(::testing::Message() << channels << " channels " << w << "x" << h);
                        TestImage src(w, h, channels, w % 4, size_t(w % 3), uint32_t(w + channels)),
                            dst(w, h, 1, 3, 1, 2);
                        auto want = dst.Bytes();
                        auto from = src.Bytes();
                        for (int32_t y = 0; y < h; ++y)
                            for (int32_t x = 0; x < w; ++x)
                                want[size_t(y * dst.Step() + x)] = ModelGray(
                                    &from[size_t(y * src.Step() + channels * x)], q, x < VectorPixels(w, channels));
                        ASSERT_EQ(Gray(channels, src.Data(), src.Step(), dst.Data(), dst.Step(), dst.Size(), weights),
                                  SimdOk);
                        ASSERT_EQ(dst.Bytes(), want);
                        ASSERT_TRUE(dst.GuardsIntact());
                    }
            }
    });
}

TEST(ColorConversion, GrayForms)
{
    ForEachCpuLevel([](int) {
        // (0, 5, 5) gives 3 in the vector form and 4 in the scalar form.
        uint8_t c4[36], grey[9];
        // The varying fourth byte must have no influence. Of 9 four-byte pixels the first 8 use
        // the vector form and the last the scalar one; the 7 three-byte pixels below split 4 and
        // 3.
        for (int i = 0; i < 9; ++i)
            c4[4 * i] = 0, c4[4 * i + 1] = 5, c4[4 * i + 2] = 5, c4[4 * i + 3] = uint8_t(i * 30);
        ASSERT_EQ(ConvertColorToGray8uC4(c4, 36, grey, 9, {9, 1}, nullptr), SimdOk);
        EXPECT_EQ(std::vector<uint8_t>(grey, grey + 9), (std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 3, 3, 4}));
        uint8_t c3[21], grey3[7];
        for (int i = 0; i < 7; ++i)
            c3[3 * i] = 0, c3[3 * i + 1] = 5, c3[3 * i + 2] = 5;
        ASSERT_EQ(ConvertColorToGray8uC3(c3, 21, grey3, 7, {7, 1}, nullptr), SimdOk);
        EXPECT_EQ(std::vector<uint8_t>(grey3, grey3 + 7), (std::vector<uint8_t>{3, 3, 3, 3, 4, 4, 4}));

        // A neutral pixel keeps its value in both forms.
        std::vector<uint8_t> neutral(256 * 4), out(256);
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 4; ++c)
                neutral[size_t(4 * x + c)] = uint8_t(x);
        // Width 256 runs wholly in the vector form and 7 wholly in the scalar one. The default
        // weights add up to 32769, so the scalar sum is x * 32769 + 16384, and shifting by 15
        // returns x.
        for (int32_t width : {256, 7}) {
            ASSERT_EQ(ConvertColorToGray8uC4(neutral.data(), 1024, out.data(), 256, {width, 1}, nullptr), SimdOk);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(out[size_t(x)], x) << width;
        }
        uint8_t untouched = 9;
        EXPECT_EQ(ConvertColorToGray8uC3(nullptr, 3, &untouched, 1, {0, 0}, nullptr), SimdErrNullPointer);
        EXPECT_EQ(ConvertColorToGray8uC4(c4, 4, nullptr, 1, {1, 1}, nullptr), SimdErrNullPointer);
        EXPECT_EQ(ConvertColorToGray8uC4(c4, 4, &untouched, 1, {1, 0}, nullptr), SimdErrSize);
        EXPECT_EQ(ConvertColorToGray8uC3(c3, 0, &untouched, 0, {0, 1}, nullptr), SimdErrSize);
        EXPECT_EQ(untouched, 9);
    });
}

TEST(ColorConversion, DefaultWeightsInQ15)
{
    const float rgb[3] = {0.299f, 0.587f, 0.114f};
    using Fn = void (*)(const float*, uint16_t*);
    for (Fn fn : {simd_ref::GrayWeightsQ15, simd_ssse3::GrayWeightsQ15, simd_avx2::GrayWeightsQ15}) {
        uint16_t a[3], b[3];
        fn(nullptr, a);
        fn(rgb, b);
        EXPECT_EQ(std::vector<uint16_t>(a, a + 3), (std::vector<uint16_t>{9798, 19235, 3736}));
        EXPECT_EQ(std::vector<uint16_t>(b, b + 3), std::vector<uint16_t>(a, a + 3));
        // 2.0 becomes 65536, whose low 16 bits are 0. NAN and 1e30 fit no 64-bit integer, and the
        // three builds must agree on 0 for them too.
        const float wild[3] = {NAN, 1e30f, 2.0f};
        fn(wild, b);
        EXPECT_EQ(std::vector<uint16_t>(b, b + 3), (std::vector<uint16_t>{0, 0, 0}));
    }
}

}  // namespace
