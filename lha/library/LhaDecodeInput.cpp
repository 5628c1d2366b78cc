#include "LhaDecodeInput.h"

#include "DlgExtMsg.h"

bool CLhaDecodeInput::Continue(uint64_t bytesDone)
{
    return !m_dialog || m_dialog->Continue(bytesDone);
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
