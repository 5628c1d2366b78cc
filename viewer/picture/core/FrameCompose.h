// Animation frames on the logical screen: background, transparency and disposal, and the
// widening of a frame to 24 bits with a key colour for its transparent pixels.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

struct FramePlacement {
    int screenWidth, screenHeight, bits;  // the logical screen's buffers (bottom-up rows)
    int left, top, width, height;         // the frame's rectangle on it
    bool transparent;
    uint32_t transparentIndex;
    uint32_t transparentColor;  // 24 bits: blue in the low byte
    int disposal;
    uint32_t background;        // index, or for 24 bits the colour (blue in the low byte)
};

// Every pixel of the screen buffer the background.
void FillBackground(uint8_t* canvas, size_t stride, const FramePlacement& p);

// The frame's pixels (a screen-sized buffer) laid over `next`, a copy of the canvas; with
// disposal 2 the canvas gets the background under the frame, with 0 and 1 it becomes
// `next`. The rectangle is clipped to the screen.
void ComposeFrame(uint8_t* canvas, uint8_t* next, const uint8_t* frame, size_t stride, const FramePlacement& p);

// Halfway between the two smallest different values of the colour table, or the smallest
// when all are the same.
uint32_t TransparentKey(const uint32_t* table, size_t count);

// 1-, 4- or 8-bit pixels through the colour table (an index past it gives black), or 32-bit
// pixels without their fourth byte, to 24-bit rows.
void ExpandFrameTo24(const uint8_t* src, int bits, int width, int rows, const uint32_t* table, size_t count,
                     uint8_t* dst);

}  // namespace picture
