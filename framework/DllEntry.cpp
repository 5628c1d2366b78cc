// The entry of a library with a CWinApp; linked only when the library defines no DllMain.
#include "CWinApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return AfxDllMain(instance, reason, reserved);
}
