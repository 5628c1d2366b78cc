/*
 * Sorts a notification in two passes: first by sender id and window to a registered bar, whose
 * answer is final, then, for a tool-tip request, to the first source that accepts the id. The bar
 * pointers are not owned and are tested for a window on each call, so a bar may be added before
 * its window exists.
 */
#include "BarNotifications.h"

#include "CommandBarResource.h"

namespace {

constexpr UINT kTextSizeButton = 33360;

}  // namespace

void CBarNotifications::AddBar(UINT senderId, CWnd* bar)
{
    m_bars.push_back({senderId, bar});
}

void CBarNotifications::AddToolTipSource(CWnd* bar, UINT first, UINT last, ToolTipFn text, void* context)
{
    m_sources.push_back({bar, first, last, text, context});
}

BOOL CBarNotifications::Route(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    for (const Bar& bar : m_bars)
        if (header->idFrom == bar.senderId && bar.bar->GetSafeHwnd() && header->hwndFrom == bar.bar->GetSafeHwnd())
            return bar.bar->OnNotify(wParam, lParam, result);
    *result = 0;
    if (header->code != TTN_GETDISPINFOW)
        return FALSE;
    auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    UINT id = static_cast<UINT>(header->idFrom);
    // With this flag idFrom holds a window handle, so the control id is read from that window
    // before the ranges are tested.
    if (tip->uFlags & TTF_IDISHWND)
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    for (const Source& source : m_sources) {
        if (id < source.first || id > source.last || !source.bar->GetSafeHwnd() || !source.bar->IsWindowVisible())
            continue;
        CString text;
        if (!source.text(source.context, id, text))
            continue;
        // The tip keeps only a pointer, and the local string ends with this pass of the loop, so
        // the member holds the text.
        m_tip = text;
        tip->lpszText = const_cast<LPWSTR>(m_tip.GetString());
        tip->hinst = nullptr;
        *result = 1;
        return TRUE;
    }
    return FALSE;
}

LRESULT CBarNotifications::OnExplorerDropDown(const NMTOOLBARW* pressed, CWnd* owner)
{
    if (static_cast<UINT>(pressed->iItem) != kTextSizeButton)
        return 0;
    RECT button = pressed->rcButton;
    ::MapWindowPoints(pressed->hdr.hwndFrom, nullptr, reinterpret_cast<LPPOINT>(&button), 2);
    HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_TEXT_SIZE_MENU));
    if (!menu)
        return 0;
    // The popup is the first submenu of the loaded menu; destroying the outer menu destroys it
    // too.
    if (HMENU sizes = ::GetSubMenu(menu, 0))
        ::TrackPopupMenu(sizes, TPM_LEFTALIGN | TPM_LEFTBUTTON, button.left, button.bottom + 1, 0,
                         owner->GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
    return 0;
}
