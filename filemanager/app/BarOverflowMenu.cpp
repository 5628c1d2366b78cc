/*
 * Shows the tool bar buttons cut off by a rebar chevron as an owner-drawn popup menu. ShowFor
 * makes a menu object for one use: Build checks the windows, finds where the buttons are cut off
 * and adds the items, and Track opens the menu below the chevron. While it is open, MFC passes the
 * frame's measure and draw messages on to MeasureItem and DrawItem, which take the text from the
 * menu and the picture from the item data. The menu object owns those pictures, so it has to live
 * until tracking ends.
 */
#include "BarOverflowMenu.h"

#include <algorithm>

namespace {

bool HasClass(HWND window, LPCWSTR name)
{
    wchar_t found[64] = {};
    ::GetClassNameW(window, found, 64);
    // Case is ignored, as Windows does for class names. If GetClassNameW fails the buffer stays
    // empty and matches neither class asked for.
    return lstrcmpiW(found, name) == 0;
}

// A bitmap of the image drawn on the menu colour, or null.
CBitmap* MakeItemBitmap(HIMAGELIST images, int image)
{
    int cx = 0, cy = 0;
    if (!images || image < 0 || !ImageList_GetIconSize(images, &cx, &cy))
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    auto* bitmap = new CBitmap;
    // Made for the screen, because a new memory DC holds a monochrome bitmap and would give
    // another one.
    bitmap->Attach(::CreateCompatibleBitmap(screen, cx, cy));
    ::ReleaseDC(nullptr, screen);
    if (!bitmap->GetSafeHandle()) {
        ::DeleteDC(dc);
        delete bitmap;
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap->GetSafeHandle());
    // The background goes in first, since the transparent draw leaves the pixels outside the image
    // as they were.
    RECT all{0, 0, cx, cy};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_MENU));
    ImageList_Draw(images, image, dc, 0, 0, ILD_TRANSPARENT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The caller owns the bitmap. It is out of the DC by now, so DrawItem can select it into
    // another one.
    return bitmap;
}

}  // namespace

COverflowMenu::~COverflowMenu()
{
    // The items carry pointers to the bitmaps, so the menu goes first.
    DestroyMenu();
    for (CBitmap* bitmap : m_bitmaps)
        delete bitmap;
}

BOOL COverflowMenu::Build(const NMREBARCHEVRON* chevron, ItemTextFn itemText, void* context)
{
    HWND rebar = chevron->hdr.hwndFrom;
    // FromHandlePermanent returns just wrappers attached to a window, so a bar made without MFC
    // gives null. The IsKindOf tests make the cast to CToolBar below valid.
    CWnd* rebarWnd = CWnd::FromHandlePermanent(rebar);
    if (!HasClass(rebar, REBARCLASSNAMEW) || !rebarWnd || !rebarWnd->IsKindOf(RUNTIME_CLASS(CReBar)))
        return FALSE;
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD;
    if (!::SendMessageW(rebar, RB_GETBANDINFOW, chevron->uBand, reinterpret_cast<LPARAM>(&band)) || !band.hwndChild)
        return FALSE;
    CWnd* child = CWnd::FromHandlePermanent(band.hwndChild);
    if (!HasClass(band.hwndChild, TOOLBARCLASSNAMEW) || !child || !child->IsKindOf(RUNTIME_CLASS(CToolBar)))
        return FALSE;
    auto* bar = static_cast<CToolBar*>(child);
    CToolBarCtrl& buttons = bar->GetToolBarCtrl();

    // The visible part of the band, in the tool bar's coordinates.
    RECT visible{};
    ::SendMessageW(rebar, RB_GETRECT, chevron->uBand, reinterpret_cast<LPARAM>(&visible));
    visible.right = std::min(visible.right, chevron->rc.left);
    ::MapWindowPoints(rebar, band.hwndChild, reinterpret_cast<LPPOINT>(&visible), 2);

    int count = buttons.GetButtonCount();
    // The search from the right finds the last button that shows at least in part, and the menu
    // starts with it because it may be cut off. With buttons 23 wide and the visible part ending
    // at 100, button 4 (92 to 115) comes first. If none shows, the menu starts at button 0;
    // without buttons, -1 keeps it empty.
    m_firstButton = count > 0 ? 0 : -1;
    for (int i = count - 1; i >= 0; --i) {
        RECT rect{}, common{};
        buttons.GetItemRect(i, &rect);
        if (::IntersectRect(&common, &rect, &visible)) {
            m_firstButton = i;
            break;
        }
    }
    if (!CreatePopupMenu())
        return FALSE;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(buttons.SendMessage(TB_GETIMAGELIST));
    m_texts.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = std::max(m_firstButton, 0); i < count && m_firstButton >= 0; ++i) {
        TBBUTTON button{};
        buttons.GetButton(i, &button);
        if (button.fsStyle & TBSTYLE_SEP) {
            // A separator is not added to an empty menu, so the menu does not open with one.
            if (GetMenuItemCount() > 0)
                AppendMenu(MF_SEPARATOR);
            continue;
        }
        UINT id = static_cast<UINT>(button.idCommand);
        CString text;
        if (!itemText || !itemText(context, id, text)) {
            CString full;
            full.LoadString(id);
            // Command strings hold the status text, a line feed and the tip: "Copy the
            // selection\nCopy" gives "Copy". Without a line feed the text stays empty.
            int tip = full.Find(L'\n');
            text = tip >= 0 ? full.Mid(tip + 1) : CString();
        }
        CBitmap* bitmap = MakeItemBitmap(images, button.iBitmap);
        if (bitmap)
            m_bitmaps.push_back(bitmap);
        m_texts.push_back(text);
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA;
        item.fType = MFT_OWNERDRAW;
        // The item has the button's command identifier, so choosing it sends the frame the same
        // command, and GetMenuString can look the text up by it.
        item.wID = id;
        item.dwTypeData = const_cast<LPWSTR>(m_texts.back().GetString());
        item.dwItemData = reinterpret_cast<ULONG_PTR>(bitmap);
        ::InsertMenuItemW(m_hMenu, static_cast<UINT>(GetMenuItemCount()), TRUE, &item);
    }
    return TRUE;
}

