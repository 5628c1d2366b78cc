// The customisation sheet's page "設定2": folder watching and its intervals, the options
// kept for compatibility, and how network shares are reached (stored by the page itself).
#pragma once
#include "Framework.h"

#include "CustomizeValues.h"

class CPageCustOption3 : public CPropertyPage {
public:
    CPageCustOption3(CustomizeOption3Values& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CustomizeOption3Values& m_values;
    int m_pageNumber;
    int* m_lastActivePage;

    BOOL m_folderWatch = FALSE;
    BOOL m_reloadOnSetFocus = FALSE;
    int m_localSeconds = 0;
    int m_remoteSeconds = 0;
    BOOL m_tagClearReload = FALSE;
    // Parameter NetConnect: 0 by computer name, 1 after a network search.
    int m_netConnect = 0;

    CToolTipCtrl m_toolTip;

protected:
    void UpdateEnables();
    void OnDestroy();

    HICON m_icon = nullptr;

    DECLARE_MESSAGE_MAP()
};
