// The domain chooser (dialog 363 "ドメイン・ワークグループの選択"): names the computer that
// was not found and lets the user pick the workgroup or domain to search next.
#pragma once
#include "Framework.h"

class CDlgSelectDomain : public CDialog {
    DECLARE_DYNAMIC(CDlgSelectDomain)
public:
    explicit CDlgSelectDomain(CWnd* parent = nullptr);

    CImageList m_images;
    CListCtrl m_list;
    CStringArray m_domains;
    CString m_strComputer;
    CString m_strDomain;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};
