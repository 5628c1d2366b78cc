// The run dialog "ファイル名を指定して実行" (dialog 327): a program or document and its
// parameters, each with its history (".HIW", ".HIC"), a browse button and the option to run
// it as another user. Ends with IDOK, kRunAsAdministratorId (the split button's menu) or
// IDCANCEL; starting the program is the caller's work.
#pragma once
#include "NameInputControls.h"
#include "RunAsDropDown.h"

// The histories of the run dialogs' two combo boxes.
constexpr wchar_t kRunNameHistory[] = L".HIW";
constexpr wchar_t kRunParametersHistory[] = L".HIC";

// Writes both combo boxes' histories of a run dialog (the name and the parameters).
void SaveRunDialogHistories(CWnd* dialog);
// Fills both combo boxes from their histories and switches on their extended keyboard use.
void LoadRunDialogHistories(CWnd* dialog);

class CDlgRunFile : public CRunAsDialog {
public:
    explicit CDlgRunFile(CWnd* parent = nullptr);
    ~CDlgRunFile() override;

    CString m_strName;
    int m_bOtherUser = 0;
    CString m_strParameters;
    CComboMouse m_nameCombo;
    CComboMouse m_parametersCombo;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRunAsChoice(UINT choice) override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
