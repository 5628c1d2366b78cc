#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}

// The version the file list checks for before it keeps the library (2.33).
extern "C" __declspec(dllexport) int WINAPI GetPavixVersion()
{
    return 233;
}
