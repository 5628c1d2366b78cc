// "属性の変更" (348): an attribute that could not be set, with Skip, Retry and Cancel.
#pragma once
#include "Framework.h"

class CDlgChgAttrErr : public CDialog {
public:
    enum Result { kSkip = 1, kCancel = 2, kRetry = 4 };
    explicit CDlgChgAttrErr(CWnd* parent = nullptr);

    DWORD m_dwError = 0;
    CString m_strPath;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { EndDialog(kSkip); }
    void OnRetry() { EndDialog(kRetry); }
    DECLARE_MESSAGE_MAP()
};
