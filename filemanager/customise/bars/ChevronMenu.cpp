/*
 * Builds owner-drawn menu items that show a picture beside their text, and paints them in the
 * normal, selected, checked and disabled states. AppendBitmapItem stores the bitmap pointer both
 * as the item's data and in m_bitmaps, and DrawItem paints only items whose data IsItemBitmap
 * finds in that list. The text stays in the menu itself: MeasureItem and DrawItem read it back by
 * command id, so ids have to be unique within one menu. Bitmaps are held by pointer, so each must
 * outlive the item that shows it.
 */
#include "ChevronMenu.h"

#include <algorithm>

namespace {

// An 8 x 8 check pattern of the menu colour and white, the look of a pressed button.
HBRUSH CreateDitherBrush()
{
    COLORREF menu = ::GetSysColor(COLOR_MENU);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // the pattern would lose its colours.
    HBITMAP pattern = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    HBRUSH brush = nullptr;
    if (dc && pattern) {
        HGDIOBJ old = ::SelectObject(dc, pattern);
        // Pixels alternate like a chessboard: (0,0) has an even sum and gets the menu colour,
        // (1,0) an odd one and gets white.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ::SetPixel(dc, x, y, ((x + y) & 1) ? RGB(255, 255, 255) : menu);
        ::SelectObject(dc, old);
        // The brush keeps its own copy of the pattern, so the bitmap can go right away. The caller
        // deletes the brush; null means that a GDI object could not be made.
        brush = ::CreatePatternBrush(pattern);
    }
    if (pattern)
        ::DeleteObject(pattern);
    if (dc)
        ::DeleteDC(dc);
    return brush;
}

// Draws a one-pixel edge just inside r. Light above dark looks raised, the swapped colours look
// sunken. The DC's background colour is left changed, so callers set theirs afterwards.
void DrawFrame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // ETO_OPAQUE with no text fills the rectangle with the background colour, which saves creating
    // a brush per line.
    auto line = [dc](int x, int y, int cx, int cy, COLORREF color) {
        RECT part{x, y, x + cx, y + cy};
        ::SetBkColor(dc, color);
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
    };
    int cx = r.right - r.left, cy = r.bottom - r.top;
    // The top and left lines stop one pixel short, leaving the shared corners to the other colour.
    // In a 10 x 10 frame the top line covers x 0 to 8 and the right line all of x = 9.
    line(r.left, r.top, cx - 1, 1, topLeft);
    line(r.left, r.top, 1, cy - 1, topLeft);
    line(r.right - 1, r.top, 1, cy, bottomRight);
    line(r.left, r.bottom - 1, cx, 1, bottomRight);
}

// Copies the item's picture into target: grey when disabled, on the dither pattern when
// checked, else as it is.
void DrawPicture(HDC dc, HBITMAP bitmap, const RECT& target, bool disabled, bool checked)
{
    int cx = target.right - target.left, cy = target.bottom - target.top;
    if (cx <= 0 || cy <= 0)
        return;
    if (disabled) {
        ::FillRect(dc, &target, ::GetSysColorBrush(COLOR_MENU));
        ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, target.left, target.top, cx, cy,
                     DST_BITMAP | DSS_DISABLED);
        return;
    }
    HDC source = ::CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = ::SelectObject(source, bitmap);
    if (checked) {
        // If no brush can be made, the picture is still drawn, over whatever is already there.
        if (HBRUSH dither = CreateDitherBrush()) {
            ::FillRect(dc, &target, dither);
            ::DeleteObject(dither);
        }
        // The picture was drawn on the menu colour: that colour lets the pattern through.
        ::GdiTransparentBlt(dc, target.left, target.top, cx, cy, source, 0, 0, cx, cy, ::GetSysColor(COLOR_MENU));
    } else {
        ::BitBlt(dc, target.left, target.top, cx, cy, source, 0, 0, SRCCOPY);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

}  // namespace

CChevronMenu::CChevronMenu()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // On failure m_menuFont stays without a handle, and DrawItem falls back to the stock GUI font.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        m_menuFont.CreateFontIndirect(&metrics.lfMenuFont);
}

CChevronMenu::~CChevronMenu()
{
    DestroyMenu();
    m_menuFont.DeleteObject();
}

