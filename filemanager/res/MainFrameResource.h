// Resource and window ids of the main frame.
#pragma once

#define IDR_MAINFRAME_ICON 128      // the program's icon (the template id)
#define IDR_SORT_BAR 293            // tool-bar resource and its bitmap
#define IDR_EXPLORER_BAR 259        // tool-bar resource
#define IDB_EXPLORER_BAR 260        // its images
#define IDI_TRAY_ICON_ID 112        // the notification-area icon's id

#define IDW_STATUS_BAR 59393
#define IDW_COMMAND_BAR_WINDOW 59392
#define IDW_REBAR 59396
#define IDW_EXPLORER_BAR 59396
#define IDW_ADDRESS_BOX 59397
#define IDW_DRIVE_BAR 59398
#define IDW_LAUNCH_BAR1 59399
#define IDW_LAUNCH_BAR2 59400
#define IDW_SORT_BAR 59402

#define IDS_QUICK_LAUNCHER_PAGE1 61246  // "ページ 1" to "ページ 4": 61246 to 61249
