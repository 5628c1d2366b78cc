#pragma once
// Entries of the row-driver tables, for the sources that define a table: one macro per
// driver kind, and the nearest-neighbour slots 0 to 15 that both tables share.
#include "ResizeNearest.h"
#include "ResizeRowDriverTable.h"

#define RESIZE_SLOT_NEAREST(fn) ResizeRowDriver{.nearest = fn}
#define RESIZE_SLOT_LINEAR(fn) ResizeRowDriver{.linear = fn}
#define RESIZE_SLOT_CUBIC(fn) ResizeRowDriver{.cubic = fn}
#define RESIZE_SLOT_LANCZOS(fn) ResizeRowDriver{.lanczos = fn}
#define RESIZE_SLOT_LAGRANGE(fn) ResizeRowDriver{.lagrange = fn}
#define RESIZE_SLOT_LANCZOS_EDGE(fn) ResizeRowDriver{.lanczosEdge = fn}
#define RESIZE_SLOT_EMPTY ResizeRowDriver{.nearest = nullptr}

// 16-bit nearest neighbour only copies, so one driver serves 16u and 16s.
#define RESIZE_NEAREST_SLOTS                                                                                 \
    RESIZE_SLOT_NEAREST(ResizeNearest8uC3), RESIZE_SLOT_NEAREST(ResizeNearest16uC3),                         \
        RESIZE_SLOT_NEAREST(ResizeNearest32fC3), RESIZE_SLOT_NEAREST(ResizeNearest16uC3),                    \
        RESIZE_SLOT_NEAREST(ResizeNearest8uC1), RESIZE_SLOT_NEAREST(ResizeNearest16uC1),                     \
        RESIZE_SLOT_NEAREST(ResizeNearest32fC1), RESIZE_SLOT_NEAREST(ResizeNearest16uC1),                    \
        RESIZE_SLOT_NEAREST(ResizeNearest8uC4), RESIZE_SLOT_NEAREST(ResizeNearest16uC4),                     \
        RESIZE_SLOT_NEAREST(ResizeNearest32fC4), RESIZE_SLOT_NEAREST(ResizeNearest16uC4),                    \
        RESIZE_SLOT_NEAREST(ResizeNearest64fC1), RESIZE_SLOT_NEAREST(ResizeNearest64fC3),                    \
        RESIZE_SLOT_NEAREST(ResizeNearest64fC4), RESIZE_SLOT_EMPTY
