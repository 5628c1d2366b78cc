/*
 * Draws an icon into a 32-bit bitmap whose alpha channel menus can use. The constructor loads the
 * theme library and starts buffered painting, IconToBitmap draws through a paint buffer and
 * repairs missing alpha, and the destructor undoes the start. Buffered painting is initialised per
 * thread, so an object should be created, used and destroyed on one thread.
 */
#include "MenuIconPainter.h"

CMenuIconPainter::CMenuIconPainter()
{
    m_hTheme = ::LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!m_hTheme)
        return;
    auto find = [&](LPCSTR name) { return reinterpret_cast<void*>(::GetProcAddress(m_hTheme, name)); };
    m_pfnInit = reinterpret_cast<InitProc>(find("BufferedPaintInit"));
    m_pfnBegin = reinterpret_cast<BeginProc>(find("BeginBufferedPaint"));
    m_pfnEnd = reinterpret_cast<EndProc>(find("EndBufferedPaint"));
    m_pfnBits = reinterpret_cast<BitsProc>(find("GetBufferedPaintBits"));
    m_pfnUnInit = reinterpret_cast<InitProc>(find("BufferedPaintUnInit"));
    // IconToBitmap and the destructor call these pointers unchecked and rely on m_bStarted, so all
    // five must be found and the start must succeed.
    if (m_pfnInit && m_pfnBegin && m_pfnEnd && m_pfnBits && m_pfnUnInit && SUCCEEDED(m_pfnInit())) {
        m_bStarted = TRUE;
        m_cx = ::GetSystemMetrics(SM_CXSMICON);
        m_cy = ::GetSystemMetrics(SM_CYSMICON);
    }
}

CMenuIconPainter::~CMenuIconPainter()
{
    // Must come before FreeLibrary, since the function lies in that library.
    if (m_bStarted)
        m_pfnUnInit();
    if (m_hTheme)
        ::FreeLibrary(m_hTheme);
}

HBITMAP CMenuIconPainter::IconToBitmap(HICON icon)
{
    if (!icon || !m_bStarted)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_cx;
    info.bmiHeader.biHeight = m_cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (memory)
            ::DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT rect{0, 0, m_cx, m_cy};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // BPPF_ERASE clears the buffer to zero alpha, so a nonzero alpha found later comes from the
    // icon.
    BP_PAINTPARAMS params{sizeof params, BPPF_ERASE, nullptr, &blend};
    HDC buffer = nullptr;
    m_hBuffer = m_pfnBegin(memory, &rect, BPBF_DIB, &params, &buffer);
    bool ok = false;
    if (m_hBuffer) {
        ok = ::DrawIconEx(buffer, 0, 0, icon, m_cx, m_cy, 0, nullptr, DI_NORMAL) != FALSE;
        RGBQUAD* pixels = nullptr;
        int row = 0;
        if (ok && SUCCEEDED(m_pfnBits(m_hBuffer, &pixels, &row)) && pixels) {
            bool alpha = false;
            // One pixel with alpha is enough to keep the icon's own channel, and it ends both
            // loops.
            for (int y = 0; y < m_cy && !alpha; ++y)
                for (int x = 0; x < m_cx && !alpha; ++x)
                    alpha = pixels[y * row + x].rgbReserved != 0;
            // An icon without alpha: its mask tells the transparent pixels.
            ICONINFO parts{};
            if (!alpha && ::GetIconInfo(icon, &parts)) {
                HDC maskDc = ::CreateCompatibleDC(memory);
                HGDIOBJ oldMask = ::SelectObject(maskDc, parts.hbmMask);
                // A white mask pixel is transparent and gets alpha 0, a black one 255. row counts
                // pixels, not bytes, hence y * row + x.
                for (int y = 0; y < m_cy; ++y)
                    for (int x = 0; x < m_cx; ++x)
                        pixels[y * row + x].rgbReserved = ::GetPixel(maskDc, x, y) ? 0 : 255;
                ::SelectObject(maskDc, oldMask);
                ::DeleteDC(maskDc);
                // GetIconInfo creates both bitmaps for the caller; hbmColor is null for a
                // black-and-white icon.
                if (parts.hbmMask)
                    ::DeleteObject(parts.hbmMask);
                if (parts.hbmColor)
                    ::DeleteObject(parts.hbmColor);
            }
        }
        // TRUE copies the buffer into the bitmap, so this has to follow the alpha changes and
        // precede the release of the memory DC.
        m_pfnEnd(m_hBuffer, TRUE);
        m_hBuffer = nullptr;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (!ok) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    // The caller owns the bitmap and must delete it.
    return bitmap;
}
