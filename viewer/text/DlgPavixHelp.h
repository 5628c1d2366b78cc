// The viewer's quick key help; two of its lines follow the Space setting.
#pragma once
#include "Framework.h"

class CDlgPavixHelp : public CDialog {
public:
    explicit CDlgPavixHelp(CWnd* owner = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strSpace;       // static 1081
    CString m_strShiftSpace;  // static 1080
};
