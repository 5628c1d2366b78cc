// The application object of the test program, as the library has one of its own.
#include "Framework.h"

CWinApp theLibraryTestApp(L"lha_library_tests");
