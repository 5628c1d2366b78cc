// Resource ids of the picture information dialog.
#pragma once

#define IDD_PICT_INFO 144
#define IDC_PINFO_IMAGE_SIZE 1015
#define IDC_PINFO_COLORS 1016
#define IDC_PINFO_PALETTE 1017
#define IDC_PINFO_FORMAT 1018
#define IDC_PINFO_COUNT_LABEL 1036
#define IDC_PINFO_SIZE 1043
#define IDC_PINFO_TYPE 1045
#define IDC_PINFO_LOCATION 1101
#define IDC_PINFO_NAME 1105
#define IDC_PINFO_ICON 1110
