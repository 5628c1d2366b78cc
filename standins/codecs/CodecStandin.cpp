// A codec library ("PvxPng64.dll", "PvxJpeg64.dll", "PvxTiff64.dll") that decodes through
// the system's imaging component. ReadPictureW leaves a fixed header block (with a colour
// table when the picture is paletted) and bottom-up pixels of 8, 24 or 32 bits, BI_RGB, the
// alpha straight. KELTO_CODEC_LOG names a file that learns each load's path.
#include "../../viewer/picture/CodecRequest.h"
#include "../StandinLog.h"
#include "../WicDib.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef STANDIN_VERSION
// Used when the build defines no version of its own; PvxGetVersion answers it.
#define STANDIN_VERSION 100
#endif

namespace {

using namespace wicstandin;

// Results of ReadPictureW, whose return type is short like the base type here. CodecRead also
// passes on WicDecode's error number as it is, so the two sets of numbers share one range.
enum CodecStandinError : short {
    kCodecOk = 0,
    kCodecBadRequest = 1,
    kCodecCannotOpen = 2,
    kCodecBadPicture = 3,
    kCodecNoMemory = 4,
    kCodecStopped = 5,
};

// The names are string literals: the caller must not free them, and they last as long as the
// library stays loaded. An unknown container gives null, which does not make the read fail.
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

// Decodes the first frame into a WicDib and copies it to two global memory blocks. The request's
// results are set only at the very end, so a failed read leaves them as they were.
short CodecRead(LPCWSTR path, PvxReadRequest* request)
{
    // Declared first so that it is destroyed last, after the interface pointers below it.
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
    // Empty pictures are refused, and so are sides above 0x7FFF * 4 = 131068 pixels, before memory
    // is taken for them.
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) || !width || !height ||
        width > 0x7FFF * 4 || height > 0x7FFF * 4)
        return kCodecBadPicture;
    WicDib dib;
    int error = kCodecOk;
    if (!WicDecode(factory.p, frame.p, width, height, request->progress, request->progressData, dib, error))
        return static_cast<short>(error);

    // GPTR memory is fixed and zeroed, so the handle is itself the pointer and can be cast below.
    // The pixels are movable and have to be locked to get an address.
    HGLOBAL header = GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + WicTableBytes(dib));
    HGLOBAL pixels = GlobalAlloc(GMEM_MOVEABLE, dib.rows.size());
    BYTE* bits = pixels ? static_cast<BYTE*>(GlobalLock(pixels)) : nullptr;
    // A null bits stands for a failed allocation or a failed lock; in either case what was
    // obtained is freed here, as the caller gets no handle.
    if (!header || !bits) {
        if (header)
            GlobalFree(header);
        if (pixels)
            GlobalFree(pixels);
        return kCodecNoMemory;
    }
    WicWriteDib(dib, width, height, static_cast<BITMAPINFOHEADER*>(header), bits);
    GlobalUnlock(pixels);
    // From here on the caller owns both blocks.
    request->header = header;
    request->pixels = pixels;
    request->formatName = CodecFormatName(decoder.p);
    return kCodecOk;
}

// The container this library writes, by its name.
#if defined(STANDIN_WRITES_JPEG)
const GUID& kCodecWriteContainer = GUID_ContainerFormatJpeg;
#elif defined(STANDIN_WRITES_TIFF)
const GUID& kCodecWriteContainer = GUID_ContainerFormatTiff;
#else
const GUID& kCodecWriteContainer = GUID_ContainerFormatPng;
#endif

// Write takes pointers that are not const, hence the cast and the copy of the value.
// CodecWriteOptions ignores the answer, so an option the encoder rejects does not stop the picture
// from being written.
bool CodecWriteProperty(IPropertyBag2* bag, LPCWSTR name, const VARIANT& value)
{
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(name);
    VARIANT v = value;
    return SUCCEEDED(bag->Write(1, &option, &v));
}

