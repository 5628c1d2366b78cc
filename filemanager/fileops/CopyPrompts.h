// Two prompts of the copy engine that belong to dialogs of their own: the new-name prompt
// and the skip/retry error box. Each goes through a replaceable handler, so that the
// tests answer them; without a handler the new-name prompt is the rename dialog
// (CDlgRename) and the error box the file error dialog.
#pragma once
#include "Framework.h"

#include <functional>

// A request for a new name. The answer is IDOK with `name` (never empty) or with `skip`
// set (the Skip button), or IDCANCEL.
struct CopyNamePrompt {
    CWnd* owner = nullptr;
    CString path;             // the entry to name (shown)
    CString folder;           // where the new name is made
    BOOL testCollision = FALSE;  // refuse a name that exists in the folder
    BOOL proposeAutoName = FALSE;  // start with a free "コピー ～ name"
    CString name;             // in: the name offered (the entry's own or a free automatic one); out
    BOOL skip = FALSE;        // out
};
using CopyNamePromptHandler = std::function<INT_PTR(CopyNamePrompt& prompt)>;
CopyNamePromptHandler SetCopyNamePromptHandler(CopyNamePromptHandler handler);
// The handler's answer, or the rename dialog's.
INT_PTR RunCopyNamePrompt(CopyNamePrompt& prompt);

// The answers of the file error prompt.
enum FileErrorAnswer {
    kFileErrorSkip = 1,       // "はい": skip this file
    kFileErrorStop = 2,       // "中止"
    kFileErrorRetry = 4,      // "再試行"
    kFileErrorIgnoreAll = 5,  // "すべて無視"
};
using FileErrorPromptHandler =
    std::function<int(HWND owner, LPCWSTR path, LPCWSTR message, LPCWSTR errorText)>;
FileErrorPromptHandler SetFileErrorPromptHandler(FileErrorPromptHandler handler);
// The handler's answer; without one the file error dialog's (CDlgFileOpenError).
int RunFileErrorPrompt(HWND owner, LPCWSTR path, LPCWSTR message, LPCWSTR errorText);

// An overwrite whose target volume cannot hold the old file and the new one at once (the
// new one is written beside the old, which stays until it is whole). The answers: overwrite
// the old file in place, skip this file, or stop.
enum ReplaceRoomAnswer {
    kReplaceInPlace = 1,
    kReplaceSkip = 2,
    kReplaceStop = 3,
};
using ReplaceRoomPromptHandler = std::function<int(HWND owner, LPCWSTR target, ULONGLONG needed, ULONGLONG free)>;
ReplaceRoomPromptHandler SetReplaceRoomPromptHandler(ReplaceRoomPromptHandler handler);
// The handler's answer; without one a question box (はい: in place, いいえ: skip).
int RunReplaceRoomPrompt(HWND owner, LPCWSTR target, ULONGLONG needed, ULONGLONG free);
// The free bytes the overwrite check reads for a target folder; tests replace the probe
// (null restores the volume's own figure).
using FreeSpaceProbe = std::function<ULONGLONG(LPCWSTR folder)>;
FreeSpaceProbe SetReplaceFreeSpaceProbe(FreeSpaceProbe probe);
ULONGLONG ReplaceFreeSpace(LPCWSTR folder);
