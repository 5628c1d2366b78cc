// The run, command-execution and file-name dialogs and their strings.
#pragma once

#define IDD_GET_FILE_NAME 171
#define IDD_EXEC_FILE 194
#define IDD_RUN_FILE 327

#define IDC_RUN_PROMPT 1043
#define IDC_RUN_ICON 1122
#define IDC_RUN_NAME 1143
#define IDC_RUN_PARAMETERS 1179
#define IDC_RUN_NO_RUNNER 1286
#define IDC_RUN_DOS_COMMAND 1287
#define IDC_RUN_BROWSE 1401
#define IDC_RUN_OTHER_USER 1430

#define IDS_RUN_TOOL_MISSING 61209
#define IDS_RUN_AS_ADMIN_TIP 61250