void CodecWriteOptions(IPropertyBag2* bag, const tagCodecWriteOptions& options)
{
    VARIANT v{};
    if (kCodecWriteContainer == GUID_ContainerFormatJpeg) {
        v.vt = VT_R4;
        // Limits the quality to 1 to 100 and scales it to the encoder's range: 85 gives 0.85, 0
        // gives 0.01 and 150 gives 1.0.
        v.fltVal = std::min(100, std::max(1, options.jpegQuality)) / 100.0f;
        CodecWriteProperty(bag, L"ImageQuality", v);
    } else if (kCodecWriteContainer == GUID_ContainerFormatTiff) {
        v.vt = VT_UI1;
        // The cases are values of TIFF's Compression tag; 32773 is PackBits, which WIC calls RLE.
        // Other values write the picture uncompressed.
        switch (options.tiffCompression) {
        case 5: v.bVal = WICTiffCompressionLZW; break;
        case 32946: v.bVal = WICTiffCompressionZIP; break;
        case 32773: v.bVal = WICTiffCompressionRLE; break;
        case 3: v.bVal = WICTiffCompressionCCITT3; break;
        case 4: v.bVal = WICTiffCompressionCCITT4; break;
        default: v.bVal = WICTiffCompressionNone; break;
        }
        CodecWriteProperty(bag, L"TiffCompressionMethod", v);
    } else {
        v.vt = VT_BOOL;
        v.boolVal = options.pngInterlace ? VARIANT_TRUE : VARIANT_FALSE;
        CodecWriteProperty(bag, L"InterlaceOption", v);
    }
}

// The rows top-down in the format the encoder took: 8-bit indices, or BGR, or BGRA.
bool CodecRowsFor(const BITMAPINFOHEADER& h, const BYTE* pixels, const WICPixelFormatGUID& format,
                  std::vector<BYTE>& rows, UINT& stride)
{
    // The colour table follows the header at its stated size, not at sizeof(BITMAPINFOHEADER), so
    // larger header versions work too.
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
    const int bytes = format == GUID_WICPixelFormat8bppIndexed ? 1 : format == GUID_WICPixelFormat24bppBGR ? 3
                      : format == GUID_WICPixelFormat32bppBGRA                                            ? 4
                                                                                                          : 0;
    // Refuses a format this function cannot produce, and indices from a picture that has none. The
    // encoder may have chosen such a format itself.
    if (!bytes || (bytes == 1 && h.biBitCount != 8))
        return false;
    const UINT width = static_cast<UINT>(h.biWidth), height = static_cast<UINT>(std::abs(h.biHeight));
    const DWORD srcStride = WicStride(width, h.biBitCount);
    const UINT colors = h.biClrUsed ? h.biClrUsed : 256;
    // The rows produced are packed without padding: 3 pixels of BGR take 9 bytes, where a DIB row
    // takes 12.
    stride = width * bytes;
    rows.assign(static_cast<size_t>(stride) * height, 0);
    for (UINT y = 0; y < height; ++y) {
        // A positive height means that the bottom row comes first: with 4 rows, output row 0 reads
        // source row 3. A negative height is already top-down.
        const BYTE* src = pixels + static_cast<size_t>(h.biHeight > 0 ? height - 1 - y : y) * srcStride;
        BYTE* dst = rows.data() + static_cast<size_t>(y) * stride;
        for (UINT x = 0; x < width; ++x) {
            // Alpha starts at 255, so sources without alpha come out opaque when the encoder wants
            // BGRA. Going from 32 bits to BGR, the fourth byte is not copied.
            BYTE bgra[4] = {0, 0, 0, 255};
            if (h.biBitCount == 8) {
                if (bytes == 1) {
                    dst[x] = src[x];
                    continue;
                }
                // An index beyond the table takes colour 0, which avoids reading past its end:
                // with 16 colours, index 200 does so.
                const RGBQUAD& c = table[src[x] < colors ? src[x] : 0];
                bgra[0] = c.rgbBlue, bgra[1] = c.rgbGreen, bgra[2] = c.rgbRed;
            } else {
                std::memcpy(bgra, src + static_cast<size_t>(x) * (h.biBitCount / 8), h.biBitCount / 8);
            }
            std::memcpy(dst + static_cast<size_t>(x) * bytes, bgra, bytes);
        }
    }
    return true;
}

