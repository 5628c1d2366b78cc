// "ごみ箱を空にする" (362): the fixed drives with what their recycle bins hold; the checked
// drives' bins are emptied (all at once when every drive is checked) and the list is read
// again. The dialog stays open until "閉じる(&C)".
#pragma once
#include "Framework.h"

#include <commctrl.h>

class CEmptyRecycler : public CDialog {
public:
    explicit CEmptyRecycler(CWnd* parent = nullptr);
    ~CEmptyRecycler() override;

    // The list's drive roots, in order, and whether each is checked.
    int DriveCount() const;

    BOOL m_bConfirm = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    bool AnyChecked() const;
    HWND List() const { return ::GetDlgItem(m_hWnd, 1195); }
    bool m_anyChecked = false;
    HIMAGELIST m_images = nullptr;
};
