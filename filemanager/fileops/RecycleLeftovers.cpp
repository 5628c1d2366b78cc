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
    // The shell's answer is not trusted either way: what is still there tells. Only a No to
    // its own question leaves the entries on purpose.
    BOOL declined = FALSE;
    ShellDeletePathsTold(owner, paths, naming.flags, &declined);
    if (declined)
        return TRUE;
    const BOOL recycle = (naming.flags & FOF_ALLOWUNDO) != 0;
    const LPCWSTR question = naming.question ? naming.question
                             : recycle       ? L"ごみ箱へ移動できません。\nこのファイルを無視して作業を続けますか？"
                                             : L"削除できません。\nこのファイルを無視して作業を続けますか？";
    BOOL ownIgnoreAll = FALSE;
    BOOL& ignoreAll = naming.ignoreAll ? *naming.ignoreAll : ownIgnoreAll;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const CString& path = paths[i];
        if (path.IsEmpty())
            continue;
        for (;;) {
            if (!StillThere(path))
                break;
            // The shell gave up at an earlier entry and never tried this one; the user has
            // already answered its question.
            CStringArray one;
            one.Add(path);
            ShellDeletePaths(owner, one, nullptr, FO_DELETE, naming.flags | FOF_NOCONFIRMATION);
            if (!StillThere(path))
                break;
            if (naming.leftOut)
                *naming.leftOut = TRUE;
            if (ignoreAll)
                break;
            const int answer = RunFileErrorPrompt(owner, path, question, GetSystemErrorText(WhyEntryStays(path)));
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
