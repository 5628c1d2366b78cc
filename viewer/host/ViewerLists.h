// The library-wide lists of text viewers, in opening order (UI thread only, no lock): the
// windows that exist, and the viewers whose opening succeeded.
#pragma once
#include "Framework.h"

#include <vector>

std::vector<CFrameWnd*>& TextViewerWindows();
std::vector<CFrameWnd*>& OpenViewers();
// Set while the library's unload notification runs: no thread can end then.
bool& LibraryUnloading();

// Destroys the windows of the list that still exist, through a copy of it, since each
// window takes itself off its lists as it goes.
template <class Window>
void DestroyListedWindows(const std::vector<Window*>& list)
{
    std::vector<Window*> alive;
    for (Window* window : list)
        if (window && ::IsWindow(window->GetSafeHwnd()))
            alive.push_back(window);
    for (Window* window : alive)
        window->DestroyWindow();
}

extern "C" HWND WINAPI GetActivePavix();
