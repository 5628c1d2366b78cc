// A Susie import plug-in for TGA pictures, decoding through the system's imaging component.
// It announces two formats, the second without a name of its own; SUSIE_STANDIN_KIND sets
// the kind text, so that a build that is no import plug-in can be made from the same source.
#include "../../viewer/picture/SusieInterface.h"
#include "../WicDib.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef SUSIE_STANDIN_KIND
// Can be set by the build; GetPluginInfo answers it for number 0.
#define SUSIE_STANDIN_KIND "00IN"
#endif

namespace {

using namespace wicstandin;

// Results of the picture functions; 0 is success, which lets GetPicture test SusieDecode's answer
// as a condition. IsSupported and GetPluginInfo answer in their own ways.
enum SusieStandinError { kSusieOk = 0, kSusieStopped = 1, kSusieUnknown = 2, kSusieBadData = 4, kSusieNoMemory = 5,
                         kSusieCannotRead = 6 };

// Number 2n + 2 and 2n + 3: filter and name of format n; 0 and 1: kind and about text.
const char* const kSusieInfo[] = {SUSIE_STANDIN_KIND, "TGA stand-in plug-in", "*.tga", "Truevision TGA", "*.vda;*.icb", ""};

// A TGA header that makes sense: no magic bytes, so the fields are checked.
bool SusieLooksLikeTga(const BYTE* h, size_t size)
{
    // A TGA header takes 18 bytes; the check keeps the field reads below within the data.
    if (size < 18)
        return false;
    const BYTE colorMapType = h[1], type = h[2], depth = h[16];
    // Types 1 to 3 are paletted, true-colour and grey pictures, and 9 to 11 the same with
    // run-length coding. Type 0, a file without a picture, is refused.
    const bool known = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    // Both sizes are stored low byte first: the bytes 0x40 0x01 give 0x140 = 320.
    const int width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    return colorMapType <= 1 && known && width && height &&
           (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

// The picture's bytes, from the file past the offset or from memory.
bool SusieBytes(LPCSTR data, LONG_PTR length, unsigned flag, std::vector<BYTE>& bytes)
{
    // Only the low three bits of flag choose the source. They also decide what the other arguments
    // mean: for memory, data is the picture and length its size; otherwise data is a file name and
    // length the offset where the picture starts.
    if ((flag & 7) == kSusieFromMemory) {
        if (!data || length <= 0)
            return false;
        bytes.assign(data, data + length);
        return true;
    }
    HANDLE file = CreateFileA(data, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // At least one byte must lie past the offset, and fewer than 1 << 30, so that the count fits
    // the DWORD ReadFile takes. A file of 1000 bytes with offset 128 gives 872.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > length && size.QuadPart - length < (1 << 30);
    if (ok) {
        LARGE_INTEGER at{};
        at.QuadPart = length;
        bytes.resize(static_cast<size_t>(size.QuadPart - length));
        DWORD read = 0;
        // A read that comes up short counts as failure, so no half-filled buffer reaches the
        // decoder.
        ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
             ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

// The stream reads straight from bytes without copying them, so the vector must stay unchanged
// while the decoder lives; it belongs to the caller and outlasts the local interface pointers.
int SusieDecode(const std::vector<BYTE>& bytes, SusieProgressFn progress, LONG_PTR data, WicDib& dib, UINT& width,
                UINT& height)
{
    // Comes before the imaging component is used, which would otherwise accept any format it
    // knows.
    if (!SusieLooksLikeTga(bytes.data(), bytes.size()))
        return kSusieUnknown;
    WicComScope com;
    WicComPtr<IWICImagingFactory> factory;
    WicComPtr<IWICStream> stream;
    WicComPtr<IWICBitmapDecoder> decoder;
    WicComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) || !width || !height)
        return kSusieBadData;
    int error = 0;
    // A stop is told apart from other decoding errors, which are all reported as bad data.
    if (!WicDecode(factory.p, frame.p, width, height, progress, data, dib, error))
        return error == kWicStopped ? kSusieStopped : kSusieBadData;
    return kSusieOk;
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI GetPluginInfo(int number, LPSTR buffer, int size)
{
    if (number < 0 || number >= static_cast<int>(sizeof kSusieInfo / sizeof kSusieInfo[0]) || !buffer || size <= 0)
        return 0;
    const size_t length = std::min<size_t>(std::strlen(kSusieInfo[number]), static_cast<size_t>(size - 1));
    std::memcpy(buffer, kSusieInfo[number], length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// Judges by the content alone and ignores the file name. The head must hold kSusieHeadBytes bytes,
// as its real size is not passed.
extern "C" __declspec(dllexport) int WINAPI IsSupported(LPCSTR, void* head)
{
    return head && SusieLooksLikeTga(static_cast<const BYTE*>(head), kSusieHeadBytes);
}

// Answers from the header fields without decoding, so a picture with damaged pixels still gets its
// size and depth here and fails only in GetPicture.
extern "C" __declspec(dllexport) int WINAPI GetPictureInfo(LPCSTR data, LONG_PTR length, unsigned flag,
                                                          SusiePictureInfo* info)
{
    std::vector<BYTE> bytes;
    if (!info || !SusieBytes(data, length, flag, bytes))
        return kSusieCannotRead;
    if (!SusieLooksLikeTga(bytes.data(), bytes.size()))
        return kSusieUnknown;
    *info = SusiePictureInfo{};
    info->width = bytes[12] | bytes[13] << 8;
    info->height = bytes[14] | bytes[15] << 8;
    info->colorDepth = bytes[16];
    return kSusieOk;
}

extern "C" __declspec(dllexport) int WINAPI GetPicture(LPCSTR data, LONG_PTR length, unsigned flag, HLOCAL* header,
                                                      HLOCAL* pixels, SusieProgressFn progress, LONG_PTR userData)
{
    std::vector<BYTE> bytes;
    if (!header || !pixels || !SusieBytes(data, length, flag, bytes))
        return kSusieCannotRead;
    WicDib dib;
    UINT width = 0, height = 0;
    if (const int error = SusieDecode(bytes, progress, userData, dib, width, height))
        return error;
    // Both blocks are movable, so each is locked for writing and unlocked before it is handed
    // over. The caller then owns them and frees them with LocalFree.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + WicTableBytes(dib));
    HLOCAL p = LocalAlloc(LMEM_MOVEABLE, dib.rows.size());
    void* hp = h ? LocalLock(h) : nullptr;
    void* pp = p ? LocalLock(p) : nullptr;
    // Covers a failed allocation and a failed lock of either block. Whatever was allocated is
    // freed, and the caller's handles are not set.
    if (!hp || !pp) {
        if (h)
            LocalFree(h);
        if (p)
            LocalFree(p);
        return kSusieNoMemory;
    }
    WicWriteDib(dib, width, height, static_cast<BITMAPINFOHEADER*>(hp), static_cast<BYTE*>(pp));
    LocalUnlock(h);
    LocalUnlock(p);
    *header = h;
    *pixels = p;
    return kSusieOk;
}
