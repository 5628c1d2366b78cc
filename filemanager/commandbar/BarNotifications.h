// How the main frame routes its bars' notifications: to the bar that sent them when it has
// a handler of its own, tool-tip requests to the bars that give texts, and the explorer
// bar's text-size drop-down.
#pragma once
#include "Framework.h"

#include <vector>

class CBarNotifications {
public:
    using ToolTipFn = BOOL (*)(void* context, UINT id, CString& text);

    // Notifications from this sender id go to the bar's own OnNotify; its answer is the
    // frame's.
    void AddBar(UINT senderId, CWnd* bar);
    // Asked for tool-tip texts in the order added, while the bar is visible and the id is
    // within first..last.
    void AddToolTipSource(CWnd* bar, UINT first, UINT last, ToolTipFn text, void* context);

    // TRUE when the notification was handled, with its answer in result; FALSE leaves it
    // to the framework.
    BOOL Route(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The explorer bar's drop-down: the text-size menu below the pressed text-size button,
    // owned by the main window. Other buttons do nothing. The answer is 0.
    static LRESULT OnExplorerDropDown(const NMTOOLBARW* pressed, CWnd* owner);

private:
    struct Bar {
        UINT senderId;
        CWnd* bar;
    };
    struct Source {
        CWnd* bar;
        UINT first;
        UINT last;
        ToolTipFn text;
        void* context;
    };
    std::vector<Bar> m_bars;
    std::vector<Source> m_sources;
    CString m_tip;  // the text a tool tip points to until the next request
};
