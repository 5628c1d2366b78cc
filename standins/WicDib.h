// What the stand-ins that decode through the system's imaging component share: a frame
// decoded band by band, with a progress report after each band, into rows of 8 bits with a
// colour table, 24 bits, or 32 bits with straight alpha. KELTO_CODEC_SLOW (milliseconds)
// slows each band, so that a test can cancel a decode in flight.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace wicstandin {

using PvxProgressFn = int(WINAPI*)(int done, int total, LONG_PTR userData);

// Sets how often progress is reported and so how soon a decode can be stopped: a picture of 100
// rows takes seven bands, the last of 4 rows.
constexpr UINT kWicBandRows = 16;

// These codes reach the caller through the error argument, which is written only when a function
// returns false.
constexpr int kWicBadPicture = 3;
constexpr int kWicStopped = 5;

// Holds one COM reference and releases it at the end of the scope. Taking the address yields the
// inner pointer for an out parameter without releasing an earlier one, so fill each object once
// and do not copy it.
template <class T>
struct WicComPtr {
    T* p = nullptr;
    ~WicComPtr()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// COM for this thread for the length of one call, when the thread has none yet.
struct WicComScope {
    // A thread already initialised in this mode gives S_FALSE, which counts as success and needs
    // its own CoUninitialize. A thread in another mode gives a failure, and its COM is left alone.
    // Declare the scope before any COM pointers, so that they are released first.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~WicComScope()
    {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
};

// Returns the bits per index, or 0 for a format without a palette; WicDecode uses the 0 to choose
// its other path.
inline int WicIndexBits(const WICPixelFormatGUID& format)
{
    if (format == GUID_WICPixelFormat1bppIndexed)
        return 1;
    if (format == GUID_WICPixelFormat2bppIndexed)
        return 2;
    if (format == GUID_WICPixelFormat4bppIndexed)
        return 4;
    if (format == GUID_WICPixelFormat8bppIndexed)
        return 8;
    return 0;
}

inline bool WicIsGrey(const WICPixelFormatGUID& format)
{
    return format == GUID_WICPixelFormatBlackWhite || format == GUID_WICPixelFormat2bppGray ||
           format == GUID_WICPixelFormat4bppGray || format == GUID_WICPixelFormat8bppGray ||
           format == GUID_WICPixelFormat16bppGray;
}

// Rounds a row up to whole 32-bit units, as DIB rows require: 10 pixels of 24 bits are 240 bits,
// which become 8 units or 32 bytes.
inline DWORD WicStride(UINT width, int bits)
{
    return ((width * static_cast<DWORD>(bits) + 31) / 32) * 4;
}

inline DWORD WicSlowMs()
{
    wchar_t text[16];
    DWORD n = GetEnvironmentVariableW(L"KELTO_CODEC_SLOW", text, 16);
    // An unset variable gives 0 and a text too long for the buffer gives 16 or more; both mean no
    // delay.
    return n && n < 16 ? wcstoul(text, nullptr, 10) : 0;
}

// Rows of the source in the given format, top-down, band by band with a progress report
// after each; false when the decode failed or the caller stopped it.
inline bool WicCopyRows(IWICBitmapSource* source, UINT width, UINT height, UINT stride, BYTE* out,
                   PvxProgressFn progress, LONG_PTR progressData, int& error)
{
    const DWORD slow = WicSlowMs();
    for (UINT y = 0; y < height; y += kWicBandRows) {
        const UINT rows = std::min(kWicBandRows, height - y);
        WICRect rect{0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
        if (FAILED(source->CopyPixels(&rect, stride, stride * rows, out + static_cast<size_t>(y) * stride))) {
            error = kWicBadPicture;
            return false;
        }
        if (slow)
            Sleep(slow);
        if (progress) {
            // The counts travel as 16-bit values.
            const int total = static_cast<int>(std::min<UINT>(height, 32767));
            // With 40000 rows the total is 32767 and the first band reports 16 * 32767 / 40000 =
            // 13; the last band reports exactly the total. The 64-bit product cannot overflow.
            const int done = static_cast<int>(static_cast<unsigned long long>(y + rows) * total / height);
            // A nonzero answer stops the decode, even after the last band, when all rows are
            // already copied.
            if (progress(done, total, progressData)) {
                error = kWicStopped;
                return false;
            }
        }
    }
    return true;
}

// A decoded picture on its way from WicDecode to WicWriteDib. The table is filled only when bits
// is 8.
struct WicDib {
    int bits = 0;
    std::vector<RGBQUAD> table;
    std::vector<BYTE> rows;  // top-down, padded to 4 bytes
};

// Palette pictures keep their indices where they can; others go through 32-bit BGRA and are then
// narrowed as far as their content allows. Pass a fresh dib, because table entries are appended.
// When the result is false, dib has not been touched.
inline bool WicDecode(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT width, UINT height,
                 PvxProgressFn progress, LONG_PTR progressData, WicDib& dib, int& error)
{
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetPixelFormat(&format))) {
        error = kWicBadPicture;
        return false;
    }
    const int indexBits = WicIndexBits(format);
    if (indexBits) {
        WicComPtr<IWICPalette> palette;
        UINT count = 0;
        if (FAILED(factory->CreatePalette(&palette)) || FAILED(frame->CopyPalette(palette.p)) ||
            FAILED(palette->GetColorCount(&count)) || count == 0 || count > 256) {
            error = kWicBadPicture;
            return false;
        }
        std::vector<WICColor> colors(count);
        palette->GetColors(count, colors.data(), &count);
        const DWORD srcStride = WicStride(width, indexBits);
        std::vector<BYTE> packed(static_cast<size_t>(srcStride) * height);
        if (!WicCopyRows(frame, width, height, srcStride, packed.data(), progress, progressData, error))
            return false;
        const bool translucent =
            std::any_of(colors.begin(), colors.end(), [](WICColor c) { return (c >> 24) != 0xFF; });
        // A table with transparency is spent on straight 32-bit pixels; else 8-bit indices.
        dib.bits = translucent ? 32 : 8;
        const DWORD stride = WicStride(width, dib.bits);
        dib.rows.assign(static_cast<size_t>(stride) * height, 0);
        for (UINT y = 0; y < height; ++y) {
            const BYTE* src = packed.data() + static_cast<size_t>(y) * srcStride;
            BYTE* dst = dib.rows.data() + static_cast<size_t>(y) * stride;
            for (UINT x = 0; x < width; ++x) {
                const UINT bit = x * indexBits;
                // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted by
                // 4 and pixel 1 by 0; with 1 bit, pixel 10 is in byte 1, shifted by 5.
                UINT index = (src[bit / 8] >> (8 - indexBits - bit % 8)) & ((1u << indexBits) - 1);
                // An index beyond the palette would read past colors, so it falls back to the
                // first entry.
                if (index >= count)
                    index = 0;
                if (translucent)
                    std::memcpy(dst + 4 * x, &colors[index], 4);
                else
                    dst[x] = static_cast<BYTE>(index);
            }
        }
        if (!translucent)
            for (WICColor c : colors)
                dib.table.push_back(
                    RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
        return true;
    }
    WicComPtr<IWICBitmapSource> bgra;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &bgra))) {
        error = kWicBadPicture;
        return false;
    }
    std::vector<BYTE> pixels(static_cast<size_t>(width) * 4 * height);
    if (!WicCopyRows(bgra.p, width, height, width * 4, pixels.data(), progress, progressData, error))
        return false;
    bool opaque = true;
    for (size_t i = 3; i < pixels.size() && opaque; i += 4)
        opaque = pixels[i] == 0xFF;
    // One pixel with alpha below 0xFF keeps all 32 bits. Otherwise grey formats, including 16-bit
    // grey, become 8 bits and the rest 24.
    dib.bits = !opaque ? 32 : WicIsGrey(format) ? 8 : 24;
    const DWORD stride = WicStride(width, dib.bits);
    dib.rows.assign(static_cast<size_t>(stride) * height, 0);
    const int bytes = dib.bits / 8;
    for (UINT y = 0; y < height; ++y) {
        const BYTE* src = pixels.data() + static_cast<size_t>(y) * width * 4;
        BYTE* dst = dib.rows.data() + static_cast<size_t>(y) * stride;
        if (bytes == 4) {
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);
            continue;
        }
        // Takes the first 3 bytes, blue, green and red, or just blue for grey, where the three are
        // equal.
        for (UINT x = 0; x < width; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * bytes, src + 4 * x, bytes);
    }
    // Entry i is grey level i, so the copied level serves directly as the index.
    if (dib.bits == 8)
        for (int i = 0; i < 256; ++i)
            dib.table.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    return true;
}

