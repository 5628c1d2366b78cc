// "属性の変更" (165): the read-only, hidden, archive and system attributes and the NTFS
// compression and encryption of the selection, with a box per attribute that shows
// "mixed" where the entries differ, and the options for the contents of folders.
#pragma once
#include "Framework.h"

#include <commctrl.h>

class CDlgChgAttr : public CDialog {
public:
    // The six attribute boxes in this order, with their bits.
    static constexpr int kBoxCount = 6;
    static const UINT kBoxIds[kBoxCount];
    static const DWORD kBoxBits[kBoxCount];

    explicit CDlgChgAttr(CWnd* parent = nullptr);
    ~CDlgChgAttr() override;

    // The bits to set and the bits to keep from the boxes' final states: a checked box sets
    // its bit, a mixed or disabled box keeps it, an unchecked one clears it; every bit the
    // dialog does not show is kept.
    static void MasksFromBoxes(const int states[kBoxCount], const BOOL enabled[kBoxCount], DWORD* attributes,
                               DWORD* keep);

    int m_nCount = 1;
    BOOL m_bEncryptAllowed = FALSE;
    BOOL m_bNtfs = FALSE;
    CString m_strName;
    CString m_strFolder;
    BOOL m_bSubFolders = FALSE;
    BOOL m_bNotSelf = FALSE;
    // In: the mixed bits; out: the bits to keep.
    DWORD m_dwKeep = 0;
    // In: the bits every entry has; out: the bits to set.
    DWORD m_dwAttributes = 0;
    BOOL m_bHasFolders = FALSE;
    int m_initialStates[kBoxCount] = {};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCompress();
    void OnEncrypt();
    void OnSubFolders();
    DECLARE_MESSAGE_MAP()

private:
    int BoxState(UINT id) const;
    CToolTipCtrl m_tips;
    HICON m_hIcon = nullptr;
    bool m_ownsIcon = false;
};
