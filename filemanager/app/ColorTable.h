// The program's 32 display colours (0x00BBGGRR) in their fixed slot order, each stored as a
// value of profile section "Color". The application object owns the table; the document,
// the file list and the information pane keep pointers to it.
#pragma once
#include "Framework.h"

enum ColorSlot : int {
    kColorBackground = 0,
    kColorDirectory = 1,
    kColorArchiveFile = 2,
    kColorHiddenFile = 3,
    kColorSystemFile = 4,
    kColorReadOnlyFile = 5,
    kColorReparsePoint = 6,
    kColorEncryptedDir = 7,
    kColorEncryptedFile = 8,
    kColorCompressedFolder = 9,
    kColorCompressedReadOnly = 10,
    kColorCompressedHidden = 11,
    kColorCompressedFile = 12,
    kColorSlotCount = 32,
};

struct ColorTable {
    COLORREF colors[kColorSlotCount];
};

// The built-in colour of a slot of the file list's names (slots 0 to 12), for when no
// table is loaded.
constexpr COLORREF kDefaultEntryColors[] = {0x400000, 0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                            0xE0E000, 0xA0D8A0, 0x808080, 0x008080, 0xC0C0C0, 0xC0C0C0};