// The rows bottom-up into pixels, the header and table into header (room for
// sizeof(BITMAPINFOHEADER) + WicTableBytes).
inline size_t WicTableBytes(const WicDib& dib)
{
    return dib.table.size() * sizeof(RGBQUAD);
}

// Expects the width and height given to WicDecode, and room for dib.rows.size() bytes at bits.
inline void WicWriteDib(const WicDib& dib, UINT width, UINT height, BITMAPINFOHEADER* h, BYTE* bits)
{
    const DWORD stride = WicStride(width, dib.bits);
    *h = BITMAPINFOHEADER{};
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = static_cast<LONG>(width);
    // A positive height marks a bottom-up DIB, which is why the rows are turned over below: of 3
    // rows, row 0 goes to place 2.
    h->biHeight = static_cast<LONG>(height);
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(dib.bits);
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(dib.rows.size());
    // Tells readers the true table length, as a palette may have fewer than 256 colours; it is 0
    // for 24 and 32 bits.
    h->biClrUsed = static_cast<DWORD>(dib.table.size());
    if (!dib.table.empty())
        std::memcpy(h + 1, dib.table.data(), WicTableBytes(dib));
    for (UINT y = 0; y < height; ++y)
        std::memcpy(bits + static_cast<size_t>(height - 1 - y) * stride, dib.rows.data() + static_cast<size_t>(y) * stride,
                    stride);
}

}  // namespace wicstandin
