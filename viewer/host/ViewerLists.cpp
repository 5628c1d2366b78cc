/*
 * Function-local statics build each list on first use, whatever the start-up order; GetActivePavix
 * matches only a frame that itself has the focus, so focus in a child window gives null.
 */
#include "ViewerLists.h"

std::vector<CFrameWnd*>& TextViewerWindows()
{
    static std::vector<CFrameWnd*> windows;
    return windows;
}

std::vector<CFrameWnd*>& OpenViewers()
{
    static std::vector<CFrameWnd*> viewers;
    return viewers;
}

bool& LibraryUnloading()
{
    static bool unloading = false;
    return unloading;
}

HWND WINAPI GetActivePavix()
{
    HWND focus = ::GetFocus();
    for (CFrameWnd* viewer : OpenViewers()) {
        HWND window = viewer ? viewer->GetSafeHwnd() : nullptr;
        if (window && ::IsWindow(window) && window == focus)
            return window;
    }
    return nullptr;
}
