// The application object of the customisation tests: settings go to a key of their own.
#include "CustomiseTestSupport.h"

#include <cstdlib>
#include <map>

namespace {

class CCustomiseTestApp : public CWinApp {
public:
    CCustomiseTestApp() : CWinApp(kCustomiseTestProfile) { SetRegistryKey(kCustomiseTestCompany); }
};

CCustomiseTestApp theTestApp;

std::map<UINT_PTR, std::function<void()>>& LaterSteps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

void CALLBACK RunLater(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto found = LaterSteps().find(id);
    if (found == LaterSteps().end())
        return;
    std::function<void()> step = std::move(found->second);
    LaterSteps().erase(found);
    step();
}

}  // namespace

void ClearCustomiseProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kCustomiseTestCompany).c_str());
}

std::wstring CustomiseSectionKey(LPCWSTR section)
{
    return std::wstring(L"Software\\") + kCustomiseTestCompany + L"\\" + kCustomiseTestProfile + L"\\" + section;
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

void Later(std::function<void()> step, UINT delay)
{
    UINT_PTR id = ::SetTimer(nullptr, 0, delay, &RunLater);
    LaterSteps()[id] = std::move(step);
}

HWND OpenMenuWindow()
{
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            if (lstrcmpW(name, L"#32768") == 0 && ::IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void HoldForLook()
{
    if (const char* ms = std::getenv("KELTO_LOOK_MS")) {
        DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(ms));
        while (static_cast<LONG>(GetTickCount() - end) < 0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}
