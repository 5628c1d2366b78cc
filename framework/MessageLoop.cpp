// The pre-translation chain and the idle work of the message loops.
#include "CWinThread.h"

#include "CWnd.h"
#include "ModuleState.h"
#include "TempObjects.h"
#include "WindowMap.h"

namespace {

BOOL CALLBACK UpdateTopLevel(HWND window, LPARAM)
{
    if (::IsWindowVisible(window))
        ::SendMessageW(window, WM_IDLEUPDATECMDUI, TRUE, 0);
    return TRUE;
}

}  // namespace

namespace fw {

HWND MainWindowHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

BOOL PreTranslateWindowMessage(MSG* msg)
{
    // The windows from the target up, through owners of popups, to the top.
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

BOOL RunThreadIdle(CWinThread* thread, LONG count)
{
    if (count <= 0) {
        // Every frame of this thread, of this module or another, updates its bars and title;
        // each passes the update on to its own bars.
        ::EnumThreadWindows(::GetCurrentThreadId(), &UpdateTopLevel, 0);
        return TRUE;
    }
    // Temporary objects go only when no handler or modal loop can still hold one.
    if (count == 1 && DispatchDepth() == 0 && ModalDepth() == 0)
        FreeTempObjects();
    return FALSE;
}

}  // namespace fw
