// A list box whose items carry a check box drawn by the list itself. The list must be made
// LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; the check state lives in the item data, so a caller
// keeps no data of its own there. A click on the box, Space on the caret item or a double
// click on the text toggles it and tells the parent with CLBN_CHKCHANGE.
#pragma once
#include "Controls.h"

// The parent's WM_COMMAND notification code after the user changed a check.
#ifndef CLBN_CHKCHANGE
#define CLBN_CHKCHANGE 40
#endif

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // 0 clear, 1 checked, 2 indeterminate; -1 for an index outside the list.
    int GetCheck(int index) const;
    void SetCheck(int index, int check);
    // A disabled item keeps its check; the user cannot change it.
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;
    // The item under a client point, or -1; inBox tells whether the point is on its check box.
    int CheckFromPoint(CPoint point, BOOL& inBox) const;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void PreSubclassWindow() override;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    int BoxSide() const;
    int ItemHeight() const;
    // Turns a check the user changed and tells the parent.
    void Toggle(int index);

    DECLARE_MESSAGE_MAP()
};
