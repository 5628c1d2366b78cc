// The application object of the customisation tests: settings go to a key of their own.
#include "CustomiseTestSupport.h"

namespace {

class CCustomiseTestApp : public CWinApp {
public:
    CCustomiseTestApp() : CWinApp(kCustomiseTestProfile) { SetRegistryKey(kCustomiseTestCompany); }
};

CCustomiseTestApp theTestApp;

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
