// The exit choice: end this window, all windows of the program, or the Windows session
// (shut down, restart, log off, standby or sleep, hibernate with Shift held). The dialog
// only chooses; the main frame acts on the posted choice. Ending the session and
// suspending the machine go through one replaceable object, so tests never do either.
#pragma once
#include "Framework.h"

// Choices the dialog stores for the frame's message.
enum ExitChoiceValue : int {
    kExitLogOff = 0,
    kExitShutDown = 1,
    kExitRestart = 2,
    kExitThisWindow = -2,
    kExitStandby = -3,
    kExitHibernate = -4,
};

class CDlgExitSelect : public CDialog {
public:
    CDlgExitSelect(CWnd* parent = nullptr);
    ~CDlgExitSelect() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_choice = -1;
    BOOL m_shiftDown = FALSE;
    BOOL m_initialised = FALSE;
    CString m_standbyText;

    // The Shift state; a seam for the tests.
    static void SetShiftReader(bool (*reader)());

protected:
    void OnCloseAll();
    void OnShutDown();
    void OnRestart();
    void OnLogOff();
    void OnStandby();
    void ShowShiftState();

    DECLARE_MESSAGE_MAP()
};

// The frame's exit-choice command: runs the dialog with the frame as parent; OK posts the
// frame's exit-choice message with the choice, the close-all code posts the close-all
// command, Cancel posts nothing. Returns the dialog's end code.
INT_PTR RunExitChoice(CWnd* frame);

// How the session ends and the machine sleeps.
class ISessionControl {
public:
    virtual ~ISessionControl() = default;
    virtual BOOL EndSession(UINT flags) = 0;
    // Standby or sleep, or hibernation; never forced.
    virtual BOOL Suspend(BOOL hibernate) = 0;
};
// Installs a replacement (null restores the system's) and returns the previous one.
ISessionControl* SetSessionControl(ISessionControl* control);
BOOL EndWindowsSession(UINT flags);
BOOL SuspendMachine(BOOL hibernate);

// What the frame does with a posted choice: 0 log off, 1 shut down (power off when the
// setting says so), 2 restart, -3 standby, -4 hibernate, anything else the exit command.
void ActOnExitChoice(CWnd* frame, int choice);
