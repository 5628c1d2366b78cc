// The test program's application object, as a program has one.
#include "TestApp.h"

#include "TestResources.h"

CTestApp theTestApp;

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_CMD_APP, &CTestApp::OnAppCommand)
    ON_COMMAND(ID_CMD_EVERYONE, &CTestApp::OnEveryone)
END_MESSAGE_MAP()

CTestApp::CTestApp() : CWinApp(L"FwTests") {}

void CTestApp::OnAppCommand()
{
    m_log.push_back("app");
}

void CTestApp::OnEveryone()
{
    m_log.push_back("app everyone");
}
