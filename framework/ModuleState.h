// What belongs to the module (program or library) that the framework is linked into:
// its instance and resource handles and its application object. Each module that links
// the framework has its own, so a library's application object keeps its own resources.
#pragma once
#include "FrameworkDefs.h"

// The module that this copy of the framework is linked into.
HINSTANCE AfxGetInstanceHandle();
// Where string, dialog and menu resources are loaded from; the module itself by default.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();
// The framework thread object of the calling thread: the application object on the
// thread that runs it, the CWinThread of a thread started with AfxBeginThread, else null.
CWinThread* AfxGetThread();
// The main window of the calling thread's framework thread, else the application's.
CWnd* AfxGetMainWnd();

namespace fw {
void SetModuleApp(CWinApp* app);
void SetModuleInstance(HINSTANCE instance);
void SetCurrentThread(CWinThread* thread);
// The window handle of AfxGetMainWnd(), or null.
HWND MainWindowHandle();
}  // namespace fw
