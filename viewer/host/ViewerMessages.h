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
