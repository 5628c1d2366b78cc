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

void SpeechLogTest::SetUp()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"kelto-speech-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    ClearLog();
    SetEnvironmentVariableW(L"KELTO_SPEECH_LOG", m_path.c_str());
}

void SpeechLogTest::TearDown()
{
    SetEnvironmentVariableW(L"KELTO_SPEECH_LOG", nullptr);
    ClearLog();
}

std::string SpeechLogTest::Log() const
{
    std::string bytes;
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void SpeechLogTest::ClearLog() const
{
    DeleteFileW(m_path.c_str());
}
