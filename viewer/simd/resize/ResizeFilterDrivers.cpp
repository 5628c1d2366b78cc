// Row drivers of the cubic family and of Lanczos: a ring of four or six horizontally
// resampled source rows, blended vertically into each interior destination row.
#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeFilterRows.h"

namespace KELTO_SIMD_NS {

#define RESIZE_FILTER_DRIVER_BODIES(t, T, R)                                                                     \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeCubic##t##C3C4, 4, ResizeCubicHorz, ResizeCubicVert, t, T, R, false)       \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeCubic##t##C1, 4, ResizeCubicHorz, ResizeCubicVert, t, T, R, true)          \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeLanczos##t##C3C4, 6, ResizeRowLanczosH, ResizeRowLanczosV, t, T, R, false) \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeLanczos##t##C1, 6, ResizeRowLanczosH, ResizeRowLanczosV, t, T, R, true)

RESIZE_FILTER_DRIVER_BODIES(8u, uint8_t, float)
RESIZE_FILTER_DRIVER_BODIES(16u, uint16_t, float)
RESIZE_FILTER_DRIVER_BODIES(16s, int16_t, float)
RESIZE_FILTER_DRIVER_BODIES(32f, float, float)
RESIZE_FILTER_DRIVER_BODIES(64f, double, double)

}  // namespace KELTO_SIMD_NS
