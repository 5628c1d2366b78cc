// The program's 32 display colours (0x00BBGGRR) in their fixed slot order, each stored as a
// value of profile section "Color". The application object owns the table; the document,
// the file list and the information pane keep pointers to it.
#pragma once
#include "Framework.h"

enum ColorSlot : int {
    kColorSlotBackground = 0,
    kColorSlotDirectory = 1,
    kColorSlotArchiveFile = 2,
    kColorSlotHiddenFile = 3,
    kColorSlotSystemFile = 4,
    kColorSlotReadOnlyFile = 5,
    kColorSlotReparsePoint = 6,
    kColorSlotEncryptedDir = 7,
    kColorSlotEncryptedFile = 8,
    kColorSlotCompressedFolder = 9,
    kColorSlotCompressedReadOnly = 10,
    kColorSlotCompressedHidden = 11,
    kColorSlotCompressedFile = 12,
    kColorSlotTreeText = 13,
    kColorSlotTreeBack = 14,
    kColorSlotTreeLine = 15,
    kColorSlotFileInfoBack = 16,
    kColorSlotFileInfoTitle = 17,
    kColorSlotFileInfoItem = 18,
    kColorSlotFileInfoData = 19,
    kColorSlotFileInfoTime = 20,
    kColorSlotFileInfoVersion = 21,
    kColorSlotFunction = 22,
    kColorSlotFunctionTitle = 23,
    kColorSlotFunctionTitleBack = 24,
    kColorSlotPopupText = 25,
    kColorSlotPopupBack = 26,
    kColorSlotPopupSelText = 27,
    kColorSlotPopupSelBack = 28,
    kColorSlotTreeWindowLine = 29,
    kColorSlotTreeWindowBox = 30,
    kColorSlotFrame = 31,
    kColorTableSlots = 32,
};

struct ColorTable {
    COLORREF colors[kColorTableSlots];
};

// The value of a colour that means "the system's own colour" (the tree lines' default).
constexpr COLORREF kSystemDefaultColor = 0xFF000000;

// The built-in colours, which missing profile values take.
constexpr ColorTable kDefaultColorTable{{
    0x400000, 0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xE0E000,
    0xA0D8A0, 0x808080, 0x008080, 0xC0C0C0, 0xC0C0C0, 0xFFFFFF, 0x400000, kSystemDefaultColor,
    0x400000, 0x00FFFF, 0xFFFF00, 0xFFFFFF, 0x00FF00, 0x808080, 0xFFFFFF, 0xFFFFFF,
    0xFF0000, 0xFFFFFF, 0x400000, 0x400000, 0x00FFFF, 0x808080, 0xFFFFFF, 0xFFFF00,
}};

// The built-in colour of a slot of the file list's names (slots 0 to 12), for when no
// table is loaded.
constexpr COLORREF kDefaultEntryColors[] = {0x400000, 0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                            0xE0E000, 0xA0D8A0, 0x808080, 0x008080, 0xC0C0C0, 0xC0C0C0};
