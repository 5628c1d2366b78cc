// The application object of the customisation tests: settings go to a key of their own.
#include "CustomiseTestSupport.h"

#include <cstdlib>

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

void HoldForLook()
{
    if (const char* ms = std::getenv("KELTO_LOOK_MS")) {
        ktest::Pump(static_cast<DWORD>(std::atoi(ms)));
    }
}
