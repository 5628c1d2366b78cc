// The logical row kernels that no primitive dispatches; built once, with the reference flags.
#include "LogicalKernels.h"

#include "LogicalRows.h"

namespace simd_ref {

// The constant is handed on as a pattern of one byte through the parameter's address, and width is
// already in bytes.
void AndConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                    uint32_t width, uint32_t height)
{
    ConstRows<OpAnd>(&value, 1, src, srcStep, dst, dstStep, width, height);
}

void OrConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                   uint32_t width, uint32_t height)
{
    ConstRows<OpOr>(&value, 1, src, srcStep, dst, dstStep, width, height);
}

// Callers count width in pixels while ConstRows takes bytes, hence the product: 10 pixels of 3
// bytes become 30. It is formed in 32 bits, so width * bytes must stay below 2^32. The operation
// is a template argument, fixed at compile time rather than tested in the loop.
#define CONST_PIXELS(name, op, bytes)                                                                     \
    void name(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,   \
              uint32_t width, uint32_t height)                                                            \
    {                                                                                                     \
        ConstRows<op>(value, bytes, src, srcStep, dst, dstStep, width * bytes, height);                  \
    }
CONST_PIXELS(AndConstRows8uC3, OpAnd, 3)
CONST_PIXELS(OrConstRows8uC3, OpOr, 3)
CONST_PIXELS(XorConstRows8uC3, OpXor, 3)
CONST_PIXELS(AndConstRows8uC4, OpAnd, 4)
CONST_PIXELS(OrConstRows8uC4, OpOr, 4)
CONST_PIXELS(XorConstRows8uC4, OpXor, 4)
#undef CONST_PIXELS

void AndConstRows8uAC4(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                       uint32_t width, uint32_t height)
{
    // Unlike the macro forms above, width goes on in pixels and no pixel size is passed.
    ConstRowsAC4<OpAnd>(value, src, srcStep, dst, dstStep, width, height);
}

void OrConstRows8uAC4(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                      uint32_t width, uint32_t height)
{
    ConstRowsAC4<OpOr>(value, src, srcStep, dst, dstStep, width, height);
}

// walk names the row template. width passes through unchanged, so its unit follows the walk: bytes
// with Rows, pixels with RowsAC4. Choosing the wrong walk for a name would therefore change both
// the extent covered and the treatment of the fourth byte.
#define TWO_IMAGES(name, walk, op)                                                                         \
    void name(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step, uint8_t* dst,  \
              int32_t dstStep, uint32_t width, uint32_t height)                                            \
    {                                                                                                      \
        walk<op>(src1, src1Step, src2, src2Step, dst, dstStep, width, height);                            \
    }
TWO_IMAGES(AndRows8u, Rows, OpAnd)
TWO_IMAGES(OrRows8u, Rows, OpOr)
TWO_IMAGES(XorRows8u, Rows, OpXor)
TWO_IMAGES(AndRows8uAC4, RowsAC4, OpAnd)
TWO_IMAGES(OrRows8uAC4, RowsAC4, OpOr)
TWO_IMAGES(XorRows8uAC4, RowsAC4, OpXor)
#undef TWO_IMAGES

}  // namespace simd_ref
