// Bitmaps brought to plain 24-bit pixels and resampled, each into new blocks that the
// caller owns: fixed global header blocks and pixel buffers of the ordinary heap.
#pragma once
#include "Framework.h"

// BI_RLE8 or BI_RLE4 data to plain 8- or 4-bit rows. Reads at most `held` bytes (and no
// more than the header's image size); 0 when the header is not run-length coded.
int DecodeRleDib(HGLOBAL header, const BYTE* pixels, DWORD held, HGLOBAL* outHeader, BYTE** outPixels);

// 1-, 4-, 8-, 16- (5-5-5) and 32-bit rows to 24 bits; 0 for other depths, compressed
// pixels or when the buffer cannot be had.
int ExpandDibTo24Bit(HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels);

// A 24-bit bitmap resampled to the size (0 keeps the source's); no progress is shown.
int ResampleTo24Bit(HWND window, LPCWSTR text, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader,
                    BYTE** outPixels, int width, int height);
