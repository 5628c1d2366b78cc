// Resource ids of the quick-access folders dialog.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_QUICK_ACCESS 336
#define IDC_QUICK_BROWSE 1007
#define IDC_QUICK_ASSIGN 1076
#define IDC_QUICK_LIST 1193
#define IDC_QUICK_FOLDER 1492
#define IDC_QUICK_CLEAR 1493
#define IDC_QUICK_RESET 1494
