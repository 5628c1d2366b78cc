// Kelutil64.exe: registers itself or serves the elevated helper's class.
#include "KelutilCommandLine.h"
#include "KelutilRegistration.h"
#include "KelutilServer.h"

#include <string>

namespace {

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Libraries are never looked for in the current folder of whoever started us.
void SafeLibrarySearch()
{
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
    if (setDefault)
        setDefault(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SetDllDirectoryW(L"");
}

int Register(KelutilAction action)
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return static_cast<int>(hr);
    std::wstring path = ModulePath();
    switch (action) {
    case KelutilAction::RegServer:
        hr = RegisterKelutil(KelutilScope::Machine, path);
        break;
    case KelutilAction::UnregServer:
        hr = UnregisterKelutil(KelutilScope::Machine);
        break;
    case KelutilAction::RegServerPerUser:
        hr = RegisterKelutil(KelutilScope::User, path);
        break;
    default:
        hr = UnregisterKelutil(KelutilScope::User);
        break;
    }
    CoUninitialize();
    return static_cast<int>(hr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    SafeLibrarySearch();
    KelutilAction action = ParseKelutilCommandLine(commandLine ? commandLine : L"");
    if (action == KelutilAction::Serve)
        return KelutilServer::Run();
    return Register(action);
}
