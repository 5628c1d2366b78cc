// The library's application object: it gives the library its own resources and name.
#include "Framework.h"

class CQelLHA32App : public CWinApp {
public:
    BOOL InitInstance() override { return CWinApp::InitInstance(); }
};

CQelLHA32App theApp;
