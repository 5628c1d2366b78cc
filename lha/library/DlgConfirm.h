// The question before a missing folder is made (kind 0) or a file with special attributes
// is overwritten (kind 1), with four answers; the last answer is offered again next time.
#pragma once
#include "Framework.h"

#include <string>

class CDlgConfirm : public CDialog {
public:
    CDlgConfirm();

    int m_nKind = 0;
    int m_nChoice = 0;
    std::wstring m_strText;

    // The choice made with OK last, kept while the library is loaded.
    static int s_nLastChoice;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
