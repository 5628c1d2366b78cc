/*
 * Reduces colour rows to indexes of a fixed 256-entry palette with error diffusion, and shifts the
 * brightness of pixels or palette entries. The reduction holds only two rows of working values,
 * the current and the next, which swap roles as it moves down.
 */
#include "PixelPrep.h"

#include <algorithm>
#include <vector>

namespace picture {

// Stretches each bit field to 0..255 with rounding to nearest before the division: index 0x20 has
// red field 32 and gives (32 × 255 + 112) / 224 = 36, while 0xE0 gives 255.
PaletteColor FixedPaletteColor(int i)
{
    PaletteColor c{};
    c.red = static_cast<uint8_t>(((i & 0xE0) * 255 + 112) / 224);
    c.green = static_cast<uint8_t>((((i * 8) & 0xE0) * 255 + 112) / 224);
    c.blue = static_cast<uint8_t>((((i * 64) & 0xC0) * 255 + 96) / 192);
    return c;
}

void ReduceRowsToFixedPalette(const uint8_t* src, size_t srcStride, int bytesPerPixel, int width, int height,
                              uint8_t* dst, size_t dstStride)
{
    if (width <= 0 || height <= 0)
        return;
    // Signed 32-bit values, because the added errors can push a sample below 0 or above 255.
    std::vector<int32_t> rowA(static_cast<size_t>(width) * 3), rowB(rowA.size());
    int32_t* current = rowA.data();
    int32_t* next = rowB.data();
    auto load = [&](int y, int32_t* row) {
        const uint8_t* s = src + y * srcStride;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = s[bytesPerPixel * x + c];
    };
    // Row 0 goes into `next` because the loop starts by swapping.
    load(0, next);
    for (int y = 0; y < height; ++y) {
        std::swap(current, next);
        const bool lastRow = y == height - 1;
        if (!lastRow)
            load(y + 1, next);
        uint8_t* d = dst + y * dstStride;
        for (int x = 0; x < width; ++x) {
            int32_t v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(current[3 * x + c], 0, 255);
            const int index = (v[2] & 0xE0) | ((v[1] & 0xE0) >> 3) | ((v[0] & 0xC0) >> 6);
            d[x] = static_cast<uint8_t>(index);
            const PaletteColor p = FixedPaletteColor(index);
            const int32_t e[3] = {v[0] - p.blue, v[1] - p.green, v[2] - p.red};
            const bool lastColumn = x == width - 1;
            // Right, below left, below and below right get 7, 3, 5 and 1 sixteenths: an error of
            // 32 spreads as 14, 6, 10 and 2. Shares that would fall outside the picture are
            // dropped.
            for (int c = 0; c < 3; ++c) {
                if (!lastColumn)
                    current[3 * (x + 1) + c] += (e[c] * 7) >> 4;
                if (lastRow)
                    continue;
                next[3 * x + c] += (e[c] * 5) >> 4;
                if (x > 0)
                    next[3 * (x - 1) + c] += (e[c] * 3) >> 4;
                if (!lastColumn)
                    next[3 * (x + 1) + c] += e[c] >> 4;
            }
        }
    }
}

// `step` must be at least 3; with 4, the fourth byte stays as it is.
void AddBrightness(uint8_t* first, size_t count, size_t step, int amount)
{
    for (size_t i = 0; i < count; ++i, first += step)
        for (int c = 0; c < 3; ++c)
            first[c] = static_cast<uint8_t>(std::clamp(first[c] + amount, 0, 255));
}

}  // namespace picture
