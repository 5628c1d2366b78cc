#pragma once
// Kernels for further element sizes that no primitive dispatches: masked set and copy,
// pattern fills, copies that keep the fourth element, channel copies, reverse copies and
// reversed exchanges, element fills. They check nothing; the alignment of the pointers
// changes only how they store, never the bytes. One build serves every level.
#include "SimdTypes.h"

namespace simd_ref {

// Element i of dst becomes the pattern's first element (set) or element i of src (copy)
// where mask byte i is not 0; count is at least 1. Elements of 1, 2, 3, 4, 6 and 12 bytes;
// the set patterns hold the element 16, 4, 16, 1, 8 and 2 times.
void SetMaskedKernel8(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void SetMaskedKernel16(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void SetMaskedKernel24(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void SetMaskedKernel32(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void SetMaskedKernel48(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void SetMaskedKernel96(const uint8_t* pattern, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel8(const void* src, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel16(const void* src, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel24(const void* src, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel32(const void* src, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel48(const void* src, void* dst, uint32_t count, const uint8_t* mask);
void CopyMaskedKernel96(const void* src, void* dst, uint32_t count, const uint8_t* mask);

// Byte k of the run becomes pattern byte k mod the element size (2, 3, 6, 8, 12, 16 bytes);
// len is a multiple of the element size. The pattern holds the element repeated over at
// least 32 bytes (63 for 3, 6 and 12 bytes). nonTemporal: written around the cache.
void FillRowKernel16(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);
void FillRowKernel24(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);
void FillRowKernel48(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);
void FillRowKernel64(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);
void FillRowKernel96(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);
void FillRowKernel128(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t nonTemporal);

// Elements 0 to 2 of every 4-element pixel from src; element 3 of dst keeps its value.
void CopyRowKernel8uAC4(const uint8_t* src, uint8_t* dst, uint32_t lenBytes);
void CopyRowKernel16uAC4(const uint16_t* src, uint16_t* dst, uint32_t count);

// dst[4 i] = src[i], and dst[i] = src[4 i]; the 4-channel side addresses its chosen channel.
void CopyToChannelKernel8u(const uint8_t* src, uint8_t* dst, uint32_t count);
void CopyFromChannelKernel8u(const uint8_t* src, uint8_t* dst, uint32_t count);

// Element count - 1 - i below dstEnd becomes element i of src (4-, 8- and 16-byte elements).
void CopyReversed32Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nonTemporal);
void CopyReversed64Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nonTemporal);
void CopyReversed128Kernel(const void* src, void* dstEnd, uint32_t count, uint32_t nonTemporal);
// Element i of front and element i + 1 below backEnd exchange places, for i below count.
void SwapReversed64Kernel(void* front, void* backEnd, uint32_t count);
void SwapReversed128Kernel(void* front, void* backEnd, uint32_t count);

// n copies (n at least 1) of a 16-bit or a 16-byte value; return dst.
uint16_t* SetWords16Kernel(const uint16_t* value, uint16_t* dst, uint32_t n);
uint8_t* SetWords128Kernel(const uint8_t* value, uint8_t* dst, uint32_t n);

}  // namespace simd_ref
