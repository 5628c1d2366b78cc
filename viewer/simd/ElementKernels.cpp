// Further element kernels; built once, with the reference flags.
#include "ElementKernels.h"

#include "CpuFeatures.h"
#include "SimdVectorOps.h"

namespace simd_ref {

namespace {

// Writes bytes of 16-byte multiples at p, around the cache when asked (p then on a
// 16-byte boundary).
SIMD_INLINE void StoreGroup(uint8_t* p, const uint8_t* from, size_t bytes, bool nt)
{
    // Only the streaming store needs p aligned; it faults otherwise. The caller also owes the
    // fence after streamed groups.
    for (size_t i = 0; i < bytes; i += 16) {
        if (nt)
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), Load16(from + i));
        else
            Store16(p + i, Load16(from + i));
    }
}

// One algorithm for the masked kernels: single elements until dst is on a 16-byte boundary,
// then groups of G mask bytes (all 0: skipped; all set: written whole; else one by one),
// then the rest. src advances with dst for the copies; the set pattern stays at the group.
template <size_t E, size_t G, bool NonTemporal>
void Masked(const uint8_t* src, bool copy, uint8_t* dst, uint32_t count, const uint8_t* mask)
{
    uint8_t group[E * G];
    // Filled for the set kernels only; a copy never reads it. Taking byte i % E uses just the
    // first element of the pattern, and every element of the group is the same.
    if (!copy)
        for (size_t i = 0; i < E * G; ++i)
            group[i] = src[i % E];
    auto one = [&](size_t i) {
        if (mask[i])
            std::memcpy(dst + i * E, copy ? src + i * E : group, E);
    };
    size_t i = 0;
    // With 4-byte elements and dst 8 bytes past a boundary, two elements go singly. If no element
    // can start on a boundary, as with 2-byte elements at an odd address, this loop does the whole
    // run and the group loop finds nothing left.
    for (; i < count && Misalignment(dst + i * E, 16); ++i)
        one(i);
    bool streamed = false;
    // A group spans E * G bytes, a multiple of 16, so dst stays aligned from group to group. i is
    // a size_t, so i + G cannot wrap near the top of the 32-bit count.
    for (; i + G <= count; i += G) {
        size_t set = 0;
        for (size_t k = 0; k < G; ++k)
            set += mask[i + k] != 0;
        if (set == 0)
            continue;
        if (set == G) {
            StoreGroup(dst + i * E, copy ? src + i * E : group, E * G, NonTemporal);
            streamed = NonTemporal;
            continue;
        }
        // Only here does a group fit one register, 16 mask bytes beside 16 data bytes. sel is 0xFF
        // where the mask byte is 0, which keeps the old byte. All 16 bytes are written back, the
        // unselected ones with the value just read.
        if (E == 1) {
            // A blend of the new bytes over the old ones.
            __m128i sel = _mm_cmpeq_epi8(Load16(mask + i), _mm_setzero_si128());
            __m128i fresh = Load16(copy ? src + i : group);
            __m128i old = Load16(dst + i);
            Store16(dst + i, _mm_or_si128(_mm_and_si128(sel, old), _mm_andnot_si128(sel, fresh)));
            continue;
        }
        for (size_t k = 0; k < G; ++k)
            one(i + k);
    }
    for (; i < count; ++i)
        one(i);
    // Streamed stores are weakly ordered; the fence makes them visible before any store that
    // follows, such as a flag telling another thread that the data is ready.
    if (streamed)
        _mm_sfence();
}

void FillRow(const uint8_t* pattern, size_t size, uint8_t* dst, uint32_t len, uint32_t nt)
{
    // 96 bytes hold a whole number of elements for each size used here: 48 of 2 bytes, 32 of 3, 16
    // of 6, 12 of 8, 8 of 12 and 6 of 16.
    uint8_t repeated[96];
    RepeatElement(pattern, size, repeated);
    FillPeriodic(repeated, size, dst, len, nt != 0);
}

