// The application object of the command tests: the key tables read and write their settings
// through it, under a key of the tests' own.
#include "CommandsTestSupport.h"

namespace {

constexpr wchar_t kTestCompany[] = L"KeltoCommandTests";

class CCommandsTestApp : public CWinApp {
public:
    CCommandsTestApp() : CWinApp(L"CommandTests") { SetRegistryKey(kTestCompany); }
};

CCommandsTestApp theTestApp;

}  // namespace

void ClearCommandsProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

void PumpMessages(DWORD ms)
{
    DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            if (!AfxGetApp()->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (static_cast<LONG>(GetTickCount() - end) >= 0)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}
