// "ミラーコピー": the source and target folders and the masks of a mirror copy, with the
// folder-pair history and the named procedures that recall them.
#pragma once
#include "MirrCopyLists.h"
#include "NameInputControls.h"

class CDlgMirrorCopy : public CDialog {
public:
    explicit CDlgMirrorCopy(CWnd* parent = nullptr);

    CString m_strSource;
    CString m_strTarget;
    int m_bShowList = TRUE;
    CString m_strExclude;
    CString m_strInclude = L"*.*";
    POINT m_ptSaved[2] = {{-1, -1}, {-1, -1}};
    int m_bCtrlMouse = 0;
    CComboMouse m_comboSource;
    CComboMouse m_comboTarget;
    CComboMouse m_comboInclude;
    CComboMouse m_comboExclude;
    std::vector<CMirrCopyLists> m_procedures;

    // The refusal of folders that would mirror into themselves, or null.
    static LPCWSTR FolderProblem(LPCWSTR source, LPCWSTR target);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The folder of the combo checked (created when asked) and then browsed; FALSE when the
    // browser is cancelled.
    BOOL ChooseFolder(int comboId, CString& folder);
    void OnBrowseSource();
    void OnBrowseTarget();
    void OnProcedureCloseUp();
    void OnRegister();
    void OnUnregister();
    BOOL RewriteProcedures();
    void ProceduresNotSaved();
    int FindProcedure(const CString& name) const;
    int Message(LPCWSTR text, UINT type);
    DECLARE_MESSAGE_MAP()
};
