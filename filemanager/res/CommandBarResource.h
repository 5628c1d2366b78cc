// Resource ids of the command bar, and the commands its code treats specially.
#pragma once

#define IDR_COMMAND_BAR 128          // tool-bar resource and its 16 x 16 bitmap
#define IDB_RECYCLE_BIN_FULL 226
#define IDB_RECYCLE_BIN_EMPTY 227
#define IDB_COMMAND_BAR32 323        // 32-bit images of the commands, see the image table
#define IDB_COMMAND_BAR_HISTORY32 353  // 32-bit back and forward images

#define IDW_COMMAND_BAR 59392        // window id of the bar

// Commands with a drop-down or a special image on the bar.
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN 57601
#endif
#define ID_CMDBAR_RECYCLE_BIN 33207
#define ID_CMDBAR_OPEN_RECYCLE_BIN 33246  // the menu's item, shown with the bar's image
#define ID_CMDBAR_BACK 33112           // 33112 to 33121: back history items
#define ID_CMDBAR_FORWARD 33122        // 33122 to 33131: forward history items
#define ID_CMDBAR_LAUNCH1_PAGE 33109
#define ID_CMDBAR_LAUNCH2_PAGE 33108
#define ID_CMDBAR_LAUNCH1_PAGE_FIRST 33095  // "ページ 1" to "ページ 4" of launch bar 1
#define ID_CMDBAR_LAUNCH2_PAGE_FIRST 33103  // the same of launch bar 2
