/*
 * Resizes pixel rows in two ways. ResizePrecise24 runs two one-dimensional passes through an
 * intermediate picture, each output position being a weighted sum of the source pixels that
 * PreciseContributors lists. Weights carry 14 fraction bits, which Clamp rounds away when a sum
 * becomes a byte. ResizeWithPrimitive instead hands the whole job to the library's resize call,
 * with a code such as FastResizeCode returns.
 */
#include "PictureResize.h"

#include "AlignedMemory.h"
#include "MemoryVectors.h"
#include "Resize.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace picture {

// Even in x and zero from 2 outwards. It peaks at 8/9 for x = 0, and both branches give 1/18 at 1.
// It dips below zero between 1 and 2, so weighted sums can leave 0..255.
double MitchellFilter(double x)
{
    const double t = std::fabs(x);
    if (t < 1)
        return (7 * t * t * t - 12 * t * t + 16.0 / 3) / 6;
    if (t < 2)
        return (-(7.0 / 3) * t * t * t + 12 * t * t - 20 * t + 32.0 / 3) / 6;
    return 0;
}

// When shrinking, the filter is stretched by 1 / ratio so that each source pixel still counts. For
// i = 5 and ratio 0.5 the centre is 11 and the support 4, giving source positions 7 to 14.
std::vector<Contributor> PreciseContributors(int i, double ratio, int length)
{
    double support = 2, scale = 1;
    if (ratio < 1)
        support = 2 / ratio, scale = 1 / ratio;
    const double centre = (i + 0.5) / ratio;
    const int from = static_cast<int>(centre - support + 0.5), to = static_cast<int>(centre + support + 0.5);
    std::vector<Contributor> list;
    list.reserve(static_cast<size_t>(std::max(0, to - from)));
    for (int j = from; j < to; ++j) {
        // Positions off the axis fold back inside: with length 10, -1 reads pixel 1 and 10 reads
        // pixel 9. What is still outside on a very short axis reads pixel 0.
        int n = j;
        if (n < 0)
            n = -n;
        else if (n >= length)
            n = 2 * length - 1 - n;
        if (n < 0 || n >= length)
            n = 0;
        // Dividing by `scale` offsets the larger number of pixels under a stretched filter, so the
        // weights still add up to about 16384.
        const double w = MitchellFilter((j + 0.5 - centre) / scale) / scale * 16384;
        list.push_back(Contributor{n, static_cast<int32_t>(w + 0.5)});
    }
    return list;
}

