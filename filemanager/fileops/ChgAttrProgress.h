// "属性の変更" (176): the modeless progress window of an attribute change inside folders.
// Cancel, Enter or Esc only set the flag that Update reports.
#pragma once
#include "Framework.h"

class CChgAttrProgress : public CDialog {
public:
    // Creates and shows the window.
    CChgAttrProgress();

    // Shows the folder and name of the path and takes the waiting messages; FALSE once
    // the user cancelled.
    BOOL Update(LPCWSTR path);

    BOOL m_bCancelled = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override { m_bCancelled = TRUE; }
    void OnOK() override { m_bCancelled = TRUE; }
    void PostNcDestroy() override { delete this; }
};
