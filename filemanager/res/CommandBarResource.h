// Resource ids of the command bar, and the commands its code treats specially.
#pragma once

#define IDR_COMMAND_BAR 128          // tool-bar resource and its 16 x 16 bitmap
#define IDB_RECYCLE_BIN_FULL 226
#define IDB_RECYCLE_BIN_EMPTY 227
#define IDB_COMMAND_BAR32 323        // 32-bit images of the commands, see the image table
#define IDB_COMMAND_BAR_HISTORY32 353  // 32-bit back and forward images

#define IDW_COMMAND_BAR 59392        // window id of the bar

// The commands' ids: 57601 open, 33207 recycle bin (33246 its menu item), 33112 and 33122
// back and forward, 33109 and 33108 the launch bars' pages.
#include "CommandIds.h"

#define IDR_TEXT_SIZE_MENU 263       // the explorer bar's text-size drop-down
#define IDW_EXPLORER_BAR_WINDOW 59396
