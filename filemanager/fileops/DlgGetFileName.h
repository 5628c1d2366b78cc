// The file-name prompt "ファイルの編集" (dialog 171): one name in a combo box that
// remembers earlier names in a per-user history file, and under User Account Control a
// split OK button whose menu runs the command with administrator rights. Also the base of
// dialogs that add their own controls.
#pragma once
#include "NameInputControls.h"
#include "RunAsDropDown.h"

// Entries of the list written back after the accepted text.
constexpr int kFileNameHistoryKept = 49;
// Characters of a history line that are kept.
constexpr int kFileNameHistoryLineChars = 512;

class CDlgGetFileName : public CRunAsDialog {
public:
    explicit CDlgGetFileName(CWnd* parent = nullptr, UINT resource = 171);
    ~CDlgGetFileName() override;

    int m_bNameRequired = 0;
    int m_bRunElevated = 0;      // out: the user chose "管理者として実行(&A)"
    LPCWSTR m_pszPrompt = nullptr;   // replaces the label's text when set
    LPCWSTR m_pszCaption = nullptr;  // replaces the title when set
    CString m_strHistoryFile;        // full path; empty: no history
    CString m_strText;
    CComboMouse m_combo;

    // The history file's entries as the list shows them: in file order, empty lines
    // dropped, each cut at kFileNameHistoryLineChars.
    static void ReadHistory(LPCWSTR path, std::vector<std::wstring>& entries);
    // The file written on OK: the text, then the first 49 list entries that are not empty
    // and differ from it ignoring case.
    static bool WriteHistory(LPCWSTR path, const CString& text, const std::vector<std::wstring>& list);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRunAsChoice(UINT choice) override;
    DECLARE_MESSAGE_MAP()
};
