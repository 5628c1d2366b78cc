// The display filter (169): whether system and hidden files are shown.
#pragma once
#include "Framework.h"

class CDlgAttrMask : public CDialog {
public:
    explicit CDlgAttrMask(CWnd* parent = nullptr);

    BOOL m_bShowSystem = FALSE;
    BOOL m_bShowHidden = FALSE;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
