// Colour reduction of device-independent bitmaps: the exported optimised-palette
// reduction, its form for 1, 4 and 8 bits, and the median cut of a picture record.
#pragma once
#include "Framework.h"

class CPicture;

// The parameter record of DecreaseColor.
struct tagDecreaseColorParam {
    HGLOBAL hSourceHeader;     // BITMAPINFOHEADER of 24 bits; locked during the call only
    const BYTE* pSourceBits;   // bottom-up 24-bit rows, only read
    HGLOBAL* phNewHeader;      // receives a movable block: header and palette
    BYTE** ppNewBits;          // receives the 8-bit pixels (delete[] them)
    int nColors;               // 2 to 256
    BOOL bSystemColors;        // append the system's default colours
};

extern "C" BOOL WINAPI DecreaseColor(tagDecreaseColorParam* param);

// The picture's pixels (1, 4 or 8 bits) in new blocks: a fixed header block and a pixel
// buffer, both the caller's. 0 when the reduction failed.
int ReduceDibColors(int bits, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels);

// Median cut of the picture's 24- or 32-bit pixels to its palette size: 1 when done, 0
// when cancelled or out of memory (the picture is then unchanged).
int PpmMedianCut(CPicture& picture);
