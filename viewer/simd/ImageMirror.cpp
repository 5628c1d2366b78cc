// Image mirroring; a level source, compiled once per build.
#include "ImageMirror.h"

#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

namespace {

// Byte order reversed within 16 bytes.
SIMD_INLINE __m128i Reverse8x16(__m128i v)
{
#if KELTO_SIMD_LEVEL >= 2
    // Index i of the mask names source byte 15 - i, so one shuffle does the whole reversal.
    return _mm_shuffle_epi8(v, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
#else
    // Builds without a byte shuffle take three stages: swap the two bytes of each 16-bit word,
    // reverse the four words in each half, then exchange the halves. Words 0 to 7 go to 3 2 1 0 7
    // 6 5 4 and then to 7 6 5 4 3 2 1 0.
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
#endif
}

// 0x1B selects lanes 3, 2, 1, 0. The bytes inside a lane keep their order, so a pixel's channels
// are not reversed with the pixels.
SIMD_INLINE __m128i Reverse32x4(__m128i v)
{
    return _mm_shuffle_epi32(v, 0x1B);
}

// One pixel size's reversal of a block of pixels, and its scalar exchange.
template <size_t Bytes>
struct Pixels;

template <>
struct Pixels<1> {
    static void Swap(uint8_t* a, uint8_t* b)
    {
        uint8_t t = *a;
        *a = *b;
        *b = t;
    }
    // Exchanges the n-pixel block at a with the reversed n-pixel block that ends at bEnd;
    // returns the pixels done (0 when no vector block fits n).
    static size_t Block(uint8_t* a, uint8_t* bEnd, size_t n)
    {
#if KELTO_SIMD_LEVEL >= 5
        if (n >= 32) {
            const __m256i m = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13,
                                               12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
            // Both blocks are loaded before either is stored, because each store overwrites the
            // other block's source.
            __m256i va = Load32(a), vb = Load32(bEnd - 32);
            // The 256-bit byte shuffle works inside each 16-byte half only; 0x4E then exchanges
            // the halves to finish the 32-byte reversal.
            va = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(va, m), 0x4E);
            vb = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(vb, m), 0x4E);
            Store32(a, vb);
            Store32(bEnd - 32, va);
            return 32;
        }
#endif
        if (n >= 16) {
            __m128i va = Load16(a), vb = Load16(bEnd - 16);
            Store16(a, Reverse8x16(vb));
            Store16(bEnd - 16, Reverse8x16(va));
            return 16;
        }
        return 0;
    }
};

template <>
struct Pixels<3> {
    static void Swap(uint8_t* a, uint8_t* b)
    {
        uint8_t t[3] = {a[0], a[1], a[2]};
        a[0] = b[0], a[1] = b[1], a[2] = b[2];
        b[0] = t[0], b[1] = t[1], b[2] = t[2];
    }
    static size_t Block(uint8_t* a, uint8_t* bEnd, size_t n)
    {
#if KELTO_SIMD_LEVEL >= 2
        // Four pixels, 12 bytes, loaded and stored exactly.
        if (n >= 4) {
            // Pixels change order but their three bytes do not: bytes 9, 10, 11 come first. The -1
            // entries zero the top four bytes, which Store12 drops.
            const __m128i m = _mm_setr_epi8(9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, -1, -1, -1, -1);
            uint8_t* b = bEnd - 12;
            __m128i va = _mm_shuffle_epi8(Load12(a), m), vb = _mm_shuffle_epi8(Load12(b), m);
            Store12(a, vb);
            Store12(b, va);
            return 4;
        }
#endif
        // Below level 2 this is the only path, so SwapReversed then exchanges 3-byte pixels one at
        // a time.
        return 0;
    }
#if KELTO_SIMD_LEVEL >= 2
    // Reads 8 bytes and then 4, because a 16-byte load would reach past the four pixels, possibly
    // beyond the image.
    static __m128i Load12(const uint8_t* p)
    {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_cvtsi32_si128(int(Load4(p + 8))));
    }
    // Writes exactly 12 bytes; a 16-byte store would damage the pixels next to the block.
    static void Store12(uint8_t* p, __m128i v)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        Store4(p + 8, uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8))));
    }
