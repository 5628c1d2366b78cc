// Painting a picture into a viewer's client area: unscaled, at a zoom or fitted, over the
// chosen background, from the scaled-bitmap cache when there is one; zoom, stretch mode and
// the animation's frame steps.
#include "HostProfile.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "ViewGeometry.h"

#include <vfw.h>

#include <algorithm>

namespace {

// The constant alpha of 255 leaves the blending to each pixel's own alpha. AC_SRC_ALPHA expects
// premultiplied colours, which MakeDeviceBitmap supplies.
const BLENDFUNCTION kBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

// Casts the handle without GlobalLock, which holds only for fixed blocks, such as those
// MakePalettedHeader allocates with GPTR.
BITMAPINFOHEADER* HeaderOf(HGLOBAL block)
{
    return static_cast<BITMAPINFOHEADER*>(block);
}

viewgeo::Rect ToRect(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

SIZE BitmapSize(HBITMAP bitmap)
{
    // Zero-filled, so a failed query gives a size of 0 by 0.
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// A memory device context holding a bitmap and the picture's palette, put back on leaving.
class MemoryDC {
public:
    // GDI lets a bitmap be selected into only one device context at a time, so keep these objects
    // short-lived and never hold two for the same bitmap. A null palette is skipped.
    MemoryDC(HDC like, HBITMAP bitmap, HPALETTE palette) : m_dc(::CreateCompatibleDC(like))
    {
        if (!m_dc)
            return;
        if (palette) {
            m_oldPalette = ::SelectPalette(m_dc, palette, FALSE);
            ::RealizePalette(m_dc);
        }
        m_oldBitmap = ::SelectObject(m_dc, bitmap);
    }
    // The old objects go back first: a bitmap still selected into a context cannot be deleted by
    // its owner.
    ~MemoryDC()
    {
        if (!m_dc)
            return;
        ::SelectObject(m_dc, m_oldBitmap);
        if (m_oldPalette)
            ::SelectPalette(m_dc, m_oldPalette, FALSE);
        ::DeleteDC(m_dc);
    }
    // A copy would delete the same device context twice.
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_oldBitmap = nullptr;
    HPALETTE m_oldPalette = nullptr;
};

// The picture's stretch mode on a device context for the life of the object.
class StretchMode {
public:
    // SetStretchBltMode returns the previous mode, which the destructor sets again. Declare this
    // object after the MemoryDC it works on, so that it is destroyed while that context still
    // exists.
    StretchMode(HDC dc, int mode) : m_dc(dc), m_old(::SetStretchBltMode(dc, mode)) {}
    ~StretchMode() { ::SetStretchBltMode(m_dc, m_old); }
    StretchMode(const StretchMode&) = delete;
    StretchMode& operator=(const StretchMode&) = delete;

private:
    HDC m_dc;
    int m_old;
};

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void FillGradient(HDC dc, const RECT& rect)
{
    // Vertex colours are 16 bits per channel with the visible value in the high byte: the fill
    // runs from 255 at the top to 128 at the bottom.
    TRIVERTEX v[2] = {{rect.left, rect.top, 0xFF00, 0xFF00, 0xFF00, 0},
                      {rect.right, rect.bottom, 0x8000, 0x8000, 0x8000, 0}};
    GRADIENT_RECT r{0, 1};
    ::GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace

// Lays down what shows through transparent parts, so it has to run before the blend, mask or
// transparent copy. The setting is read at each call, so a change appears with the next paint.
// Scaled painting gets flat colours only.
void CPicture::FillBackground(HDC dc, const RECT& rect, bool scaled) const
{
    CWinApp* app = AfxGetApp();
    const int choice = app ? static_cast<int>(app->GetProfileInt(L"Graphics", L"Gif Back Color", 3)) : 3;
    switch (choice) {
    case 1: FillColor(dc, rect, RGB(255, 255, 255)); return;
    case 2: FillColor(dc, rect, RGB(0, 0, 0)); return;
    case 3:
        if (scaled)
            FillColor(dc, rect, RGB(192, 192, 192));
        else
            FillGradient(dc, rect);
        return;
    case 4: {
        // The fallback is a COLORREF, blue in the high byte: red 0, green 0, blue 64. A value of
        // -1 means no colour, and an unscaled picture then keeps what is already on the device
        // context.
        const int host = ReadHostProfileInt(L"Color", L"ViewBackGndColor", 0x400000);
        if (host != -1)
            FillColor(dc, rect, static_cast<COLORREF>(host));
        else if (scaled)
            FillColor(dc, rect, RGB(0, 0, 0));
        return;
    }
    default:
        if (scaled)
            FillColor(dc, rect, RGB(0, 0, 0));
        return;
    }
}

// Builds m_hScaledBitmap, the whole picture at its zoomed size, and returns whether there is one.
// An existing cache is accepted without checking its scale, so a caller that changes the zoom has
// to delete it first, as SetZoom does.
BOOL CPicture::MakeScaledBitmap()
{
    const bool display = m_nDisplayWidth && m_nDisplayHeight;
    if (m_hScaledBitmap)
        return TRUE;
    // At 100 percent without a display size the cache would only duplicate the picture.
    if ((m_nZoom == 100 && !display) || !m_hDib)
        return FALSE;
    const int w = viewgeo::ScaledExtent(display ? m_nDisplayWidth : m_nWidth, m_nZoom);
    const int h = viewgeo::ScaledExtent(display ? m_nDisplayHeight : m_nHeight, m_nZoom);
    if (w < 1 || h < 1)
        return FALSE;
    HDC screen = ::GetDC(nullptr);
    // Made for the screen context, because a new memory context holds a monochrome bitmap and
    // would yield a monochrome cache.
    HBITMAP cache = ::CreateCompatibleBitmap(screen, w, h);
    HPALETTE palette = m_bPaletteMade ? static_cast<HPALETTE>(m_palette) : nullptr;
    if (cache) {
        // The inner block ends the use of the cache and puts its context back before the screen
        // context is released.
        MemoryDC target(screen, cache, palette);
        StretchMode mode(target, m_nStretchMode);
        if (m_hBitmap) {
            MemoryDC source(screen, m_hBitmap, palette);
            ::StretchBlt(target, 0, 0, w, h, source, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
        } else if (m_pBits) {
            ::StretchDIBits(target, 0, 0, w, h, 0, 0, m_nWidth, m_nHeight, m_pBits,
                            reinterpret_cast<BITMAPINFO*>(HeaderOf(m_hDib)), DIB_RGB_COLORS, SRCCOPY);
        }
    }
    ::ReleaseDC(nullptr, screen);
    m_hScaledBitmap = cache;
    return cache != nullptr;
}

// The raster operation that leaves the destination as it is.
constexpr DWORD kKeepDestination = 0x00AA0029;

// Paints the visible part and records the scroll position and shown rectangle, from which
// ScrollPaint later works. The device bitmap is preferred; the raw pixels serve when there is
// none. For an unscaled bitmap, alpha comes before the mask, and the mask before the transparent
// colour.
void CPicture::Draw(HDC dc, POINT scroll, const RECT& client, BOOL fit)
{
    // Also covers a failed load, after which header and pixels have been freed.
    if (!m_nLoadResult)
        return;
    HPALETTE palette = m_bPaletteMade ? static_cast<HPALETTE>(m_palette) : nullptr;
    HPALETTE oldPalette = nullptr;
    if (palette) {
        oldPalette = ::SelectPalette(dc, palette, FALSE);
        ::RealizePalette(dc);
    }
    BITMAPINFOHEADER* header = HeaderOf(m_hDib);
    if (header) {
        m_nScrollX = scroll.x;
        m_nScrollY = scroll.y;
        // Holds for the unscaled case; the scaled branch replaces it with the zoom of the layout.
        m_nEffectiveZoom = 100;
        const viewgeo::DrawLayout l = viewgeo::ComputeDrawLayout(m_nWidth, m_nHeight, m_nDisplayWidth,
                                                                 m_nDisplayHeight, m_nZoom, fit != 0, ToRect(client));
        const viewgeo::Rect shown = l.Shown();
        m_rcShown = {shown.left, shown.top, shown.right, shown.bottom};
        const int dw = l.drawnWidth, dh = l.drawnHeight;
        // The handlers may leave the position one past its range: every copy stays inside.
        const int ox = viewgeo::ClampOrigin(scroll.x, dw, l.width);
        const int oy = viewgeo::ClampOrigin(scroll.y, dh, l.height);
        const BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(header);
        if (!l.scaled) {
            if (m_hBitmap) {
                MemoryDC source(dc, m_hBitmap, palette);
                if (m_bAlpha) {
                    FillBackground(dc, m_rcShown, false);
                    ::AlphaBlend(dc, l.x0, l.y0, dw, dh, source, ox, oy, dw, dh, kBlend);
                } else if (m_hMaskBitmap) {
                    FillBackground(dc, m_rcShown, false);
                    // Where the mask is clear the background just filled stays.
                    ::MaskBlt(dc, l.x0, l.y0, dw, dh, source, ox, oy, m_hMaskBitmap, ox, oy,
                              MAKEROP4(SRCCOPY, kKeepDestination));
                } else if (m_crTransparent == static_cast<COLORREF>(-1)) {
                    ::BitBlt(dc, l.x0, l.y0, dw, dh, source, ox, oy, SRCCOPY);
                } else {
                    FillBackground(dc, m_rcShown, false);
                    ::TransparentBlt(dc, l.x0, l.y0, dw, dh, source, ox, oy, dw, dh, m_crTransparent);
                }
            } else if (m_pBits) {
                ::SetDIBitsToDevice(dc, l.x0, l.y0, dw, dh, ox, m_nHeight - dh - oy, 0, m_nHeight, m_pBits, info,
                                    DIB_RGB_COLORS);
            }
        } else {
            m_nEffectiveZoom = l.effectiveZoom;
            // The source part that fills the drawn area, rounded to the nearest pixel. Rounding
            // can overshoot: 301 drawn pixels at a scale of 2 give 151, which a picture 150 wide
            // caps at 150.
            const int sw = std::min(m_nWidth, static_cast<int>(dw / l.sx + 0.5));
            const int sh = std::min(m_nHeight, static_cast<int>(dh / l.sy + 0.5));
            // The scroll position is in output pixels and is divided back to picture pixels: 90 at
            // a scale of 1.5 becomes 60.
            const int sx = viewgeo::ClampOrigin(static_cast<int>(ox / l.sx + 0.5), sw, m_nWidth);
            if (m_hBitmap) {
                // Once a blended picture is scrolled it is stretched as a whole into the cache, so
                // later paints can copy parts of it instead of stretching each time.
                if (m_bAlpha && (scroll.x || scroll.y))
                    MakeScaledBitmap();
                // A cache made at another scale (the zoom before Fit to Screen) is not used.
                const SIZE cached = m_hScaledBitmap ? BitmapSize(m_hScaledBitmap) : SIZE{};
                // Both sides must match the layout: a cache 800 wide is passed over when fitting
                // asks for 500, and the bitmap is stretched directly.
                const bool useCache = m_hScaledBitmap && cached.cx == l.width && cached.cy == l.height;
                if (!useCache) {
                    const int sy = viewgeo::ClampOrigin(static_cast<int>(oy / l.sy + 0.5), sh, m_nHeight);
                    MemoryDC source(dc, m_hBitmap, palette);
                    StretchMode mode(dc, m_nStretchMode);
                    if (m_bAlpha) {
                        FillBackground(dc, m_rcShown, true);
                        ::AlphaBlend(dc, l.x0, l.y0, dw, dh, source, sx, sy, sw, sh, kBlend);
                    } else {
                        ::StretchBlt(dc, l.x0, l.y0, dw, dh, source, sx, sy, sw, sh, SRCCOPY);
                    }
                } else {
                    MemoryDC source(dc, m_hScaledBitmap, palette);
                    // The cache is already at output scale, so the scroll position is used
                    // undivided and source and target sizes are equal.
                    const int cx = viewgeo::ClampOrigin(ox, dw, cached.cx);
                    const int cy = viewgeo::ClampOrigin(oy, dh, cached.cy);
                    if (m_bAlpha) {
                        FillBackground(dc, m_rcShown, true);
                        ::AlphaBlend(dc, l.x0, l.y0, dw, dh, source, cx, cy, dw, dh, kBlend);
                    } else {
                        ::BitBlt(dc, l.x0, l.y0, dw, dh, source, cx, cy, SRCCOPY);
                    }
                }
            } else if (m_pBits) {
                // Source rows of a bottom-up DIB count from the bottom, so the origin is what lies
                // below the drawn part: height 600, 200 drawn, scrolled by 100 leaves 300, or row
                // 150 at a scale of 2.
                const int sy = viewgeo::ClampOrigin(static_cast<int>((l.height - dh - oy) / l.sy + 0.5), sh, m_nHeight);
                StretchMode mode(dc, m_nStretchMode);
                ::StretchDIBits(dc, l.x0, l.y0, dw, dh, sx, sy, sw, sh, m_pBits, info, DIB_RGB_COLORS, SRCCOPY);
            }
        }
        // Comes after the copies, which would otherwise paint over it.
        DrawSelectionFrame(dc, nullptr);
    }
    if (palette)
        ::SelectPalette(dc, oldPalette, FALSE);
}

// Uses the same layout computation as Draw, so both agree on the rectangle for equal arguments.
// The result is empty when nothing is loaded or a side is 0. It also updates m_nEffectiveZoom.
void CPicture::GetShownRect(const RECT& client, RECT* shown, BOOL fit)
{
    ::SetRectEmpty(shown);
    const bool display = m_nDisplayWidth && m_nDisplayHeight;
    const int baseW = display ? m_nDisplayWidth : m_nWidth, baseH = display ? m_nDisplayHeight : m_nHeight;
    if (!m_nLoadResult || baseW == 0 || baseH == 0)
        return;
    // A media window does its own sizing, so fitting is not applied to it.
    if (m_hMediaWnd)
        fit = FALSE;
    const viewgeo::DrawLayout l =
        viewgeo::ComputeDrawLayout(m_nWidth, m_nHeight, m_nDisplayWidth, m_nDisplayHeight, m_nZoom, fit != 0, ToRect(client));
    m_nEffectiveZoom = l.effectiveZoom;
    const viewgeo::Rect r = l.Shown();
    *shown = {r.left, r.top, r.right, r.bottom};
}

// Gives the size at the set zoom, without regard to fitting or the client area; with a live media
// window, the size of that window.
int CPicture::GetShownSize(SIZE* size)
{
    if (m_hMediaWnd && ::IsWindow(m_hMediaWnd)) {
        RECT r{};
        ::GetWindowRect(m_hMediaWnd, &r);
        *size = {r.right - r.left, r.bottom - r.top};
        return 1;
    }
    const bool display = m_nDisplayWidth && m_nDisplayHeight;
    size->cx = display ? m_nDisplayWidth : m_nWidth;
    size->cy = display ? m_nDisplayHeight : m_nHeight;
    if (m_nZoom != 100) {
        size->cx = viewgeo::ScaledExtent(size->cx, m_nZoom);
        size->cy = viewgeo::ScaledExtent(size->cy, m_nZoom);
    }
    return 1;
}

void CPicture::SetZoom(int percent)
{
    m_nZoom = percent;
    if (m_hMediaWnd) {
        ::SendMessageW(m_hMediaWnd, MCIWNDM_SETZOOM, 0, percent);
        // Read back, so that the stored value is what the window reports rather than what was
        // asked for.
        m_nEffectiveZoom = static_cast<int>(::SendMessageW(m_hMediaWnd, MCIWNDM_GETZOOM, 0, 0));
        return;
    }
    // The cache belongs to the old zoom, and MakeScaledBitmap would go on returning it.
    if (m_hScaledBitmap) {
        ::DeleteObject(m_hScaledBitmap);
        m_hScaledBitmap = nullptr;
    }
    // Run-length pixels cannot be stretched in parts: the whole picture is stretched now.
    const BITMAPINFOHEADER* header = HeaderOf(m_hDib);
    if (header && header->biCompression != BI_RGB)
        MakeScaledBitmap();
}

// Without a media window this is the value of the latest layout, so right after SetZoom it can
// still be the old zoom until Draw or GetShownRect runs.
int CPicture::GetZoom()
{
    if (m_hMediaWnd)
        m_nEffectiveZoom = static_cast<int>(::SendMessageW(m_hMediaWnd, MCIWNDM_GETZOOM, 0, 0));
    return m_nEffectiveZoom;
}

void CPicture::ResetZoom()
{
    // Sets the two numbers only; the scaled cache and a media window are left as they are.
    m_nZoom = m_nEffectiveZoom = 100;
}

void CPicture::SetStretchMode(int mode)
{
    // An unchanged mode returns early, which also spares the profile write.
    if (mode == m_nStretchMode)
        return;
    m_nStretchMode = mode;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(L"Graphics", L"StretchMode", mode);
}

// Moves the pixels already on screen and paints only the part this uncovers. It depends on
// m_rcShown and the scroll position from an earlier Draw, and does nothing without a bitmap or a
// scroll range.
void CPicture::ScrollPaint(HDC dc, POINT scroll, SIZE range)
{
    if (!m_hBitmap || (range.cx == 0 && range.cy == 0))
        return;
    const bool display = m_nDisplayWidth && m_nDisplayHeight;
    // The copy below is one to one, so a scaled picture must first exist at its output size.
    if ((m_nZoom != 100 || display) && !m_hScaledBitmap && !MakeScaledBitmap())
        return;
    HBITMAP bitmap = m_hScaledBitmap ? m_hScaledBitmap : m_hBitmap;
    const SIZE total = BitmapSize(bitmap);
    HPALETTE palette = m_bPaletteMade ? static_cast<HPALETTE>(m_palette) : nullptr;
    MemoryDC source(dc, bitmap, palette);
    // Saved before the new position is stored, because ScrollDC needs the difference: going from 0
    // to 40 shifts the pixels 40 to the left.
    const POINT old{m_nScrollX, m_nScrollY};
    m_nScrollX = scroll.x;
    m_nScrollY = scroll.y;
    // Receives one rectangle bounding everything uncovered, so a diagonal scroll can repaint much
    // of the area.
    RECT uncovered{};
    ::ScrollDC(dc, old.x - scroll.x, old.y - scroll.y, &m_rcShown, &m_rcShown, nullptr, &uncovered);
    ::SelectClipRgn(dc, nullptr);
    const int w = std::min<int>(uncovered.right - uncovered.left, m_rcShown.right - m_rcShown.left + 1);
    const int h = std::min<int>(uncovered.bottom - uncovered.top, m_rcShown.bottom - m_rcShown.top + 1);
    if (w <= 0 || h <= 0)
        return;
    // Maps the uncovered corner to the bitmap: scrolled to 40, with the area starting at 0 and the
    // gap at 460, the copy starts at column 500.
    const int sx = viewgeo::ClampOrigin(m_nScrollX + uncovered.left - m_rcShown.left, w, total.cx);
    const int sy = viewgeo::ClampOrigin(m_nScrollY + uncovered.top - m_rcShown.top, h, total.cy);
    const int cw = std::min<int>(w, total.cx), ch = std::min<int>(h, total.cy);
    if (m_bAlpha) {
        // Only the uncovered part is filled, since the background moved along with the rest.
        FillBackground(dc, uncovered, true);
        ::AlphaBlend(dc, uncovered.left, uncovered.top, cw, ch, source, sx, sy, cw, ch, kBlend);
    } else {
        ::BitBlt(dc, uncovered.left, uncovered.top, cw, ch, source, sx, sy, SRCCOPY);
    }
}

// Also counts the passes of the animation, so call it once per frame shown: each further call on
// the last frame uses up another pass. A loop count of 0 is never counted down.
int CPicture::GetFrameDelay()
{
    const int frames = static_cast<int>(m_frameBitmaps.GetSize());
    if (m_nLoopCount != 0 && frames > 0 && m_nCurrentFrame == frames - 1) {
        // With a count of 3, the last frame takes the counter from 3 to 2, then to 1; the third
        // time the counter is refilled and 5000 replaces the frame's own delay.
        if (m_nLoopsLeft == 1) {
            m_nLoopsLeft = m_nLoopCount;
            return 5000;
        }
        --m_nLoopsLeft;
    }
    // A frame without a stored delay gets 100.
    if (m_nCurrentFrame < 0 || m_nCurrentFrame >= m_frameDelays.GetSize())
        return 100;
    return static_cast<int>(m_frameDelays[m_nCurrentFrame]);
}

void CPicture::NextFrame()
{
    const int frames = static_cast<int>(m_frameBitmaps.GetSize());
    if (!frames)
        return;
    // Wraps after the last frame: of four frames, 3 is followed by 0.
    m_nCurrentFrame = m_nCurrentFrame + 1 >= frames ? 0 : m_nCurrentFrame + 1;
    // The handle stays in m_frameBitmaps as well, so m_hBitmap is no separate copy to be deleted
    // on its own.
    m_hBitmap = m_frameBitmaps[m_nCurrentFrame];
}
