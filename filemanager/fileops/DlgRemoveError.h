// The delete engine's box for a folder that the system would not remove for access,
// sharing or lock reasons (dialog 333 "フォルダの削除"): 1 deletes it at the next restart,
// 2 ignores it.
#pragma once
#include "Framework.h"

class CDlgRemoveError : public CDialog {
public:
    explicit CDlgRemoveError(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    DWORD m_nError = 0;
    CString m_strPath;
    CString m_strMessage = L"フォルダの削除に失敗しました。";
    CString m_strSystemText;
    CString m_strHint = L"このフォルダを、システム再起動時に削除するよう設定することも可能です。";
};
