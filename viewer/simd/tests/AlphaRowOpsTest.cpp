/*
 * Compares the scalar row functions for six compositing operators with a model of one colour byte.
 * The function tables are indexed by the same operator number as ModelColour, so one loop covers
 * constant alphas, on four-byte pixels and on single planes, and another covers alphas read from
 * planes of their own. Separate tests handle the rows that premultiply colours or compute only the
 * resulting alpha.
 */
#include "AlphaRowOps.h"

#include <algorithm>

#include "SimdTestSupport.h"

namespace {

uint32_t Md(uint32_t x, uint32_t y)
{
    return x * y / 255;
}
uint32_t Sat(uint32_t u, uint32_t v)
{
    return std::min<uint32_t>(255, u + v);
}

// With pre false each colour is first scaled by its own alpha; then the operator is applied,
// truncating at each product. For op 1 with c1 255, a1 77 and a2 201 this gives 77, then 77 * 201
// / 255 = 60.
uint8_t ModelColour(int op, uint32_t c1, uint32_t c2, uint32_t a1, uint32_t a2, bool pre)
{
    uint32_t x1 = pre ? c1 : Md(c1, a1), x2 = pre ? c2 : Md(c2, a2);
    switch (op) {
    case 0: return uint8_t(Sat(x1, Md(x2, 255 - a1)));
    case 1: return uint8_t(Md(x1, a2));
    case 2: return uint8_t(Md(x1, 255 - a2));
    case 3: return uint8_t(Sat(Md(x1, a2), Md(x2, 255 - a1)));
    case 4: return uint8_t(Sat(Md(x1, 255 - a2), Md(x2, 255 - a1)));
    default: return uint8_t(Sat(x1, x2));
    }
}

using ConstRow = void (*)(const uint8_t*, uint8_t, const uint8_t*, uint8_t, uint8_t*, size_t, int32_t);
using PlaneRow = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t, int32_t);
using AlphaRow = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);

// The order here and in the two tables below must follow the case numbers of ModelColour: over,
// in, out, atop, xor, plus.
const ConstRow kConst4[] = {simd_ref::AlphaOverConstRow8uAC4, simd_ref::AlphaInConstRow8uAC4,
                            simd_ref::AlphaOutConstRow8uAC4,  simd_ref::AlphaAtopConstRow8uAC4,
                            simd_ref::AlphaXorConstRow8uAC4,  simd_ref::AlphaPlusConstRow8uAC4};
const ConstRow kConst1[] = {simd_ref::AlphaOverConstRow8u, simd_ref::AlphaInConstRow8u,
                            simd_ref::AlphaOutConstRow8u,  simd_ref::AlphaAtopConstRow8u,
                            simd_ref::AlphaXorConstRow8u,  simd_ref::AlphaPlusConstRow8u};
const PlaneRow kPlane[] = {simd_ref::AlphaOverPlaneRow8u, simd_ref::AlphaInPlaneRow8u,
                           simd_ref::AlphaOutPlaneRow8u,  simd_ref::AlphaAtopPlaneRow8u,
                           simd_ref::AlphaXorPlaneRow8u,  simd_ref::AlphaPlusPlaneRow8u};

TEST(AlphaRowOps, ConstantAlphasMatchTheModel)
{
    for (int op = 0; op < 6; ++op)
        for (int32_t pre : {0, 1})
            for (size_t n = 0; n <= 37; ++n) {
                SCOPED_TRACE(::testing::Message() << "operator " << op << " flag " << pre << " count " << n);
                const uint8_t a1 = 77, a2 = 201;
                // The extra byte keeps the vectors from being empty at n = 0, so data() has a real
                // element to point to.
                auto s1 = RandomBytes(4 * n + 1, uint32_t(n)), s2 = RandomBytes(4 * n + 1, uint32_t(n + 99));
                // Operators 1 and 2 do not use the second colour. They get a null pointer for it,
                // so a row that read it anyway would crash.
                bool secondRead = op != 1 && op != 2;
                GuardedBuffer d4(4 * n, n % 4), d1(n, n % 3);
                d4.Set(RandomBytes(4 * n, 5));
                // The four-byte rows must leave each pixel's fourth byte alone, so the expected
                // buffer starts as a copy of the random destination and only the other three bytes
                // are replaced.
                auto want4 = d4.Bytes();
                std::vector<uint8_t> want1(n);
                for (size_t i = 0; i < 4 * n; ++i)
                    if (i % 4 != 3)
                        want4[i] = ModelColour(op, s1[i], s2[i], a1, a2, pre == 1);
                for (size_t i = 0; i < n; ++i)
                    want1[i] = ModelColour(op, s1[i], s2[i], a1, a2, pre == 1);
                kConst4[op](s1.data(), a1, secondRead ? s2.data() : nullptr, a2, d4.Data(), n, pre);
                kConst1[op](s1.data(), a1, secondRead ? s2.data() : nullptr, a2, d1.Data(), n, pre);
                ASSERT_EQ(d4.Bytes(), want4);
                ASSERT_EQ(d1.Bytes(), want1);
                ASSERT_TRUE(d4.GuardsIntact() && d1.GuardsIntact());
            }
}

