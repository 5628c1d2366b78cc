// The classes the main frame builds its panes and bars from: the folder tree, the file
// list, the command bar, the drive bar and the two launch bars.
#pragma once
#include "Framework.h"

#include "AppToolBar.h"
#include "DriveToolBar.h"
#include "KeltoView.h"
#include "LeftView.h"
#include "MainToolBar.h"

// Panes of the splitter: (0, 0) the folder tree, (0, 1) the file list.
using TreePaneClass = CLeftView;
using FileListClass = CKeltoView;
inline CRuntimeClass* TreePaneRuntimeClass() { return RUNTIME_CLASS(CLeftView); }
inline CRuntimeClass* FileListRuntimeClass() { return RUNTIME_CLASS(CKeltoView); }
using CommandBarClass = CMainToolBar;
using DriveBarClass = CDriveToolBar;
using LaunchBarClass = CAppToolBar;
