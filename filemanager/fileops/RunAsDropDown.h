// The run-as menu of a split OK button ("実行(&R)" and "管理者として実行(&A)") and the
// dialog base that turns its OK button into that split button while User Account Control
// is in force, with the button's tip.
#pragma once
#include "Framework.h"

#include <commctrl.h>

// The id the menu's "管理者として実行(&A)" and a dialog ended through it answer.
constexpr UINT kRunAsAdministratorId = 33437;

// Pops the menu up under the split button of the notification, owned by `owner`; the
// chosen id (IDOK or kRunAsAdministratorId), 0 when the menu was dismissed.
UINT ShowRunAsDropDown(CWnd* owner, const NMBCDROPDOWN* notification);

// Where the menu is tracked: the system's menu by default; tests choose for the user.
// (owner, menu, anchor in screen coordinates) → the chosen id or 0.
using RunAsMenuTracker = UINT (*)(HWND owner, HMENU menu, POINT anchor);
RunAsMenuTracker SetRunAsMenuTracker(RunAsMenuTracker tracker);

class CRunAsDialog : public CDialog {
public:
    CRunAsDialog(UINT resource, CWnd* parent) : CDialog(resource, parent) {}

    // The dialog's tooltip; under User Account Control it carries the OK button's tip.
    CToolTipCtrl m_tip;

protected:
    // Before the dialog's own initialisation: the split-button style under User Account
    // Control (a default push button becomes a default split button).
    void PrepareSplitOk();
    // The tooltip with the given maximum width, margins and pop-down delay (0: the
    // system's); under User Account Control it carries the OK button's tip. `activeAlways`
    // activates it without User Account Control too.
    void CreateRunAsTip(int maxWidth, int margin, int autoPop, bool activeAlways);
    BOOL PreTranslateMessage(MSG* msg) override;
    // The drop-down's choice (IDOK or kRunAsAdministratorId).
    virtual void OnRunAsChoice(UINT choice) = 0;
    void OnOkDropDown(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};