BOOL COverflowMenu::Track(const NMREBARCHEVRON* chevron, CWnd* frame)
{
    // The chevron's rectangle is in the rebar's coordinates.
    POINT corner{chevron->rc.left, chevron->rc.bottom};
    ::ClientToScreen(chevron->hdr.hwndFrom, &corner);
    return TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, corner.x, corner.y, frame);
}

BOOL COverflowMenu::ShowFor(const NMREBARCHEVRON* chevron, CWnd* frame, ItemTextFn itemText, void* context)
{
    COverflowMenu menu;
    if (!menu.Build(chevron, itemText, context))
        return FALSE;
    // An empty menu is not opened but still returns TRUE; FALSE means that Build failed.
    if (menu.GetMenuItemCount() > 0)
        menu.Track(chevron, frame);
    return TRUE;  // the bitmaps go with the menu
}

void COverflowMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    CString text;
    GetMenuString(item->itemID, text, MF_BYCOMMAND);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The text width is rounded up to a multiple of 8, plus 40 for the picture and margins: 50
    // gives 56 + 40 = 96.
    item->itemWidth = static_cast<UINT>(extent.cx > 0 ? ((extent.cx + 7) / 8) * 8 + 40 : 40);
    item->itemHeight = static_cast<UINT>(std::max<LONG>(extent.cy, 19));
}

void COverflowMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    auto* bitmap = reinterpret_cast<CBitmap*>(item->itemData);
    // The pointer is looked up by address among the menu's own bitmaps before anything is read
    // through it.
    if (!bitmap || std::find(m_bitmaps.begin(), m_bitmaps.end(), bitmap) == m_bitmaps.end())
        return;
    CString text;
    if (GetMenuString(item->itemID, text, MF_BYCOMMAND) < 0)
        return;
    BITMAP size{};
    bitmap->GetBitmap(&size);
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    // The frame around the picture is one pixel larger than the bitmap. A bitmap 16 high in an
    // item 19 high gives a top of 3 / 2 - 1 = 0 and a bottom of 17.
    RECT picture{r.left, r.top + (r.bottom - r.top - size.bmHeight) / 2 - 1, 0, 0};
    picture.right = picture.left + size.bmWidth + 1;
    picture.bottom = picture.top + size.bmHeight + 1;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool disabled = (item->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    // A selected item is highlighted from beside the picture onwards, which leaves the picture on
    // the menu colour it was made with.
    RECT rest{picture.right + 2, r.top, r.right, r.bottom};
    ::FillRect(dc, selected ? &rest : &r, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (selected && !disabled)
        ::DrawEdge(dc, &picture, BDR_RAISEDINNER, BF_RECT);
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT textRect{picture.right + 3, r.top, r.right, r.bottom};
    ::DrawTextW(dc, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = ::SelectObject(source, bitmap->GetSafeHandle());
    ::BitBlt(dc, picture.left + 1, picture.top + 1, size.bmWidth - 1, size.bmHeight - 1, source, 0, 0, SRCCOPY);
    ::SelectObject(source, oldBitmap);
    ::DeleteDC(source);
    ::SelectObject(dc, oldFont);
}
