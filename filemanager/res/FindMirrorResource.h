// Resource ids of the find-file, mirror-copy and folder-comparison dialogs.
#pragma once

#define IDD_FIND_FILE 207
#define IDD_MIRROR_COPY 219
#define IDD_PROG_COMPARE 221
// The animation of the comparison and of the search.
#define IDR_AVI_FIND_COMPARE 209

// The comparison's progress.
#define IDC_FM_ANIMATE 1304
#define IDC_FM_COMPARE_SOURCE 1344
#define IDC_FM_COMPARE_TARGET 1345
#define IDC_FM_COMPARE_PHASE 1346
#define IDC_FM_CURRENT_PATH 1097

// The mirror-copy set-up.
#define IDC_FM_MIRROR_SOURCE 1341
#define IDC_FM_MIRROR_SOURCE_BROWSE 1342
#define IDC_FM_MIRROR_TARGET 1181
#define IDC_FM_MIRROR_TARGET_BROWSE 1070
#define IDC_FM_MIRROR_SHOW_LIST 1350
#define IDC_FM_MIRROR_EXCLUDE 1353
#define IDC_FM_MIRROR_INCLUDE 1518
#define IDC_FM_MIRROR_PROCEDURE 1351
#define IDC_FM_MIRROR_REGISTER 1051
#define IDC_FM_MIRROR_UNREGISTER 1352

// The find-file dialog (its animation is IDC_FM_ANIMATE, its folder line IDC_FM_CURRENT_PATH).
#define IDC_FM_FIND_NAME 1005
#define IDC_FM_FIND_LOCATION 1151
#define IDC_FM_FIND_SUBFOLDERS 1305
#define IDC_FM_FIND_FOLDERS 1399
#define IDC_FM_FIND_RESULTS 1187
#define IDC_FM_FIND_STATUS 1398
#define IDC_FM_FIND_START 1306
#define IDC_FM_FIND_STOP 1066
#define IDC_FM_FIND_JUMP 1504
#define IDC_FM_FIND_CURRENT 1060
#define IDC_FM_FIND_SYSTEM 1503
#define IDC_FM_FIND_BROWSE 1007
