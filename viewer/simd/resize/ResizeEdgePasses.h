#pragma once
// Edge passes: the one-pixel ring of partly covered destination pixels around the result
// rectangle, blended with the destination's content or faded to zero by the coverage.
#include <cstdint>

#include "ResizeLevel.h"

#define RESIZE_EDGE_PASS(name)                                                                        \
    void name(uint8_t* dst, int32_t dstStep, int32_t width, int32_t height, double spanLeft, double spanRight, \
              double spanTop, double spanBottom);

RESIZE_DECLARE(RESIZE_EDGE_PASS(ResizeBlendEdges8uC1) RESIZE_EDGE_PASS(ResizeBlendEdges8uC3)
                   RESIZE_EDGE_PASS(ResizeBlendEdges8uC4) RESIZE_EDGE_PASS(ResizeFadeEdges8uC1)
                       RESIZE_EDGE_PASS(ResizeFadeEdges8uC3) RESIZE_EDGE_PASS(ResizeFadeEdges8uC4))

#undef RESIZE_EDGE_PASS
