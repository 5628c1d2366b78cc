/*
 * Wraps a GDI device context and undoes the object selections made through it. Attach or one of
 * the create calls supplies the handle; each tracked selection then notes in m_original what it
 * displaced the first time, and RestoreSelections puts that back. This must happen before Detach,
 * which forgets both the handle and the notes. The paint, client and window classes follow that
 * order in their destructors and then give the DC back with the call that matches how they got it.
 */
#include "CDC.h"

#include "CWnd.h"
#include "TempObjects.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// The values index m_original, and RestoreSelections loops from the first to the last, so a new
// kind needs its place in both.
enum Kind { kPen, kBrush, kFont, kBitmap, kPalette };

}  // namespace

CDC::~CDC()
{
    if (m_hDC) {
        RestoreSelections();
        // An attached DC has its selections restored but is not deleted here.
        if (m_owned)
            ::DeleteDC(m_hDC);
    }
}

HDC CDC::GetSafeHdc() const
{
    return this ? m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC dc)
{
    // A temporary object: it restores nothing, the DC belongs to someone else.
    return fw::TempObject<CDC, HDC>(
        dc, [](CDC* d, HDC h) { d->m_hDC = d->m_hAttribDC = h; },
        [](CDC* d) {
            // With the handle blanked, the destructor of the temporary neither restores into nor
            // deletes a DC it does not own.
            d->m_hDC = d->m_hAttribDC = nullptr;
            std::fill(std::begin(d->m_original), std::end(d->m_original), nullptr);
        });
}

BOOL CDC::Attach(HDC dc)
{
    // Refuses to replace a DC already held, whose selections and ownership would otherwise be
    // lost; a null handle from a failed create call fails here too.
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    // The notes belong to the old DC and would select foreign objects into the next one attached.
    std::fill(std::begin(m_original), std::end(m_original), nullptr);
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (!Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)))
        return FALSE;
    m_owned = true;
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* init)
{
    if (!Attach(::CreateDCW(driver, device, output, init)))
        return FALSE;
    m_owned = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    RestoreSelections();
    // Read before Detach, which resets the flag.
    bool owned = m_owned;
    HDC dc = Detach();
    return owned ? ::DeleteDC(dc) : TRUE;
}

void CDC::RestoreSelections()
{
    for (int kind = kPen; kind <= kPalette; ++kind) {
        if (!m_original[kind])
            continue;
        // Palettes need their own call because SelectObject does not accept them.
        if (kind == kPalette)
            ::SelectPalette(m_hDC, static_cast<HPALETTE>(m_original[kind]), FALSE);
        else
            ::SelectObject(m_hDC, m_original[kind]);
        m_original[kind] = nullptr;
    }
}

HGDIOBJ CDC::Select(HGDIOBJ object, int kind)
{
    if (!m_hDC || !object)
        return nullptr;
    HGDIOBJ previous = ::SelectObject(m_hDC, object);
    // Only the first displaced object is kept: if the DC held A and then B and C are selected, A
    // stays noted and is what comes back.
    if (previous && previous != HGDI_ERROR && !m_original[kind])
        m_original[kind] = previous;
    // Turns the region-style error value into null, so callers have one failure value to test.
    return previous == HGDI_ERROR ? nullptr : previous;
}

CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(static_cast<HPEN>(Select(pen->GetSafeHandle(), kPen)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush->GetSafeHandle(), kBrush)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(static_cast<HFONT>(Select(font->GetSafeHandle(), kFont)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap->GetSafeHandle(), kBitmap)));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    // The handle alone does not tell its kind, so GDI is asked which slot of m_original applies.
    switch (::GetObjectType(object)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return Select(object, kPen);
    case OBJ_BRUSH:
        return Select(object, kBrush);
    case OBJ_FONT:
        return Select(object, kFont);
    case OBJ_BITMAP:
        return Select(object, kBitmap);
    default:
        // Other objects, such as regions, are selected without a note and are not restored later.
        return ::SelectObject(m_hDC, object);
    }
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(SelectObject(object->GetSafeHandle()));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    HPALETTE previous = ::SelectPalette(m_hDC, static_cast<HPALETTE>(palette->GetSafeHandle()), forceBackground);
    // Palettes bypass Select, so the first displaced one is noted here.
    if (previous && !m_original[kPalette])
        m_original[kPalette] = previous;
    return CPalette::FromHandle(previous);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Zeroed so that a failed call returns 0,0 instead of random values.
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const
{
    SIZE size{};
    ::GetTextExtentPoint32W(m_hAttribDC, text, length, &size);
    return size;
}

int CDC::GetTextFace(CString& face) const
{
    // LF_FACESIZE counts the terminating null, so the buffer holds the longest name the call may
    // write.
    int n = ::GetTextFaceW(m_hAttribDC, LF_FACESIZE, face.GetBuffer(LF_FACESIZE));
    face.ReleaseBuffer();
    return n;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // Opaque text output with no text paints the rectangle in the background color, so no brush
    // has to be made. The old color is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    int x = rect->left, y = rect->top, cx = rect->right - x, cy = rect->bottom - y;
    // Top and left strips stop one short of the far corners, which belong to the other color.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative width counts back from the right edge: for a rectangle 0,0,10,6 the strip has
    // left 10 and right 9. The bottom strip does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd)
{
    // BeginPaint also fills m_ps, which the destructor must hand to EndPaint.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    RestoreSelections();
    // Leaves m_hDC null, so the base destructor that runs next does not touch a DC that EndPaint
    // has ended.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // A null window gives the DC of the whole screen.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // Our objects must leave the DC before it is released, because a pen or brush that is still
    // selected cannot be deleted.
    RestoreSelections();
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    // Needs m_hDC, so it comes before the Detach in the next call.
    RestoreSelections();
    ::ReleaseDC(m_hWnd, Detach());
}

namespace fw {

CDC* TempDC(HDC dc)
{
    return CDC::FromHandle(dc);
}

}  // namespace fw