BOOL CChevronMenu::AppendBitmapItem(UINT id, LPCWSTR text, CBitmap* bitmap)
{
    if (!m_hMenu)
        return FALSE;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    // MIIM_STRING beside the owner-draw type makes the menu keep the text, which measuring and
    // drawing read later.
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA;
    item.fType = MFT_OWNERDRAW;
    item.wID = id;
    item.dwTypeData = const_cast<LPWSTR>(text ? text : L"");
    item.dwItemData = reinterpret_cast<ULONG_PTR>(bitmap);
    if (!::InsertMenuItemW(m_hMenu, static_cast<UINT>(GetMenuItemCount()), TRUE, &item))
        return FALSE;
    // Listed only once the insertion has succeeded. An item with a null bitmap is inserted too,
    // but DrawItem skips it.
    if (bitmap)
        m_bitmaps.push_back(bitmap);
    return TRUE;
}

bool CChevronMenu::IsItemBitmap(ULONG_PTR data) const
{
    auto* bitmap = reinterpret_cast<CBitmap*>(data);
    // The search compares addresses only and comes first, so a pointer that was not registered
    // here is never dereferenced.
    return bitmap && std::find(m_bitmaps.begin(), m_bitmaps.end(), bitmap) != m_bitmaps.end() &&
           bitmap->GetSafeHandle();
}

void CChevronMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    CString text;
    GetMenuString(item->itemID, text, MF_BYCOMMAND);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // Rounds the text width up to a multiple of 8 and adds 40: 50 pixels become 56 + 40 = 96.
    // Empty text gives 40.
    item->itemWidth = static_cast<UINT>(extent.cx > 0 ? (extent.cx + 7) / 8 * 8 + 40 : 40);
    item->itemHeight = static_cast<UINT>(std::max<LONG>(extent.cy, 19));
}

void CChevronMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!IsItemBitmap(item->itemData))
        return;
    wchar_t buffer[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = static_cast<UINT>(std::size(buffer));
    if (!::GetMenuItemInfoW(m_hMenu, item->itemID, FALSE, &info))
        return;
    int length = lstrlenW(buffer);

    auto* bitmap = reinterpret_cast<CBitmap*>(item->itemData);
    BITMAP size{};
    bitmap->GetBitmap(&size);
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // Centred vertically, then moved up by one. A 16 x 16 bitmap in a 22-pixel row starts 2 below
    // the top; the frame is 17 x 17 and leaves 15 x 15 inside for the picture.
    RECT picture{r.left, r.top + (r.bottom - r.top - size.bmHeight) / 2 - 1, 0, 0};
    picture.right = picture.left + size.bmWidth + 1;
    picture.bottom = picture.top + size.bmHeight + 1;

    HGDIOBJ oldFont = ::SelectObject(dc, m_menuFont.GetSafeHandle() ? m_menuFont.GetSafeHandle()
                                                                     : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, buffer, length, &extent);
    int textX = picture.right + 3;
    // Text is centred on the picture, not on the row.
    int textY = picture.top + ((picture.bottom - picture.top) - extent.cy) / 2;

    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool disabled = (item->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    bool checked = (item->itemState & ODS_CHECKED) != 0;
    // The DC is borrowed from the caller, so its colours, mode and font are put back at the end.
    COLORREF oldText = ::GetTextColor(dc), oldBack = ::GetBkColor(dc);
    int oldMode = ::GetBkMode(dc);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (selected) {
        // The highlight leaves out the picture's area, so only the frame marks selection there.
        RECT rest{picture.right + 2, r.top, r.right, r.bottom};
        ::FillRect(dc, &rest, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        if (!disabled && !checked)
            DrawFrame(dc, picture, highlight, shadow);
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
        ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_MENU : COLOR_HIGHLIGHTTEXT));
        ::ExtTextOutW(dc, textX, textY, 0, nullptr, buffer, static_cast<UINT>(length), nullptr);
    } else {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_MENU));
        // Embossed look: the light copy, one pixel down and right, goes first so that the grey
        // text lies on top. Transparent mode keeps the second pass from wiping out the first.
        if (disabled) {
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, highlight);
            ::ExtTextOutW(dc, textX + 1, textY + 1, 0, nullptr, buffer, static_cast<UINT>(length), nullptr);
            ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
            ::ExtTextOutW(dc, textX, textY, 0, nullptr, buffer, static_cast<UINT>(length), nullptr);
        } else {
            if (checked)
                DrawFrame(dc, picture, shadow, highlight);
            ::SetBkMode(dc, OPAQUE);
            ::SetBkColor(dc, ::GetSysColor(COLOR_MENU));
            ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
            ::ExtTextOutW(dc, textX, textY, 0, nullptr, buffer, static_cast<UINT>(length), nullptr);
        }
    }
    RECT inner{picture.left + 1, picture.top + 1, picture.right - 1, picture.bottom - 1};
    // Drawn after the background fills, which would otherwise cover it.
    DrawPicture(dc, static_cast<HBITMAP>(bitmap->GetSafeHandle()), inner, disabled, checked);

    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}
