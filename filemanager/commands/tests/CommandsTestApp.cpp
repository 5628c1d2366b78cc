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
