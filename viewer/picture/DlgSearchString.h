// The text viewer's find dialog: the text with its history, the case switch and the
// direction (up or down).
#pragma once
#include "Framework.h"

class CDlgSearchString : public CDialog {
public:
    explicit CDlgSearchString(CWnd* owner = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnSearchUp();

    // Set by the caller before DoModal.
    CStringList* m_pHistory = nullptr;  // newest first; the text found goes to its head
    int* m_pIgnoreCase = nullptr;       // 0 when case counts, 1 otherwise
    int m_nDirection = 1;               // 0 makes "上検索" the default button
    // Read by the caller after IDOK.
    BOOL m_bMatchCase = FALSE;
    CString m_strText;
    int m_nPressed = 0;  // 1 for "上検索", 0 for "下検索"

private:
    void Finish(int pressed);
    // Keeps the dialog clear of the text at the owner's right edge.
    void MoveToOwnerEdge();

    DECLARE_MESSAGE_MAP()
};
