// The About box of both viewers: the library's title and build.
#pragma once
#include "Framework.h"

class CDlgAbout : public CDialog {
public:
    explicit CDlgAbout(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CString m_strNote;
    // The module whose version information gives the build; the library itself.
    HMODULE m_hVersionModule = nullptr;
};

// The version information string of the module ("041104b0" block), or empty.
CString ReadVersionString(HMODULE module, LPCWSTR name);
