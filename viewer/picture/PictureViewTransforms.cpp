// The commands that change the shown picture: quarter turns, mirrors, the negative, grey
// scale and the colour depth. Each clears the selection, which no longer matches.
#include "PictureView.h"

// Changes the picture in place through m_picture, drops the selection and repaints: the shown
// rectangle after a mirror or the negative, the whole client otherwise. The two turns share
// RotatePicture and the two mirrors FlipPicture, with a flag for the direction. Only a turn
// exchanges width and height, so only it lays out the window, scroll bars and title again.
void CPictureView::OnRotateLeft()
{
    RotatePicture(TRUE);
}

void CPictureView::OnRotateRight()
{
    RotatePicture(FALSE);
}

void CPictureView::RotatePicture(BOOL left)
{
    if (!m_picture.m_hBitmap || IsAnimated())
        return;
    CWaitCursor wait;
    m_picture.ClearSelection();
    m_bFitToScreen = 0;
    // When the turn fails, size, scroll position and title stay, but the selection and the fit
    // mode are already gone.
    if (m_picture.Rotate90(left)) {
        m_nScrollX = m_nScrollY = 0;
        m_picture.ClearSelection();
        SIZE shown{};
        // Read after the turn, since the window and the bars are laid out from this size.
        m_picture.GetShownSize(&shown);
        m_nShownWidth = shown.cx;
        m_nShownHeight = shown.cy;
        FitWindowToPicture(shown.cx, shown.cy);
        HideScrollBars();
        UpdateScrollBars();
        UpdateTitle(m_picture.GetZoom());
    }
    // A square picture keeps the window's size: nothing else repaints it.
    Invalidate(FALSE);
}

void CPictureView::OnFlipVertical()
{
    FlipPicture(FALSE);
}

void CPictureView::OnFlipHorizontal()
{
    FlipPicture(TRUE);
}

void CPictureView::FlipPicture(BOOL leftRight)
{
    if (!m_picture.m_hBitmap || IsAnimated())
        return;
    CWaitCursor wait;
    m_picture.ClearSelection();
    m_picture.Flip(leftRight);
    InvalidateRect(&m_picture.m_rcShown, FALSE);
}

void CPictureView::OnNegative()
{
    CWaitCursor wait;
    m_picture.Negative();
    m_picture.ClearSelection();
    InvalidateRect(&m_picture.m_rcShown, FALSE);
}

void CPictureView::OnGreyscale()
{
    if (IsAnimated() || !m_picture.m_hDib || m_picture.m_hMediaWnd ||
        static_cast<const BITMAPINFOHEADER*>(m_picture.m_hDib)->biBitCount == 1)
        return;
    m_picture.MakeGray();
    m_picture.ClearSelection();
    Invalidate(FALSE);
}

void CPictureView::OnColorDepth(UINT id)
{
    CWaitCursor wait;
    if (m_bDepthChanging || !m_picture.m_hDib)
        return;
    const int bits = static_cast<const BITMAPINFOHEADER*>(m_picture.m_hDib)->biBitCount;
    const int depth = id == kDepthFirst ? 24 : id == kDepth8Command ? 8 : id == kDepth4Command ? 4
                      : id == kDepth1Command                        ? 1
                                                                    : 0;
    // Asking 8 bits of a 24-bit picture goes on; asking it of an 8-bit one, or an id that yields
    // 0, only beeps.
    if (!depth || depth == bits) {
        PictureViewBeep(MB_ICONEXCLAMATION);
        return;
    }
    m_picture.ClearSelection();
    // While this is set, a second depth command returns at once and OnUpdateDepth greys the
    // entries. It is cleared before CloseIfAsked, and when that returns true the window is not
    // touched again.
    m_bDepthChanging = 1;
    const int changed = m_picture.ChangeColorDepth(depth, 1, 1);
    m_bDepthChanging = 0;
    if (CloseIfAsked())
        return;
    if (changed)
        Invalidate(FALSE);
}
