// The quick-access folders dialog: the 20 folders that the keys 1 to 9, 0, Ctrl+1 to
// Ctrl+9 and Ctrl+0 lead to. The caller fills m_slots, runs it and on OK stores m_slots.
#pragma once
#include "Framework.h"

class CDlgSetQuickAccess : public CDialog {
public:
    static constexpr int kSlotCount = 20;
    static constexpr int kMaxFolder = 512;

    explicit CDlgSetQuickAccess(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnAssign();
    void OnClear();
    void OnReset();
    void OnBrowse();

    // The row label of a slot: "1" to "9", "0", "Ctrl + 1" to "Ctrl + 9", "Ctrl + 0".
    static CString SlotLabel(int slot);
    // An entry as it is stored: a drive ("c\", "c:", "c:\") gets its letter upper-cased.
    static CString NormaliseEntry(const CString& entry);

    // Asks for a folder starting at the edit's text; a seam for the tests.
    using FolderChooser = BOOL (*)(CWnd* owner, CString& folder, LPCWSTR title);
    static void SetFolderChooser(FolderChooser chooser);

    // Slot 0 to 8: keys 1 to 9; 9: key 0; 10 to 18: Ctrl+1 to Ctrl+9; 19: Ctrl+0.
    CStringArray m_slots;

protected:
    int SelectedRow() const;
    CString FolderText() const;

    CListCtrl m_list;

    DECLARE_MESSAGE_MAP()
};
