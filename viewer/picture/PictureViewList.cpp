// Showing another picture of the folder list in a viewer window, and the messages that
// wait while it loads.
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
    const HWND window = m_hWnd;
    // The members of an archive shown before do not name this picture.
    ForgetArchive();
    ReplacePicture(path, nullptr, 0);
    if (::IsWindow(window)) {
        m_bBusy = 0;
        CloseIfAsked();
    }
}
