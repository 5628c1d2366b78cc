#include "ResizeLinearDrivers.h"

#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeLinearRows.h"
#include "ResizeLinearRows8u.h"

namespace KELTO_SIMD_NS {

#define RESIZE_LINEAR_DRIVERS(packed, single, T, R, WX, WY, G, H, V)                                      \
    RESIZE_LINEAR_DRIVER_BODY(packed, false, T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4) \
    RESIZE_LINEAR_DRIVER_BODY(single, true, T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4)

RESIZE_LINEAR_DRIVERS(ResizeLinear8uC3C4, ResizeLinear8uC1, uint8_t, int16_t, int16_t, uint16_t, int32_t,
                      ResizeLinearHorz8u, ResizeLinearVert8u)
RESIZE_LINEAR_DRIVERS(ResizeLinear16uC3C4, ResizeLinear16uC1, uint16_t, float, float, float, float,
                      ResizeLinearHorz16u, ResizeLinearVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinear16sC3C4, ResizeLinear16sC1, int16_t, float, float, float, float,
                      ResizeLinearHorz16s, ResizeLinearVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinear32fC3C4, ResizeLinear32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearVert32f)
RESIZE_LINEAR_DRIVERS(ResizeLinear64fC3C4, ResizeLinear64fC1, double, double, double, double, double,
                      ResizeLinearHorz64f, ResizeLinearVert64f)
// The 8-bit fixed-point members run the same arithmetic as the linear group's.
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed8uC3C4, ResizeLinearFixed8uC1, uint8_t, int16_t, int16_t, uint16_t,
                      int32_t, ResizeLinearHorz8u, ResizeLinearVert8u)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16uC3C4, ResizeLinearFixed16uC1, uint16_t, uint16_t, uint16_t, uint16_t,
                      int32_t, ResizeLinearFixedHorz16u, ResizeLinearFixedVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16sC3C4, ResizeLinearFixed16sC1, int16_t, int16_t, int16_t, int16_t,
                      int32_t, ResizeLinearFixedHorz16s, ResizeLinearFixedVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed32fC3C4, ResizeLinearFixed32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearFixedVert32f)

}  // namespace KELTO_SIMD_NS
