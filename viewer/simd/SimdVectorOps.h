/*
 * Fills and copies runs of bytes with as few partial steps as possible. One unaligned store covers
 * the head, aligned stores from the next 16-byte boundary do the body, and a last unaligned store
 * that ends on the final byte covers the tail, overlapping finished bytes. Fills read a 96-byte
 * pattern that must be built first with the same period; copies read the source. Runs below 16
 * bytes take a separate path, and the caller alone decides on non-temporal stores.
 */
#pragma once
// Helpers for level sources only: loads and stores that tolerate any alignment, and the
// store schemes that several kernels share. Everything here is inlined into each build.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "SimdLevel.h"

#ifndef KELTO_SIMD_NS
#error "SimdVectorOps.h belongs to level sources"
#endif

namespace KELTO_SIMD_NS {

// The unaligned form, since an aligned load would fault off a 16-byte boundary.
SIMD_INLINE __m128i Load16(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
SIMD_INLINE void Store16(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
SIMD_INLINE uint32_t Load4(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
SIMD_INLINE void Store4(void* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
SIMD_INLINE uint64_t Load8(const void* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
SIMD_INLINE void Store8(void* p, uint64_t v)
{
    std::memcpy(p, &v, 8);
}
#if KELTO_SIMD_LEVEL >= 5
SIMD_INLINE __m256i Load32(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
SIMD_INLINE void Store32(void* p, __m256i v)
{
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}
#endif

// The mask needs a boundary that is a power of two; 0 means aligned.
SIMD_INLINE size_t Misalignment(const void* p, size_t boundary)
{
    return reinterpret_cast<uintptr_t>(p) & (boundary - 1);
}

// Copies fewer than 16 bytes; the loads come first, so overlapping is harmless.
SIMD_INLINE void CopySmall(const uint8_t* s, uint8_t* d, size_t n)
{
    // Two loads, one from each end, overlap in the middle: n = 11 copies bytes 0 to 7 and 3 to 10.
    if (n >= 8) {
        uint64_t a = Load8(s), b = Load8(s + n - 8);
        Store8(d, a);
        Store8(d + n - 8, b);
    } else if (n >= 4) {
        uint32_t a = Load4(s), b = Load4(s + n - 4);
        Store4(d, a);
        Store4(d + n - 4, b);
    } else {
        uint8_t b[3];
        for (size_t i = 0; i < n; ++i)
            b[i] = s[i];
        for (size_t i = 0; i < n; ++i)
            d[i] = b[i];
    }
}

// Repeats an element of `period` bytes (1, 2, 3, 4, 6, 8, 12 or 16) over len bytes at dst,
// byte k of the run being element byte k mod period. pattern holds the element repeated
// from its byte 0 over at least 96 bytes. With nt the aligned body is written around the
// cache and fenced.
SIMD_INLINE void FillPeriodic(const uint8_t* pattern, size_t period, uint8_t* dst, size_t len, bool nt)
{
    if (len < 16) {
        CopySmall(pattern, dst, len);
        return;
    }
    Store16(dst, Load16(pattern));
    // From 1 to 16, never 0: on an aligned dst the head store already covers a whole block. With
    // dst 5 past a boundary and len 100, k = 11 and rest = 89; 64 bytes and one block of 16 leave
    // 9 for the tail store.
    size_t k = 16 - Misalignment(dst, 16);
    size_t rest = len - k;
    uint8_t* p = dst + k;
    if (16 % period == 0) {
        // The body starts k bytes into the run, so the block is loaded at that phase. As the
        // period divides 16, the same block fits every later step.
        __m128i v = Load16(pattern + k % period);
        if (nt) {
            for (; rest >= 64; rest -= 64, p += 64) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
                _mm_stream_si128(reinterpret_cast<__m128i*>(p + 16), v);
                _mm_stream_si128(reinterpret_cast<__m128i*>(p + 32), v);
                _mm_stream_si128(reinterpret_cast<__m128i*>(p + 48), v);
            }
            // Streaming stores are weakly ordered; the fence keeps them ahead of the stores that
            // follow.
            _mm_sfence();
        } else {
#if KELTO_SIMD_LEVEL >= 5
            if (rest >= 128) {
                // p is on a 16-byte boundary, so one block at most is needed to reach the 32-byte
                // one that _mm256_store_si256 requires.
                if (Misalignment(p, 32)) {
                    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
                    p += 16;
                    rest -= 16;
                }
                __m256i w = _mm256_broadcastsi128_si256(v);
                for (; rest >= 128; rest -= 128, p += 128) {
                    _mm256_store_si256(reinterpret_cast<__m256i*>(p), w);
                    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 32), w);
                    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 64), w);
                    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 96), w);
                }
            }
#endif
            for (; rest >= 64; rest -= 64, p += 64) {
                _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
                _mm_store_si128(reinterpret_cast<__m128i*>(p + 16), v);
                _mm_store_si128(reinterpret_cast<__m128i*>(p + 32), v);
                _mm_store_si128(reinterpret_cast<__m128i*>(p + 48), v);
            }
        }
        for (; rest >= 16; rest -= 16, p += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    } else {
        // 3-, 6- and 12-byte elements come back in phase every 48 bytes.
        __m128i v[3] = {Load16(pattern + k % period), Load16(pattern + (k + 16) % period),
                        Load16(pattern + (k + 32) % period)};
        // With period 3 and k = 11 the three blocks start at pattern bytes 2, 0 and 1. A round of
        // 48 returns to the same phase, so the loop after it can begin at v[0] again and needs at
        // most two blocks.
        for (; rest >= 48; rest -= 48, p += 48) {
            for (int i = 0; i < 3; ++i) {
                if (nt)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 16 * i), v[i]);
                else
                    _mm_store_si128(reinterpret_cast<__m128i*>(p + 16 * i), v[i]);
            }
        }
        if (nt)
            _mm_sfence();
        for (int i = 0; rest >= 16; rest -= 16, p += 16, ++i)
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v[i]);
    }
    // Rewrites some finished bytes; the phase is taken from the store's own start, len - 16, so
    // those keep their values.
    if (rest)
        Store16(dst + len - 16, Load16(pattern + (len - 16) % period));
}

