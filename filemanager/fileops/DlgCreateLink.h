// "ショートカットの作成" (228): where shortcuts to the selected entries go (the desktop, Send
// To, the startup folders, a launch bar or any folder) and, for a single entry, the link's
// name, working folder, hot key, start-up window state and comment.
#pragma once
#include "DlgChgFolder.h"

#include <commctrl.h>

class CDlgCreateLink : public CDlgChgFolder {
public:
    explicit CDlgCreateLink(CWnd* parent = nullptr);
    ~CDlgCreateLink() override;

    // The destinations in the order of the radio buttons.
    enum Destination {
        kDesktop = 0, kSendTo, kStartup, kCommonDesktop, kCommonStartup, kLaunchBar1, kLaunchBar2, kFolder
    };
    // What the name field shows when several entries get shortcuts of their own names.
    static constexpr wchar_t kSeveralText[] = L"選択されたファイル";

    // The shell link hot-key word: modifiers in bits 8 to 11, the virtual key below.
    WORD m_wHotKey = 0;
    CHotKeyCtrl m_hotKey;
    int m_nDestination = kDesktop;
    // Empty when several entries are selected.
    CString m_strLinkName;
    CString m_strWorkFolder;
    CString m_strComment;
    // Index in the size list: 0 normal, 1 minimised, 2 maximised.
    int m_nShowState = 0;
    int m_bSeveral = 0;
    CFileNameEdit m_nameEdit;
    CFileNameEdit m_workFolderEdit;

    // The folder of a destination other than "指定フォルダ"; FALSE, with `folder` unchanged,
    // when the shell cannot name it. The launch bars' folders lie in the program's data
    // folder, which is created when missing.
    static BOOL DestinationFolder(HWND owner, int destination, CString& folder);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFixedDestination();
    void OnChosenFolder();
    DECLARE_MESSAGE_MAP()
};
