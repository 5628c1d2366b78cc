// The name-replace dialog (211 "ファイル名の置換"): the text to find in the marked names and
// its replacement, each with its history in section `Search`.
#pragma once
#include "NameInputControls.h"

class CReplaceFileName : public CDialog {
public:
    explicit CReplaceFileName(CWnd* parent = nullptr);

    static constexpr int kHistoryCount = 16;

    CString m_strFindText;
    CString m_strReplaceText;
    CComboMouse m_replaceCombo;
    CComboMouse m_findCombo;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};
