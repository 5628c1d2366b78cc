// A codec library ("PvxPng64.dll", "PvxJpeg64.dll", "PvxTiff64.dll") that decodes through
// the system's imaging component. ReadPictureW leaves a fixed header block (with a colour
// table when the picture is paletted) and bottom-up pixels of 8, 24 or 32 bits, BI_RGB, the
// alpha straight. KELTO_CODEC_LOG names a file that learns each load's path.
#include "../../viewer/picture/CodecRequest.h"
#include "../StandinLog.h"
#include "../WicDib.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <string>

#ifndef STANDIN_VERSION
#define STANDIN_VERSION 100
#endif

namespace {

using namespace wicstandin;

enum CodecStandinError : short {
    kCodecOk = 0,
    kCodecBadRequest = 1,
    kCodecCannotOpen = 2,
    kCodecBadPicture = 3,
    kCodecNoMemory = 4,
    kCodecStopped = 5,
};

const char* CodecFormatName(IWICBitmapDecoder* decoder)
{
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)))
        return nullptr;
    if (container == GUID_ContainerFormatPng)
        return "PNG";
    if (container == GUID_ContainerFormatJpeg)
        return "JPEG";
    if (container == GUID_ContainerFormatTiff)
        return "TIFF";
    if (container == GUID_ContainerFormatGif)
        return "GIF";
    if (container == GUID_ContainerFormatBmp)
        return "BMP";
    return nullptr;
}

short CodecRead(LPCWSTR path, PvxReadRequest* request)
{
    WicComScope com;
    WicComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return kCodecCannotOpen;
    WicComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder)))
        return kCodecCannotOpen;
    WicComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) || !width || !height ||
        width > 0x7FFF * 4 || height > 0x7FFF * 4)
        return kCodecBadPicture;
    WicDib dib;
    int error = kCodecOk;
    if (!WicDecode(factory.p, frame.p, width, height, request->progress, request->progressData, dib, error))
        return static_cast<short>(error);

    HGLOBAL header = GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + WicTableBytes(dib));
    HGLOBAL pixels = GlobalAlloc(GMEM_MOVEABLE, dib.rows.size());
    BYTE* bits = pixels ? static_cast<BYTE*>(GlobalLock(pixels)) : nullptr;
    if (!header || !bits) {
        if (header)
            GlobalFree(header);
        if (pixels)
            GlobalFree(pixels);
        return kCodecNoMemory;
    }
    WicWriteDib(dib, width, height, static_cast<BITMAPINFOHEADER*>(header), bits);
    GlobalUnlock(pixels);
    request->header = header;
    request->pixels = pixels;
    request->formatName = CodecFormatName(decoder.p);
    return kCodecOk;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(instance, path, MAX_PATH);
        char text[4 * MAX_PATH] = {};
        WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof text, nullptr, nullptr);
        AppendStandinLog(L"KELTO_CODEC_LOG", std::string("loaded ") + text + "\n");
    }
    return TRUE;
}

extern "C" __declspec(dllexport) short WINAPI ReadPictureW(LPCWSTR path, PvxReadRequest* request)
{
    if (!path || !request || request->size < offsetof(PvxReadRequest, useSse))
        return kCodecBadRequest;
    return CodecRead(path, request);
}

extern "C" __declspec(dllexport) int WINAPI PvxGetVersion()
{
    return STANDIN_VERSION;
}
