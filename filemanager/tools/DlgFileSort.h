// The sort-order dialog (102 "オブジェクトのソート"): a click picks the key, a second the
// direction; "ソートなし(&X)" ends at once.
#pragma once
#include "Framework.h"
#include "ThemeTests.h"

class CDlgFileSort : public CDialog {
public:
    explicit CDlgFileSort(CWnd* parent = nullptr);

    // 0 name, 1 extension, 2 date, 3 size, 4 no sort.
    int m_nKey = 0;
    // 0 ascending, 1 descending; with key 4 it keeps what the opener put in.
    int m_nDirection = 0;
    UxThemeHolder m_theme;

protected:
    BOOL OnInitDialog() override;
    void OnKey(UINT id);
    void OnNoSort();
    void OnDirection(UINT id);
    DECLARE_MESSAGE_MAP()
};
