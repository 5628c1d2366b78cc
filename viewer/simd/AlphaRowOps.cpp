// Further alpha row operations; built once, with the reference flags. 16 bytes at a time in
// 16-bit lanes, the rest one element at a time, through the same arithmetic.
#include "AlphaRowOps.h"

#include "AlphaArithmetic.h"

namespace simd_ref {

namespace {

using T = V128::T;

// Writes n bytes of dst: vec(x) gives the 16 bytes from x on, one(x) the byte at x. Each
// block is computed from its inputs before it is stored.
template <class Vec, class One>
SIMD_INLINE void Walk(uint8_t* dst, size_t n, Vec vec, One one)
{
    // With n = 40, two blocks cover 32 bytes and the last 8 are written singly. vec is not called
    // for a partial block, so its 16-byte loads stay within the n bytes.
    size_t x = 0;
    for (; x + 16 <= n; x += 16)
        V128::Store(dst + x, vec(x));
    for (; x < n; ++x)
        dst[x] = uint8_t(one(x));
}

// Applies f to the two 8-lane halves of each block.
template <class F>
SIMD_INLINE T Halves(F f)
{
    // The order in which the two calls run is unspecified, so f must not depend on it. Packing
    // saturates, which brings sums of up to 510 down to 255.
    return V128::Pack(f(false), f(true));
}

// Loads all 16 bytes even when one half is wanted, so 16 bytes must be readable at p for either
// value of high.
SIMD_INLINE T Widen(const uint8_t* p, bool high)
{
    T v = V128::Load(p);
    return high ? V128::Hi(v) : V128::Lo(v);
}

// Selects the fourth byte of each pixel in packed bytes; the widened lanes need the 64-bit mask
// used in PremultiplyRow8uAC4 instead.
const T kByte3 = _mm_set1_epi32(int32_t(0xFF000000u));

// Composes two rows whose alphas are one constant per source. With keepFourth, n counts 4-byte
// pixels and the fourth byte of d survives; without it, n counts single bytes that are all treated
// alike. For Over, 200 at alpha 128 becomes 100, and over 100 at alpha 255 gives 100 + 49 = 149.
template <AlphaOp Op>
void ConstRow(const uint8_t* s1, uint8_t a1, const uint8_t* s2, uint8_t a2, uint8_t* d, size_t n, int32_t premul,
              bool keepFourth)
{
    const bool pre = premul == 1;
    const T A1 = V128::Set16(a1), A2 = V128::Set16(a2);
    auto vec = [&](size_t x) {
        T r = Halves([&](bool high) {
            T x1 = Widen(s1 + x, high);
            // In and Out use the second source's alpha but not its colours, so s2 is not read for
            // them, here or in the tail.
            T x2 = Op == AlphaOp::In || Op == AlphaOp::Out ? V128::Zero() : Widen(s2 + x, high);
            if (!pre) {
                x1 = V128::MulDiv(x1, A1);
                x2 = V128::MulDiv(x2, A2);
            }
            return ColourOpV<V128, Op>(x1, x2, A1, A2);
        });
        // The fourth bytes are computed with the rest and then replaced by what d already holds,
        // so d has to be initialised in this case.
        return keepFourth ? V128::Or(V128::AndNot(kByte3, r), V128::And(kByte3, V128::Load(d + x))) : r;
    };
    auto one = [&](size_t x) -> uint32_t {
        // The tail starts at a multiple of 16, so x % 4 still gives the byte's place within its
        // pixel.
        if (keepFourth && x % 4 == 3)
            return d[x];
        uint32_t x1 = pre ? s1[x] : MulDiv255(s1[x], a1);
        uint32_t x2 = Op == AlphaOp::In || Op == AlphaOp::Out ? 0 : pre ? s2[x] : MulDiv255(s2[x], a2);
        return ColourOp<Op>(x1, x2, a1, a2);
    };
    Walk(d, keepFourth ? 4 * n : n, vec, one);
}

// Like ConstRow, but with an alpha for each byte, taken from the same index of a separate plane.
// No byte is treated as a fourth channel, and n counts bytes.
template <AlphaOp Op>
void PlaneRow(const uint8_t* s1, const uint8_t* al1, const uint8_t* s2, const uint8_t* al2, uint8_t* d, size_t n,
              int32_t premul)
{
    const bool pre = premul == 1;
    constexpr bool readsSecond = Op != AlphaOp::In && Op != AlphaOp::Out;
    auto vec = [&](size_t x) {
        return Halves([&](bool high) {
            // Both alpha planes are read for all operators and for premultiplied input too, so
            // neither may be left out, even where s2 is not read.
            T a1 = Widen(al1 + x, high), a2 = Widen(al2 + x, high);
            T x1 = Widen(s1 + x, high);
            T x2 = readsSecond ? Widen(s2 + x, high) : V128::Zero();
            if (!pre) {
                x1 = V128::MulDiv(x1, a1);
                x2 = V128::MulDiv(x2, a2);
            }
            return ColourOpV<V128, Op>(x1, x2, a1, a2);
        });
    };
    auto one = [&](size_t x) -> uint32_t {
        uint32_t a1 = al1[x], a2 = al2[x];
        uint32_t x1 = pre ? s1[x] : MulDiv255(s1[x], a1);
        uint32_t x2 = !readsSecond ? 0 : pre ? s2[x] : MulDiv255(s2[x], a2);
        return ColourOp<Op>(x1, x2, a1, a2);
    };
    Walk(d, n, vec, one);
}

// f(a, b) on the widened lanes and g(a, b) on single bytes.
template <class F, class G>
void PlaneAlpha(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t n, F f, G g)
{
    // f and g must compute the same function. Otherwise a value would change according to whether
    // it falls in a 16-byte block or in the tail.
    Walk(
        d, n, [&](size_t x) { return Halves([&](bool high) { return f(Widen(a + x, high), Widen(b + x, high)); }); },
        [&](size_t x) { return g(uint32_t(a[x]), uint32_t(b[x])); });
}

}  // namespace

// Multiplies the colours of each pixel by its own alpha and copies the alpha: 200 at alpha 128
// becomes 100. It also works with dst equal to src, because the tail finds the alpha byte
// unchanged.
void PremultiplyRow8uAC4(const uint8_t* src, uint8_t* dst, size_t count)
{
    Walk(
        dst, 4 * count,
        [&](size_t x) {
            return Halves([&](bool high) {
                T v = Widen(src + x, high);
                return V128::Or(V128::AndNot(V128::Set64(0xFFFF000000000000ull), V128::MulDiv(v, V128::Alpha(v))),
                                V128::And(V128::Set64(0xFFFF000000000000ull), v));
            });
        },
        [&](size_t x) -> uint32_t {
            // Start of the pixel that holds x: for x = 6 it is 4, so the alpha comes from byte 7.
            size_t p = x & ~size_t(3);
            return x % 4 == 3 ? src[x] : MulDiv255(src[x], src[p + 3]);
        });
}

void PremultiplyConstRow8uAC4(const uint8_t* src, uint8_t* dst, uint8_t alpha, size_t count)
{
    const T A = V128::Set16(alpha);
    // The constant alpha placed in byte 3 of each pixel. It replaces the source's fourth byte,
    // which does not affect the result.
    const T fourth = _mm_set1_epi32(int32_t(uint32_t(alpha) << 24));
    Walk(
        dst, 4 * count,
        [&](size_t x) {
            T r = Halves([&](bool high) { return V128::MulDiv(Widen(src + x, high), A); });
            return V128::Or(V128::AndNot(kByte3, r), fourth);
        },
        [&](size_t x) -> uint32_t { return x % 4 == 3 ? alpha : MulDiv255(src[x], alpha); });
}

// Here count is in bytes, and a fourth byte is multiplied like the others.
void MultiplyConstRow8u(const uint8_t* src, uint8_t* dst, uint8_t alpha, size_t count)
{
    const T A = V128::Set16(alpha);
    Walk(
        dst, count, [&](size_t x) { return Halves([&](bool high) { return V128::MulDiv(Widen(src + x, high), A); }); },
        [&](size_t x) { return MulDiv255(src[x], alpha); });
}

// Makes two functions per operator: name4 keeps the destination's fourth byte and takes n in
// pixels, name1 treats all bytes alike and takes n in bytes.
#define CONST_ROWS(op, name4, name1)                                                                          \
    void name4(const uint8_t* s1, uint8_t a1, const uint8_t* s2, uint8_t a2, uint8_t* d, size_t n, int32_t p) \
    {                                                                                                         \
        ConstRow<AlphaOp::op>(s1, a1, s2, a2, d, n, p, true);                                                 \
    }                                                                                                         \
    void name1(const uint8_t* s1, uint8_t a1, const uint8_t* s2, uint8_t a2, uint8_t* d, size_t n, int32_t p) \
    {                                                                                                         \
        ConstRow<AlphaOp::op>(s1, a1, s2, a2, d, n, p, false);                                                \
    }
CONST_ROWS(Over, AlphaOverConstRow8uAC4, AlphaOverConstRow8u)
CONST_ROWS(In, AlphaInConstRow8uAC4, AlphaInConstRow8u)
CONST_ROWS(Out, AlphaOutConstRow8uAC4, AlphaOutConstRow8u)
CONST_ROWS(Atop, AlphaAtopConstRow8uAC4, AlphaAtopConstRow8u)
CONST_ROWS(Xor, AlphaXorConstRow8uAC4, AlphaXorConstRow8u)
CONST_ROWS(Plus, AlphaPlusConstRow8uAC4, AlphaPlusConstRow8u)
#undef CONST_ROWS

#define PLANE_ROW(op, name)                                                                                  \
    void name(const uint8_t* s1, const uint8_t* a1, const uint8_t* s2, const uint8_t* a2, uint8_t* d, size_t n, \
              int32_t p)                                                                                    \
    {                                                                                                        \
        PlaneRow<AlphaOp::op>(s1, a1, s2, a2, d, n, p);                                                      \
    }
PLANE_ROW(Over, AlphaOverPlaneRow8u)
PLANE_ROW(In, AlphaInPlaneRow8u)
PLANE_ROW(Out, AlphaOutPlaneRow8u)
PLANE_ROW(Atop, AlphaAtopPlaneRow8u)
PLANE_ROW(Xor, AlphaXorPlaneRow8u)
PLANE_ROW(Plus, AlphaPlusPlaneRow8u)
#undef PLANE_ROW

void MultiplyPlaneRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    PlaneAlpha(
        a, b, dst, count, [](T x, T y) { return V128::MulDiv(x, y); }, [](uint32_t x, uint32_t y) { return MulDiv255(x, y); });
}

void AlphaPlaneOverRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    // Alpha of a over b, x + (255 - x) * y / 255: 128 and 128 give 128 + 63 = 191.
    PlaneAlpha(
        a, b, dst, count, [](T x, T y) { return V128::Add(x, V128::MulDiv(V128::Sub(V128::Set16(255), x), y)); },
        [](uint32_t x, uint32_t y) { return SatAdd(x, MulDiv255(255 - x, y)); });
}

void AlphaPlaneInRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    // For alphas alone, In is the plain product, and the order of a and b does not matter.
    MultiplyPlaneRow8u(a, b, dst, count);
}

void AlphaPlaneOutRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    // What remains of a outside b: 200 and 55 give 200 * 200 / 255, truncated to 156.
    PlaneAlpha(
        a, b, dst, count, [](T x, T y) { return V128::MulDiv(x, V128::Sub(V128::Set16(255), y)); },
        [](uint32_t x, uint32_t y) { return MulDiv255(x, 255 - y); });
}

void AlphaPlaneAtopRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    // The alpha of Atop is that of b, copied and not computed, since truncated products could end
    // one too low. PlaneAlpha still loads a, which must be readable.
    PlaneAlpha(
        a, b, dst, count, [](T, T y) { return y; }, [](uint32_t, uint32_t y) { return y; });
}

void AlphaPlaneXorRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    PlaneAlpha(
        a, b, dst, count,
        [](T x, T y) {
            // Adds the parts of each alpha outside the other: 128 and 128 give 63 + 63 = 126,
            // while 255 and 255 cancel to 0.
            const T full = V128::Set16(255);
            return V128::Add(V128::MulDiv(V128::Sub(full, x), y), V128::MulDiv(V128::Sub(full, y), x));
        },
        [](uint32_t x, uint32_t y) { return SatAdd(MulDiv255(255 - x, y), MulDiv255(255 - y, x)); });
}

void AlphaPlanePlusRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count)
{
    // 200 and 100 add up to 300 and end at 255: the lanes through the saturating pack, the tail
    // through SatAdd.
    PlaneAlpha(
        a, b, dst, count, [](T x, T y) { return V128::Add(x, y); }, [](uint32_t x, uint32_t y) { return SatAdd(x, y); });
}

}  // namespace simd_ref
