// Kelutil64.exe: registers itself or serves the elevated helper's class.
#include "KelutilCaller.h"
#include "KelutilCommandLine.h"
#include "KelutilRegistration.h"
#include "KelutilServer.h"

#include <string>

namespace {

// Libraries are never looked for in the current folder of whoever started us.
void SafeLibrarySearch()
{
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    // Looked up at run time, so the program still starts on a system whose kernel32 lacks this
    // export.
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
    if (setDefault)
        setDefault(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SetDllDirectoryW(L"");
}

int Register(KelutilAction action)
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE passes as success and still needs the CoUninitialize below; a failure must not reach
    // it.
    if (FAILED(hr))
        return static_cast<int>(hr);
    std::wstring path = KelutilModulePath();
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
    // Only UnregServerPerUser arrives here, as wWinMain handles Serve itself; a new action would
    // need its own case.
    default:
        hr = UnregisterKelutil(KelutilScope::User);
        break;
    }
    CoUninitialize();
    // The exit code is the HRESULT itself: 0 for S_OK, negative for a failure.
    return static_cast<int>(hr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    // Comes before registering or serving, so that libraries they load by name already use the
    // narrowed search.
    SafeLibrarySearch();
    KelutilAction action = ParseKelutilCommandLine(commandLine ? commandLine : L"");
    if (action == KelutilAction::Serve)
        return KelutilServer::Run();
    return Register(action);
}
