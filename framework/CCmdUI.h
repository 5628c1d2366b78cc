// The record an update handler gets: the command it is asked about and the menu item, bar
// button, pane or control that shows the command.
#pragma once
#include "FrameworkDefs.h"

class CMenu;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCTSTR text);
    // Lets the next target of the routing answer too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target's update handlers; with disableIfNoHandler a command that nobody handles
    // is disabled. TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;      // a menu item: the menu and the item's position
    CMenu* m_pSubMenu = nullptr;   // the popup of an item that opens one
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;      // a bar, pane or control
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Collects the answer of the update handlers without showing it.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override
    {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check = 1) override { m_nCheck = check; }
    void SetRadio(BOOL on = TRUE) override { m_nCheck = on ? 1 : 0; }
    void SetText(LPCTSTR text) override { m_bTextSet = TRUE; }

    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1;
    BOOL m_bTextSet = FALSE;
};

// A control of a dialog or bar shows the command.
class CDialogControlCmdUI : public CCmdUI {
public:
    explicit CDialogControlCmdUI(HWND control);
};
