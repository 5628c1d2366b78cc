// The drive bar's options: which drives get a button, and whether the letter stands right of
// the icon or below it.
#pragma once
#include "Framework.h"

// A list box whose lines carry a check box each: a click on the box or Space on the current
// line flips it. The check state is the line's item data (1 checked).
class CCheckLineList : public CListBox {
public:
    BOOL IsChecked(int index) const { return GetItemData(index) == 1; }
    void SetChecked(int index, BOOL checked);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    int BoxSize() const;
    DECLARE_MESSAGE_MAP()
};

class CDlgDriveBarOpt : public CDialog {
public:
    explicit CDlgDriveBarOpt(CWnd* parent = nullptr);

    // In: the drive bar's values; out after IDOK: the chosen ones.
    DWORD m_dwEnableDrive = 0x3FFFFFF;  // bit 0 = A
    int m_nStyleList = 0;               // 0 letter right of the icon, 1 below it

    // The line of a drive: its letter, a colon, and an asterisk when the drive is there.
    static CString DriveLine(int drive, BOOL present);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CCheckLineList m_drives;
};
