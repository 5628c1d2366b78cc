// Edge-clamping Lanczos row drivers. The ring holds rows y - 2 .. y + 3 of each destination
// row; a row above the readable rows or below the last source row is the nearest readable
// row, copied where the walk allows and otherwise resampled from the clamped row. Every row
// offset is clamped before it is read, so a map that leaves the readable rows reads the edge
// row rather than memory outside the source.
#include "ResizeLanczosEdgeDrivers.h"

#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeFilterRows.h"
#include "ResizeLanczosEdgeRows.h"

namespace KELTO_SIMD_NS {

#define RESIZE_LANCZOS_EDGE_DRIVERS(t, T)                                                                               \
    RESIZE_LANCZOS_EDGE_DRIVER_BODY(ResizeLanczosEdge##t##C3C4, ResizeLanczosReplicateHorz, ResizeRowLanczosV, t, T, \
                                    false)                                                                           \
    RESIZE_LANCZOS_EDGE_DRIVER_BODY(ResizeLanczosEdge##t##C1, ResizeLanczosReplicateHorz, ResizeRowLanczosV, t, T, true)

RESIZE_LANCZOS_EDGE_DRIVERS(8u, uint8_t)
RESIZE_LANCZOS_EDGE_DRIVERS(16u, uint16_t)
RESIZE_LANCZOS_EDGE_DRIVERS(32f, float)

}  // namespace KELTO_SIMD_NS
