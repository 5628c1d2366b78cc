// Drawing objects that own their handles: pens, brushes, fonts, bitmaps, palettes, regions.
#pragma once
#include "CObject.h"
#include "CRect.h"

class CDC;

// The destructor deletes whatever handle is still held, so the object is the owner until Detach
// gives the handle away. Copying is disabled because two owners would delete the same handle.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const;
    static CGdiObject* PASCAL FromHandle(HGDIOBJ object);
    // Takes ownership. Null is refused, and so is replacing a held handle, so call DeleteObject or
    // Detach before reusing an object.
    BOOL Attach(HGDIOBJ object);
    // The caller becomes responsible for the handle. The stock flag is cleared too, so the object
    // no longer knows whether the handle may be deleted.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
    // Attach clears the flag, so it is set afterwards, and only if the handle was taken.
    BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)) && (m_stock = true); }

protected:
    bool m_stock = false;  // a stock object is never deleted
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The constructor does not report failure; the handle is null if the pen could not be made.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* PASCAL FromHandle(HPEN pen);
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(LPLOGPEN pen) { return Attach(::CreatePenIndirect(pen)); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* PASCAL FromHandle(HBRUSH brush);
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    // These brushes belong to the system and are shared, so they are flagged like stock objects to
    // keep DeleteObject from destroying them.
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)) && (m_stock = true); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* PASCAL FromHandle(HFONT font);
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirectW(font)); }
    // Height in tenths of a point for the screen (or the given DC).
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    // Here lfHeight is in tenths of a point. The caller's structure stays unchanged because the
    // conversion works on a copy.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName)
    {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* PASCAL FromHandle(HBITMAP bitmap);
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCTSTR name);
    // A null module selects the predefined system bitmaps, whereas LoadBitmap searches the handle
    // from AfxGetResourceHandle.
    BOOL LoadOEMBitmap(UINT id) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id))); }
    // Rows in bits are padded to whole WORDs: 20 pixels at 1 bit need 3 bytes but take 4. With
    // null bits the contents are undefined.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    // The colour format follows what is selected into the DC. A new memory DC holds a monochrome
    // bitmap, so pass the window or screen DC to get a colour one.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
    // Width and height in pixels from the BITMAP record; 0 by 0 when no bitmap is held.
    CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* PASCAL FromHandle(HPALETTE palette);
    BOOL CreatePalette(LPLOGPALETTE palette) { return Attach(::CreatePalette(palette)); }
    BOOL CreateHalftonePalette(CDC* dc);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const
    {
        return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
    }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* PASCAL FromHandle(HRGN region);
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    // Stores the result in this region, which must already hold a handle, for example from
    // CreateRectRgn(0, 0, 0, 0). Both source pointers are dereferenced, so neither may be null,
    // even for RGN_COPY.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a->m_hObject),
                            static_cast<HRGN>(b->m_hObject), mode);
    }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), p.x, p.y); }
};
