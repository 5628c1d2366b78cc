// CLeftView: the selection kept on show while the focus is elsewhere. The control paints it
// in its text colour on the system's button face, which a light text colour makes unreadable;
// it is drawn in the tree's own colours with a frame instead.
#include "LeftView.h"

#include <commctrl.h>

namespace {

COLORREF TreeColour(HWND tree, bool text)
{
    const COLORREF colour = text ? TreeView_GetTextColor(tree) : TreeView_GetBkColor(tree);
    if (colour != CLR_NONE && colour != CLR_DEFAULT)
        return colour;
    return ::GetSysColor(text ? COLOR_WINDOWTEXT : COLOR_WINDOW);
}

}  // namespace

void CLeftView::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        if ((draw->nmcd.uItemState & CDIS_SELECTED) && ::GetFocus() != m_hWnd) {
            draw->clrText = TreeColour(m_hWnd, true);
            draw->clrTextBk = TreeColour(m_hWnd, false);
            *result = CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        }
        break;
    case CDDS_ITEMPOSTPAINT: {
        RECT label{};
        const auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
        if (TreeView_GetItemRect(m_hWnd, item, &label, TRUE)) {
            HBRUSH frame = ::CreateSolidBrush(TreeColour(m_hWnd, true));
            ::FrameRect(draw->nmcd.hdc, &label, frame);
            ::DeleteObject(frame);
        }
        break;
    }
    default:
        break;
    }
}
