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
    kColorTableSlots = 32,
};

struct ColorTable {
    COLORREF colors[kColorTableSlots];
};

// The built-in colour of a slot of the file list's names (slots 0 to 12), for when no
// table is loaded.
constexpr COLORREF kDefaultEntryColors[] = {0x400000, 0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                            0xE0E000, 0xA0D8A0, 0x808080, 0x008080, 0xC0C0C0, 0xC0C0C0};
