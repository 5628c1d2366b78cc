// The pre-translation chain and idle processing of the message loop.
#include "CWinThread.h"

#include "ModuleState.h"

namespace fw {

HWND MainWindowHandle()
{
    return nullptr;
}

BOOL PreTranslateWindowMessage(MSG* msg)
{
    return FALSE;
}

BOOL RunThreadIdle(CWinThread* thread, LONG count)
{
    return FALSE;
}

}  // namespace fw
