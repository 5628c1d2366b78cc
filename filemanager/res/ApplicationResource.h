// Resource ids of the application object: splash picture, About box and exit choice.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDB_SPLASH 103
#define IDS_VERSION_TEXT 129

#define IDD_ABOUTBOX 100
#define IDC_ABOUT_VERSION 1198
#define IDC_ABOUT_EDITION 1510
#define IDC_ABOUT_PLATFORMS 1509
#define IDC_ABOUT_OS_NAME 1479
#define IDC_ABOUT_OS_VERSION 1480
#define IDC_ABOUT_IE_VERSION 1481
#define IDC_ABOUT_ICON 1199

#define IDD_EXIT_SELECT 206
#define IDC_EXIT_ALL 1303
#define IDC_EXIT_SHUTDOWN 1048
#define IDC_EXIT_RESTART 1065
#define IDC_EXIT_LOGOFF 1302
#define IDC_EXIT_STANDBY 1456

// The frame's message that carries the exit choice.
#define WM_KELTO_EXIT_CHOICE (WM_USER + 4)
