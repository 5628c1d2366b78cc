/*
 * Lays animation frames over a bottom-up screen buffer and widens frames to 24 bits, reaching
 * pixels through GetPixel and SetPixel. FillBackground prepares the canvas; ComposeFrame draws a
 * frame into `next` and then brings the canvas to the state that the following frame starts from.
 * Frames must therefore be composed in order, with `next` equal to the canvas before each call.
 * TransparentKey and ExpandFrameTo24 use neither buffer.
 */
#include "FrameCompose.h"

#include "DibTypes.h"
#include "ImageFillCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace picture {

namespace {

// A depth other than 1, 4 or 8 is read as 24 bits, with blue in the low byte.
uint32_t GetPixel(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    case 1: return row[x >> 3] >> (7 - (x & 7)) & 1;
    case 4: return x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    default: return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    }
}

void SetPixel(uint8_t* row, int x, int bits, uint32_t v)
{
    switch (bits) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>(v ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = static_cast<uint8_t>(x & 1 ? (row[x >> 1] & 0xF0) | (v & 0x0F) : (row[x >> 1] & 0x0F) | (v & 0x0F) << 4);
        break;
    case 8: row[x] = static_cast<uint8_t>(v); break;
    default:
        row[3 * x] = static_cast<uint8_t>(v), row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
    }
}

}  // namespace

void FillBackground(uint8_t* canvas, size_t stride, const FramePlacement& p)
{
    const size_t size = stride * p.screenHeight;
    switch (p.bits) {
    // One-bit screens get all bits set, whatever p.background holds.
    case 1: std::memset(canvas, 0xFF, size); break;
    // Times 17 repeats the nibble in both halves of the byte: 5 * 17 = 0x55.
    case 4: std::memset(canvas, static_cast<int>((p.background & 0x0F) * 17), size); break;
    case 8:
        FillImage8uC1(static_cast<uint8_t>(p.background), canvas, static_cast<int32_t>(stride),
                      ImageSize{p.screenWidth, p.screenHeight});
        break;
    default:
        for (int y = 0; y < p.screenHeight; ++y)
            for (int x = 0; x < p.screenWidth; ++x)
                SetPixel(canvas + y * stride, x, 24, p.background);
    }
}

void ComposeFrame(uint8_t* canvas, uint8_t* next, const uint8_t* frame, size_t stride, const FramePlacement& p)
{
    const int right = std::min(p.left + p.width, p.screenWidth);
    const int bottom = std::min(p.top + p.height, p.screenHeight);
    // One-bit frames are laid down whole, even when marked transparent.
    const bool keyed = p.transparent && p.bits != 1;
    // At 24 bits the pixels hold colours, so the key is a colour; at the other depths it is an
    // index.
    const uint32_t key = p.bits == 24 ? (p.transparentColor & 0xFFFFFF) : p.transparentIndex;
    for (int y = std::max(p.top, 0); y < bottom; ++y) {
        // y counts from the top but rows are stored from the bottom: on a screen 10 high, y = 0 is
        // row 9. The frame buffer is screen-sized, so one offset serves all three buffers.
        const size_t row = static_cast<size_t>(p.screenHeight - y - 1) * stride;
        for (int x = std::max(p.left, 0); x < right; ++x) {
            const uint32_t v = GetPixel(frame + row, x, p.bits);
            if (!(keyed && v == key))
                SetPixel(next + row, x, p.bits, v);
            // Done for transparent pixels too, as disposal clears the whole rectangle. `next` is
            // untouched here and still shows the frame.
            if (p.disposal == 2 && p.bits != 1)
                SetPixel(canvas + row, x, p.bits, p.background);
        }
    }
    // Any other disposal, such as 3, skips this copy, so the following frame starts from the
    // canvas as it was before this one.
    if (p.disposal == 0 || p.disposal == 1)
        std::memcpy(canvas, next, stride * p.screenHeight);
}

uint32_t TransparentKey(const uint32_t* table, size_t count)
{
    if (!count)
        return 0;
    // A sorted copy leaves the caller's table in order, and upper_bound steps over repeats of the
    // smallest: 10, 10, 20 gives 15. The sum is 64-bit so that its carry is not lost.
    std::vector<uint32_t> sorted(table, table + count);
    std::sort(sorted.begin(), sorted.end());
    const auto larger = std::upper_bound(sorted.begin(), sorted.end(), sorted.front());
    if (larger == sorted.end())
        return sorted.front();
    return static_cast<uint32_t>((static_cast<uint64_t>(sorted.front()) + *larger) >> 1);
}

void ExpandFrameTo24(const uint8_t* src, int bits, int width, int rows, const uint32_t* table, size_t count,
                     uint8_t* dst)
{
    const size_t srcStride = DibRowStride(width, bits), dstStride = DibRowStride(width, 24);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + y * srcStride;
        uint8_t* d = dst + y * dstStride;
        for (int x = 0; x < width; ++x) {
            uint32_t colour;
            if (bits == 32) {
                colour = s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16;
            } else {
                const uint32_t index = GetPixel(s, x, bits);
                colour = index < count ? table[index] : 0;
            }
            // Padding at the end of a row is not written: at width 3, 9 of the 12 bytes are set.
            SetPixel(d, x, 24, colour);
        }
    }
}

}  // namespace picture
