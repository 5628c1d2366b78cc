#include "LhaDecodeInput.h"

#include "DlgExtMsg.h"

bool CLhaDecodeInput::Continue(uint64_t bytesDone)
{
    if (!m_dialog)
        return true;
    if (m_dialog->IsCancelled())
        return false;
    // The messages are taken next, by TakeInput: the dialog's own pump would hand the
    // user's key presses on instead of stopping the decoding.
    m_dialog->ShowProgress(bytesDone);
    return true;
}

bool CLhaDecodeInput::TakeInput()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        switch (message.message) {
        case WM_KEYDOWN:
            // The arrow keys only scroll the caller's list; they are dropped.
            if (message.wParam == VK_UP || message.wParam == VK_DOWN)
                continue;
            return false;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return false;
        case WM_QUIT:
            // The caller's loop must still see it; the decoding goes on.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        default:
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}
