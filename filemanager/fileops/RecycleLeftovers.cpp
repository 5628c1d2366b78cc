#include "RecycleLeftovers.h"

#include "CopyPrompts.h"
#include "ErrorMessage.h"
#include "FsWrappers.h"
#include "Recycling.h"

namespace {

bool StillThere(LPCWSTR path) { return FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

DWORD WhyEntryStays(LPCWSTR path)
{
    // Opening for deletion meets what stops a delete: a holder without delete sharing, or
    // an entry the user may not remove. A link is opened itself, never what it points to.
    HANDLE handle = FsCreateFile(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error ? error : ERROR_ACCESS_DENIED;
    }
    ::CloseHandle(handle);
    // It can be opened, yet its folder does not let it go.
    return ERROR_ACCESS_DENIED;
}

BOOL DeletePathsNamingLeftovers(HWND owner, const CStringArray& paths, const LeftoverNaming& naming)
{
    if (paths.IsEmpty())
        return TRUE;
    const bool recycle = (naming.flags & FOF_ALLOWUNDO) != 0;
    // What the shell cannot be given, or the bin cannot take, goes for good after a Yes.
    CStringArray shell, own;
    for (const CString& path : paths)
        if (!path.IsEmpty())
            (ShellCanDelete(path, recycle) ? shell : own).Add(path);
    if (!own.IsEmpty() && (recycle || !(naming.flags & FOF_NOCONFIRMATION)) && !AskDeleteForGood(owner, own, recycle))
        own.RemoveAll();
    for (const CString& path : own)
        DeleteForGood(path);
    // The shell's answer is not trusted either way: what is still there tells. Only a No to
    // its own question leaves the entries on purpose.
    BOOL declined = FALSE;
    if (!shell.IsEmpty())
        ShellDeletePathsTold(owner, shell, naming.flags, &declined);
    if (declined)
        shell.RemoveAll();
    CStringArray left;
    left.Append(own);
    left.Append(shell);
    const LPCWSTR cannotDelete = L"削除できません。\nこのファイルを無視して作業を続けますか？";
    const LPCWSTR question = naming.question ? naming.question
                             : recycle       ? L"ごみ箱へ移動できません。\nこのファイルを無視して作業を続けますか？"
                                             : cannotDelete;
    BOOL ownIgnoreAll = FALSE;
    BOOL& ignoreAll = naming.ignoreAll ? *naming.ignoreAll : ownIgnoreAll;
    for (INT_PTR i = 0; i < left.GetSize(); ++i) {
        const CString& path = left[i];
        const bool ownRoad = i < own.GetSize();
        for (;;) {
            if (!StillThere(path))
                break;
            // The shell gave up at an earlier entry and never tried this one; the user has
            // already answered its question.
            if (ownRoad) {
                DeleteForGood(path);
            } else {
                CStringArray one;
                one.Add(path);
                ShellDeletePaths(owner, one, nullptr, FO_DELETE, naming.flags | FOF_NOCONFIRMATION);
            }
            if (!StillThere(path))
                break;
            if (naming.leftOut)
                *naming.leftOut = TRUE;
            if (ignoreAll)
                break;
            const int answer = RunFileErrorPrompt(owner, path, ownRoad && !naming.question ? cannotDelete : question,
                                                  GetSystemErrorText(WhyEntryStays(path)));
            if (answer == kFileErrorRetry)
                continue;
            if (answer == kFileErrorIgnoreAll)
                ignoreAll = TRUE;
            else if (answer != kFileErrorSkip)
                return FALSE;
            break;
        }
    }
    return TRUE;
}

BOOL RecyclePathsNamingLeftovers(HWND owner, const CStringArray& paths)
{
    return DeletePathsNamingLeftovers(owner, paths, LeftoverNaming{});
}
