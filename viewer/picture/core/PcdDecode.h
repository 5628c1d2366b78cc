// Photo CD image packs: one of the three stored base pictures, or a larger one made by
// doubling the base and adding the Huffman-coded detail of the 4Base and 16Base levels,
// converted from PhotoYCC to a 24-bit picture.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

constexpr size_t kPcdSector = 2048;

enum class PcdStatus { Ok, Refused, NoMemory };

struct PcdResult {
    int rotation = 0;  // 0 to 3, from the attribute byte
};

// imageSize: 0 Base/16 (192 × 128) to 5 (6144 × 4096); any other value counts as 2 (Base).
PcdStatus DecodePcd(const uint8_t* bytes, size_t size, int imageSize, ReaderPicture& out, PcdResult& result);

// Doubles a width × height byte picture in place to 2 × width by 2 × height.
void UpsamplePlane2x(int width, int height, size_t stride, uint8_t* plane);

// A residual stage: the file image from the stage's first byte on, the planes' row stride,
// the stage's size; `position` ends after the last 2048-byte block read.
struct PcdStage {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    size_t stride = 0;
    int width = 0;
    int height = 0;
};

// 1 when the stage ended normally (its end row met, or the file ended), 0 on invalid data.
// Rows past the stage and samples past a row's end are dropped.
int DecodePcdResiduals(PcdStage& stage, uint8_t* y, uint8_t* c1, uint8_t* c2);

// PhotoYCC to blue, green and red through the fixed-point formulas and the tone table.
void PcdYccToBgr(int y, int c1, int c2, uint8_t* bgr);

}  // namespace picture
