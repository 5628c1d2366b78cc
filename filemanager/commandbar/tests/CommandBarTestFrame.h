// A frame that hosts the command bar as the main window does: in a rebar band with a
// chevron, with its notifications, overflow menus and menu images routed to the bar's
// classes, and the commands it receives logged.
#pragma once
#include "BarOverflowMenu.h"
#include "MainToolBar.h"
#include "MenuImages.h"
#include "MessagePump.h"
#include "Readiness.h"
#include "WindowSearch.h"
#include "WindowPicture.h"

#include <functional>
#include <vector>

class CCommandBarTestFrame : public CFrameWnd {
public:
    // A shown frame with the bar in a rebar (or docked), or null.
    static CCommandBarTestFrame* Make(BOOL rebar = TRUE);

    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    // Makes the command bar's band this wide (its chevron shows when too short).
    void SetBandWidth(int width);
    // Every command has a handler here, so that the framework leaves menu items enabled.
    void OnAnyCommand(UINT) {}

    CMainToolBar m_bar;
    CReBar m_rebar;
    CMenuImages m_images;
    BOOL m_useRebar = TRUE;
    std::vector<UINT> m_commands;
    BOOL m_chevronHandled = FALSE;
    // The recycle-bin test the bar gets before it is created (null: the system's).
    static BOOL (*s_recycleBinTest)(HWND owner, int mode);
    DECLARE_MESSAGE_MAP()
};

namespace bartest {

// Clears the tests' profile key.
void ClearProfile();
using ktest::Pump;
// Runs open() (which tracks a popup menu) with step run from the menu's loop once it shows.
template <class Open>
auto WithOpenMenu(std::function<void(HWND)> step, Open open)
{
    return ktest::RunWhenShown(ktest::MenuOfThisThread(), std::move(step), open);
}
// Ends any popup menu that opens while it lives; Opened() tells whether one did.
class MenuWatch {
public:
    MenuWatch() : m_when(ktest::MenuOfThisThread(), [](HWND) { ::EndMenu(); }) {}
    bool Opened() const { return m_when.Ran(); }

private:
    ktest::WhenShown m_when;
};
// The popup menu window that is open now, or null.
inline HWND OpenMenuWindow() { return ktest::FindOpenMenu(); }
inline void Screenshot(LPCWSTR name) { SaveScreenPicture(name); }

}  // namespace bartest