#endif
};

template <>
struct Pixels<4> {
    static void Swap(uint8_t* a, uint8_t* b)
    {
        uint32_t t = Load4(a);
        Store4(a, Load4(b));
        Store4(b, t);
    }
    static size_t Block(uint8_t* a, uint8_t* bEnd, size_t n)
    {
#if KELTO_SIMD_LEVEL >= 5
        if (n >= 8) {
            // This permute crosses the 16-byte halves, so no second step is needed as in the byte
            // version.
            const __m256i m = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
            __m256i va = Load32(a), vb = Load32(bEnd - 32);
            Store32(a, _mm256_permutevar8x32_epi32(vb, m));
            Store32(bEnd - 32, _mm256_permutevar8x32_epi32(va, m));
            return 8;
        }
#endif
        if (n >= 4) {
            __m128i va = Load16(a), vb = Load16(bEnd - 16);
            Store16(a, Reverse32x4(vb));
            Store16(bEnd - 16, Reverse32x4(va));
            return 4;
        }
        return 0;
    }
};

// Pixel j of row a and pixel count - 1 - j of row b exchange places, for j below n; with
// a == b (n = count / 2) that reverses one row.
template <size_t Bytes>
void SwapReversed(uint8_t* a, uint8_t* bEnd, size_t n)
{
    // The front advances while the back retreats by the same number of pixels. With 1-byte pixels
    // at level 5, n = 53 goes as blocks of 32 and 16, then five single swaps.
    size_t j = 0;
    while (j < n) {
        size_t done = Pixels<Bytes>::Block(a + j * Bytes, bEnd - j * Bytes, n - j);
        if (!done)
            break;
        j += done;
    }
    for (; j < n; ++j)
        Pixels<Bytes>::Swap(a + j * Bytes, bEnd - (j + 1) * Bytes);
}

template <size_t Bytes>
void MirrorRows(uint8_t* ptr, ptrdiff_t step, int32_t width, int32_t height, int both)
{
    // Length of the pixels alone. r + row is the end of the pixels, not of the step, so padding is
    // never exchanged.
    size_t row = size_t(width) * Bytes;
    if (!both) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* r = ptr + y * step;
            // Half the width, rounded down: for width 5, pixels 0 and 4 then 1 and 3 change
            // places, and pixel 2 stays.
            SwapReversed<Bytes>(r, r + row, size_t(width) / 2);
        }
        return;
    }
    for (int32_t i = 0; i < height / 2; ++i) {
        uint8_t* a = ptr + i * step;
        uint8_t* b = ptr + (height - 1 - i) * step;
        // Two different rows take the full width, since each exchange settles one pixel in either
        // row.
        SwapReversed<Bytes>(a, b + row, size_t(width));
    }
    // The middle row of an odd height is its own partner. It takes half the width, as a full pass
    // would exchange each pair twice and restore the row.
    if (height & 1) {
        uint8_t* r = ptr + (height / 2) * step;
        SwapReversed<Bytes>(r, r + row, size_t(width) / 2);
    }
}

SimdStatus CheckMirror(const uint8_t* ptr, ImageSize roi, int32_t axis)
{
    if (!ptr)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    if (axis < 0 || axis > 2)
        return SimdErrMirrorAxis;
    // Axis 0 and 2 need two rows, axis 1 and 2 need two columns. An image 1 wide and 5 high passes
    // for axis 0 but gives SimdErrSize for 1 and 2.
    if ((axis != 1 && roi.height < 2) || (axis != 0 && roi.width < 2))
        return SimdErrSize;
    return SimdOk;
}

