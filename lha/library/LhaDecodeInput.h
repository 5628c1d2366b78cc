// What the decoder watches while it runs: the command's progress dialog, when there is
// one, and the thread's waiting input, which it takes whether or not a dialog is shown.
#pragma once
#include "LhaStreams.h"

class CDlgExtMsg;

class CLhaDecodeInput : public LhaProgress {
public:
    explicit CLhaDecodeInput(CDlgExtMsg* dialog) : m_dialog(dialog) {}

    // The dialog's cancel flag, else its progress (without its message pump).
    bool Continue(uint64_t bytesDone) override;
    // False at a key press other than the up and down arrows, or at a left or right
    // button press; every other waiting message is handled.
    bool TakeInput() override;

private:
    CDlgExtMsg* m_dialog;
};
