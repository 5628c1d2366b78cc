// The quote prefix of the viewer's quoted copy.
#pragma once
#include "Framework.h"

class CDlgAddLetter : public CDialog {
public:
    explicit CDlgAddLetter(CWnd* owner = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strPrefix;
};
