#include "ResizeRowDriverTable.h"

#include "ResizeFilterDrivers.h"
#include "ResizeLagrangeDrivers.h"
#include "ResizeLanczosEdgeDrivers.h"
#include "ResizeLinearDrivers.h"
#include "ResizeNearest.h"

namespace KELTO_SIMD_NS {

#define NEAREST(fn) ResizeRowDriver{.nearest = fn}
#define LINEAR(fn) ResizeRowDriver{.linear = fn}
#define CUBIC(fn) ResizeRowDriver{.cubic = fn}
#define LANCZOS(fn) ResizeRowDriver{.lanczos = fn}
#define LAGRANGE(fn) ResizeRowDriver{.lagrange = fn}
#define LANCZOS_EDGE(fn) ResizeRowDriver{.lanczosEdge = fn}
#define EMPTY ResizeRowDriver{.nearest = nullptr}

// Within a group: 8u, 16u, 32f, 16s for three or four channels, then for one channel or a
// plane. 16-bit nearest neighbour only copies, so one driver serves 16u and 16s. The fast
// path reaches slots 0 to 11, 24 to 31, 36 to 43 and 48 to 55 only; the other drivers are
// called through their slots. The Lagrange and edge-clamping Lanczos groups have no 16s
// member: 8u, 16u, 32f for three or four channels, then for one channel.
const ResizeRowDriver g_resizeRowDriverTable[ResizeRowDriverSlots] = {
    NEAREST(ResizeNearest8uC3), NEAREST(ResizeNearest16uC3), NEAREST(ResizeNearest32fC3),
    NEAREST(ResizeNearest16uC3), NEAREST(ResizeNearest8uC1), NEAREST(ResizeNearest16uC1),
    NEAREST(ResizeNearest32fC1), NEAREST(ResizeNearest16uC1), NEAREST(ResizeNearest8uC4),
    NEAREST(ResizeNearest16uC4), NEAREST(ResizeNearest32fC4), NEAREST(ResizeNearest16uC4),
    NEAREST(ResizeNearest64fC1), NEAREST(ResizeNearest64fC3), NEAREST(ResizeNearest64fC4), EMPTY,
    // 16: the fixed-point linear group.
    LINEAR(ResizeLinearFixed8uC3C4), LINEAR(ResizeLinearFixed16uC3C4), LINEAR(ResizeLinearFixed32fC3C4),
    LINEAR(ResizeLinearFixed16sC3C4), LINEAR(ResizeLinearFixed8uC1), LINEAR(ResizeLinearFixed16uC1),
    LINEAR(ResizeLinearFixed32fC1), LINEAR(ResizeLinearFixed16sC1),
    // 24: linear.
    LINEAR(ResizeLinear8uC3C4), LINEAR(ResizeLinear16uC3C4), LINEAR(ResizeLinear32fC3C4),
    LINEAR(ResizeLinear16sC3C4), LINEAR(ResizeLinear8uC1), LINEAR(ResizeLinear16uC1), LINEAR(ResizeLinear32fC1),
    LINEAR(ResizeLinear16sC1), LINEAR(ResizeLinear64fC1), LINEAR(ResizeLinear64fC3C4), EMPTY, EMPTY,
    // 36: the cubic family.
    CUBIC(ResizeCubic8uC3C4), CUBIC(ResizeCubic16uC3C4), CUBIC(ResizeCubic32fC3C4), CUBIC(ResizeCubic16sC3C4),
    CUBIC(ResizeCubic8uC1), CUBIC(ResizeCubic16uC1), CUBIC(ResizeCubic32fC1), CUBIC(ResizeCubic16sC1),
    CUBIC(ResizeCubic64fC1), CUBIC(ResizeCubic64fC3C4), EMPTY, EMPTY,
    // 48: Lanczos.
    LANCZOS(ResizeLanczos8uC3C4), LANCZOS(ResizeLanczos16uC3C4), LANCZOS(ResizeLanczos32fC3C4),
    LANCZOS(ResizeLanczos16sC3C4), LANCZOS(ResizeLanczos8uC1), LANCZOS(ResizeLanczos16uC1),
    LANCZOS(ResizeLanczos32fC1), LANCZOS(ResizeLanczos16sC1), LANCZOS(ResizeLanczos64fC1),
    LANCZOS(ResizeLanczos64fC3C4),
    // 58: Lagrange.
    LAGRANGE(ResizeLagrange8uC3C4), LAGRANGE(ResizeLagrange16uC3C4), LAGRANGE(ResizeLagrange32fC3C4),
    LAGRANGE(ResizeLagrange8uC1), LAGRANGE(ResizeLagrange16uC1), LAGRANGE(ResizeLagrange32fC1),
    // 64: edge-clamping Lanczos.
    LANCZOS_EDGE(ResizeLanczosEdge8uC3C4), LANCZOS_EDGE(ResizeLanczosEdge16uC3C4),
    LANCZOS_EDGE(ResizeLanczosEdge32fC3C4), LANCZOS_EDGE(ResizeLanczosEdge8uC1), LANCZOS_EDGE(ResizeLanczosEdge16uC1),
    LANCZOS_EDGE(ResizeLanczosEdge32fC1), EMPTY, EMPTY};

}  // namespace KELTO_SIMD_NS
