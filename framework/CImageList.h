// An image list that owns its handle.
#pragma once
#include "CObject.h"
#include "CRect.h"

#include <commctrl.h>

class CDC;
class CBitmap;

// Copying is disabled because both objects would destroy the same list.
class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const;
    static CImageList* PASCAL FromHandle(HIMAGELIST images);
    BOOL Attach(HIMAGELIST images);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource of the module, cx wide each, with a mask colour.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Images gained by raising the count have no defined content until they are replaced, so fill
    // them before drawing.
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    // ImageList_ReplaceIcon returns an index or -1, hence the comparison. Passing -1 as the index
    // appends the icon instead of replacing one.
    BOOL Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon) >= 0; }
    // Later images move down by one, so stored indexes above this one go stale; -1 removes all
    // images.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    BOOL Draw(CDC* dc, int index, POINT point, UINT style);
    BOOL DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background, COLORREF foreground, UINT style);
    // The caller owns the returned icon and must free it with DestroyIcon.
    HICON ExtractIcon(int index) { return ImageList_ExtractIcon(nullptr, m_hImageList, index); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    // The overlay number is one-based and is chosen when drawing through INDEXTOOVERLAYMASK in the
    // style.
    BOOL SetOverlayImage(int image, int overlay) { return ImageList_SetOverlayImage(m_hImageList, image, overlay); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    BOOL GetIconSize(int& cx, int& cy) const { return ImageList_GetIconSize(m_hImageList, &cx, &cy); }
    // Starts the drag image that the static functions below act on. The usual order is BeginDrag,
    // DragEnter, DragMove as the mouse moves, DragLeave, then EndDrag.
    BOOL BeginDrag(int image, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y); }
    static void PASCAL EndDrag() { ImageList_EndDrag(); }
    // The point is relative to the window's upper left corner, not to its client area. The window
    // is locked against updates until DragLeave.
    static BOOL PASCAL DragEnter(HWND lock, CPoint point) { return ImageList_DragEnter(lock, point.x, point.y); }
    static BOOL PASCAL DragLeave(HWND lock) { return ImageList_DragLeave(lock); }
    static BOOL PASCAL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL PASCAL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
};