// The order of elements is reversed, not the bytes within them: with E = 4 and count 3, source
// offsets 0, 4 and 8 land at dstEnd - 4, - 8 and - 12. The runs must not overlap, since later
// source elements would be overwritten before they are read.
template <size_t E>
void CopyReversed(const uint8_t* src, uint8_t* dstEnd, uint32_t count, bool nt)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* d = dstEnd - (size_t(i) + 1) * E;
        const uint8_t* s = src + size_t(i) * E;
        if (!nt) {
            std::memcpy(d, s, E);
        } else if constexpr (E == 4) {
            _mm_stream_si32(reinterpret_cast<int*>(d), int(Load4(s)));
        } else if constexpr (E == 8) {
            _mm_stream_si64(reinterpret_cast<long long*>(d), (long long)(Load8(s)));
        } else {
            _mm_stream_si128(reinterpret_cast<__m128i*>(d), Load16(s));
        }
    }
    if (nt)
        _mm_sfence();
}

// Reversing a run of n elements in place takes count n / 2: for n = 5, two exchanges leave the
// middle one alone. A count of n would exchange each pair twice and restore the old order.
template <size_t E>
void SwapReversed(uint8_t* front, uint8_t* backEnd, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t a[E], b[E];
        uint8_t* f = front + size_t(i) * E;
        uint8_t* k = backEnd - (size_t(i) + 1) * E;
        std::memcpy(a, f, E);
        std::memcpy(b, k, E);
        std::memcpy(f, b, E);
        std::memcpy(k, a, E);
    }
}

// n and cachedLimit count elements, not bytes. Up to the limit the cache size is not even asked
// for, and a size of 0 or less keeps the fill cached. With 8 MiB of cache and 2-byte elements, the
// answer turns true above 4194304.
bool BeyondCache(uint32_t n, uint32_t cachedLimit, size_t size)
{
    if (n <= cachedLimit)
        return false;
    int32_t cache = GetLargeCacheSize();
    return cache > 0 && n > size_t(cache) / size;
}

}  // namespace

