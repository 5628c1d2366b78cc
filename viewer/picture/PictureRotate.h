// The 90-degree turn of a picture's bitmap, for the viewer's rotation and the readers that
// turn what the file stores on its side.
#pragma once
#include "Framework.h"

// Turns the bitmap (a header block with its colour table, and bottom-up rows) by 90 degrees,
// counter-clockwise when `left` is set: 1 with a new header block (fixed global memory) and
// pixel buffer (new[]) in the outs, 0 for a compressed bitmap or a depth that cannot be turned.
int RotateDib90(BOOL left, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels);
// Mirrors each row left to right in place: 1 done (other depths than 1, 4, 8, 24 and 32 are
// left as they are), 0 for a compressed bitmap.
int MirrorDibRows(HGLOBAL header, BYTE* pixels);
