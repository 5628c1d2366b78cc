// Icons of single shell items: indexes in the system image list and overlays, the system
// image lists themselves, extracted icons and thumbnails. Safe on worker threads that have
// COM (each call uses only its own objects).
#pragma once
#include "Framework.h"

#include <shlobj.h>

// The system image list of a size (SHIL_LARGE, SHIL_SMALL, SHIL_EXTRALARGE ...), shared
// by the process and never destroyed; null when the shell does not give it.
HIMAGELIST GetSystemImageList(int size);

// The item's index in the system image list and its overlay (taken only when above 0);
// each output starts at -1. TRUE when either was found.
BOOL GetShellIconIndexes(HWND owner, LPCWSTR folderPath, LPCWSTR name, int* icon, int* overlay);
// The same in a folder the caller has bound.
BOOL GetShellIconIndexesOf(HWND owner, IShellFolder* folder, LPCWSTR name, int* icon, int* overlay);

// The item's thumbnail of the size, or null. When the extractor works asynchronously and
// the caller asked for it, the extractor goes to *pending (the caller runs Extract later
// and releases it) and the result is null.
HBITMAP ExtractThumbnail(HWND owner, LPCWSTR path, int width, int height, IExtractImage** pending);
// The item's icon of the size as the shell draws it. TRUE with an icon the caller destroys.
BOOL ExtractShellIcon(HWND owner, LPCWSTR path, HICON* icon, UINT size);
// The item's icon from the extra-large system image list (Windows XP or later), with its
// width; owned by the caller.
HICON GetExtraLargeIcon(HWND owner, LPCWSTR path, int* size);
