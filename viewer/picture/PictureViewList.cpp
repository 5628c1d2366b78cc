// Replacing the shown picture of a viewer window by another picture of its folder list.
#include "PictureView.h"

BOOL CPictureView::DispatchPending()
{
    HWND window = m_hWnd;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The end of the thread stays for its own loop to see.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return ::IsWindow(window);
}

void CPictureView::ShowListPicture(int index)
{
    if (m_bBusy || !::IsWindow(m_hWnd))
        return;
    const LONGLONG count = m_folderList.CountPictures(FALSE);
    if (index < 0 || index >= count)
        return;
    const CString path = m_folderList.SelectFile(index);
    if (path.IsEmpty())
        return;
    m_bBusy = 1;
    CWaitCursor wait;
    if (m_bAnimating) {
        m_bAnimating = 0;
        KillTimer(kAnimationTimer);
    }
    m_picture.ClearSelection();
    m_picture.Clear();
    m_nTitleZoom = 100;
    m_nScrollRangeX = m_nScrollRangeY = 0;
    // The members of an archive shown before do not name this picture.
    ForgetArchive();

    ExtractedMember extracted;
    CString name = path;
    DWORD size = 0;
    if (m_picture.DetectFormat(path, nullptr, 0, TRUE) == -1) {
        if (!OpenArchive(this, path, extracted, &size)) {
            m_bBusy = 0;
            return;
        }
        name = m_archiveMembers[0];
    }
    if (m_nSlideShow) {
        m_nSlideShow = 1;
        KillTimer(kSlidePauseTimer);
    }
    if (m_bFitToScreen)
        m_picture.ResetZoom();
    if (m_picture.Load(m_hWnd, name, extracted.block, size, m_nDecreaseColor, PaletteSize(), m_bRefSysPalette, 1,
                       0)) {
        if (extracted.block) {
            m_picture.m_hFileBlock = nullptr;
            m_picture.m_dwFileBlockSize = 0;
        }
        SIZE shown{};
        m_picture.GetShownSize(&shown);
        m_nShownWidth = shown.cx;
        m_nShownHeight = shown.cy;
        m_nScrollRangeX = m_nScrollRangeY = 0;
        m_nScrollX = m_nScrollY = 0;
        m_strPath = name;
        FitWindowToPicture(shown.cx, shown.cy);
        HideScrollBars();
        UpdateScrollBars();
        UpdateTitle(m_picture.GetZoom());
        // The loads pump messages: the window may have been closed meanwhile.
        if (!DispatchPending())
            return;
    }
    if (m_nSlideShow) {
        if (m_nSlideShow == 2) {
            m_nSlideShow = 1;
            KillTimer(kSlidePauseTimer);
        }
        SetTimer(kSlideTimer, m_nSlideInterval, nullptr);
    }
    m_bBusy = 0;
}
