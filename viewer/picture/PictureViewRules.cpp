// The enable rule of every viewer command, so that the menu, the context menu and the keys
// (which post their commands) are gated alike; and the operations built later, reached
// through the same entries.
#include "DlgAbout.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"

// Decides from the present state of the window, the picture, the host and the clipboard which
// commands are enabled, and for depth and typed zoom which entry is marked. MFC asks the update
// handler again before it runs a menu or posted command, so a greyed entry blocks the key as well.
// CanNavigate is wider than OnUpdateStep: archive members alone satisfy it.
BOOL CPictureView::CanNavigate()
{
    return GetPictureHostCallbacks().navigate || m_archiveMembers.GetSize() > 0 ||
           m_folderList.CountPictures(TRUE) > 0;
}

void CPictureView::OnUpdateSaveAs(CCmdUI* ui)
{
    ui->Enable(!IsAnimated() && m_picture.m_nLoadResult && !m_nSlideShow);
}

void CPictureView::OnUpdateStep(CCmdUI* ui)
{
    // The folder or the host: archive members do not count here.
    ui->Enable(!m_bBusy && (GetPictureHostCallbacks().navigate || m_folderList.CountPictures(TRUE) > 0));
}

// Windows makes CF_DIB from the other bitmap formats by itself, so a copied CF_BITMAP enables the
// entry too.
void CPictureView::OnUpdatePaste(CCmdUI* ui)
{
    ui->Enable(::IsClipboardFormatAvailable(CF_DIB));
}

void CPictureView::OnUpdateFullScreen(CCmdUI* ui)
{
    ui->Enable(!m_bBusy);
}

void CPictureView::OnUpdateFitWindow(CCmdUI* ui)
{
    ui->Enable(!m_bBusy);
}

void CPictureView::OnUpdateDepth(CCmdUI* ui)
{
    const bool enabled = !m_bDepthChanging && m_picture.m_hDib && !IsAnimated();
    ui->Enable(enabled);
    // The return also guards the header read below, since m_hDib may be null here.
    if (!enabled)
        return;
    const int bits = static_cast<const BITMAPINFOHEADER*>(m_picture.m_hDib)->biBitCount;
    switch (ui->m_nID) {
    case kDepthFirst: ui->SetRadio(bits == 24); break;
    case kDepth8Command: ui->SetRadio(bits == 8); break;
    case kDepth4Command: ui->SetRadio(bits == 4); break;
    case kDepth1Command: ui->SetRadio(bits == 1); break;
    default: break;
    }
}

void CPictureView::OnUpdateTransform(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hDib && !IsAnimated());
}

void CPictureView::OnUpdateGrey(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hDib && !IsAnimated() &&
               static_cast<const BITMAPINFOHEADER*>(m_picture.m_hDib)->biBitCount != 1);
}

void CPictureView::OnUpdateWallpaper(CCmdUI* ui)
{
    ui->Enable(!IsAnimated() && m_picture.m_nLoadResult);
}

void CPictureView::OnUpdateAlways(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

void CPictureView::OnUpdateResizePicture(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hDib && !IsAnimated());
}

void CPictureView::OnUpdateSelectionSize(CCmdUI* ui)
{
    ui->Enable(!IsAnimated() && m_nLeftDragMode == 0);
}

void CPictureView::OnUpdateTypedZoom(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hDib != nullptr);
    const int zoom = m_picture.GetZoom();
    // Marked for a zoom outside the even steps: 110 is no multiple of 25 and 300 is above 250,
    // while 125 leaves it unmarked.
    ui->SetRadio(!m_bFitToScreen && (zoom < 25 || zoom > 250 || zoom % 25 != 0));
}

void CPictureView::OnAbout()
{
    CDlgAbout dialog(this);
    dialog.DoModal();
}
