// The letter-key bindings of the file list: five tables of 26 slots (plain, Shift, Ctrl,
// Ctrl+Shift and a fifth that is only carried along), their stored form in the profile,
// the translation of a key press into a posted command and the key names in menu items.
#pragma once
#include "CommandTable.h"

#include <vector>

class CKeyAssign {
public:
    static constexpr int kTableCount = 5;
    static constexpr int kLetterCount = 26;
    static constexpr UINT kDataBytes = kTableCount * kLetterCount * 4;
    using KeyTable = CArray<tagCommandEntry*, tagCommandEntry*>;
    using Tables = tagCommandEntry* [kTableCount][kLetterCount];

    // The key-customising dialog: gets copies of the tables and the command table, changes
    // the copies and answers IDOK to have them kept.
    using DialogRunner = INT_PTR (*)(CWnd* parent, Tables& tables, tagCommandEntry* commands, int count);

    CKeyAssign() = default;
    ~CKeyAssign();
    CKeyAssign(const CKeyAssign&) = delete;
    CKeyAssign& operator=(const CKeyAssign&) = delete;

    // Reads KeyAssign\Data; a missing value or one of the wrong length gives the defaults.
    void Load();
    // Takes up what another window of the program stored since the last load or save.
    void Refresh();
    void SetDefaults();
    // Posts the command bound to the key (to the view or its parent frame); FALSE when the
    // key has no binding.
    BOOL TranslateKey(CWnd* view, UINT virtualKey, int shift, int ctrl);
    // The first binding of a command, plain before Shift before Ctrl before Ctrl+Shift.
    BOOL FindKey(UINT commandId, WCHAR& letter, BOOL& shift, BOOL& ctrl) const;
    // Runs the key dialog; on OK the tables are taken back and stored.
    void Customize(CWnd* parent);

    static void SetDialogRunner(DialogRunner runner);

    // The 520-byte stored form: table after table, letters A to Z, 0 for an empty slot.
    void BuildData(BYTE* data) const;
    // Binds from a stored form; FALSE (tables unchanged) when its length is not 520 bytes.
    BOOL ApplyData(const BYTE* data, UINT bytes);

    tagCommandEntry* GetBinding(int table, int letter) const;
    void SetBinding(int table, int letter, tagCommandEntry* entry);

    KeyTable m_tables[kTableCount];

private:
    // The stored form as last read or written; empty when none was stored.
    std::vector<BYTE> ReadStored() const;
    std::vector<BYTE> m_stored;
    void ResetTables();
    void CopyTo(Tables& tables) const;
    void CopyFrom(const Tables& tables);
};

// Writes the key after a tab behind the text of the menu item that ui stands for ("Shift+"
// before "Ctrl+"); letter 0 only cuts an old key part off. Nothing for bars or popups.
void SetMenuAccelText(CCmdUI* ui, BOOL shift, BOOL ctrl, WCHAR letter);
// The key-text step of the update handlers: a plain (not owner-drawn) menu item whose
// command has a letter key shows that key; other items keep their text.
void SetMenuKeyText(CCmdUI* ui, const CKeyAssign& keys);
