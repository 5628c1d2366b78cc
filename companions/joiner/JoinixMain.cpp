#include "JoinixDialog.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The folder browser and the autocompletion need an apartment.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t self[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    RunJoinDialog(instance, self);
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
