// The popup lists' edit dialogs: a run rule (199), a user macro (202), and the text
// editors' jump-to-line options for the tools page (266).
#pragma once
#include "Framework.h"

// Asks for a file with the system's open-file dialog ("ファイルの参照", all files); a seam
// for the tests. TRUE with the chosen path.
using PopupListFileChooser = BOOL (*)(CWnd* owner, CString& path);
PopupListFileChooser SetPopupListFileChooser(PopupListFileChooser chooser);

// "拡張子の対応設定": the patterns, the command (at most 260 characters) and the $ help. OK
// refuses, with a message, a rule the list or the macro runner could not keep whole.
class CSetExtentionDlg : public CDialog {
public:
    explicit CSetExtentionDlg(CWnd* parent = nullptr);
    CString m_strExtention;
    CString m_strCommand;
    CString m_strHelp;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

// "マクロの設定": the title, the command and the $ help; OK refuses as the rule editor does.
class CDlgSetOrgMacro : public CDialog {
public:
    explicit CDlgSetOrgMacro(CWnd* parent = nullptr);
    CString m_strTitle;
    CString m_strMacro;
    CString m_strHelp;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

// "ジャンプ オプションの選択": six editors; the one of the editor's file name is preselected.
class CDlgSelJumpOption : public CDialog {
public:
    explicit CDlgSelJumpOption(CWnd* parent = nullptr);
    const CString* m_pEditorPath = nullptr;
    CString m_strOption;
    int m_nIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};
