// Resource ids of the bars' dialogs: the drive bar's options and the quick launcher's page.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_DRIVE_BAR_OPTIONS 200
#define IDC_DRIVE_BAR_DRIVES 1185
#define IDC_DRIVE_BAR_LETTER_RIGHT 1240
#define IDC_DRIVE_BAR_LETTER_BELOW 1253

#define IDD_QUICK_LAUNCHER 349
#define IDC_QUICK_LAUNCHER_LIST 1216
