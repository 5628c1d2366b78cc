#pragma once
#include "Framework.h"

#include <string>
#include <vector>

class CTestApp : public CWinApp {
public:
    CTestApp();
    void OnAppCommand();
    void OnEveryone();
    // What the application's own handlers saw.
    std::vector<std::string> m_log;
    DECLARE_MESSAGE_MAP()
};

extern CTestApp theTestApp;
