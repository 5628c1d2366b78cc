// The classes the main frame builds its panes and bars from. The tree pane, the file list
// and the command, drive and launch bars have classes of their own elsewhere; until the
// frame names them here, plain stand-ins of the same shape fill their places.
#pragma once
#include "Framework.h"

// Panes of the splitter: (0, 0) the folder tree, (0, 1) the file list.
class CFramePlainTreeView : public CTreeView {
    DECLARE_DYNCREATE(CFramePlainTreeView)
};
class CFramePlainListView : public CListView {
    DECLARE_DYNCREATE(CFramePlainListView)
};

// A bar of the rebar: created with the frame's layout flag, filled on demand.
class CFramePlainBar : public CToolBar {
public:
    // commands: the buttons (ID_SEPARATOR for a gap); texts: a caption per button, or null.
    BOOL CreateBar(CFrameWnd* frame, BOOL rebar, UINT id, const UINT* commands, int count,
                   const LPCWSTR* texts = nullptr);
    // Fills the buttons again (drives that came or went, a launch folder that changed).
    void Refresh() {}
    BOOL RebuildButtons() { return FALSE; }
};

using TreePaneClass = CFramePlainTreeView;
using FileListClass = CFramePlainListView;
inline CRuntimeClass* TreePaneRuntimeClass() { return RUNTIME_CLASS(CFramePlainTreeView); }
inline CRuntimeClass* FileListRuntimeClass() { return RUNTIME_CLASS(CFramePlainListView); }
using CommandBarClass = CFramePlainBar;
using DriveBarClass = CFramePlainBar;
using LaunchBarClass = CFramePlainBar;
