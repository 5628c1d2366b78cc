// The viewer library's one application object; the framework's library entry runs its
// InitInstance at load and its ExitInstance at unload.
#include "PavixApp.h"

CPavixApp theApp;
