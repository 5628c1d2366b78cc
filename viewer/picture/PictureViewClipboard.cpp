// Opening the picture on the clipboard: its packed bitmap (CF_DIB) is read as a bitmap
// file in memory, so that the bitmap reader's checks apply to what another program put
// there.
#include "Picture.h"
#include "PictureView.h"

#include <cstring>

namespace {

// Where the pixels of a packed bitmap begin: after the header, the colour masks that a
// 40-byte header of 16 or 32 bits is followed by, and the colour table; 0 when the block
// is too short for a header.
SIZE_T PackedDibPixelOffset(const BYTE* dib, SIZE_T size)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size)
        return 0;
    SIZE_T offset = h.biSize;
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER))
        offset += 12;
    offset += static_cast<SIZE_T>(GetDibColorCount(&h)) * sizeof(RGBQUAD);
    return offset <= size ? offset : 0;
}

// A bitmap file image of the packed bitmap in a new fixed block, or null.
HGLOBAL PackedDibAsFile(HGLOBAL dib, DWORD* fileSize)
{
    *fileSize = 0;
    const SIZE_T size = ::GlobalSize(dib);
    const auto* bytes = static_cast<const BYTE*>(::GlobalLock(dib));
    if (!bytes)
        return nullptr;
    const SIZE_T offset = PackedDibPixelOffset(bytes, size);
    HGLOBAL file = nullptr;
    if (offset && size <= MAXDWORD - sizeof(BITMAPFILEHEADER)) {
        file = ::GlobalAlloc(GPTR, sizeof(BITMAPFILEHEADER) + size);
        if (file) {
            BITMAPFILEHEADER header{};
            header.bfType = 0x4D42;
            header.bfSize = static_cast<DWORD>(sizeof header + size);
            header.bfOffBits = static_cast<DWORD>(sizeof header + offset);
            std::memcpy(file, &header, sizeof header);
            std::memcpy(static_cast<BYTE*>(file) + sizeof header, bytes, size);
            *fileSize = header.bfSize;
        }
    }
    ::GlobalUnlock(dib);
    return file;
}

}  // namespace

BOOL CPictureView::LoadClipboardPicture()
{
    if (!::IsClipboardFormatAvailable(CF_DIB) || !::OpenClipboard(m_hWnd))
        return FALSE;
    DWORD size = 0;
    HGLOBAL dib = ::GetClipboardData(CF_DIB);
    HGLOBAL file = dib ? PackedDibAsFile(dib, &size) : nullptr;
    ::CloseClipboard();
    if (!file)
        return FALSE;
    CWaitCursor wait;
    // The name gives the reader its format; the window shows the picture as "untitled".
    const BOOL loaded = m_picture.Load(nullptr, L"untitled.bmp", file, size, m_nDecreaseColor, PaletteSize(),
                                       m_bRefSysPalette, 1, 0);
    m_picture.m_hFileBlock = nullptr;
    m_picture.m_dwFileBlockSize = 0;
    ::GlobalFree(file);
    return loaded;
}
