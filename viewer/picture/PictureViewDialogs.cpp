// The viewer's commands that ask through its dialogs: resize, typed zoom, slide-show
// interval, picture list and selection size.
#include "DlgManScale.h"
#include "DlgResize.h"
#include "DlgSelectFile.h"
#include "DlgSelectSize.h"
#include "DlgSlideShow.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"

#include <algorithm>

namespace {

constexpr wchar_t kDialogsGraphics[] = L"Graphics";
constexpr wchar_t kDialogsRecentList[] = L"Recent List";
constexpr wchar_t kDialogsSlideShow[] = L"SlideShow";

int DialogsProfileInt(LPCWSTR section, LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, name, fallback)) : fallback;
}

void DialogsWriteProfileInt(LPCWSTR section, LPCWSTR name, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, name, value);
}

// A remembered selection size: the width in the high 16 bits, the height in the low.
SIZE SelectionSizeOf(DWORD packed)
{
    return SIZE{static_cast<LONG>(HIWORD(packed)), static_cast<LONG>(LOWORD(packed))};
}

DWORD PackSelectionSize(int width, int height)
{
    return (static_cast<DWORD>(width) << 16) | (static_cast<DWORD>(height) & 0xFFFF);
}

}  // namespace

void CPictureView::OnResizePicture()
{
    CResize dialog(this);
    SIZE shown{};
    m_picture.GetShownSize(&shown);
    dialog.m_nWidth = static_cast<UINT>(shown.cx);
    dialog.m_nHeight = static_cast<UINT>(shown.cy);
    // Stored 2 fast, 4 fast and fine, 0 the precise resampler.
    const int stored = DialogsProfileInt(kDialogsGraphics, L"ResizeInterpolation", 4);
    dialog.m_nInterpolation = stored == 4 ? 1 : stored == 0 ? 2 : 0;
    m_picture.ClearSelection();
    if (dialog.DoModal() != IDOK || !::IsWindow(m_hWnd))
        return;
    CWaitCursor wait;
    const int chosen = dialog.m_nInterpolation == 1 ? 4 : dialog.m_nInterpolation == 2 ? 0 : 2;
    if (chosen != stored)
        DialogsWriteProfileInt(kDialogsGraphics, L"ResizeInterpolation", chosen);
    const int width = static_cast<int>(dialog.m_nWidth), height = static_cast<int>(dialog.m_nHeight);
    const int resized = chosen != 0 ? m_picture.ResizeFast(m_hWnd, width, height, chosen)
                                    : m_picture.ResizePrecise(m_hWnd, width, height);
    if (resized == CPicture::kResizeKept) {
        CString text;
        text.Format(L"%u x %u に変更できませんでした。\n画像はそのままです。", dialog.m_nWidth, dialog.m_nHeight);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_picture.SetZoom(100);
    m_picture.ClearSelection();
    if (m_bFitToScreen) {
        const RECT& drawn = m_picture.m_rcShown;
        FitWindowToPicture(drawn.right - drawn.left, drawn.bottom - drawn.top);
    } else {
        m_picture.GetShownSize(&shown);
        m_nShownWidth = shown.cx;
        m_nShownHeight = shown.cy;
        FitWindowToPicture(shown.cx, shown.cy);
    }
    HideScrollBars();
    UpdateScrollBars();
    UpdateTitle(m_picture.GetZoom());
    Invalidate();
    if (resized == CPicture::kResizeUnprepared) {
        // The new pixels are in place and shown as they are; only their colours for this
        // screen could not be made.
        CString text;
        text.Format(L"%u x %u に変更しましたが、\n画面の色数に合わせた表示を準備できませんでした。", dialog.m_nWidth,
                    dialog.m_nHeight);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CPictureView::OnTypedZoom()
{
    const int zoom = m_picture.GetZoom();
    CDlgManScale dialog(this);
    dialog.m_nPercent = zoom;
    if (dialog.DoModal() != IDOK || !::IsWindow(m_hWnd) || dialog.m_nPercent == zoom)
        return;
    CWaitCursor wait;
    m_bFitToScreen = 0;
    ApplyZoom(dialog.m_nPercent);
}

void CPictureView::OnSlideShow()
{
    if (m_nSlideShow) {
        EndSlideShow();
        return;
    }
    m_nSlideInterval = static_cast<UINT>(DialogsProfileInt(kDialogsSlideShow, L"Interval", 1500));
    CSlideShow dialog(this);
    dialog.m_dSeconds = m_nSlideInterval / 1000.0;
    if (dialog.DoModal() != IDOK || !::IsWindow(m_hWnd))
        return;
    // The show runs in full screen, and its end leaves full screen again.
    if (!m_bFullScreen && !m_bBusy)
        EnterFullScreen();
    m_nSlideShow = 1;
    m_nSlideInterval = SlideIntervalOfSeconds(dialog.m_dSeconds);
    DialogsWriteProfileInt(kDialogsSlideShow, L"Interval", static_cast<int>(m_nSlideInterval));
    ArmTimer(kSlideTimer, m_nSlideInterval);
}

void CPictureView::OnUpdateSlideShow(CCmdUI* ui)
{
    ui->Enable(!m_bBusy);
}

void CPictureView::OnPictureList()
{
    if (m_pSelectDialog)
        return;
    if (m_folderList.CountPictures(TRUE) <= 0) {
        PictureViewBeep(0);
        return;
    }
    auto* dialog = new CDlgSelectFile(this);
    if (!dialog->m_hWnd) {
        delete dialog;
        return;
    }
    m_pSelectDialog = dialog;
    dialog->Fill(&m_pSelectDialog, m_folderList.m_names, static_cast<int>(m_folderList.m_nCurrent));
    UpdateTitle(m_picture.GetZoom());
}

void CPictureView::OnUpdatePictureList(CCmdUI* ui)
{
    // Opening the menu reads no folder the arrow keys would not read: while the host's list
    // gives the pictures, a folder not read yet counts as one with pictures, and the command
    // reads it once it is chosen.
    const LONGLONG known = m_folderList.CountPictures(FALSE);
    const bool pictures = known >= 0                           ? known > 0
                          : GetPictureHostCallbacks().navigate ? true
                                                               : m_folderList.CountPictures(TRUE) > 0;
    ui->Enable(!m_pSelectDialog && !m_bBusy && pictures);
}

void CPictureView::OnSelectionSize()
{
    const DWORD first = static_cast<DWORD>(DialogsProfileInt(kDialogsRecentList, L"Size1", 0));
    const DWORD second = static_cast<DWORD>(DialogsProfileInt(kDialogsRecentList, L"Size2", 0));
    CDlgSelectSize dialog(this);
    SIZE shown{};
    m_picture.GetShownSize(&shown);
    dialog.m_nWidth = shown.cx;
    dialog.m_nHeight = shown.cy;
    dialog.m_firstSize = SelectionSizeOf(first);
    dialog.m_secondSize = SelectionSizeOf(second);
    if (dialog.DoModal() != IDOK || !::IsWindow(m_hWnd))
        return;
    // The size is in picture pixels from the picture's top-left corner.
    m_picture.SetSelection(m_hWnd, RECT{0, 0, dialog.m_nWidth, dialog.m_nHeight});

    const DWORD chosen = PackSelectionSize(dialog.m_nWidth, dialog.m_nHeight);
    DialogsWriteProfileInt(kDialogsRecentList, L"Size1", static_cast<int>(chosen));
    for (const SelectSizePreset& preset : kSelectSizePresets)
        if (preset.width == dialog.m_nWidth && preset.height == dialog.m_nHeight)
            return;
    DWORD newSecond = second;
    if (chosen != first)
        newSecond = first;
    else if (chosen == second)
        newSecond = 0;
    DialogsWriteProfileInt(kDialogsRecentList, L"Size2", static_cast<int>(newSecond));
}

