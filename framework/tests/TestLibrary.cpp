// A library with its own application object: its resources and name are its own.
#include "Framework.h"
#include "TestResources.h"

class CTestLibraryApp : public CWinApp {
public:
    CTestLibraryApp() : CWinApp(L"FwTestLibrary") {}
    BOOL InitInstance() override
    {
        m_initialised = true;
        return TRUE;
    }
    bool m_initialised = false;
};

CTestLibraryApp theLibraryApp;

// Writes "<app name>|<string IDS_TEST_TEXT>|<initialised>" into the buffer.
extern "C" __declspec(dllexport) void DescribeLibrary(wchar_t* buffer, int size)
{
    CString text;
    text.LoadString(IDS_TEST_TEXT);
    CString out;
    out.Format(L"%s|%s|%d", AfxGetApp()->m_pszAppName, text, theLibraryApp.m_initialised ? 1 : 0);
    lstrcpynW(buffer, out, size);
}
