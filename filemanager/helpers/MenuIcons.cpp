/*
 * Turns icons into 32-bit bitmaps with an alpha channel by drawing them through the buffered
 * painting of UxTheme, whose functions are looked up at run time. InitMenuIconPainter must have
 * started buffered painting before IconToMenuBitmap gives anything but null; the MenuIconPainter
 * carries the library handle, the function pointers and the icon size between the calls.
 * ReleaseMenuIconPainter ends it and clears that state, after which the painter can be initialised
 * again.
 */
#include "MenuIcons.h"

#include "VersionTests.h"

#include <memory>

namespace {

template <class Proc>
bool Resolve(HMODULE module, Proc& proc, const char* name)
{
    // A pointer once found is kept for later calls; a failed lookup stays null and is tried again.
    if (!proc)
        proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
    return proc != nullptr;
}

bool HasAlpha(const RGBQUAD* bits, int width, int height, int rowPixels)
{
    // One non-zero alpha byte is enough to treat the icon as having its own alpha. The step
    // between rows is rowPixels, not width, as a buffer row can be longer than the icon.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[y * rowPixels + x].rgbReserved)
                return true;
    return false;
}

// Alpha from the icon's mask for icons drawn without any.
HRESULT AlphaFromMask(HDC dc, HICON icon, RGBQUAD* bits, SIZE size, int rowPixels)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return S_OK;
    HRESULT hr = S_OK;
    if (info.hbmMask) {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = size.cx;
        format.bmiHeader.biHeight = size.cy;
        format.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel each mask pixel is one DWORD and rows have no padding, so from runs
        // straight on while bits steps by rowPixels.
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::unique_ptr<DWORD[]> mask(new (std::nothrow) DWORD[static_cast<size_t>(size.cx) * size.cy]);
        if (!mask) {
            hr = E_OUTOFMEMORY;
        } else if (GetDIBits(dc, info.hbmMask, 0, size.cy, mask.get(), &format, DIB_RGB_COLORS) != size.cy) {
            hr = E_UNEXPECTED;
        } else {
            const DWORD* from = mask.get();
            for (int y = 0; y < size.cy; ++y, bits += rowPixels) {
                for (int x = 0; x < size.cx; ++x, ++from) {
                    // A set mask pixel is transparent and is cleared whole, colour included; any
                    // other becomes opaque.
                    if (*from)
                        bits[x] = RGBQUAD{};
                    else
                        bits[x].rgbReserved = 0xFF;
                }
            }
        }
    }
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return hr;
}

}  // namespace

HRESULT InitMenuIconPainter(MenuIconPainter* painter)
{
    // Zero is S_OK, so success does not by itself mean that painting was started; the initialised
    // field tells that.
    if (!painter || !IsWindowsVistaOrLater())
        return 0;
    if (!painter->uxTheme)
        painter->uxTheme = LoadLibraryExW(L"UxTheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!painter->uxTheme || painter->initialised)
        return 0;
    if (!Resolve(painter->uxTheme, painter->bufferedPaintInit, "BufferedPaintInit"))
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    HRESULT hr = painter->bufferedPaintInit();
    if (SUCCEEDED(hr)) {
        painter->initialised = TRUE;
        painter->iconWidth = GetSystemMetrics(SM_CXSMICON);
        painter->iconHeight = GetSystemMetrics(SM_CYSMICON);
    }
    return hr;
}

void ReleaseMenuIconPainter(MenuIconPainter* painter)
{
    if (!painter)
        return;
    // BufferedPaintUnInit has to balance the one successful BufferedPaintInit, and has to run
    // before the library is freed.
    if (painter->initialised && Resolve(painter->uxTheme, painter->bufferedPaintUnInit, "BufferedPaintUnInit"))
        painter->bufferedPaintUnInit();
    painter->initialised = FALSE;
    // The reset below also drops the function pointers, which would otherwise point into the freed
    // library and be taken by Resolve as already found.
    if (painter->uxTheme)
        FreeLibrary(painter->uxTheme);
    *painter = MenuIconPainter{};
}

HRESULT CreateBitmap32(HDC dc, SIZE size, HBITMAP* bitmap)
{
    if (!bitmap)
        return E_POINTER;
    *bitmap = nullptr;
    // Only a DC obtained here is released; one passed in stays the caller's.
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC target = dc ? dc : screen;
    if (!target)
        return E_OUTOFMEMORY;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = size.cy;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    *bitmap = CreateDIBSection(target, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen)
        ReleaseDC(nullptr, screen);
    return *bitmap ? S_OK : E_OUTOFMEMORY;
}

HBITMAP IconToMenuBitmap(MenuIconPainter* painter, HICON icon)
{
    if (!painter || !painter->initialised || !icon ||
        !Resolve(painter->uxTheme, painter->beginBufferedPaint, "BeginBufferedPaint") ||
        !Resolve(painter->uxTheme, painter->endBufferedPaint, "EndBufferedPaint") ||
        !Resolve(painter->uxTheme, painter->getBufferedPaintBits, "GetBufferedPaintBits"))
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    SIZE size = {painter->iconWidth, painter->iconHeight};
    HBITMAP bitmap = nullptr;
    HRESULT hr = CreateBitmap32(dc, size, &bitmap);
    if (SUCCEEDED(hr)) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT rect = {0, 0, size.cx, size.cy};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // BPPF_ERASE clears the buffer first, so alpha found later comes from drawing the icon.
        BP_PAINTPARAMS params = {sizeof params, BPPF_ERASE, nullptr, &blend};
        HDC buffer = nullptr;
        painter->paintBuffer = painter->beginBufferedPaint(dc, &rect, BPBF_DIB, &params, &buffer);
        hr = E_FAIL;
        if (painter->paintBuffer) {
            COLORREF background = SetBkColor(buffer, CLR_INVALID);
            if (DrawIconEx(buffer, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL)) {
                RGBQUAD* bits = nullptr;
                int rowPixels = 0;
                hr = painter->getBufferedPaintBits(painter->paintBuffer, &bits, &rowPixels);
                // The pixels are corrected while the buffer is open, as bits belongs to it and
                // EndBufferedPaint then copies the result into the bitmap selected in dc.
                if (SUCCEEDED(hr) && !HasAlpha(bits, size.cx, size.cy, rowPixels))
                    hr = AlphaFromMask(dc, icon, bits, size, rowPixels);
            }
            painter->endBufferedPaint(painter->paintBuffer, TRUE);
            painter->paintBuffer = nullptr;
            SetBkColor(buffer, background);
        }
        SelectObject(dc, old);
        // The bitmap is out of dc by now, as one still selected cannot be deleted. The caller gets
        // either null or a bitmap to delete.
        if (FAILED(hr)) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    DeleteDC(dc);
    return bitmap;
}
