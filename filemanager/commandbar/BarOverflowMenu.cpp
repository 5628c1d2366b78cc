/*
 * Turns the part of a tool bar that its rebar band hides into a popup menu. ShowFor keeps the menu
 * object on the stack for one use: Build finds the tool bar behind the chevron, picks the first
 * button to list and adds texts and pictures, then Track opens the result. The object holds the
 * pictures until its menu is destroyed.
 */
#include "BarOverflowMenu.h"

#include <algorithm>

namespace {

bool HasClass(HWND window, LPCWSTR name)
{
    wchar_t found[64] = {};
    ::GetClassNameW(window, found, 64);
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
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    bitmap->Attach(::CreateCompatibleBitmap(screen, cx, cy));
    ::ReleaseDC(nullptr, screen);
    if (!bitmap->GetSafeHandle()) {
        ::DeleteDC(dc);
        delete bitmap;
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap->GetSafeHandle());
    RECT all{0, 0, cx, cy};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_MENU));
    ImageList_Draw(images, image, dc, 0, 0, ILD_TRANSPARENT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

}  // namespace

COverflowMenu::~COverflowMenu()
{
    // The items go before the pictures they show.
    m_menu.DestroyMenu();
}

BOOL COverflowMenu::Build(const NMREBARCHEVRON* chevron, ItemTextFn itemText, void* context)
{
    HWND rebar = chevron->hdr.hwndFrom;
    // The permanent lookup gives null for a window without a lasting MFC object. Together with the
    // class checks this makes the later cast to CToolBar valid.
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
    // Cut at the chevron's left edge, so that a button lying under the chevron does not count as
    // visible.
    visible.right = std::min(visible.right, chevron->rc.left);
    ::MapWindowPoints(rebar, band.hwndChild, reinterpret_cast<LPPOINT>(&visible), 2);

    int count = buttons.GetButtonCount();
    m_firstButton = count > 0 ? 0 : -1;
    // Searches from the right for a button that still touches the visible part. With buttons 23
    // wide and 100 visible, button 4 spans 92 to 115 and is found first, so a half-hidden button
    // is listed too. When none touches, the list starts at button 0.
    for (int i = count - 1; i >= 0; --i) {
        RECT rect{}, common{};
        buttons.GetItemRect(i, &rect);
        if (::IntersectRect(&common, &rect, &visible)) {
            m_firstButton = i;
            break;
        }
    }
    if (!m_menu.CreatePopupMenu())
        return FALSE;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(buttons.SendMessage(TB_GETIMAGELIST));
    for (int i = std::max(m_firstButton, 0); i < count && m_firstButton >= 0; ++i) {
        TBBUTTON button{};
        buttons.GetButton(i, &button);
        if (button.fsStyle & TBSTYLE_SEP) {
            // Leading separators are dropped, so the menu does not open with a line.
            if (m_menu.GetMenuItemCount() > 0)
                m_menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        UINT id = static_cast<UINT>(button.idCommand);
        CString text;
        // Without a text from the callback, the part of the command's string after the line feed
        // is used; a string without one gives an empty text.
        if (!itemText || !itemText(context, id, text)) {
            CString full;
            full.LoadString(id);
            int tip = full.Find(L'\n');
            text = tip >= 0 ? full.Mid(tip + 1) : CString();
        }
        std::unique_ptr<CBitmap> bitmap(MakeItemBitmap(images, button.iBitmap));
        m_menu.AppendBitmapItem(id, text, bitmap.get());
        if (bitmap)
            m_bitmaps.push_back(std::move(bitmap));
    }
    return TRUE;
}

BOOL COverflowMenu::Track(const NMREBARCHEVRON* chevron, CWnd* frame)
{
    // The chevron's rectangle is in the rebar's coordinates.
    POINT corner{chevron->rc.left, chevron->rc.bottom};
    ::ClientToScreen(chevron->hdr.hwndFrom, &corner);
    return m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, corner.x, corner.y, frame);
}

BOOL COverflowMenu::ShowFor(const NMREBARCHEVRON* chevron, CWnd* frame, ItemTextFn itemText, void* context)
{
    COverflowMenu menu;
    if (!menu.Build(chevron, itemText, context))
        return FALSE;
    // An empty menu is not opened, but the chevron still counts as handled.
    if (menu.m_menu.GetMenuItemCount() > 0)
        menu.Track(chevron, frame);
    return TRUE;  // the bitmaps go with the menu
}
