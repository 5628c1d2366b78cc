// 24-bit pixels reduced to 8-bit indexes and a palette of their own: the median cut with
// its colour histogram, and the optimised palette with error diffusion.
#pragma once
#include "PixelPrep.h"
#include "PixelProgress.h"

#include <cstddef>
#include <cstdint>

namespace picture {

enum class MedianCutStatus {
    Ok,
    Cancelled,
    NoRowArray,
    NoRow,
    NoHashTable,
    NoHashEntry,
    NoHistogram,
    NoBoxes,
    NoCacheEntry,
};

// The median cut's stages as PixelProgress::Stage reports them.
constexpr int kStageHistogram = 0;
constexpr int kStageSplitting = 1;

// The message for a failed working allocation, null for Ok and Cancelled.
const char* MedianCutMessage(MedianCutStatus status);

// Rows of 3 or 4 bytes a pixel (blue, green, red; a fourth byte ignored) to at most
// `colors` (1 to 256) palette entries; `used` receives the highest used index + 1. Steps
// are reported while the histogram is built and per mapped row, after which Continue()
// may stop the mapping.
MedianCutStatus MedianCut(const uint8_t* src, size_t srcStride, int bytesPerPixel, int width, int height, int colors,
                          PixelProgress* progress, uint8_t* dst, size_t dstStride, PaletteColor palette[256],
                          int* used);

// Optimised palette ----------------------------------------------------------------------

// The clamp of an accumulated error, in sixteenths shifted down, for -255..255.
int OptimizedErrorLimit(int error);

// The working memory of one reduction of rows `width` pixels wide.
size_t OptimizedWorkBytes(int width);

struct OptimizedRequest {
    const uint8_t* src = nullptr;
    size_t srcStride = 0;
    int bytesPerPixel = 3;
    int width = 0, height = 0;
    int colors = 256;
    // The system's colours to append (20 of them), or null.
    const PaletteColor* systemColors = nullptr;
    int systemCount = 0;
};

// Reduces into dst (rows of dstStride bytes) with `work` holding OptimizedWorkBytes(width)
// bytes; the palette count, at most 256, or 0 when the request is not one that can run.
int ReduceOptimized(const OptimizedRequest& request, void* work, uint8_t* dst, size_t dstStride,
                    PaletteColor palette[256]);

}  // namespace picture
