// How the viewer prints: the printer asked for, its capabilities read and the job driven
// through these calls, the system's by default. Tests put their own (there may be no
// printer) and get the previous ones back; a null member stands for the system's call.
#pragma once
#include "Framework.h"

struct PicturePrintCalls {
    // The printer's DC the user chose (the caller deletes it), or null when cancelled.
    HDC (*choosePrinter)(CWnd* parent) = nullptr;
    int (*deviceCaps)(HDC dc, int index) = nullptr;
    int (*startDoc)(HDC dc, const DOCINFOW* info) = nullptr;
    int (*startPage)(HDC dc) = nullptr;
    int (*endPage)(HDC dc) = nullptr;
    int (*endDoc)(HDC dc) = nullptr;
    int (*abortDoc)(HDC dc) = nullptr;
    // Told which drawing call the page took ("StretchDIBits", "StretchBlt",
    // "SetDIBitsToDevice", "BitBlt").
    void (*drawn)(const char* call) = nullptr;
};
PicturePrintCalls SetPicturePrintCalls(const PicturePrintCalls& calls);

// The print size of a w × h picture on a printable area at those pixels per inch: as wide
// as the area, or as high when that is too tall, the proportions kept in inches.
SIZE ComputePrintSize(int w, int h, int areaWidth, int areaHeight, int dpiX, int dpiY);
