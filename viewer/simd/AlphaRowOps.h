#pragma once
// Further alpha row operations that no primitive dispatches: premultiplication, composition
// with two constant alphas (4-channel pixels and single bytes), composition of single bytes
// with two alpha rows, and the alpha rows such compositions produce. One build serves every
// level. premultiplied 1 takes the values as premultiplied, any other value as plain.
#include "SimdTypes.h"

namespace simd_ref {

void PremultiplyRow8uAC4(const uint8_t* src, uint8_t* dst, size_t count);
void PremultiplyConstRow8uAC4(const uint8_t* src, uint8_t* dst, uint8_t alpha, size_t count);
void MultiplyConstRow8u(const uint8_t* src, uint8_t* dst, uint8_t alpha, size_t count);

// The colour formula with a1 = alpha1 and a2 = alpha2 for every pixel; byte 3 of every
// destination pixel keeps its value.
#define KELTO_ALPHA_CONST_ROW(name)                                                                        \
    void name(const uint8_t* src1, uint8_t alpha1, const uint8_t* src2, uint8_t alpha2, uint8_t* dst, \
              size_t count, int32_t premultiplied)
KELTO_ALPHA_CONST_ROW(AlphaOverConstRow8uAC4);
KELTO_ALPHA_CONST_ROW(AlphaInConstRow8uAC4);
KELTO_ALPHA_CONST_ROW(AlphaOutConstRow8uAC4);
KELTO_ALPHA_CONST_ROW(AlphaAtopConstRow8uAC4);
KELTO_ALPHA_CONST_ROW(AlphaXorConstRow8uAC4);
KELTO_ALPHA_CONST_ROW(AlphaPlusConstRow8uAC4);
// The same on every byte of a one-channel row.
KELTO_ALPHA_CONST_ROW(AlphaOverConstRow8u);
KELTO_ALPHA_CONST_ROW(AlphaInConstRow8u);
KELTO_ALPHA_CONST_ROW(AlphaOutConstRow8u);
KELTO_ALPHA_CONST_ROW(AlphaAtopConstRow8u);
KELTO_ALPHA_CONST_ROW(AlphaXorConstRow8u);
KELTO_ALPHA_CONST_ROW(AlphaPlusConstRow8u);
#undef KELTO_ALPHA_CONST_ROW

// One-channel rows with a1 and a2 taken element by element from two alpha rows; in and out
// read nothing of the second source.
#define KELTO_ALPHA_PLANE_ROW(name)                                                                       \
    void name(const uint8_t* src1, const uint8_t* alpha1, const uint8_t* src2, const uint8_t* alpha2, \
              uint8_t* dst, size_t count, int32_t premultiplied)
KELTO_ALPHA_PLANE_ROW(AlphaOverPlaneRow8u);
KELTO_ALPHA_PLANE_ROW(AlphaInPlaneRow8u);
KELTO_ALPHA_PLANE_ROW(AlphaOutPlaneRow8u);
KELTO_ALPHA_PLANE_ROW(AlphaAtopPlaneRow8u);
KELTO_ALPHA_PLANE_ROW(AlphaXorPlaneRow8u);
KELTO_ALPHA_PLANE_ROW(AlphaPlusPlaneRow8u);
#undef KELTO_ALPHA_PLANE_ROW

// The alpha rows of such results, from the rows a and b.
void MultiplyPlaneRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlaneOverRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlaneInRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlaneOutRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlaneAtopRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlaneXorRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);
void AlphaPlanePlusRow8u(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t count);

}  // namespace simd_ref
