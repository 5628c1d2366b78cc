/*
 * Sets up a picture record from the stored settings, empties it for reuse and works out the colour
 * table size of a bitmap header. Clearing follows ownership: filled frame and strip arrays own
 * their entries, and the single handle beside them is then only nulled, since freeing it too would
 * free one object twice. The destructor clears only a record whose load succeeded.
 */
#include "Picture.h"

#include "GraphicsSettings.h"
#include "PictureFormats.h"

CPicture::CPicture()
{
    if (CWinApp* app = AfxGetApp())
        m_nStretchMode = static_cast<int>(app->GetProfileInt(L"Graphics", L"StretchMode", 3));
    m_bShowProgress = GetDispProgress();
}

CPicture::~CPicture()
{
    if (m_nLoadResult)
        ClearResources();
    // A record whose load failed holds nothing but its arrays: the readers freed the rest.
    m_frameBitmaps.RemoveAll();
}

int CPicture::Clear()
{
    ClearResources();
    return 1;
}

// The load result and the user's settings stay as they are. The destructor may therefore clear a
// second time, which works because the handles and pointers freed here are also nulled.
void CPicture::ClearResources()
{
    if (m_bPaletteMade)
        m_palette.DeleteObject();
    m_bPaletteMade = 0;
    if (m_frameBitmaps.GetSize()) {
        // The display bitmap is one of the frames.
        for (INT_PTR i = 0; i < m_frameBitmaps.GetSize(); ++i)
            if (m_frameBitmaps[i])
                ::DeleteObject(m_frameBitmaps[i]);
        m_frameBitmaps.RemoveAll();
        m_hBitmap = nullptr;
    } else if (m_hBitmap) {
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    delete[] m_pBits;
    m_pBits = nullptr;
    if (m_hScaledBitmap)
        ::DeleteObject(m_hScaledBitmap);
    if (m_hMaskBitmap)
        ::DeleteObject(m_hMaskBitmap);
    m_hScaledBitmap = m_hMaskBitmap = nullptr;
    ::SetRectEmpty(&m_rcSelection);
    ::SetRectEmpty(&m_rcShown);
    m_crTransparent = static_cast<COLORREF>(-1);
    m_nSecondColor = -1;
    m_nScrollX = m_nScrollY = m_nViewValue1 = m_nViewValue2 = 0;
    m_dwBitsSize = 0;
    m_hOwner = nullptr;
    m_bIcon = m_bAlpha = 0;
    if (m_stripHeaders.GetSize()) {
        // The header block is one of the strip headers.
        for (INT_PTR i = 0; i < m_stripHeaders.GetSize(); ++i)
            if (m_stripHeaders[i])
                ::GlobalFree(static_cast<HGLOBAL>(m_stripHeaders[i]));
        m_stripHeaders.RemoveAll();
        m_hDib = nullptr;
    } else if (m_hDib) {
        ::GlobalFree(m_hDib);
        m_hDib = nullptr;
    }
    delete[] m_pOriginalBits;
    m_pOriginalBits = nullptr;
    if (m_hOriginalDib)
        ::GlobalFree(m_hOriginalDib);
    m_hOriginalDib = nullptr;
    m_nCurrentFrame = 0;
    m_bPalettesDiffer = 0;
    // The file block is only forgotten here, not freed; whoever supplied it still has to release
    // it.
    m_hFileBlock = nullptr;
    m_dwFileBlockSize = 0;
    // Only the zoom in effect goes back to 100; m_nZoom and m_nStretchMode keep their values for
    // the next picture.
    m_nEffectiveZoom = 100;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    // SendMessageW returns only after the window has handled the close, so the handle is dropped
    // afterwards.
    if (m_hMediaWnd) {
        ::SendMessageW(m_hMediaWnd, WM_CLOSE, 0, 0);
        m_hMediaWnd = nullptr;
    }
}

void CPicture::SetReductionOptions(int mode, int paletteSize, int systemColors, int keepOriginal)
{
    m_nReduction = mode;
    m_nPaletteSize = paletteSize;
    m_bSystemColors = systemColors;
    m_bKeepOriginal = keepOriginal;
}

int CompareColorValues(const void* first, const void* second)
{
    const DWORD a = *static_cast<const DWORD*>(first), b = *static_cast<const DWORD*>(second);
    // Comparing avoids the wrap of a subtraction: 1 minus 0xFFFFFFFF gives 2, which would sort 1
    // after the larger value.
    return a < b ? -1 : a > b ? 1 : 0;
}

int GetDibColorCount(const BITMAPINFOHEADER* header)
{
    switch (header->biBitCount) {
    case 1:
    case 4:
    case 8:
        // A biClrUsed of zero means a full table: 2, 16 or 256 colours for 1, 4 or 8 bits.
        return header->biClrUsed ? static_cast<int>(header->biClrUsed) : 1 << header->biBitCount;
    default:
        return 0;
    }
}

int GetDibColorTableSize(const BITMAPINFOHEADER* header)
{
    // Each entry is a four-byte RGBQUAD, so a full 4-bit table takes 64 bytes and a 24-bit header
    // gives 0.
    return GetDibColorCount(header) * 4;
}
