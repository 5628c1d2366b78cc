// The viewer library's decoded picture: a device-independent bitmap with its palette.
#pragma once
#include "Framework.h"

class CPicture {
public:
    CPicture() = default;
    ~CPicture() = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Decodes the file into a display bitmap with the brightness applied; nonzero when the
    // bitmap, its palette (may be null) and its size were handed over to the caller.
    BOOL ExtractToDib(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size, int brightness);
};
