/*
 * Keeps the process-wide navigation callback and beep, and turns a viewer's key action into a
 * question to the host. AskHostForFile sets chosen only when the host names a different file.
 */
#include "HostCallbacks.h"

#include <cstring>
#include <memory>

namespace {

NavigateCallback g_navigate;

void DefaultBeep()
{
    ::MessageBeep(0);
}

ViewerBeepProc g_beep = DefaultBeep;

}  // namespace

const NavigateCallback& GetNavigateCallback()
{
    return g_navigate;
}

void WINAPI SetPavixCallBack(void* context, PavixNavigateProc callback)
{
    g_navigate.context = context;
    g_navigate.callback = callback;
}

ViewerBeepProc SetViewerBeep(ViewerBeepProc beep)
{
    // Returned so that the caller can put the earlier beep back.
    ViewerBeepProc previous = g_beep;
    g_beep = beep ? beep : DefaultBeep;
    return previous;
}

void ViewerBeep()
{
    g_beep();
}

BOOL AskHostForFile(int action, LPCWSTR shownPath, CString& chosen)
{
    if (!g_navigate.callback)
        return FALSE;
    auto data = std::make_unique<PavixCallbackData>();
    std::memset(data.get(), 0, sizeof(PavixCallbackData));
    data->nFilter = -1;
    // Only this action tells the host which file is shown; the others send an empty path.
    if (action == kNavigateMarkAndNext && shownPath)
        lstrcpynW(data->szPath, shownPath, 260);
    if (!g_navigate.callback(g_navigate.context, action, data.get())) {
        ViewerBeep();
        return FALSE;
    }
    // The host's answer is read as a string whatever it left in the buffer.
    data->szPath[259] = L'\0';
    if (!data->szPath[0] || wcscmp(data->szPath, shownPath ? shownPath : L"") == 0) {
        ViewerBeep();
        return FALSE;
    }
    chosen = data->szPath;
    return TRUE;
}
