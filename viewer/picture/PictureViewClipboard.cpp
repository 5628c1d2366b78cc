// The clipboard: copy of the picture or its selected range (CF_DIB with CF_PALETTE), paste
// of a CF_DIB in place of the shown picture, and a viewer opened on the clipboard's bitmap.
// What another program put there is checked by the picture's loading of packed bitmaps.
#include "ClipboardOpen.h"
#include "Picture.h"
#include "PictureView.h"

namespace {

// The system's text for the thread's last error, with the stop icon; nothing for no error.
void ReportClipboardError()
{
    const DWORD error = ::GetLastError();
    if (!error)
        return;
    LPWSTR text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
                     nullptr);
    AfxMessageBox(text ? text : L"", MB_ICONHAND | MB_OK);
    ::LocalFree(text);
}

}  // namespace

BOOL CPictureView::LoadClipboardPicture()
{
    if (!::IsClipboardFormatAvailable(CF_DIB) || !OpenClipboardAwhile(m_hWnd))
        return FALSE;
    HGLOBAL dib = static_cast<HGLOBAL>(::GetClipboardData(CF_DIB));
    CWaitCursor wait;
    m_picture.SetReductionOptions(m_nDecreaseColor, PaletteSize(), m_bRefSysPalette, 1);
    const BOOL loaded = dib && m_picture.LoadFromDibHandle(nullptr, L"untitled", dib);
    ::CloseClipboard();
    return loaded;
}

void CPictureView::OnEditCopy()
{
    if (IsAnimated() || !m_picture.m_nLoadResult)
        return;
    CWaitCursor wait;
    if (!OpenClipboardAwhile(m_hWnd))
        return;
    ::EmptyClipboard();
    HANDLE dib = m_picture.MakeClipboardData(CF_DIB, 1);
    if (!dib) {
        ::CloseClipboard();
        AfxMessageBox(L"必要なメモリーが確保できません。", MB_ICONHAND | MB_OK);
        return;
    }
    ::SetClipboardData(CF_DIB, dib);
    if (HANDLE palette = m_picture.MakeClipboardData(CF_PALETTE, 1))
        ::SetClipboardData(CF_PALETTE, palette);
    ::CloseClipboard();
    HDC dc = ::GetDC(m_hWnd);
    m_picture.ClearSelection(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void CPictureView::OnEditPaste()
{
    CWaitCursor wait;
    if (!::IsClipboardFormatAvailable(CF_DIB))
        return;
    m_bBusy = 1;
    if (!OpenClipboardAwhile(m_hWnd)) {
        ReportClipboardError();
        m_bBusy = 0;
        return;
    }
    HGLOBAL dib = static_cast<HGLOBAL>(::GetClipboardData(CF_DIB));
    if (!dib) {
        ReportClipboardError();
        ::CloseClipboard();
        m_bBusy = 0;
        return;
    }
    if (!IsReadablePackedDib(dib)) {
        // What another program put there cannot be shown: the shown picture stays.
        ::CloseClipboard();
        m_bBusy = 0;
        PictureViewBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (m_bAnimating) {
        m_bAnimating = 0;
        KillTimer(kAnimationTimer);
    }
    m_picture.ClearSelection();
    const int zoom = m_picture.GetZoom();
    m_picture.Clear();
    m_picture.SetReductionOptions(m_nDecreaseColor, PaletteSize(), m_bRefSysPalette, 1);
    if (m_picture.LoadFromDibHandle(m_hWnd, L"untitled", dib)) {
        m_picture.SetParentWindow(m_hWnd);
        m_strPath.Empty();
        ForgetArchive();
        m_picture.ClearSelection();
        if (zoom != 0)
            m_picture.SetZoom(zoom);
        SIZE shown{};
        m_picture.GetShownSize(&shown);
        m_nShownWidth = shown.cx;
        m_nShownHeight = shown.cy;
        m_nScrollX = m_nScrollY = 0;
        FitWindowToPicture(shown.cx, shown.cy);
        HideScrollBars();
        UpdateScrollBars();
        UpdateTitle(zoom);
        m_nTitleZoom = zoom;
        Invalidate(FALSE);
    }
    ::CloseClipboard();
    m_bBusy = 0;
    CloseIfAsked();
}
