// The test program's application object, as a program has one.
#include "TestApp.h"

CTestApp theTestApp;

CTestApp::CTestApp() : CWinApp(L"FwTests") {}
