// The text viewer's go-to-line dialog.
#pragma once
#include "Framework.h"

class CDlgViewJump : public CDialog {
public:
    explicit CDlgViewJump(CWnd* owner = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    UINT m_nLine = 0;
};
