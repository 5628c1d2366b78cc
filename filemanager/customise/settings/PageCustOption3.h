// The customisation sheet's page "設定2": folder watching and its intervals, the options
// kept for compatibility, and how network shares are reached (stored by the page itself).
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"

class CPageCustOption3 : public CCustomizePage<CustomizeOption3Values> {
public:
    CPageCustOption3(CustomizeOption3Values& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Hands the edits to the record and stores the network choice.
    void OnOK() override;

    // Parameter NetConnect: 0 by computer name, 1 after a network search.
    int m_netConnect = 0;

protected:
    void UpdateEnables();
    void OnDestroy();

    HICON m_icon = nullptr;

    DECLARE_MESSAGE_MAP()
};
