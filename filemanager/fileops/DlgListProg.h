// "アプリケーションの選択": which of the run rules that match a file opens it.
#pragma once
#include "Framework.h"

class CDlgListProg : public CDialog {
public:
    explicit CDlgListProg(CWnd* parent = nullptr);

    // The candidate command lines, or null for an empty list.
    const CStringArray* m_pChoices = nullptr;
    // The index of the chosen line; unchanged when nothing was chosen.
    int m_nSelection = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDoubleClick();
    DECLARE_MESSAGE_MAP()
};
