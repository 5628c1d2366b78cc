#include "ElevatedHelperFixture.h"

#include <tlhelp32.h>

#include <string>

namespace {

std::wstring HelperExe()
{
    std::wstring path = L"Z:";
    for (const char* p = KELTO_OUTPUT_DIR "/Kelutil64.exe"; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return path;
}

DWORD RunAndWait(const std::wstring& arguments)
{
    std::wstring program = HelperExe();
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

int HelperProcesses()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        count += lstrcmpiW(entry.szExeFile, L"Kelutil64.exe") == 0 ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

void WaitForNoHelper()
{
    for (int i = 0; i < 200 && HelperProcesses() > 0; ++i)
        Sleep(100);
}

class HelperEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        if (!registered)
            return;
        RunAndWait(L"/UnregServer");
        WaitForNoHelper();
    }
    bool tried = false;
    bool registered = false;
};

HelperEnvironment* g_environment =
    static_cast<HelperEnvironment*>(testing::AddGlobalTestEnvironment(new HelperEnvironment));

}  // namespace

namespace fo_test {

bool EnsureHelperRegistered()
{
    if (!g_environment->tried) {
        g_environment->tried = true;
        WaitForNoHelper();
        g_environment->registered = RunAndWait(L"/RegServer") == 0;
    }
    return g_environment->registered;
}

ElevatedSeam::ElevatedSeam()
{
    ElevatedTestSeam::Enable(true);
    ElevatedTestSeam::ClearRequests();
    FsClearRefusedPaths();
}

ElevatedSeam::~ElevatedSeam()
{
    FsClearRefusedPaths();
    ElevatedTestSeam::Enable(false);
    ElevatedTestSeam::ClearRequests();
}

}  // namespace fo_test
