// Resource ids of the picture viewer's options sheet: its nine page templates and their
// controls, with the numbers the library uses.
#pragma once

#define IDD_GVIEW_GEN 146
#define IDD_GVIEW_COL 148
#define IDD_GVIEW_JPG 152
#define IDD_GVIEW_TIF 153
#define IDD_GVIEW_GIF 174
#define IDD_GVIEW_PNG 155
#define IDD_GVIEW_PCD 156
#define IDD_GVIEW_DEC 104
#define IDD_GVIEW_MCI 169

// 一般: the background of transparent pixels, four switches, the scroll type, Susie's folder.
#define IDC_GEN_BACK_PICTURE 1038
#define IDC_GEN_BACK_WHITE 1039
#define IDC_GEN_BACK_BLACK 1040
#define IDC_GEN_BACK_GRADIENT 1160
#define IDC_GEN_BACK_HOST 1042
#define IDC_GEN_PROGRESS 1133
#define IDC_GEN_NUM_COLORS 1019
#define IDC_GEN_SIZE_TITLE 1034
#define IDC_GEN_SHORT_NAME 1037
#define IDC_GEN_SCROLL_VRAM 1043
#define IDC_GEN_SCROLL_MEM 1044
#define IDC_GEN_PLUGIN_FOLDER 1006
#define IDC_GEN_BROWSE 1007

// 減色: the method in its radio order, the palette size and the system colours.
#define IDC_COL_GREY 1000
#define IDC_COL_FIXED 1002
#define IDC_COL_OPTIMISED 1001
#define IDC_COL_MEDIAN 1004
#define IDC_COL_EXTERNAL 1003
#define IDC_COL_236 1010
#define IDC_COL_246 1013
#define IDC_COL_256 1011
#define IDC_COL_SYSTEM 1014

// JPEG.
#define IDC_JPG_FAST 1161
#define IDC_JPG_READ_SMOOTHING 1032
#define IDC_JPG_DCT_ACCURATE 1027
#define IDC_JPG_DCT_FAST 1028
#define IDC_JPG_DCT_FLOAT 1029
#define IDC_JPG_READING 1036
#define IDC_JPG_WRITING 1037
#define IDC_JPG_QUALITY 1024
#define IDC_JPG_QUALITY_SPIN 1025
#define IDC_JPG_SMOOTHING 1030
#define IDC_JPG_SMOOTHING_SPIN 1031
#define IDC_JPG_PROGRESSIVE 1026
#define IDC_JPG_COMMENT 1048

// TIFF: the eight compressions from 1049, the two layouts, the date.
#define IDC_TIF_NONE 1049
#define IDC_TIF_LZW 1050
#define IDC_TIF_PLANAR_CHUNKY 1065
#define IDC_TIF_PLANAR_SEPARATE 1066
#define IDC_TIF_DATE 1067

// GIF.
#define IDC_GIF_INTERLACE 1150
#define IDC_GIF_PLAIN 1151
#define IDC_GIF_LZW 1152

// PNG: the level, no filter, the five filters from 1058 (None, Sub, Up, Average, Paeth).
#define IDC_PNG_LEVEL 1057
#define IDC_PNG_FILTER_NONE_SET 1063
#define IDC_PNG_FILTER_FIRST 1058
#define IDC_PNG_INTERLACE 1064

// Photo-CD.
#define IDC_PCD_SIZE_16 1069
#define IDC_PCD_SIZE_4 1070
#define IDC_PCD_SIZE_BASE 1071
#define IDC_PCD_SIZE_4BASE 1086
#define IDC_PCD_ROTATE 1072

// デコーダ and マルチメディア.
#define IDC_DEC_LIST 1042
#define IDC_MCI_LIST 1140
