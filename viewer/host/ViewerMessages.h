// The viewers' own message loops, which run while a file loads, a key is held or the
// pointer drags.
#pragma once
#include <windows.h>

// Takes the thread's next message in the range as PeekMessage with PM_REMOVE does. A quit
// message goes back to the queue for the program's own loop and ends the taking: an inner
// loop that swallowed it would keep the program running after its main window closed.
inline bool TakeThreadMessage(MSG& msg, UINT first = 0, UINT last = 0)
{
    if (!::PeekMessageW(&msg, nullptr, first, last, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return true;
}

// The next mouse message of a drag that `window` holds the capture for (of `window` only, or
// of any window with `filter` null), the thread's paints served meanwhile. False once the
// capture is gone (a pop-up's WM_CANCELMODE, Alt+Tab, another window's SetCapture) or the
// program is told to quit: no mouse message need come then, and waiting for one would hold
// the whole program.
inline bool NextDragMessage(HWND window, HWND filter, MSG& msg)
{
    for (;;) {
        if (!::IsWindow(window) || ::GetCapture() != window)
            return false;
        MSG other;
        if (::PeekMessageW(&other, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            return false;
        const bool painted = ::PeekMessageW(&other, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) != FALSE;
        if (painted)
            ::DispatchMessageW(&other);
        // The mouse is looked at last before the wait, which wakes for input that came after
        // the thread's last look only: a release that came while the other looks ran is taken
        // here, where otherwise the wait would sleep on it until some other message came.
        // The peek also handles the messages sent meanwhile, a capture change among them.
        const BOOL mouse = ::PeekMessageW(&msg, filter, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
        if (!::IsWindow(window) || ::GetCapture() != window)
            return false;
        if (mouse)
            return true;
        if (painted)
            continue;  // a further paint is looked for before the wait
        // A message sent after this look wakes the wait. Posted mouse messages (synthetic
        // input) wake it too: the mouse flags alone stand for the hardware's, and a release
        // posted now would never end the drag.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_MOUSE | QS_PAINT | QS_SENDMESSAGE | QS_POSTMESSAGE, 0);
    }
}
