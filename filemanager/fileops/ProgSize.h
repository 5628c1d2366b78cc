// The small window shown while the folders of a copy are counted: a line of text and the
// running byte total. Modeless, without owner, centred; deletes itself with its window.
#pragma once
#include "Framework.h"

class CProgSize : public CDialog {
public:
    CProgSize() = default;

    // Creates and shows the window.
    BOOL Create();
    void ShowBytes(ULONGLONG bytes);
    // Handles the waiting messages; Enter or Esc set the flag and are swallowed. 0 once the
    // flag is set. The count goes on either way: the window has nothing to cancel.
    int PumpMessages();

    BYTE m_bStop = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
};
