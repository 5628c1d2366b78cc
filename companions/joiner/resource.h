// Resource ids of the self-joining stub.
#pragma once
#define IDD_JOIN 101
#define IDC_FOLDER 1000
#define IDC_BROWSE 1001
#define IDC_PROGRESS 1002
#define IDC_NAME 1003
#define IDC_TIME 1004
#define IDC_SIZE_TEXT 1005
#define IDC_PARTS 1006
#define IDC_PART_PATH 1007