namespace {

struct Clamp {
    uint8_t table[768];
    Clamp()
    {
        for (int v = -256; v < 512; ++v)
            table[v + 256] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
    uint8_t operator()(int32_t sum) const
    {
        // Adding 8192 rounds to nearest. The clamp to -256..511 keeps the index inside the 768
        // entries; the table then does the final clamp to a byte.
        const int32_t v = std::clamp((sum + 8192) >> 14, -256, 511);
        return table[v + 256];
    }
};

// One pass along an axis: `count` output lines of `along` pixels each; step sizes in bytes
// of the source and destination between neighbouring pixels on the axis and across it.
void Pass(const uint8_t* src, size_t srcAlong, size_t srcAcross, int length, uint8_t* dst, size_t dstAlong,
          size_t dstAcross, int outLength, int across, double ratio, const Clamp& clamp, PixelProgress* progress,
          int total, int& done)
{
    // The contributors depend only on the position along the axis, so they are worked out once and
    // used for all `across` lines.
    for (int i = 0; i < outLength; ++i) {
        const std::vector<Contributor> list = PreciseContributors(i, ratio, length);
        for (int k = 0; k < across; ++k) {
            int32_t sum[3] = {};
            const uint8_t* line = src + k * srcAcross;
            for (const Contributor& c : list) {
                const uint8_t* p = line + c.index * srcAlong;
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += p[ch] * c.weight;
            }
            uint8_t* d = dst + k * dstAcross + i * dstAlong;
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = clamp(sum[ch]);
        }
        // `done` runs on from the first pass into the second, so the reported values go from 0 to
        // total - 1.
        if (progress)
            progress->Step(total, done);
        ++done;
    }
}

}  // namespace

bool ResizePrecise24(const uint8_t* src, size_t srcStride, int width, int height, uint8_t* dst, size_t dstStride,
                     int newWidth, int newHeight, PixelProgress* progress)
{
    if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0)
        return false;
    std::unique_ptr<Clamp> clamp(new (std::nothrow) Clamp);
    if (!clamp)
        return false;
    const double xRatio = static_cast<double>(newWidth) / width, yRatio = static_cast<double>(newHeight) / height;
    const bool horizontalFirst = PreciseHorizontalFirst(height, newHeight);
    const int midWidth = horizontalFirst ? newWidth : width, midHeight = horizontalFirst ? height : newHeight;
    // Rounds the row size up to a multiple of 4: 5 pixels take 15 bytes and get 16.
    const size_t midStride = (static_cast<size_t>(midWidth) * 3 + 3) & ~size_t{3};
    const uint64_t midBytes = static_cast<uint64_t>(midStride) * midHeight;
    // The allocation and the zero fill take a 32-bit signed size, so a larger buffer is refused
    // before the cast.
    if (midBytes > 0x7FFFFFF0u)
        return false;
    auto* mid = static_cast<uint8_t*>(AlignedMalloc32(static_cast<int32_t>(midBytes)));
    if (!mid)
        return false;
    ZeroBytes8u(mid, static_cast<int32_t>(midBytes));
    const int total = newWidth + newHeight;
    int done = 0;
    // Swapping the two step sizes turns the same Pass from rows to columns. The second pass reads
    // `mid`, so its size must match what the first one wrote.
    if (horizontalFirst) {
        Pass(src, 3, srcStride, width, mid, 3, midStride, newWidth, height, xRatio, *clamp, progress, total, done);
        Pass(mid, midStride, 3, height, dst, dstStride, 3, newHeight, newWidth, yRatio, *clamp, progress, total, done);
    } else {
        Pass(src, srcStride, 3, height, mid, midStride, 3, newHeight, width, yRatio, *clamp, progress, total, done);
        Pass(mid, 3, midStride, width, dst, 3, dstStride, newWidth, newHeight, xRatio, *clamp, progress, total, done);
    }
    AlignedFree32(mid);
    return true;
}

int FastResizeCode(int option, double xRatio, double yRatio)
{
    switch (option) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    // Code 8 needs both axes to shrink or stay; ratios of 0.5 and 1.2 give 16.
    case 4: return xRatio <= 1 && yRatio <= 1 ? 8 : 16;
    default: return 16;
    }
}

// A negative status from the size query is returned before anything is allocated; later the resize
// call's own status is passed on.
int ResizeWithPrimitive(const uint8_t* src, int srcStride, int width, int height, int channels, uint8_t* dst,
                        int dstStride, int newWidth, int newHeight, int code)
{
    const ImageRect srcRoi{0, 0, width, height}, dstRoi{0, 0, newWidth, newHeight};
    int32_t bytes = 0;
    SimdStatus status = GetResizeBufferSize(srcRoi, dstRoi, channels, code, &bytes);
    if (status < 0)
        return status;
    auto* work = static_cast<uint8_t*>(SimdMalloc(bytes));
    if (!work)
        return -9;
    const double fx = static_cast<double>(newWidth) / width, fy = static_cast<double>(newHeight) / height;
    const ImageSize size{width, height};
    // Any channel count other than 4 takes the three-channel call, so callers must pass 3 or 4.
    status = channels == 4 ? ResizeImage8uC4(src, size, srcStride, srcRoi, dst, dstStride, dstRoi, fx, fy, 0, 0, code, work)
                           : ResizeImage8uC3(src, size, srcStride, srcRoi, dst, dstStride, dstRoi, fx, fy, 0, 0, code, work);
    SimdFree(work);
    return status;
}

}  // namespace picture
