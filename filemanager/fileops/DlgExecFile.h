// The command-execution dialog (194): in its default mode "プログラムの実行", the prompt
// of a macro's program and parameters before they run; in its command mode "コマンドの実行",
// a command typed for a console. Both combo boxes keep the run dialog's histories.
#pragma once
#include "NameInputControls.h"
#include "RunAsDropDown.h"

class CDlgExecFile : public CRunAsDialog {
public:
    explicit CDlgExecFile(CWnd* parent = nullptr);
    ~CDlgExecFile() override;

    enum Mode : int { kDefaultMode = 0, kCommandMode = 1 };
    int m_nMode = kDefaultMode;
    CString m_strCommand;
    CString m_strCommandLine;
    int m_bNoRunner = 0;
    int m_bDosCommand = 0;
    int m_bOtherUser = 0;
    int m_bRunAsAdministrator = 0;  // out: ended through "管理者として実行(&A)"
    CComboMouse m_commandLineCombo;
    CComboMouse m_commandCombo;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRunAsChoice(UINT choice) override;
    void OnDosCommand();
    DECLARE_MESSAGE_MAP()
};