// Checks first, so nothing is written on an error. The step is not checked.
template <size_t Bytes>
SimdStatus Mirror(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    SimdStatus status = CheckMirror(ptr, roi, axis);
    if (status != SimdOk)
        return status;
    // Rows move whole here, so the pixel size matters only for the row length in bytes.
    if (axis == 0) {
        SwapRowPairsKernel(ptr, step, size_t(roi.width) * Bytes, roi.height);
    } else if constexpr (Bytes == 4) {
        size_t row = size_t(roi.width) * 4;
        if (axis == 1) {
            for (int32_t y = 0; y < roi.height; ++y) {
                uint8_t* r = ptr + ptrdiff_t(y) * step;
                SwapReversed32Kernel(r, r + row, size_t(roi.width) / 2);
            }
        } else {
            // Same pairing as in MirrorRows: row y with row height - 1 - y, both over the full
            // width, then the middle row on its own.
            for (int32_t y = 0; y < roi.height / 2; ++y)
                SwapReversed32Kernel(ptr + ptrdiff_t(y) * step, ptr + ptrdiff_t(roi.height - 1 - y) * step + row,
                                     size_t(roi.width));
            if (roi.height & 1) {
                uint8_t* r = ptr + ptrdiff_t(roi.height / 2) * step;
                SwapReversed32Kernel(r, r + row, size_t(roi.width) / 2);
            }
        }
    } else {
        MirrorRows<Bytes>(ptr, step, roi.width, roi.height, axis == 2);
    }
    return SimdOk;
}

}  // namespace

// Each loop takes over where the wider one stopped, so any length is exchanged exactly: 55 bytes
// at level 5 go as 32, 16, 4 and three single bytes.
void SwapBytesKernel(uint8_t* a, uint8_t* b, size_t len)
{
    size_t i = 0;
#if KELTO_SIMD_LEVEL >= 5
    for (; i + 32 <= len; i += 32) {
        __m256i va = Load32(a + i), vb = Load32(b + i);
        Store32(a + i, vb);
        Store32(b + i, va);
    }
#endif
    for (; i + 16 <= len; i += 16) {
        __m128i va = Load16(a + i), vb = Load16(b + i);
        Store16(a + i, vb);
        Store16(b + i, va);
    }
    for (; i + 4 <= len; i += 4) {
        uint32_t va = Load4(a + i), vb = Load4(b + i);
        Store4(a + i, vb);
        Store4(b + i, va);
    }
    for (; i < len; ++i) {
        uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// The middle row of an odd height is not touched: with 5 rows, 0 and 4 then 1 and 3 are exchanged.
void SwapRowPairsKernel(uint8_t* ptr, ptrdiff_t step, size_t rowLen, int32_t height)
{
    for (int32_t i = 0; i < height / 2; ++i)
        SwapBytesKernel(ptr + i * step, ptr + (height - 1 - i) * step, rowLen);
}

// To reverse a single row, pass half its pixels as count; the full count would undo the work.
void SwapReversed32Kernel(uint8_t* front, uint8_t* backEnd, size_t count)
{
    SwapReversed<4>(front, backEnd, count);
}

// Runs without CheckMirror, so the caller answers for the arguments. width must not be negative,
// because it is converted to size_t.
void MirrorRows8uKernel(uint8_t* ptr, ptrdiff_t step, int32_t width, int32_t height, int both)
{
    MirrorRows<1>(ptr, step, width, height, both);
}

void MirrorRows24Kernel(uint8_t* ptr, ptrdiff_t step, int32_t width, int32_t height, int both)
{
    MirrorRows<3>(ptr, step, width, height, both);
}

SimdStatus MirrorImage8uC1Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    return Mirror<1>(ptr, step, roi, axis);
}

SimdStatus MirrorImage8uC3Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    return Mirror<3>(ptr, step, roi, axis);
}

SimdStatus MirrorImage8uC4Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    return Mirror<4>(ptr, step, roi, axis);
}

}  // namespace KELTO_SIMD_NS
