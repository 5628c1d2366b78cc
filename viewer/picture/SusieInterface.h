// The functions of a Susie import plug-in ("*.SPI") as the library calls them: 8-bit text in
// the thread's ANSI code page; data, length and flag 0 name a file and the offset of the
// picture in it, flag 1 hand over the file's bytes and their count.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SusiePictureInfo {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    uint16_t xDensity;
    uint16_t yDensity;
    int16_t colorDepth;
    HLOCAL text;  // released by the caller
};
#pragma pack(pop)
static_assert(offsetof(SusiePictureInfo, colorDepth) == 20);
static_assert(offsetof(SusiePictureInfo, text) == 22);

constexpr unsigned kSusieFromFile = 0;
constexpr unsigned kSusieFromMemory = 1;
// What IsSupported is given of a file's head.
constexpr DWORD kSusieHeadBytes = 4096;

using SusieProgressFn = int(WINAPI*)(int done, int total, LONG_PTR userData);
using SusieGetPluginInfoFn = int(WINAPI*)(int number, LPSTR buffer, int size);
// head: at least kSusieHeadBytes of the file, zero-filled past its end.
using SusieIsSupportedFn = int(WINAPI*)(LPCSTR name, void* head);
using SusieGetPictureInfoFn = int(WINAPI*)(LPCSTR data, LONG_PTR length, unsigned flag, SusiePictureInfo* info);
using SusieGetPictureFn = int(WINAPI*)(LPCSTR data, LONG_PTR length, unsigned flag, HLOCAL* header, HLOCAL* pixels,
                                       SusieProgressFn progress, LONG_PTR userData);
