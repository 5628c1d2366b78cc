/*
 * Reduces a picture to black and white row by row, handing part of each pixel's error to
 * neighbours not yet visited. DitherRowsToMonochrome keeps two rows of signed colour values, the
 * current and the next, filled through ExpandRowTo24. BringIntoRange corrects a pixel before its
 * choice, and MonochromeErrorLimit damps the error before it is spread. Rows must go in order, as
 * each starts with the error of the one before.
 */
#include "Dither.h"

#include "DibExpand.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace picture {

// Errors up to 64 pass whole, those up to 127 grow at half the rate, and larger ones stay at 97:
// 100 gives 65 + 18 = 83, and -200 gives -97.
int MonochromeErrorLimit(int e)
{
    const int a = std::abs(e);
    const int f = a <= 64 ? a : a <= 127 ? 65 + (a - 64) / 2 : 97;
    return e < 0 ? -f : f;
}

void BringIntoRange(int32_t v[3])
{
    // The lowest channel becomes 0; the others rise by its deficit and then lose one and a half
    // times it. (-20, 100, 50) has d = 30 and becomes (0, 90, 40).
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) {
        int low = 0;
        for (int c = 1; c < 3; ++c)
            if (v[c] <= v[low])
                low = c;
        const int32_t m = v[low], d = std::abs(m) * 3 / 2;
        for (int c = 0; c < 3; ++c) {
            if (c == low)
                continue;
            const int32_t shifted = v[c] - m;
            v[c] = shifted > d ? shifted - d : 0;
        }
        v[low] = 0;
    }
    // Comes second, since the step above can leave a value over 255. Scaling by the highest
    // channel keeps the proportions: (300, 150, 30) becomes (255, 127, 25).
    if (v[0] > 255 || v[1] > 255 || v[2] > 255) {
        int high = 0;
        for (int c = 1; c < 3; ++c)
            if (v[c] >= v[high])
                high = c;
        const int32_t top = v[high];
        for (int c = 0; c < 3; ++c)
            if (c != high)
                v[c] = static_cast<int32_t>(static_cast<int64_t>(v[c]) * 255 / top);
        v[high] = 255;
    }
}

bool DitherRowsToMonochrome(const uint8_t* src, size_t srcStride, int bitCount, const PaletteColor* table,
                            uint32_t tableCount, int width, int height, uint8_t* dst, size_t dstStride,
                            PixelProgress* progress)
{
    if (width <= 0 || height <= 0)
        return true;
    // One slot for each 14-bit key of 5 red, 5 green and 4 blue bits. Zero means undecided, so
    // black is kept as 1 and white as 2.
    std::unique_ptr<uint16_t[]> cache(new (std::nothrow) uint16_t[16384]());
    std::unique_ptr<int32_t[]> rowA(new (std::nothrow) int32_t[static_cast<size_t>(width) * 3]);
    std::unique_ptr<int32_t[]> rowB(new (std::nothrow) int32_t[static_cast<size_t>(width) * 3]);
    std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(width) * 3]);
    if (!cache || !rowA || !rowB || !bgr)
        return false;
    int32_t* current = rowA.get();
    int32_t* next = rowB.get();
    auto load = [&](int y, int32_t* row) {
        ExpandRowTo24(src + static_cast<size_t>(y) * srcStride, bitCount, width, table, tableCount, bgr.get());
        for (int x = 0; x < width; ++x) {
            row[3 * x] = bgr[3 * x + 2];
            row[3 * x + 1] = bgr[3 * x + 1];
            row[3 * x + 2] = bgr[3 * x];
        }
    };
    // Row 0 goes into `next` because the loop swaps the rows before using them.
    load(0, next);
    for (int y = 0; y < height; ++y) {
        if (progress)
            progress->Step(height - 1, y);
        std::swap(current, next);
        const bool last = y == height - 1;
        if (!last)
            load(y + 1, next);
        uint8_t* d = dst + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width; ++x) {
            int32_t* v = current + 3 * x;
            BringIntoRange(v);
            // The key stays below 16384 only because BringIntoRange has run. The first colour to
            // reach a slot decides for all that share it.
            uint16_t& slot = cache[(v[0] >> 3) << 9 | (v[1] >> 3) << 4 | v[2] >> 4];
            if (!slot) {
                const int sum = v[0] + v[1] + v[2];
                // A sum of 382 is still black, 383 is white.
                slot = sum <= 765 - sum ? 1 : 2;
            }
            const int white = slot - 1;
            if (white)
                d[x / 8] = static_cast<uint8_t>(d[x / 8] | 0x80 >> (x % 8));
            for (int c = 0; c < 3; ++c) {
                int e = v[c] - (white ? 255 : 0);
                e = MonochromeErrorLimit(e < -255 ? -255 : e > 255 ? 255 : e);
                // The shares are 7, 5, 3 and 1 sixteenths, each cut towards zero: an error of 10
                // passes on 4, 3, 1 and 0. Shares that would fall outside the picture are dropped.
                if (x + 1 < width)
                    current[3 * (x + 1) + c] += e * 7 / 16;
                if (!last) {
                    next[3 * x + c] += e * 5 / 16;
                    if (x > 0)
                        next[3 * (x - 1) + c] += e * 3 / 16;
                    if (x + 1 < width)
                        next[3 * (x + 1) + c] += e / 16;
                }
            }
        }
    }
    return true;
}

}  // namespace picture
