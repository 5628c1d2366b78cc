// Row arithmetic of the picture record's bitmaps, and the screen they are prepared for.
#pragma once
#include "DisplayAreas.h"
#include "Framework.h"
#include "MemoryVectors.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

// Row stride of a bitmap, rows padded to 4 bytes.
inline DWORD DibStride(int width, int bitCount)
{
    return static_cast<DWORD>(((static_cast<ULONGLONG>(width) * bitCount + 31) / 8) & ~3ull);
}
inline int DibRows(const BITMAPINFOHEADER* h)
{
    return h->biHeight < 0 ? -h->biHeight : h->biHeight;
}

// A pixel buffer from the heap, zero-filled; null when there is no memory.
inline BYTE* NewZeroedPixels(size_t size)
{
    BYTE* p = new (std::nothrow) BYTE[size];
    if (!p)
        return nullptr;
    // Whole 32-bit words by the memory primitive (the heap's blocks are aligned for them),
    // the last bytes and a block beyond its count by hand.
    const size_t words = size / 4;
    if (words > 0 && words <= INT32_MAX && ZeroWords32s(reinterpret_cast<int32_t*>(p), static_cast<int32_t>(words)) == SimdOk)
        std::memset(p + words * 4, 0, size - words * 4);
    else
        std::memset(p, 0, size);
    return p;
}
