// Resource ids of Pavix64.dll, with the numbers the library uses.
#pragma once

#define IDS_ABOUT_TITLE 1

#define IDD_SET_BK_IMAGE 106
#define IDR_TEXT_VIEWER 129
#define IDI_PAVIX 131
#define IDB_CR_MARK_LARGE 132
#define IDB_CR_MARK_SMALL 150
#define IDR_PICTURE_VIEWER 139
#define IDD_ABOUT 136
#define IDD_VIEW_JUMP 154
#define IDD_FILE_INFO 158
#define IDD_SEARCH_STRING 164
#define IDD_PROGRESS_MSG 165

// Progress dialog.
#define IDC_PROGRESS_TEXT 1001
#define IDC_PROGRESS_BAR 1002

// File information dialog.
#define IDC_INFO_NAME 1087
#define IDC_INFO_SHORT_NAME 1088
#define IDC_INFO_CREATED 1090
#define IDC_INFO_WRITTEN 1091
#define IDC_INFO_ACCESSED 1092
#define IDC_INFO_LOCATION 1093
// Control ids need to be unique within one dialog only, so 1094, 1095 and 1097 return below in the
// go-to-line and find dialogs. Look a control up through its own dialog's window, or the number
// may name something else.
#define IDC_INFO_ICON 1094
#define IDC_INFO_TYPE 1095
#define IDC_INFO_SIZE 1097
#define IDC_INFO_CODE_SET 1098
#define IDC_INFO_PHYSICAL_LINES 1099
#define IDC_INFO_LOGICAL_LINES 1100
#define IDC_INFO_LINE_BREAK 1102
#define IDC_INFO_PAGE 1103
#define IDC_INFO_READ 1104

// Go-to-line dialog.
#define IDC_JUMP_LINE 1094

// Find dialog.
#define IDC_SEARCH_TEXT 1095
#define IDC_SEARCH_UP 1096
#define IDC_SEARCH_MATCH_CASE 1097

// Background picture dialog.
#define IDC_BKIMAGE_PATH 1110
#define IDC_BKIMAGE_ENABLE 1404
#define IDC_BKIMAGE_BROWSE 1405
#define IDC_BKIMAGE_BRIGHTNESS 1412
#define IDC_BKIMAGE_GROUP 1413

// About box.
#define IDC_ABOUT_NOTE 1153
#define IDC_ABOUT_TITLE 1162

#ifndef IDC_STATIC
// The guard lets a header included earlier supply IDC_STATIC. Controls that code does not look up
// can share the value -1.
#define IDC_STATIC (-1)
#endif