// Builds the 96-byte pattern of FillPeriodic from one element.
SIMD_INLINE void RepeatElement(const uint8_t* element, size_t period, uint8_t* pattern)
{
    for (size_t i = 0; i < 96; ++i)
        pattern[i] = element[i % period];
}

// Forward copy without overlap; with nt the body is written around the cache and fenced.
SIMD_INLINE void CopyForward(const uint8_t* s, uint8_t* d, size_t len, bool nt)
{
    if (len < 16) {
        CopySmall(s, d, len);
        return;
    }
    // Lengths 16 to 32 need two blocks: 20 bytes go out as 0 to 15 and 4 to 19.
    if (len <= 32) {
        __m128i a = Load16(s), b = Load16(s + len - 16);
        Store16(d, a);
        Store16(d + len - 16, b);
        return;
    }
    __m128i head = Load16(s);
    __m128i tail = Load16(s + len - 16);
    Store16(d, head);
    size_t k = 16 - Misalignment(d, 16);
    const uint8_t* sp = s + k;
    uint8_t* dp = d + k;
    size_t rest = len - k;
    if (nt) {
        for (; rest >= 64; rest -= 64, sp += 64, dp += 64) {
            // A prefetch past the end of the source does not fault, so no bound is tested.
            _mm_prefetch(reinterpret_cast<const char*>(sp + 512), _MM_HINT_NTA);
            __m128i a = Load16(sp), b = Load16(sp + 16), c = Load16(sp + 32), e = Load16(sp + 48);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dp), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dp + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dp + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dp + 48), e);
        }
        _mm_sfence();
    } else {
#if KELTO_SIMD_LEVEL >= 5
        if (rest >= 128) {
            // Taking off 16 bytes may leave rest at 112; the 128-byte loop is then skipped and the
            // 64-byte one goes on.
            if (Misalignment(dp, 32)) {
                Store16(dp, Load16(sp));
                sp += 16;
                dp += 16;
                rest -= 16;
            }
            for (; rest >= 128; rest -= 128, sp += 128, dp += 128) {
                __m256i a = Load32(sp), b = Load32(sp + 32), c = Load32(sp + 64), e = Load32(sp + 96);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dp), a);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dp + 32), b);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dp + 64), c);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dp + 96), e);
            }
        }
#endif
        for (; rest >= 64; rest -= 64, sp += 64, dp += 64) {
            __m128i a = Load16(sp), b = Load16(sp + 16), c = Load16(sp + 32), e = Load16(sp + 48);
            _mm_store_si128(reinterpret_cast<__m128i*>(dp), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(dp + 16), b);
            _mm_store_si128(reinterpret_cast<__m128i*>(dp + 32), c);
            _mm_store_si128(reinterpret_cast<__m128i*>(dp + 48), e);
        }
    }
    for (; rest >= 16; rest -= 16, sp += 16, dp += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(dp), Load16(sp));
    // At most 15 bytes are left; the block read before the first store ends exactly at len.
    if (rest)
        Store16(d + len - 16, tail);
}

}  // namespace KELTO_SIMD_NS