// Writes one frame to path and answers true only if each step succeeded. The header must have
// passed CodecHeaderWritable, as widths, depths and table sizes are used unchecked here.
bool CodecEncode(LPCWSTR path, const BITMAPINFOHEADER& h, const BYTE* pixels, const tagCodecWriteOptions& options)
{
    WicComScope com;
    WicComPtr<IWICImagingFactory> factory;
    WicComPtr<IWICStream> stream;
    WicComPtr<IWICBitmapEncoder> encoder;
    WicComPtr<IWICBitmapFrameEncode> frame;
    WicComPtr<IPropertyBag2> bag;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(kCodecWriteContainer, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, &bag)))
        return false;
    // The options have to be in the bag before the frame is initialized with it below.
    CodecWriteOptions(bag.p, options);
    const UINT width = static_cast<UINT>(h.biWidth), height = static_cast<UINT>(std::abs(h.biHeight));
    // Paletted pictures stay paletted where the format allows; JPEG takes colour only.
    WICPixelFormatGUID format = h.biBitCount == 8 && kCodecWriteContainer != GUID_ContainerFormatJpeg
                                    ? GUID_WICPixelFormat8bppIndexed
                                : h.biBitCount == 32 && kCodecWriteContainer != GUID_ContainerFormatJpeg
                                    ? GUID_WICPixelFormat32bppBGRA
                                    : GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat also writes to format: an encoder that cannot take the requested one puts its
    // nearest there. The code below must therefore go by format and not by the source's bit depth.
    if (FAILED(frame->Initialize(bag.p)) || FAILED(frame->SetSize(width, height)) ||
        FAILED(frame->SetPixelFormat(&format)))
        return false;
    if (format == GUID_WICPixelFormat8bppIndexed) {
        WicComPtr<IWICPalette> palette;
        const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
        std::vector<WICColor> colors;
        // The table's fourth byte is ignored and each colour made opaque. A biClrUsed of 0 stands
        // for the full 256 entries.
        for (UINT i = 0; i < (h.biClrUsed ? h.biClrUsed : 256u); ++i)
            colors.push_back(0xFF000000u | table[i].rgbRed << 16 | table[i].rgbGreen << 8 | table[i].rgbBlue);
        if (FAILED(factory->CreatePalette(&palette)) ||
            FAILED(palette->InitializeCustom(colors.data(), static_cast<UINT>(colors.size()))) ||
            FAILED(frame->SetPalette(palette.p)))
            return false;
    }
    std::vector<BYTE> rows;
    UINT stride = 0;
    // The frame has to be committed before the encoder; the && chain keeps that order and stops at
    // the first failure.
    return CodecRowsFor(h, pixels, format, rows, stride) &&
           SUCCEEDED(frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// Sets the limits that CodecEncode and CodecRowsFor rely on. A negative height is allowed, for
// top-down rows, and a header larger than BITMAPINFOHEADER is too.
bool CodecHeaderWritable(const BITMAPINFOHEADER* h)
{
    return h && h->biSize >= sizeof(BITMAPINFOHEADER) && h->biWidth > 0 && h->biHeight != 0 &&
           h->biCompression == BI_RGB && (h->biBitCount == 8 || h->biBitCount == 24 || h->biBitCount == 32) &&
           h->biClrUsed <= 256;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(instance, path, MAX_PATH);
        // A UTF-16 unit needs at most 3 bytes in UTF-8, so 4 * MAX_PATH holds the longest path
        // with its terminator.
        char text[4 * MAX_PATH] = {};
        WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof text, nullptr, nullptr);
        AppendStandinLog(L"KELTO_CODEC_LOG", std::string("loaded ") + text + "\n");
    }
    return TRUE;
}

extern "C" __declspec(dllexport) short WINAPI ReadPictureW(LPCWSTR path, PvxReadRequest* request)
{
    // Callers without the JPEG SSE switch send the 62 bytes before the colour fields, which
    // this library never writes.
    if (!path || !request || request->size < offsetof(PvxReadRequest, transparent))
        return kCodecBadRequest;
    return CodecRead(path, request);
}

extern "C" __declspec(dllexport) int WINAPI PvxGetVersion()
{
    return STANDIN_VERSION;
}

// The file is written under a temporary name beside the target, which it replaces only once
// it is complete: a failed write leaves the old file as it was.
extern "C" __declspec(dllexport) int WINAPI WritePictureW(HWND, LPCWSTR path, const BITMAPINFOHEADER* header,
                                                         const void* pixels, const tagCodecWriteOptions* options)
{
    // The size must equal one of the two known layouts exactly. Failure is 0 and success 1 here,
    // whereas ReadPictureW answers 0 for success.
    if (!path || !*path || !CodecHeaderWritable(header) || !pixels || !options ||
        (options->size != kCodecWriteOptionsSize && options->size != kCodecWriteOptionsWithColorsSize))
        return 0;
    std::wstring folder = path;
    const size_t cut = folder.find_last_of(L"\\/");
    // The separator is kept, so "C:\a.png" gives the root "C:\" and not "C:". A bare file name
    // uses the current directory.
    folder = cut == std::wstring::npos ? std::wstring(L".") : folder.substr(0, cut + 1);
    wchar_t temp[MAX_PATH] = {};
    // With 0 as its number the call also creates the file, so each failure after this point has to
    // delete it.
    if (!GetTempFileNameW(folder.c_str(), L"pvx", 0, temp))
        return 0;
    const bool written = CodecEncode(temp, *header, static_cast<const BYTE*>(pixels), *options);
    // Without a flag that allows copying, the move works only within one volume, which the shared
    // folder provides.
    if (!written || !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp);
        return 0;
    }
    return 1;
}
