// The customisation sheet's tool-bar page: the bar type (taken at the next start) and which
// bars are shown.
#pragma once
#include "Framework.h"

#include "CustomizeValues.h"

class CPageCustBar : public CPropertyPage {
public:
    CPageCustBar(CustomizeBarValues& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The edited values reach the record only here, so that Cancel leaves it untouched.
    void OnOK() override;

    CustomizeBarValues& m_values;
    CustomizeBarValues m_work;

protected:
    int m_pageNumber;
    int* m_lastActivePage;
};
