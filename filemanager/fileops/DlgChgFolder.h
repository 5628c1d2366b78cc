// The dialogs through which the user names a folder: the folder combo with its history, the
// checks of a typed folder, completion of a partly typed name, the shell's folder browser
// and the program's folder-tree window. Dialog 163 "カレントフォルダの変更" uses it as is;
// the copy/move dialog and other folder prompts derive from it.
#pragma once
#include "NameInputControls.h"

#include <functional>

class CDlgChgFolder : public CDialog {
    DECLARE_DYNAMIC(CDlgChgFolder)
public:
    CDlgChgFolder(UINT templateId, CWnd* parent = nullptr);
    ~CDlgChgFolder() override;

    // The application connects the folder-tree window here: it opens the window owned by
    // `owner` at `start` and returns the window, or null when none was opened. The window
    // reports its choice through OnTreeFolderChosen. Without a hook nothing opens.
    using TreeWindowOpener = std::function<HWND(CDlgChgFolder* owner, LPCWSTR start)>;
    static TreeWindowOpener SetTreeWindowOpener(TreeWindowOpener opener);

    // The callback handed to the tree window and the jump list: the choice goes into the
    // folder combo, and the dialog forgets the tree window.
    static void OnTreeFolderChosen(CWnd* owner, LPCWSTR folder);

    // Nonzero when the typed folder is accepted (it exists or was just created); the combo
    // then shows the normalised folder and the history holds it first.
    int ValidateFolderInput();
    // FALSE, with the first offending character selected and a balloon, when the text holds
    // one of * ? " < > |.
    BOOL CheckPathChars(const CString& text);
    void OpenTreeWindow(LPCWSTR folder);

    // Environment variables and "file:" URLs read, of any length.
    static CString ExpandInputText(const CString& typed);
    // The same, then normalised; empty when the text names no usable path.
    static CString ExpandInputPath(const CString& typed);
    // The first folder whose name begins as the last component of `path` does; FALSE when
    // there is none or the path has no separator.
    static BOOL CompleteFolderName(CString& path);

    CString m_strFolder;
    CComboMouse m_combo;
    int m_bSkipInput = 0;
    HWND m_hTreeWnd = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    LRESULT OnOpenTreeNow(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};


// "フォルダの指定": the plain folder prompt of the jump list; OK takes the text as typed,
// the tree button opens the tree window at the typed folder.
class CDlgGetPathName : public CDlgChgFolder {
public:
    explicit CDlgGetPathName(CWnd* parent = nullptr);

protected:
    void OnOK() override;
    void OnTreeButton();
    DECLARE_MESSAGE_MAP()
};
