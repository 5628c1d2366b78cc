// The popup lists' files (".RUN", ".JMP", ".MCR" in the per-user data folder): UTF-8 text
// with a byte-order mark, one slot a line. A save goes to a temporary file that then
// replaces the list, so that a failed save leaves the old list whole.
#pragma once
#include "Framework.h"

#include "PopupListText.h"

#include <string>
#include <vector>

// The slots of the file, each line cut to `limit`; all empty when it cannot be read. With
// `count` 0, every line of the file.
std::vector<std::wstring> LoadListFile(LPCWSTR path, std::size_t limit, std::size_t count = kPopupListSlots);
// FALSE when the list could not be written; the old file is then as it was.
BOOL SaveListFile(LPCWSTR path, const std::vector<std::wstring>& slots);
// Saves and, on failure, tells the user (owned by `owner`) that the list was not saved.
BOOL SaveListFileOrTell(HWND owner, LPCWSTR path, const std::vector<std::wstring>& slots);
// The path of a list's file from its extension, such as ".RUN".
CString PopupListFilePath(LPCWSTR extension);
