/*
 * Binds a common-controls image list to a C++ object and forwards loading, adding and drawing to
 * it. Both Create overloads hand the new list to Attach, which accepts it only while the object is
 * empty, and DeleteImageList detaches before destroying. FromHandle wraps an existing list without
 * going through Attach.
 */
#include "CImageList.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "ModuleState.h"
#include "TempObjects.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

HIMAGELIST CImageList::GetSafeHandle() const
{
    return this ? m_hImageList : nullptr;
}

CImageList* CImageList::FromHandle(HIMAGELIST images)
{
    // The second callback only clears the handle, so the destructor then finds nothing to destroy.
    return fw::TempObject<CImageList, HIMAGELIST>(
        images, [](CImageList* l, HIMAGELIST h) { l->m_hImageList = h; }, [](CImageList* l) { l->m_hImageList = nullptr; });
}

BOOL CImageList::Attach(HIMAGELIST images)
{
    if (!images || m_hImageList)
        return FALSE;
    m_hImageList = images;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST images = m_hImageList;
    m_hImageList = nullptr;
    return images;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    // Image height and count come from the bitmap: one 64 pixels wide with cx 16 gives four
    // images. LR_CREATEDIBSECTION keeps the bitmap's own colours instead of mapping them to the
    // display.
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId), cx, grow, mask, IMAGE_BITMAP,
                                       LR_CREATEDIBSECTION));
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    // The list copies the pixels, so the caller still owns both bitmaps. A bitmap wider than one
    // image adds several; the index of the first is returned, or -1 on failure.
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(bitmap->GetSafeHandle()),
                         mask ? static_cast<HBITMAP>(mask->GetSafeHandle()) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(bitmap->GetSafeHandle()), mask);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style)
{
    return ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, style);
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background, COLORREF foreground,
                        UINT style)
{
    return ImageList_DrawEx(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, size.cx, size.cy, background,
                            foreground, style);
}
