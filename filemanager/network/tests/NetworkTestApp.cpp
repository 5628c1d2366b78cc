// The test program's application object: the dialogs keep their settings through it, under
// a key of the tests' own.
#include "NetworkTestSupport.h"

namespace {

class CNetworkTestApp : public CWinApp {
public:
    CNetworkTestApp() : CWinApp(L"NetworkTests") { SetRegistryKey(kNetworkTestCompany); }
};

CNetworkTestApp theNetworkTestApp;

}  // namespace

void ClearNetworkTestProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kNetworkTestCompany).c_str());
}

std::wstring ReadNetworkTestSetting(LPCWSTR entry)
{
    return AfxGetApp()->GetProfileString(L"NetConnect", entry, L"").GetString();
}
