// The classes the main frame builds its panes and bars from: the folder tree, the file
// list and the command bar; the drive and launch bars have no classes of their own yet, so
// a plain bar of the same shape fills their places.
#pragma once
#include "Framework.h"

#include "KeltoView.h"
#include "LeftView.h"
#include "MainToolBar.h"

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

// Panes of the splitter: (0, 0) the folder tree, (0, 1) the file list.
using TreePaneClass = CLeftView;
using FileListClass = CKeltoView;
inline CRuntimeClass* TreePaneRuntimeClass() { return RUNTIME_CLASS(CLeftView); }
inline CRuntimeClass* FileListRuntimeClass() { return RUNTIME_CLASS(CKeltoView); }
using CommandBarClass = CMainToolBar;
using DriveBarClass = CFramePlainBar;
using LaunchBarClass = CFramePlainBar;
