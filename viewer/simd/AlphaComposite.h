/*
 * Declares the composition of two 4-channel images, from the caller's mode down to the loop over
 * one row. The implementation checks its arguments, splits the mode into an operator and a
 * premultiplied flag, and picks the row function for that operator. The row walker then calls it
 * once for each row through a function pointer, so a further operator needs just another function
 * of the same type. No state is kept between calls.
 */
#pragma once
// Porter-Duff composition of 4-channel pixels (byte 3 alpha), with plain or premultiplied
// inputs; the result is premultiplied.
#include "SimdLevel.h"
#include "SimdTypes.h"

// The numbers carry meaning: the value modulo 6 selects the operator, and 6 or more marks
// premultiplied inputs. A new operator therefore cannot simply be appended at 12; the range check,
// the modulus and the row table change with it.
enum AlphaCompositeMode : int32_t {
    CompositeOver = 0,
    CompositeIn = 1,
    CompositeOut = 2,
    CompositeAtop = 3,
    CompositeXor = 4,
    CompositePlus = 5,
    CompositeOverPremultiplied = 6,
    CompositeInPremultiplied = 7,
    CompositeOutPremultiplied = 8,
    CompositeAtopPremultiplied = 9,
    CompositeXorPremultiplied = 10,
    CompositePlusPremultiplied = 11,
};

// Public primitive, dispatched by CPU level. src1 is the upper operand, src2 the lower.
SimdStatus AlphaCompositeImage8uC4(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                                   uint8_t* dst, int32_t dstStep, ImageSize roi, int32_t mode);

// A row operation: width pixels; premultiplied 1 takes the inputs as premultiplied.
using AlphaRowOp = void (*)(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width,
                            int32_t premultiplied);

// The declarations are passed as a macro argument. Keep commas inside the parameter lists, since
// one outside parentheses would start another argument.
KELTO_SIMD_DECLARE(
    SimdStatus AlphaCompositeImage8uC4Impl(const uint8_t* src1, int32_t src1Step, const uint8_t* src2,
                                           int32_t src2Step, uint8_t* dst, int32_t dstStep, ImageSize roi,
                                           int32_t mode);
    void AlphaCompositeRows(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                            uint8_t* dst, int32_t dstStep, ImageSize roi, AlphaRowOp row, int32_t premultiplied);
    void AlphaOverRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);
    void AlphaInRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);
    void AlphaOutRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);
    void AlphaAtopRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);
    void AlphaXorRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);
    void AlphaPlusRow8uC4(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint64_t width, int32_t premultiplied);)
