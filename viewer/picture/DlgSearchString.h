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

    // Read by the caller after IDOK: 0 "下検索", 1 "上検索".
    int m_nDirection = 0;
    // Set by the caller: 0 makes "上検索" the default button.
    int m_nDownDefault = 0;
    CStringList* m_pHistory = nullptr;  // newest first; the text found goes to its head
    int* m_pIgnoreCase = nullptr;       // set on OK: 0 when case counts, 1 otherwise
    CString m_strText;
    BOOL m_bMatchCase = FALSE;

private:
    void Finish(int direction);
    // Keeps the dialog clear of the text at the owner's right edge.
    void MoveToOwnerEdge();

    DECLARE_MESSAGE_MAP()
};
