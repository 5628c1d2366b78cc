#pragma once
#include "Framework.h"

class CTestApp : public CWinApp {
public:
    CTestApp();
};

extern CTestApp theTestApp;
