#pragma once
// AND, OR and XOR rows: with a constant (bytes, 3- and 4-byte pixels, 4-byte pixels whose
// fourth byte is kept) and between two images (bytes, 4-byte pixels with the fourth byte
// kept). Widths count bytes in the byte forms and pixels otherwise; 0 writes nothing. The
// two XOR forms that the inversion uses are in ImageInvert.h. One build serves every level.
#include "ImageInvert.h"

namespace simd_ref {

void AndConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                    uint32_t width, uint32_t height);
void OrConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                   uint32_t width, uint32_t height);

#define KELTO_LOGICAL_CONST_ROWS(name)                                                                  \
    void name(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, \
              uint32_t width, uint32_t height)
KELTO_LOGICAL_CONST_ROWS(AndConstRows8uC3);
KELTO_LOGICAL_CONST_ROWS(OrConstRows8uC3);
KELTO_LOGICAL_CONST_ROWS(XorConstRows8uC3);
KELTO_LOGICAL_CONST_ROWS(AndConstRows8uC4);
KELTO_LOGICAL_CONST_ROWS(OrConstRows8uC4);
KELTO_LOGICAL_CONST_ROWS(XorConstRows8uC4);
KELTO_LOGICAL_CONST_ROWS(AndConstRows8uAC4);
KELTO_LOGICAL_CONST_ROWS(OrConstRows8uAC4);
#undef KELTO_LOGICAL_CONST_ROWS

#define KELTO_LOGICAL_ROWS(name)                                                                     \
    void name(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step, uint8_t* dst, \
              int32_t dstStep, uint32_t width, uint32_t height)
KELTO_LOGICAL_ROWS(AndRows8u);
KELTO_LOGICAL_ROWS(OrRows8u);
KELTO_LOGICAL_ROWS(XorRows8u);
KELTO_LOGICAL_ROWS(AndRows8uAC4);
KELTO_LOGICAL_ROWS(OrRows8uAC4);
KELTO_LOGICAL_ROWS(XorRows8uAC4);
#undef KELTO_LOGICAL_ROWS

}  // namespace simd_ref
