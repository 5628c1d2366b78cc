// Alpha composition; a level source, compiled once per build. Every pixel goes through the
// same arithmetic on every path, so neither alignment, width nor level changes a byte.
#include "AlphaComposite.h"

#include "AlphaArithmetic.h"

namespace KELTO_SIMD_NS {

namespace {

// Lane 3 of every pixel once the bytes are widened to 16 bits.
constexpr uint64_t kAlphaLanes = 0xFFFF000000000000ull;

// Works on widened pixels. The alpha lanes of x1 and x2 hold the alphas themselves, so the
// operator run over all lanes yields the result's alpha along with its colours.
template <class V, AlphaOp Op, bool Premultiplied>
SIMD_INLINE typename V::T CompositeWide(typename V::T p1, typename V::T p2)
{
    using T = typename V::T;
    const T alphaLanes = V::Set64(kAlphaLanes);
    T a1 = V::Alpha(p1), a2 = V::Alpha(p2);
    T x1 = p1, x2 = p2;
    if (!Premultiplied) {
        // Colour lanes premultiplied on their own; the alpha lanes keep the alpha.
        x1 = V::Or(V::AndNot(alphaLanes, V::MulDiv(p1, a1)), V::And(alphaLanes, p1));
        x2 = V::Or(V::AndNot(alphaLanes, V::MulDiv(p2, a2)), V::And(alphaLanes, p2));
    }
    T r = ColourOpV<V, Op>(x1, x2, a1, a2);
    // Atop keeps the lower operand's alpha by definition. The formula would lose to truncation:
    // alphas 128 and 128 give 64 + 63 = 127, so the lane is taken from p2 instead.
    if (Op == AlphaOp::Atop)
        r = V::Or(V::AndNot(alphaLanes, r), V::And(alphaLanes, p2));
    return r;
}

template <class V, AlphaOp Op, bool Premultiplied>
SIMD_INLINE void CompositeBlock(const uint8_t* s1, const uint8_t* s2, uint8_t* d)
{
    // Both sources are loaded before the store, so d may be the same address as s1 or s2. In the
    // 256-bit case unpacking and packing both work within 128-bit halves, which brings the pixels
    // back in their original order.
    typename V::T v1 = V::Load(s1), v2 = V::Load(s2);
    typename V::T lo = CompositeWide<V, Op, Premultiplied>(V::Lo(v1), V::Lo(v2));
    typename V::T hi = CompositeWide<V, Op, Premultiplied>(V::Hi(v1), V::Hi(v2));
    V::Store(d, V::Pack(lo, hi));
}

// One pixel with the scalar formulas, which must match the lane formulas bit for bit, or a pixel's
// value would depend on its place in the row. The result is gathered in out first, since d may be
// one of the sources and its alpha is still needed.
template <AlphaOp Op, bool Premultiplied>
SIMD_INLINE void CompositePixel(const uint8_t* s1, const uint8_t* s2, uint8_t* d)
{
    uint32_t a1 = s1[3], a2 = s2[3];
    uint8_t out[4];
    for (int c = 0; c < 3; ++c) {
        uint32_t x1 = Premultiplied ? s1[c] : MulDiv255(s1[c], a1);
        uint32_t x2 = Premultiplied ? s2[c] : MulDiv255(s2[c], a2);
        out[c] = uint8_t(ColourOp<Op>(x1, x2, a1, a2));
    }
    // The alphas go in as operands too: for Over, 128 and 128 give 128 + 63 = 191.
    out[3] = uint8_t(Op == AlphaOp::Atop ? a2 : ColourOp<Op>(a1, a2, a1, a2));
    std::memcpy(d, out, 4);
}

template <AlphaOp Op, bool Premultiplied>
void CompositeRow(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width)
{
    uint64_t x = 0;
#if KELTO_SIMD_LEVEL >= 5
    // Widths are used up from the largest block down: at level 5 and above, 15 pixels run as 8
    // here, 4 in the 128-bit loop and 3 singly.
    for (; x + 8 <= width; x += 8)
        CompositeBlock<V256, Op, Premultiplied>(s1 + 4 * x, s2 + 4 * x, d + 4 * x);
#endif
    for (; x + 4 <= width; x += 4) {
        // Fetches 32 pixels ahead. A prefetch is a hint and does not fault, so it may point past
        // the end of the row.
        _mm_prefetch(reinterpret_cast<const char*>(s1 + 4 * x + 128), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(s2 + 4 * x + 128), _MM_HINT_T0);
        CompositeBlock<V128, Op, Premultiplied>(s1 + 4 * x, s2 + 4 * x, d + 4 * x);
    }
    for (; x < width; ++x)
        CompositePixel<Op, Premultiplied>(s1 + 4 * x, s2 + 4 * x, d + 4 * x);
}

template <AlphaOp Op>
void Row(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    // Exactly 1 means premultiplied; any other value has the colours multiplied by their alpha
    // first.
    if (premultiplied == 1)
        CompositeRow<Op, true>(s1, s2, d, width);
    else
        CompositeRow<Op, false>(s1, s2, d, width);
}

}  // namespace

// This and the five functions after it fix the operator and share the AlphaRowOp signature, so
// that they can stand in a table or be passed to AlphaCompositeRows.
void AlphaOverRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::Over>(s1, s2, d, width, premultiplied);
}

void AlphaInRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::In>(s1, s2, d, width, premultiplied);
}

void AlphaOutRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::Out>(s1, s2, d, width, premultiplied);
}

void AlphaAtopRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::Atop>(s1, s2, d, width, premultiplied);
}

void AlphaXorRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::Xor>(s1, s2, d, width, premultiplied);
}

void AlphaPlusRow8uC4(const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint64_t width, int32_t premultiplied)
{
    Row<AlphaOp::Plus>(s1, s2, d, width, premultiplied);
}

void AlphaCompositeRows(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step, uint8_t* dst,
                        int32_t dstStep, ImageSize roi, AlphaRowOp row, int32_t premultiplied)
{
    for (int32_t y = 0; y < roi.height; ++y) {
        // The offsets are computed as ptrdiff_t, so large images do not overflow 32 bits and a
        // negative step walks upwards. The width becomes unsigned here, so callers must pass one
        // that is not negative.
        row(src1 + ptrdiff_t(y) * src1Step, src2 + ptrdiff_t(y) * src2Step, dst + ptrdiff_t(y) * dstStep,
            uint64_t(roi.width), premultiplied);
    }
}

SimdStatus AlphaCompositeImage8uC4Impl(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                                       uint8_t* dst, int32_t dstStep, ImageSize roi, int32_t mode)
{
    if (!src1 || !src2 || !dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    if (mode < 0 || mode > 11)
        return SimdErrAlphaMode;
    // The order must follow AlphaCompositeMode, because the mode is the index: mode 9 gives 9 % 6
    // = 3, Atop, and being at least 6 it sets the premultiplied flag.
    static constexpr AlphaRowOp rows[6] = {AlphaOverRow8uC4, AlphaInRow8uC4,  AlphaOutRow8uC4,
                                           AlphaAtopRow8uC4, AlphaXorRow8uC4, AlphaPlusRow8uC4};
    AlphaCompositeRows(src1, src1Step, src2, src2Step, dst, dstStep, roi, rows[mode % 6], mode >= 6 ? 1 : 0);
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
