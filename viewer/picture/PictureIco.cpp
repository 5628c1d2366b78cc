// Windows icons and cursors: the image of the greatest depth (the widest among equals) with
// its AND mask as a mask bitmap, so that the viewer draws the icon over its background. PNG
// images go to the PNG codec library.
#include "CodecPlugin.h"
#include "IconDecode.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "ReaderFileImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The request of readers that send no JPEG SSE switch: without its last three fields.
constexpr uint16_t kIconPngRequestSize = 62;

int IconJpegProfileInt(LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(L"JPEG", name, fallback)) : fallback;
}

// The PNG stream's picture through the PNG codec library into the image's header and pixels;
// false when the library is missing or cannot decode it.
bool DecodeIconPng(HWND owner, picture::IconImage& image)
{
    PvxReadRequest request{};
    request.size = kIconPngRequestSize;
    request.parent = owner;
    request.smoothing = IconJpegProfileInt(L"read smoothing", 1);
    request.dctMethod = IconJpegProfileInt(L"read dct method", 0);
    request.transparent = -1;
    request.secondColor = -1;
    if (image.pngStream.size() > MAXDWORD ||
        PngCodecPlugin().ReadPictureFromMemory(&request, image.pngStream.data(),
                                               static_cast<DWORD>(image.pngStream.size())) != 0)
        return false;
    bool ok = false;
    const auto* h = request.header ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(request.header)) : nullptr;
    const void* pixels = request.pixels ? ::GlobalLock(request.pixels) : nullptr;
    if (h && pixels && h->biSize >= sizeof(BITMAPINFOHEADER)) {
        const SIZE_T headerBytes = sizeof(BITMAPINFOHEADER) + GetDibColorTableSize(h);
        const SIZE_T pixelBlock = ::GlobalSize(request.pixels);
        if (headerBytes <= ::GlobalSize(request.header)) {
            image.header.assign(reinterpret_cast<const uint8_t*>(h), reinterpret_cast<const uint8_t*>(h) + headerBytes);
            reinterpret_cast<BITMAPINFOHEADER*>(image.header.data())->biSize = sizeof(BITMAPINFOHEADER);
            image.pixelSize = uint64_t(DibRows(h)) * DibStride(h->biWidth, h->biBitCount);
            image.pixels.assign(std::max<size_t>((pixelBlock & ~SIZE_T{3}) + 4, size_t(image.pixelSize) + 4), 0);
            std::memcpy(image.pixels.data(), pixels, pixelBlock);
            ok = true;
        }
    }
    if (pixels)
        ::GlobalUnlock(request.pixels);
    if (h)
        ::GlobalUnlock(request.header);
    if (request.pixels)
        ::GlobalFree(request.pixels);
    if (request.header)
        ::GlobalFree(request.header);
    return ok;
}

}  // namespace

// The chosen image on its way to the record.
struct CIconInfo {
    HGLOBAL hHeader = nullptr;  // bitmap header and colour table, fixed global memory
    SIZE_T nHeaderSize = 0;
    BYTE* pBits = nullptr;
    ULONGLONG nBitsSize = 0;
    COLORREF crTransparent = static_cast<COLORREF>(-1);
    HBITMAP hMask = nullptr;  // monochrome, a set bit an opaque pixel
    BYTE bPng = 0;
    void Free()
    {
        if (hHeader)
            ::GlobalFree(hHeader);
        delete[] pBits;
        if (hMask)
            ::DeleteObject(hMask);
        *this = CIconInfo{};
    }
};

BOOL CPicture::LoadIco(LPCWSTR path)
{
    picture::IconFile icon;
    {
        const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
        if (file.GetState() != CReaderFileImage::State::Ok ||
            picture::ReadIconFile(file.Bytes(), file.Size(), icon) != picture::IconStatus::Ok)
            return FALSE;
    }
    for (picture::IconImage& image : icon.images)
        if (image.png && !DecodeIconPng(m_hOwner, image))
            return FALSE;
    const int chosen = picture::ChooseIconImage(icon.images);
    if (chosen < 0)
        return FALSE;
    const picture::IconImage& image = icon.images[chosen];
    CIconInfo info;
    info.hHeader = ::GlobalAlloc(GPTR, image.header.size());
    info.pBits = new (std::nothrow) BYTE[image.pixels.size()];
    if (!info.hHeader || !info.pBits) {
        info.Free();
        return FALSE;
    }
    std::memcpy(info.hHeader, image.header.data(), image.header.size());
    std::memcpy(info.pBits, image.pixels.data(), image.pixels.size());
    info.nHeaderSize = image.header.size();
    info.nBitsSize = image.pixelSize;
    info.bPng = image.png;
    if (!image.mask.empty()) {
        // The system takes a monochrome bitmap's rows word-aligned, whatever the width in bytes
        // says: the mask's 4-byte rows are packed again (16 and 48 pixels wide differ).
        const LONG rowBytes = (image.width + 15) / 16 * 2;
        std::vector<uint8_t> rows(size_t(rowBytes) * image.height);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(&rows[size_t(y) * rowBytes], &image.mask[size_t(y) * image.maskRowBytes], size_t(rowBytes));
        BITMAP mask{0, image.width, image.height, rowBytes, 1, 1, rows.data()};
        info.hMask = ::CreateBitmapIndirect(&mask);
    }

    m_hDib = info.hHeader;
    m_pBits = info.pBits;
    m_dwBitsSize = static_cast<DWORD>(info.nBitsSize);
    m_crTransparent = info.crTransparent;
    if (m_hMaskBitmap)
        ::DeleteObject(m_hMaskBitmap);
    m_hMaskBitmap = info.hMask;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(m_hDib);
    m_nWidth = h->biWidth;
    m_nHeight = DibRows(h);
    m_nDisplayWidth = m_nDisplayHeight = 0;
    m_bIcon = 1;
    m_strFormatName = icon.type == 1 ? L"Windows Icon" : L"Windows Cursor";
    if (info.bPng)
        m_strFormatName += L" (Vista PNG Format)";
    CreateDisplayBitmap();
    return m_nLoadResult;
}
