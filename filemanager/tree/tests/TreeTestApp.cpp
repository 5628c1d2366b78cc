// The test program's application object: the pane and the document read their settings
// through it, under a key of the tests' own.
#include "TreeTestSupport.h"

namespace {

class CTreeTestApp : public CWinApp {
public:
    CTreeTestApp() : CWinApp(L"TreeTests") { SetRegistryKey(kTreeTestCompany); }
};

CTreeTestApp theTreeTestApp;

}  // namespace

void ClearTreeTestProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTreeTestCompany).c_str());
}
