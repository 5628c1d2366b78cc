/*
 * Ties GDI handles to C++ objects. The creation methods pass a fresh handle to Attach, which fills
 * only an empty object, so a failed system call and an object that already holds a handle both
 * come back as FALSE. DeleteObject empties the object through Detach. The FromHandle functions
 * instead lend a wrapper for an existing handle without going through Attach.
 */
#include "CGdiObject.h"

#include "CDC.h"
#include "ModuleState.h"
#include "TempObjects.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

template <class T, class H>
T* Temp(H handle)
{
    // The first callback fills the wrapper and the second empties it without deleting the handle,
    // so a wrapper cleared this way has nothing left for its destructor to delete.
    return fw::TempObject<T, H>(
        handle, [](T* o, H h) { o->m_hObject = h; }, [](T* o) { o->m_hObject = nullptr; });
}

}  // namespace

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    return this ? m_hObject : nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return Temp<CGdiObject>(object); }
CPen* CPen::FromHandle(HPEN pen) { return Temp<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return Temp<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return Temp<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return Temp<CBitmap>(bitmap); }
CPalette* CPalette::FromHandle(HPALETTE palette) { return Temp<CPalette>(palette); }
CRgn* CRgn::FromHandle(HRGN region) { return Temp<CRgn>(region); }

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    m_stock = false;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    m_stock = false;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The flag must be read before Detach, which resets it. A stock object counts as deleted,
    // though only the link to it is dropped.
    bool stock = m_stock;
    HGDIOBJ object = Detach();
    return stock ? TRUE : ::DeleteObject(object);
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->GetSafeHandle())));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT font{};
    font.lfCharSet = DEFAULT_CHARSET;
    // Not yet a logical height: CreatePointFontIndirect reads this field as tenths of a point.
    font.lfHeight = pointSize;
    lstrcpynW(font.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    HDC hdc = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONT copy = *font;
    // Tenths of a point to logical units of the device.
    POINT size{0, ::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), font->lfHeight, 720)};
    POINT origin{0, 0};
    ::DPtoLP(hdc, &size, 1);
    ::DPtoLP(hdc, &origin, 1);
    // At 96 dpi a size of 90 gives 96 * 90 / 720 = 12 pixels, and in MM_TEXT the result is -12;
    // the minus sign asks for character height rather than cell height. Subtracting the converted
    // origin cancels window and viewport offsets, and abs covers mapping modes whose y axis points
    // up.
    copy.lfHeight = -std::abs(size.y - origin.y);
    if (!dc)
        ::ReleaseDC(nullptr, hdc);
    return CreateFontIndirect(&copy);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return LoadBitmap(MAKEINTRESOURCEW(id));
}

BOOL CBitmap::LoadBitmap(LPCTSTR name)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CSize CBitmap::GetBitmapDimension() const
{
    BITMAP info{};
    GetBitmap(&info);
    return CSize(info.bmWidth, info.bmHeight);
}

BOOL CPalette::CreateHalftonePalette(CDC* dc)
{
    return Attach(::CreateHalftonePalette(dc->m_hDC));
}

int CPalette::GetEntryCount() const
{
    // A palette answers GetObject with just a WORD, its entry count; the zero stays if the call
    // fails.
    WORD count = 0;
    ::GetObjectW(m_hObject, sizeof count, &count);
    return count;
}
