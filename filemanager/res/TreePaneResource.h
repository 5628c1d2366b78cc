// Resource ids of the folder tree pane's dialogs, part of Keltox64.exe's resources
// (TreePane.rc).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The recent-folder chooser.
#define IDD_RECENT_FOLDER 351
#define IDC_RECENT_FOLDER_LIST 1194

// The special-folder chooser.
#define IDD_SELECT_SYSTEM_FOLDER 329
#define IDC_SYSTEM_FOLDER_LIST 1190
