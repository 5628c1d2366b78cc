// Counting the distinct pixel values of a picture, for its information dialog.
#include "Picture.h"

#include <cstdlib>
#include <new>
#include <vector>

// Finds how many different values the pixels take, by a method chosen for the depth: flags for
// palette indices, a bit table for 24-bit values, sorting for 32-bit ones. It returns -1 for
// compressed pixels and 0 when there is nothing to count, the depth is not handled or memory runs
// out.
int CPicture::CountColors(const BITMAPINFOHEADER* header, const BYTE* pixels) const
{
    if (!header) {
        // The saved original is what the picture came with.
        if (m_hOriginalDib && m_pOriginalBits) {
            header = static_cast<const BITMAPINFOHEADER*>(m_hOriginalDib);
            pixels = m_pOriginalBits;
        } else if (m_hDib) {
            header = static_cast<const BITMAPINFOHEADER*>(m_hDib);
            pixels = m_pBits;
        }
    }
    if (!header || !pixels)
        return 0;
    if (header->biCompression != BI_RGB)
        return -1;
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const int bits = header->biBitCount;
    if (width <= 0 || height <= 0)
        return 0;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    switch (bits) {
    // Both values are assumed present; the pixels are not looked at.
    case 1:
        return 2;
    case 4:
    case 8: {
        bool seen[256] = {};
        int count = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = pixels + stride * y;
            for (int x = 0; x < width; ++x) {
                // Indices are counted, not table colours. At 4 bits the left pixel is the high
                // half: 0x3A gives 3, then 10.
                const int value = bits == 8 ? row[x] : (x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
                if (!seen[value]) {
                    seen[value] = true;
                    ++count;
                }
            }
        }
        return count;
    }
    case 24: {
        // One bit for each 24-bit value, 2 MiB in all: value 10 is bit 2 of byte 1.
        BYTE* table = new (std::nothrow) BYTE[(1u << 24) / 8]();
        if (!table)
            return 0;
        int count = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* p = pixels + stride * y;
            for (int x = 0; x < width; ++x, p += 3) {
                const DWORD value = p[0] | (p[1] << 8) | (p[2] << 16);
                BYTE& mark = table[value >> 3];
                const BYTE bit = static_cast<BYTE>(1u << (value & 7));
                if (!(mark & bit)) {
                    mark |= bit;
                    ++count;
                }
            }
        }
        delete[] table;
        return count;
    }
    // All four bytes are compared, so pixels that differ in the top byte alone count as different.
    case 32: {
        DWORD* values = new (std::nothrow) DWORD[static_cast<size_t>(width) * height];
        if (!values)
            return 0;
        for (int y = 0; y < height; ++y)
            memcpy(values + static_cast<size_t>(width) * y, pixels + stride * y, static_cast<size_t>(width) * 4);
        const size_t total = static_cast<size_t>(width) * height;
        qsort(values, total, sizeof(DWORD), CompareColorValues);
        // Sorting puts equal values side by side, so each change starts a new one: 7, 7, 9 gives
        // 2.
        int count = 1;
        for (size_t i = 1; i < total; ++i)
            count += values[i] != values[i - 1];
        delete[] values;
        return count;
    }
    default:
        return 0;
    }
}