TEST(AlphaRowOps, AlphaRowsMatchTheModel)
{
    for (int op = 0; op < 6; ++op)
        for (int32_t pre : {0, 1, 2})
            for (size_t n = 0; n <= 37; ++n) {
                SCOPED_TRACE(::testing::Message() << "operator " << op << " flag " << pre << " count " << n);
                auto s1 = RandomBytes(n + 1, uint32_t(n)), s2 = RandomBytes(n + 1, uint32_t(n + 7)),
                     al1 = RandomBytes(n + 1, uint32_t(n + 8)), al2 = RandomBytes(n + 1, uint32_t(n + 9));
                GuardedBuffer d(n, n % 5);
                std::vector<uint8_t> want(n);
                // Each byte has its own pair of alphas here. Flag 2 counts as plain, since only 1
                // means premultiplied.
                for (size_t i = 0; i < n; ++i)
                    want[i] = ModelColour(op, s1[i], s2[i], al1[i], al2[i], pre == 1);
                bool secondRead = op != 1 && op != 2;
                kPlane[op](s1.data(), al1.data(), secondRead ? s2.data() : nullptr, al2.data(), d.Data(), n, pre);
                ASSERT_EQ(d.Bytes(), want);
                ASSERT_TRUE(d.GuardsIntact());
            }
}

TEST(AlphaRowOps, PremultiplicationAndResultAlphas)
{
    // Pairs a row function with its formula for one byte. The xor formula needs no clamp: its two
    // products together reach 255 at most, as with alphas 255 and 0, which give 0 + 255.
    struct {
        AlphaRow fn;
        uint32_t (*model)(uint32_t, uint32_t);
    } rows[] = {
        {simd_ref::MultiplyPlaneRow8u, [](uint32_t a, uint32_t b) { return Md(a, b); }},
        {simd_ref::AlphaPlaneOverRow8u, [](uint32_t a, uint32_t b) { return Sat(a, Md(255 - a, b)); }},
        {simd_ref::AlphaPlaneInRow8u, [](uint32_t a, uint32_t b) { return Md(a, b); }},
        {simd_ref::AlphaPlaneOutRow8u, [](uint32_t a, uint32_t b) { return Md(a, 255 - b); }},
        {simd_ref::AlphaPlaneAtopRow8u, [](uint32_t, uint32_t b) { return b; }},
        {simd_ref::AlphaPlaneXorRow8u, [](uint32_t a, uint32_t b) { return Md(255 - a, b) + Md(255 - b, a); }},
        {simd_ref::AlphaPlanePlusRow8u, [](uint32_t a, uint32_t b) { return Sat(a, b); }},
    };
    for (size_t n : {1, 15, 16, 17, 40}) {
        auto a = RandomBytes(n, 1), b = RandomBytes(n, 2);
        for (const auto& row : rows) {
            std::vector<uint8_t> d(n), want(n);
            for (size_t i = 0; i < n; ++i)
                want[i] = uint8_t(row.model(a[i], b[i]));
            row.fn(a.data(), b.data(), d.data(), n);
            EXPECT_EQ(d, want) << n;
        }
        auto px = RandomBytes(4 * n, 3);
        std::vector<uint8_t> d(4 * n), want(4 * n), wantConst(4 * n);
        for (size_t i = 0; i < 4 * n; ++i) {
            // i | 3 is the index of the alpha byte in the same pixel, so byte 5 is scaled by byte
            // 7. Alpha itself is copied through.
            want[i] = i % 4 == 3 ? px[i] : uint8_t(Md(px[i], px[i | 3]));
            wantConst[i] = i % 4 == 3 ? 90 : uint8_t(Md(px[i], 90));
        }
        simd_ref::PremultiplyRow8uAC4(px.data(), d.data(), n);
        EXPECT_EQ(d, want);
        // This form stores the constant 90 as alpha too, replacing the alphas that the previous
        // call left in d.
        simd_ref::PremultiplyConstRow8uAC4(px.data(), d.data(), 90, n);
        EXPECT_EQ(d, wantConst);
        simd_ref::PremultiplyRow8uAC4(px.data(), px.data(), n);  // in place
        EXPECT_EQ(px, want);
    }
}

TEST(AlphaRowOps, EdgeValues)
{
    auto bytes = RandomBytes(33, 4);
    std::vector<uint8_t> d(33);
    // A factor of 255 must give back the input, because x * 255 / 255 divides exactly.
    simd_ref::MultiplyConstRow8u(bytes.data(), d.data(), 255, 33);
    EXPECT_EQ(d, bytes);
    simd_ref::MultiplyConstRow8u(bytes.data(), d.data(), 0, 33);
    EXPECT_EQ(d, std::vector<uint8_t>(33, 0));

    // Opaque and transparent pixels alternate, so scaling by a neighbour's alpha would show.
    std::vector<uint8_t> px = {10, 20, 30, 255, 10, 20, 30, 0, 1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255};
    std::vector<uint8_t> out(px.size());
    simd_ref::PremultiplyRow8uAC4(px.data(), out.data(), 5);
    EXPECT_EQ(out, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0, 1, 2, 3, 255, 0, 0, 0, 0, 7, 8, 9, 255}));

    std::vector<uint8_t> full(20, 255), half(20, 200), other(20, 100);
    // Two opaque alphas cancel to 0 under xor, while 200 + 100 under plus must clamp to 255 and
    // not wrap to 44.
    simd_ref::AlphaPlaneXorRow8u(full.data(), full.data(), out.data(), 20);
    EXPECT_EQ(out, std::vector<uint8_t>(20, 0));
    simd_ref::AlphaPlanePlusRow8u(half.data(), other.data(), out.data(), 20);
    EXPECT_EQ(out, std::vector<uint8_t>(20, 255));
}

}  // namespace
