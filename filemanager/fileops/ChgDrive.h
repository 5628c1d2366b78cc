// The drive chooser "ドライブの選択": every available drive with its icon and name in an
// owner-drawn combo, optionally followed by this computer's shared folders. Typing a drive
// letter (or 1 to 9 for A to I) picks that drive at once.
#pragma once
#include "NameInputControls.h"

#include <vector>

class CChgDrive : public CDialog {
    DECLARE_DYNAMIC(CChgDrive)
public:
    explicit CChgDrive(CWnd* parent = nullptr);
    ~CChgDrive() override;

    // Bit n: drive n (0 = A) may be listed and chosen; -1: the system's logical drives.
    DWORD m_dwDriveMask = static_cast<DWORD>(-1);
    int m_bRemovableOnly = 0;
    int m_nChosenDrive = -1;
    int m_bListMode = 0;
    int m_bIncludeShares = 0;
    // The drive to preselect, 0 = A; -1: C.
    int m_nCurrentDrive = -1;
    CString m_strChosenPath;
    LPCWSTR m_pszCaption = nullptr;
    // The shared folders listed with include shares (the caller's list).
    const CStringArray* m_pShares = nullptr;

    HIMAGELIST m_hImages = nullptr;
    std::vector<CString> m_texts;
    std::vector<CString> m_keys;
    std::vector<UINT> m_images;
    SIZE m_sizeM{0, 0};
    CComboMouse m_combo;

    // The drive a typed text names at once: its first character upper-cased, a letter for
    // that drive, 1 to 9 for A to I; -1 for anything else.
    static int DriveOfTypedText(LPCWSTR text);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnEditChange();
    void OnEditUpdate();
    void OnDestroy();
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
    void FillDriveList();
    void BuildImages();
    // The drive mask, -1 read as the system's drives.
    DWORD MaskedDrives() const;
    // The drives a choice may name.
    DWORD AllowedDrives() const;
    // The entry whose display text is the text, ignoring case; -1 when none.
    int EntryOfText(const CString& text) const;
    // Ends with OK when the entry names an allowed drive or a shared folder.
    BOOL ChooseEntry(int entry);
    void PutBackCurrentEntry();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_slots[13] = {};
    int m_currentEntry = -1;
    int m_driveEntries = 0;
    // The drives of the list's entries (list mode).
    DWORD m_listedDrives = 0;
    bool m_settingText = false;
};
