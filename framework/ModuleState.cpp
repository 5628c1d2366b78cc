/*
 * Holds the module's instance, resource and application pointers, plus a thread object pointer
 * kept separately for each thread. The getters fall back in steps: resources to the instance, the
 * thread object to the application on the application's own thread, and the main window to the
 * application's.
 */
#include "ModuleState.h"

#include "CWinApp.h"

namespace {

HINSTANCE g_instance = nullptr;
HINSTANCE g_resources = nullptr;
CWinApp* g_app = nullptr;
thread_local CWinThread* t_thread = nullptr;

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    // Looking up the module by an address inside it gives a library its own handle, not the
    // program's. The reference count stays unchanged, so no FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

}  // namespace

HINSTANCE AfxGetInstanceHandle()
{
    if (!g_instance)
        g_instance = ThisModule();
    return g_instance;
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resources ? g_resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources)
{
    g_resources = resources;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCTSTR AfxGetAppName()
{
    return g_app ? g_app->m_pszAppName : nullptr;
}

CWinThread* AfxGetThread()
{
    if (t_thread)
        return t_thread;
    if (g_app && g_app->m_nThreadID == GetCurrentThreadId())
        return g_app;
    return nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd)
        return thread->m_pMainWnd;
    return g_app ? g_app->m_pMainWnd : nullptr;
}

namespace fw {

void SetModuleApp(CWinApp* app)
{
    g_app = app;
}

void SetModuleInstance(HINSTANCE instance)
{
    g_instance = instance;
}

void SetCurrentThread(CWinThread* thread)
{
    t_thread = thread;
}

}  // namespace fw
