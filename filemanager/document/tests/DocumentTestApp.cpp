// The test program's application object: the document reads and writes its settings
// through it, under a key of the tests' own.
#include "DocumentTestSupport.h"

namespace {

constexpr wchar_t kTestCompany[] = L"KeltoAppTests";

class CDocumentTestApp : public CWinApp {
public:
    CDocumentTestApp() : CWinApp(L"AppTests") { SetRegistryKey(kTestCompany); }
};

CDocumentTestApp theTestApp;

}  // namespace

void ClearTestProfile()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}
