#include "ResizeRowDriverTable.h"

#include "ResizeFilterDrivers.h"
#include "ResizeLagrangeDrivers.h"
#include "ResizeLanczosEdgeDrivers.h"
#include "ResizeLinearDrivers.h"
#include "ResizeRowDriverSlots.h"

namespace KELTO_SIMD_NS {

// Within a group: 8u, 16u, 32f, 16s for three or four channels, then for one channel or a
// plane. The fast path reaches slots 0 to 11, 24 to 31, 36 to 43 and 48 to 55 only; the
// other drivers are called through their slots. The Lagrange and edge-clamping Lanczos
// groups have no 16s member: 8u, 16u, 32f for three or four channels, then for one channel.
const ResizeRowDriver g_resizeRowDriverTable[ResizeRowDriverSlots] = {
    RESIZE_NEAREST_SLOTS,
    // 16: the fixed-point linear group.
    RESIZE_SLOT_LINEAR(ResizeLinearFixed8uC3C4), RESIZE_SLOT_LINEAR(ResizeLinearFixed16uC3C4),
    RESIZE_SLOT_LINEAR(ResizeLinearFixed32fC3C4), RESIZE_SLOT_LINEAR(ResizeLinearFixed16sC3C4),
    RESIZE_SLOT_LINEAR(ResizeLinearFixed8uC1), RESIZE_SLOT_LINEAR(ResizeLinearFixed16uC1),
    RESIZE_SLOT_LINEAR(ResizeLinearFixed32fC1), RESIZE_SLOT_LINEAR(ResizeLinearFixed16sC1),
    // 24: linear.
    RESIZE_SLOT_LINEAR(ResizeLinear8uC3C4), RESIZE_SLOT_LINEAR(ResizeLinear16uC3C4),
    RESIZE_SLOT_LINEAR(ResizeLinear32fC3C4), RESIZE_SLOT_LINEAR(ResizeLinear16sC3C4),
    RESIZE_SLOT_LINEAR(ResizeLinear8uC1), RESIZE_SLOT_LINEAR(ResizeLinear16uC1),
    RESIZE_SLOT_LINEAR(ResizeLinear32fC1), RESIZE_SLOT_LINEAR(ResizeLinear16sC1),
    RESIZE_SLOT_LINEAR(ResizeLinear64fC1), RESIZE_SLOT_LINEAR(ResizeLinear64fC3C4), RESIZE_SLOT_EMPTY,
    RESIZE_SLOT_EMPTY,
    // 36: the cubic family.
    RESIZE_SLOT_CUBIC(ResizeCubic8uC3C4), RESIZE_SLOT_CUBIC(ResizeCubic16uC3C4),
    RESIZE_SLOT_CUBIC(ResizeCubic32fC3C4), RESIZE_SLOT_CUBIC(ResizeCubic16sC3C4), RESIZE_SLOT_CUBIC(ResizeCubic8uC1),
    RESIZE_SLOT_CUBIC(ResizeCubic16uC1), RESIZE_SLOT_CUBIC(ResizeCubic32fC1), RESIZE_SLOT_CUBIC(ResizeCubic16sC1),
    RESIZE_SLOT_CUBIC(ResizeCubic64fC1), RESIZE_SLOT_CUBIC(ResizeCubic64fC3C4), RESIZE_SLOT_EMPTY, RESIZE_SLOT_EMPTY,
    // 48: Lanczos.
    RESIZE_SLOT_LANCZOS(ResizeLanczos8uC3C4), RESIZE_SLOT_LANCZOS(ResizeLanczos16uC3C4),
    RESIZE_SLOT_LANCZOS(ResizeLanczos32fC3C4), RESIZE_SLOT_LANCZOS(ResizeLanczos16sC3C4),
    RESIZE_SLOT_LANCZOS(ResizeLanczos8uC1), RESIZE_SLOT_LANCZOS(ResizeLanczos16uC1),
    RESIZE_SLOT_LANCZOS(ResizeLanczos32fC1), RESIZE_SLOT_LANCZOS(ResizeLanczos16sC1),
    RESIZE_SLOT_LANCZOS(ResizeLanczos64fC1), RESIZE_SLOT_LANCZOS(ResizeLanczos64fC3C4),
    // 58: Lagrange.
    RESIZE_SLOT_LAGRANGE(ResizeLagrange8uC3C4), RESIZE_SLOT_LAGRANGE(ResizeLagrange16uC3C4),
    RESIZE_SLOT_LAGRANGE(ResizeLagrange32fC3C4), RESIZE_SLOT_LAGRANGE(ResizeLagrange8uC1),
    RESIZE_SLOT_LAGRANGE(ResizeLagrange16uC1), RESIZE_SLOT_LAGRANGE(ResizeLagrange32fC1),
    // 64: edge-clamping Lanczos.
    RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge8uC3C4), RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge16uC3C4),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge32fC3C4), RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge8uC1),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge16uC1), RESIZE_SLOT_LANCZOS_EDGE(ResizeLanczosEdge32fC1),
    RESIZE_SLOT_EMPTY, RESIZE_SLOT_EMPTY};

}  // namespace KELTO_SIMD_NS