// A new element size needs a group whose E * G is a multiple of 16, as StoreGroup works in 16-byte
// blocks: 3 * 16 = 48, 6 * 8 = 48, 12 * 4 = 48.
void SetMaskedKernel8(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<1, 16, false>(p, false, static_cast<uint8_t*>(d), n, m);
}
void SetMaskedKernel16(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<2, 16, true>(p, false, static_cast<uint8_t*>(d), n, m);
}
void SetMaskedKernel24(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<3, 16, false>(p, false, static_cast<uint8_t*>(d), n, m);
}
void SetMaskedKernel32(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<4, 16, true>(p, false, static_cast<uint8_t*>(d), n, m);
}
void SetMaskedKernel48(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<6, 8, true>(p, false, static_cast<uint8_t*>(d), n, m);
}
void SetMaskedKernel96(const uint8_t* p, void* d, uint32_t n, const uint8_t* m)
{
    Masked<12, 4, true>(p, false, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel8(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<1, 16, false>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel16(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<2, 16, false>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel24(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<3, 16, false>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel32(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<4, 16, true>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel48(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<6, 8, true>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}
void CopyMaskedKernel96(const void* s, void* d, uint32_t n, const uint8_t* m)
{
    Masked<12, 4, true>(static_cast<const uint8_t*>(s), true, static_cast<uint8_t*>(d), n, m);
}

void FillRowKernel16(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 2, d, len, nt);
}
void FillRowKernel24(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 3, d, len, nt);
}
void FillRowKernel48(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 6, d, len, nt);
}
void FillRowKernel64(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 8, d, len, nt);
}
void FillRowKernel96(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 12, d, len, nt);
}
void FillRowKernel128(const uint8_t* p, uint8_t* d, uint32_t len, uint32_t nt)
{
    FillRow(p, 16, d, len, nt);
}

void CopyRowKernel8uAC4(const uint8_t* src, uint8_t* dst, uint32_t lenBytes)
{
    // The little-endian constant selects bytes 0 to 2 of each pixel; byte 3 comes from the old
    // dst. For 24 bytes, one block covers four pixels and the tail loop the last two.
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    size_t x = 0;
    for (; x + 16 <= lenBytes; x += 16)
        Store16(dst + x, _mm_or_si128(_mm_and_si128(colour, Load16(src + x)), _mm_andnot_si128(colour, Load16(dst + x))));
    for (; x + 4 <= lenBytes; x += 4)
        std::memcpy(dst + x, src + x, 3);
}

// count is in 16-bit elements, four to a pixel, so a register takes 8 of them, or two pixels. The
// tail copies 6 bytes, three elements, and skips the fourth.
void CopyRowKernel16uAC4(const uint16_t* src, uint16_t* dst, uint32_t count)
{
    const __m128i colour = _mm_set1_epi64x(0x0000FFFFFFFFFFFFll);
    size_t x = 0;
    for (; x + 8 <= count; x += 8)
        Store16(dst + x, _mm_or_si128(_mm_and_si128(colour, Load16(src + x)), _mm_andnot_si128(colour, Load16(dst + x))));
    for (; x + 4 <= count; x += 4)
        std::memcpy(dst + x, src + x, 6);
}

// To write channel 2, pass the pixel base plus 2. The last byte touched is at 4 * (count - 1), so
// the offset never reaches past the final pixel.
void CopyToChannelKernel8u(const uint8_t* src, uint8_t* dst, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[size_t(i) * 4] = src[i];
}

void CopyFromChannelKernel8u(const uint8_t* src, uint8_t* dst, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = src[size_t(i) * 4];
}

// An aligned dstEnd puts every element below it on a boundary too, so one test settles the whole
// run. Otherwise nt is dropped and the same bytes go through plain copies.
void CopyReversed32Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nt)
{
    CopyReversed<4>(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dstEnd), count,
                    nt && !Misalignment(dstEnd, 4));
}

void CopyReversed64Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nt)
{
    CopyReversed<8>(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dstEnd), count,
                    nt && !Misalignment(dstEnd, 8));
}

// The 16-byte streaming store faults on an unaligned address, so here the destination test is a
// requirement of the instruction.
void CopyReversed128Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nt)
{
    CopyReversed<16>(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dstEnd), count,
                     nt && !Misalignment(dstEnd, 16) && !Misalignment(src, 16));
}

void SwapReversed64Kernel(void* front, void* backEnd, uint32_t count)
{
    SwapReversed<8>(static_cast<uint8_t*>(front), static_cast<uint8_t*>(backEnd), count);
}

void SwapReversed128Kernel(void* front, void* backEnd, uint32_t count)
{
    SwapReversed<16>(static_cast<uint8_t*>(front), static_cast<uint8_t*>(backEnd), count);
}

uint16_t* SetWords16Kernel(const uint16_t* value, uint16_t* dst, uint32_t n)
{
    uint8_t element[2];
    std::memcpy(element, value, 2);
    uint8_t repeated[96];
    RepeatElement(element, 2, repeated);
    // The limit of 0x80000 elements is 1 MiB, the same as 0x10000 elements of 16 bytes in
    // SetWords128Kernel. Widening n first keeps the byte length from wrapping at 32 bits.
    FillPeriodic(repeated, 2, reinterpret_cast<uint8_t*>(dst), size_t(n) * 2, BeyondCache(n, 0x80000, 2));
    return dst;
}

uint8_t* SetWords128Kernel(const uint8_t* value, uint8_t* dst, uint32_t n)
{
    uint8_t repeated[96];
    RepeatElement(value, 16, repeated);
    FillPeriodic(repeated, 16, dst, size_t(n) * 16, BeyondCache(n, 0x10000, 16));
    return dst;
}

}  // namespace simd_ref
