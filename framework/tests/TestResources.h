// Resource ids of the framework's test program and test library.
#pragma once
#define IDS_TEST_TEXT 1000
#define IDS_TEST_FORMAT 1001
#define IDS_TEST_MESSAGE 1002

// Dialogs.
#define IDD_TEST 2000
#define IDC_NAME 2001
#define IDC_COUNT 2002
#define IDC_ENABLED 2003
#define IDC_MODE_A 2004
#define IDC_MODE_B 2005
#define IDC_MODE_C 2006
#define IDC_KIND 2007
#define IDD_PAGE_ONE 2100
#define IDD_PAGE_TWO 2101
#define IDD_PAGE_THREE 2102
#define IDC_PAGE_TEXT 2110
// A page with a check list and a number.
#define IDD_PAGE_CHECKS 2103
#define IDC_PAGE_CHECKS 2111
#define IDC_PAGE_NUMBER 2112

// The test frame: menu, accelerators and title share the id.
#define IDR_TEST_FRAME 3000
#define ID_CMD_EVERYONE 3001
#define ID_CMD_DOC_FRAME 3002
#define ID_CMD_FRAME 3003
#define ID_CMD_APP 3004
#define ID_CMD_DISABLED 3005
#define ID_CMD_CHECKED 3006
#define ID_CMD_RENAMED 3007
#define ID_CMD_UNHANDLED 3008
#define ID_CMD_LONG 3009

// Bars.
#define IDR_TEST_TOOLBAR 4000
#define ID_INDICATOR_SEARCH 59145
#define IDW_DRIVE_BAR 59398
#define IDW_LAUNCH_BAR1 59399
#define IDW_LAUNCH_BAR2 59400
#define IDW_SORT_BAR 59402
#define IDW_REBAR 59396
