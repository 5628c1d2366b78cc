// What passes between the viewer library and a codec library ("PvxPng64.dll" and the others):
// the packed read request and the call forms of the library's exports.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The progress function a library calls as it decodes: nonzero asks it to stop.
using PvxProgressFn = int(WINAPI*)(int done, int total, LONG_PTR userData);

#pragma pack(push, 1)
struct PvxReadRequest {
    uint16_t size;            // kPvxReadRequestSize; 62 from callers that send no JPEG SSE switch
    HWND parent;
    HGLOBAL header;           // out: fixed block, BITMAPINFOHEADER and colour table
    HGLOBAL pixels;           // out: bottom-up rows
    PvxProgressFn progress;   // or null
    LONG_PTR progressData;
    int32_t reserved;
    int32_t smoothing;        // JPEG "read smoothing"
    int32_t dctMethod;        // JPEG "read dct method"
    const char* formatName;   // out: text in the ANSI code page, the library's own
    int32_t transparent;      // out: COLORREF, -1 for none
    int32_t secondColor;      // out: -1 for none
    int32_t useSse;           // JPEG "read use sse"
};
#pragma pack(pop)

constexpr uint16_t kPvxReadRequestSize = 74;
static_assert(sizeof(PvxReadRequest) == kPvxReadRequestSize);
static_assert(offsetof(PvxReadRequest, parent) == 2);
static_assert(offsetof(PvxReadRequest, header) == 10);
static_assert(offsetof(PvxReadRequest, pixels) == 18);
static_assert(offsetof(PvxReadRequest, progress) == 26);
static_assert(offsetof(PvxReadRequest, progressData) == 34);
static_assert(offsetof(PvxReadRequest, reserved) == 42);
static_assert(offsetof(PvxReadRequest, smoothing) == 46);
static_assert(offsetof(PvxReadRequest, dctMethod) == 50);
static_assert(offsetof(PvxReadRequest, formatName) == 54);
static_assert(offsetof(PvxReadRequest, transparent) == 62);
static_assert(offsetof(PvxReadRequest, secondColor) == 66);
static_assert(offsetof(PvxReadRequest, useSse) == 70);

// 0 when the picture was decoded into the request.
using PvxReadPictureFn = short(WINAPI*)(LPCWSTR path, PvxReadRequest* request);
// major * 100 + minor.
using PvxGetVersionFn = int(WINAPI*)();

// The write request of WritePictureW; 46 bytes, or 54 when a PNG carries the picture's
// transparent colour and second colour value.
#pragma pack(push, 1)
struct tagCodecWriteOptions {
    uint16_t size;
    int32_t jpegQuality;
    int32_t jpegSmoothing;
    int32_t jpegDctMethod;
    int32_t jpegProgressive;
    const char* jpegComment;  // ANSI code page, valid until the write returns
    uint16_t tiffCompression; // the TIFF Compression tag's value
    uint16_t tiffPlanar;
    int32_t tiffDateTime;
    int32_t pngCompression;
    int32_t pngFilters;
    int32_t pngInterlace;
    int32_t transparent;      // counted only in a 54-byte request
    int32_t secondColor;
};
#pragma pack(pop)
constexpr uint16_t kCodecWriteOptionsSize = 46;
constexpr uint16_t kCodecWriteOptionsWithColorsSize = 54;
static_assert(sizeof(tagCodecWriteOptions) == kCodecWriteOptionsWithColorsSize);
static_assert(offsetof(tagCodecWriteOptions, jpegComment) == 18);
static_assert(offsetof(tagCodecWriteOptions, tiffCompression) == 26);
static_assert(offsetof(tagCodecWriteOptions, tiffDateTime) == 30);
static_assert(offsetof(tagCodecWriteOptions, pngInterlace) == 42);
static_assert(offsetof(tagCodecWriteOptions, transparent) == 46);
static_assert(offsetof(tagCodecWriteOptions, secondColor) == 50);

// 1 when the file was written; the old file stays as it was otherwise.
using PvxWritePictureFn = int(WINAPI*)(HWND owner, LPCWSTR path, const BITMAPINFOHEADER* header, const void* pixels,
                                       const tagCodecWriteOptions* options);
