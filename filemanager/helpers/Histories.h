// The text histories of combo boxes and the history of recent folders, kept in the per-user
// list files (UTF-8 with a byte-order mark, one entry a line, lines ended by CR LF).
#pragma once
#include "Framework.h"

#include <string>
#include <vector>

// Entries kept in a history file.
constexpr int kHistoryLimit = 50;

// The lines of a list file: the byte-order mark skipped, each line cut at its line feed
// (a CR before it dropped), lines of any length. FALSE when the file cannot be read or is
// implausibly large for a list.
bool ReadListFileLines(LPCWSTR path, std::vector<std::wstring>& lines);
// Writes the lines the way the C library's UTF-8 text mode does, through a file beside the
// old one that then replaces it, so a failed write keeps the old file.
bool WriteListFileLines(LPCWSTR path, const std::vector<std::wstring>& lines);
// What the user is told of a list file that could not be saved (its path for %s).
extern const wchar_t kListNotSavedMessage[];

// Appends the lines of the history file of the extension to the combo's list (empty lines
// too); the edit field is left alone. FALSE when there is no such file or it cannot be read.
BOOL LoadComboHistory(HWND combo, LPCWSTR extension);
inline BOOL LoadComboHistory(CWnd* combo, LPCWSTR extension) { return LoadComboHistory(combo->GetSafeHwnd(), extension); }
// Rewrites the history file: the edit text when not empty, then the first 49 list items
// that are not empty and differ from it ignoring case. FALSE without writing for a
// disabled combo, no path or a file that cannot be written.
BOOL SaveComboHistory(HWND combo, LPCWSTR extension);
inline BOOL SaveComboHistory(CWnd* combo, LPCWSTR extension) { return SaveComboHistory(combo->GetSafeHwnd(), extension); }

// Moves the path to the top of the recent-folder history ".HIP", dropping other copies
// ignoring case and keeping at most 49 older entries. An existing file that cannot be
// read is left as it is. Always 0.
int PushPathHistory(LPCWSTR path, LPCWSTR extension = L".HIP");
