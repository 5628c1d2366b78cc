// "別のユーザーとして実行": the account under which the run command starts a program. The
// local administrators are offered as user names; the password stays in this object only
// until the program is started and is wiped then, on Cancel and when the object goes.
#pragma once
#include "Framework.h"

class CDlgLogon : public CDialog {
public:
    explicit CDlgLogon(CWnd* parent);
    ~CDlgLogon() override;

    // Starts the program under the account with RunAsUser and wipes the password, whether
    // the start worked or not (RunAsUser reports a failure itself).
    BOOL RunAs(LPCWSTR application, LPCWSTR commandLine, LPCWSTR currentFolder);
    // Overwrites the password's characters and empties it.
    void WipePassword();

    CString m_strPassword;
    CString m_strDomain;
    CString m_strUser;

    // The computer's NetBIOS name, or on a domain controller its DNS domain.
    static CString DefaultDomain();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    HICON m_hIcon = nullptr;
};

// Overwrites a secret's characters and empties it.
void WipeSecretText(CString& text);
