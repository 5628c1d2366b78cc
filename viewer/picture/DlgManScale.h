// The typed-zoom dialog of the picture viewer: a percentage from 5 to 1000.
#pragma once
#include "Framework.h"

class CDlgManScale : public CDialog {
public:
    explicit CDlgManScale(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_nPercent = 0;
};
