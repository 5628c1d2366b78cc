// Registry facts about file types, and the order of a folder tree's level as the shell
// sorts it.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// HKEY_CLASSES_ROOT\subkey exists and has a non-empty default value.
BOOL ReadHkcrDefaultString(LPCWSTR subkey);

enum FileTypeIconKind {
    kTypeIconUnknown = 0,
    kTypeIconPerFile = 2,  // an icon handler: every file has its own icon
    kTypeIconShared = 4,   // a default icon or an open command
};
// What the type of the extension (such as ".txt") says about its icons.
int GetFileTypeRegistryInfo(LPCWSTR extension);

// The folder tree's sort callback: both item data are child ids of the folder given as
// sort data; negative, zero or positive in the shell's order.
int CALLBACK CompareTreeItemIds(LPARAM a, LPARAM b, LPARAM folder);
