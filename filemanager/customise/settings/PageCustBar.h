// The customisation sheet's tool-bar page: the bar type (taken at the next start) and which
// bars are shown.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"

class CPageCustBar : public CCustomizePage<CustomizeBarValues> {
public:
    CPageCustBar(CustomizeBarValues& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
