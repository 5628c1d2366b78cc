// The text viewer's go-to-line dialog.
#pragma once
#include "Framework.h"

class CDlgViewJump : public CDialog {
public:
    explicit CDlgViewJump(CWnd* owner = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    // Exchanged as a signed number: the viewer takes anything below 1 as the first line.
    int m_nLine = 0;
};
