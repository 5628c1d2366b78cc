// The key-assignment dialog: puts the built-in commands on the letter keys A to Z, alone or
// with Shift, Ctrl or Shift+Ctrl, and saves or loads the four tables as a key file. It works
// on its own copies; the caller hands the tables in and takes them back after OK.
#pragma once
#include "Framework.h"

#include "CommandTable.h"
#include "KeyAssign.h"

#include <vector>

class CDlgCustKey : public CDialog {
public:
    static constexpr int kKeyRows = 4 * CKeyAssign::kLetterCount;

    explicit CDlgCustKey(CWnd* parent = nullptr);
    ~CDlgCustKey() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void FillLists();
    void OnSelChangeKeyList();
    void AssignSelected();
    void OnSaveKeyFile();
    void OnLoadKeyFile();
    // The file work behind the two buttons, without their dialogs and messages; FALSE
    // (nothing changed) when the file could not be written or read.
    BOOL SaveKeyFile(LPCWSTR path) const;
    BOOL LoadKeyFile(LPCWSTR path);

    // Asks the user for a key file's path (open or save); a seam for the tests.
    using PathChooser = BOOL (*)(CWnd* owner, BOOL open, LPCWSTR initialFolder, CString& path);
    static void SetPathChooser(PathChooser chooser);

    CListBox m_commandList;
    CListBox m_keyList;
    // Tables 0 to 3: none, Shift, Ctrl, Shift+Ctrl; table 4 is only carried along.
    CKeyAssign::Tables m_tables{};
    tagCommandEntry* m_commands = nullptr;
    int m_commandCount = 0;
    // For each key row, its command's row in the command list (0: none).
    int m_keyMap[kKeyRows] = {};
    // For each command row, the key row that carries it, or -1.
    std::vector<int> m_commandMap;
    BOOL m_followKey = FALSE;
    BOOL m_assignEnabled = FALSE;
    CToolTipCtrl m_toolTip;

protected:
    LRESULT OnVKeyToItem(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    // The command-list row of a table entry, or 0 for none (or a row not of the table).
    int CommandRowOf(const tagCommandEntry* entry) const;

    DECLARE_MESSAGE_MAP()
};

// Runs the dialog modally on copies of the tables; IDOK: the tables hold the new keys.
INT_PTR RunCustKeyDialog(CWnd* parent, CKeyAssign::Tables& tables, tagCommandEntry* commands, int count);
