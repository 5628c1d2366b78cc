// The codec libraries ("PvxPng64.dll", "PvxJpeg64.dll", "PvxTiff64.dll", "PvxJp2k64.dll"):
// each is loaded on first use from the viewer library's folder or the folder that the
// archiver product's "Location Pavix2k" names, and stays loaded until the viewer library
// unloads.
#pragma once
#include "CodecRequest.h"
#include "Framework.h"

class CCodecPlugin {
public:
    explicit CCodecPlugin(LPCWSTR libraryName) : m_pszName(libraryName) {}
    ~CCodecPlugin() { Unload(); }
    CCodecPlugin(const CCodecPlugin&) = delete;
    CCodecPlugin& operator=(const CCodecPlugin&) = delete;

    // 1 when the library is loaded and exports ReadPictureW; a failed attempt is made again
    // at the next call.
    int Load();
    // The result of ReadPictureW (0 = decoded), -1 when the library cannot be loaded. With a
    // block the library reads a temporary copy of it, removed after the call.
    int ReadPicture(LPCWSTR path, PvxReadRequest* request, HGLOBAL block, DWORD blockSize);
    int ReadPictureFromMemory(PvxReadRequest* request, const void* buffer, DWORD size);
    // 1 when the library can write; else 0 after a message naming why.
    int CheckWriter();
    int WritePicture(HWND owner, LPCWSTR path, const BITMAPINFOHEADER* header, const void* pixels,
                     const tagCodecWriteOptions* options);
    void Unload();

    // Where the library is looked for: its full path, or empty.
    CString Locate() const;

    LPCWSTR m_pszName;
    HMODULE m_hModule = nullptr;
    PvxReadPictureFn m_pfnRead = nullptr;
    PvxWritePictureFn m_pfnWrite = nullptr;
};

// The library that serves a format id: 6 to 8 JPEG, 9 and 10 TIFF, 15 PNG, the rest JPEG 2000.
CCodecPlugin& CodecPluginForFormat(int id);
CCodecPlugin& JpegCodecPlugin();
CCodecPlugin& PngCodecPlugin();
CCodecPlugin& TiffCodecPlugin();
CCodecPlugin& Jpeg2000CodecPlugin();
// The folder of the module that holds this code (the viewer library, or a test program).
CString ViewerLibraryFolder();
