// Lagrange row drivers: rows y - 1 .. y + 2 of each destination row in a ring of four float
// rows, each source row resampled once while it is in use.
#include "ResizeLagrangeDrivers.h"

#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeLagrangeRows.h"

namespace KELTO_SIMD_NS {

#define RESIZE_LAGRANGE_DRIVERS(t, T)                                                                            \
    RESIZE_LAGRANGE_DRIVER_BODY(ResizeLagrange##t##C3C4, ResizeNewtonCubicHorz, ResizeNewtonCubicVert,            \
                                ResizeNewtonCubicVert##t##AC4, t, T, false)                                       \
    RESIZE_LAGRANGE_DRIVER_BODY(ResizeLagrange##t##C1, ResizeNewtonCubicHorz, ResizeNewtonCubicVert,              \
                                ResizeNewtonCubicVert##t##AC4, t, T, true)

RESIZE_LAGRANGE_DRIVERS(8u, uint8_t)
RESIZE_LAGRANGE_DRIVERS(16u, uint16_t)
RESIZE_LAGRANGE_DRIVERS(32f, float)

}  // namespace KELTO_SIMD_NS
