// The questions a command asks its user, each a modal dialog of the library's resources.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

struct tagOverwriteQuestion {
    std::wstring path;
    __time64_t tArc = 0;
    uint64_t nArcSize = 0;
    __time64_t tDisk = 0;
    uint64_t nDiskSize = 0;
};

// 'Y' overwrite, 'N' overwrite no more, 'A' overwrite all, 'n' no (the dialog was
// closed), -1 when the dialog could not be shown.
int PromptOverwrite(HWND owner, const tagOverwriteQuestion& question);
// kind 0: create a folder, 1: overwrite a file with special attributes. 0 do it, 1 skip
// this one, 2 do it for all further ones, 3 skip all further ones, -1 cancelled.
int PromptConfirm(int kind, const std::wstring& text);
// True when the user agreed to delete the entry.
bool PromptDeleteFile(HWND owner, const std::wstring& name, __time64_t time, uint64_t size);
// IDOK with the new name in name (empty for "skip"), IDCANCEL to end the command.
INT_PTR PromptRename(HWND owner, std::wstring& name, __time64_t time, uint64_t size);
