// A device context: drawing calls, and the objects it had selected are selected again when
// the object ends (or the DC is released), so drawing code need not restore them.
#pragma once
#include "CGdiObject.h"
#include "CString.h"

class CWnd;

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;
    // Two copies would both restore selections and delete the same DC.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    // Queries such as text metrics and colors read from this handle, drawing goes to m_hDC. Attach
    // sets both to the same DC.
    HDC m_hAttribDC = nullptr;
    // Lets the object be passed straight to GDI functions; ownership stays here.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;
    // Do not keep the pointer: the wrapper is temporary and owns nothing.
    static CDC* PASCAL FromHandle(HDC dc);

    // FALSE for a null handle or when a DC is already held. The caller keeps ownership, so the
    // destructor will not delete the DC.
    BOOL Attach(HDC dc);
    // Does not restore selections; call RestoreSelections first if the DC is to go on being used
    // or be released. The caller becomes responsible for the handle.
    HDC Detach();
    // A null dc makes one compatible with the screen. The result is owned and is deleted with this
    // object.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* init);
    // Deletes only a DC made by the create calls; an attached one is restored and let go, which
    // also counts as success.
    BOOL DeleteDC();
    // Selects back what the DC held before this object changed it.
    void RestoreSelections();

    // Each returns the object that was selected (a temporary object).
    CPen* SelectObject(CPen* pen);
    // The argument must not be null, though its handle may be: then nothing is selected and the DC
    // keeps its brush.
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // A bitmap fits only a memory DC and only one DC at a time; otherwise GDI refuses and the DC
    // keeps its old bitmap.
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // Takes a raw handle and finds its kind itself, so pens, brushes, fonts and bitmaps are still
    // restored later.
    HGDIOBJ SelectObject(HGDIOBJ object);
    // Stock objects are tracked like others, so selecting one is no substitute for restoring the
    // original.
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Maps the palette chosen with SelectPalette to the device, so it has to come after that call.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
    CBitmap* GetCurrentBitmap() const
    {
        return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
    }

    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the value SaveDC returned, or -1 for the latest save. It goes around m_original, whose
    // notes stay and are still selected back at the end.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
    // The color, mode and alignment setters return the old value. Such settings are not restored
    // by this class, so the caller has to put them back on a DC that lives on.
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    CPoint GetViewportOrg() const;
    // Converts the points in place, using the mapping mode and origins in force at the time of the
    // call.
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }

    BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOutW(m_hDC, x, y, text, length); }
    // Passes the string's own length, so nothing has to be scanned for a terminator.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, LPINT widths = nullptr)
    {
        return ::ExtTextOutW(m_hDC, x, y, options, rect, text, length, widths);
    }
    // A length of -1 means null-terminated text. With DT_CALCRECT the rectangle is changed to fit
    // and nothing is drawn.
    int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format)
    {
        return ::DrawTextW(m_hDC, text, length, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int length) const;
    // Measures with the font now selected, so select the drawing font first.
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }
    int GetTextFace(CString& face) const;

    // The right and bottom edges are left out: 0,0,10,10 fills columns and rows 0 to 9. The brush
    // pointer must not be null.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle())); }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle())); }
    // Inverting the same rectangle twice brings back the old pixels.
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    // Drawn by XOR, so a second call with the same rectangle erases it.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
    // Outlines with the selected pen and fills with the selected brush; for an outline alone,
    // select a hollow brush.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(LPCRECT r, POINT corner)
    {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Joins the last point to the first and fills the inside, which Polyline does not do.
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Starts at the current position and leaves out the end point, then makes that point the new
    // position.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
    // The source may be null for operations that read none, such as PATCOPY.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    // Unlike BitBlt, this needs a source, because the pointer is used unchecked.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, source->m_hDC, sx, sy, sw, sh, rop);
    }
    // Can only shrink the clipping area; to widen it again, use SelectClipRgn or restore a saved
    // DC.
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    // A null region removes the clipping. GDI uses a copy, so the region may be destroyed
    // afterwards.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

private:
    HGDIOBJ Select(HGDIOBJ object, int kind);
    // A null slot means that kind is unchanged and needs no restoring.
    HGDIOBJ m_original[5] = {};  // pen, brush, font, bitmap, palette before our first change
    // Decides whether the destructor and DeleteDC really delete the DC; Detach resets it.
    bool m_owned = false;         // made by CreateCompatibleDC or CreateDC
};

// Painting in WM_PAINT: BeginPaint and EndPaint.
class CPaintDC : public CDC {
public:
    // Use only while handling WM_PAINT, and once per message: BeginPaint validates the update
    // region, so a second one would find nothing to paint.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    // Kept because EndPaint needs the window again in the destructor.
    HWND m_hWnd;
};

// Drawing on a window's client area outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // Null stands for the screen, and the same value must go to both GetDC and ReleaseDC.
    HWND m_hWnd;
};

// Drawing on the whole window, its frame included.
class CWindowDC : public CDC {
public:
    // The origin is the window's upper left corner, not that of its client area.
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
