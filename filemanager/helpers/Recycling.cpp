/*
 * Deletes files and folders either into the recycle bin or for good, through the shell where it
 * can handle the path and through the program's own tree deletion elsewhere. RecycleFile handles
 * one path and weighs free space against file size first; ShellDeletePathsTold sorts a whole list
 * into entries for the shell and entries for DeleteForGood. Both rely on RecycleBinTakes for that
 * choice, and both hand the shell a list built by MakeShellPathList. Nothing is cached between
 * calls: the test variable, drive type and bin settings are read afresh for each path that gets
 * that far.
 */
#include "Recycling.h"

#include "FolderDeletion.h"
#include "FreeSpace.h"
#include "FsWrappers.h"
#include "HelperApp.h"
#include "PathForms.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// "ごみ箱へ移動するための十分な空き容量がありません。\n元ファイルを削除しますか？"
const wchar_t kNoRoomQuestion[] =
    L"\u3054\u307f\u7bb1\u3078\u79fb\u52d5\u3059\u308b\u305f\u3081\u306e\u5341\u5206\u306a\u7a7a\u304d\u5bb9\u91cf"
    L"\u304c\u3042\u308a\u307e\u305b\u3093\u3002\n\u5143\u30d5\u30a1\u30a4\u30eb\u3092\u524a\u9664\u3057\u307e\u3059"
    L"\u304b\uff1f";

// The shell takes relative paths as given and then deletes for good instead of recycling:
// every path goes in full.
std::wstring FullPath(LPCWSTR path)
{
    // The sizing call counts the terminator and the filling call does not: for "C:\a" the first
    // gives 5 and the second 4. A second result of 5 or more would mean the buffer was too small,
    // so the path is then returned as it came, as it is when either call fails.
    DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path, needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return full;
}

// The folders a test has said stand for volumes without a recycle bin.
std::vector<std::wstring> FoldersWithoutBin()
{
    std::vector<std::wstring> folders;
    wchar_t value[2048] = {};
    const DWORD length = GetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", value, static_cast<DWORD>(std::size(value)));
    // A value that does not fit makes the call return the size it needs, so 2048 or more means the
    // buffer holds nothing usable and the variable counts as unset.
    if (length == 0 || length >= std::size(value))
        return folders;
    std::wstring rest = value;
    // The last piece sets end to the text's length, so start becomes one more than that and the
    // loop stops. Empty pieces, as in "D:\a;;E:\b", are dropped.
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find(L';', start);
        if (end == std::wstring::npos)
            end = rest.size();
        std::wstring folder = rest.substr(start, end - start);
        // InFolder expects a folder without a final backslash, since it looks for the separator
        // right after the folder's text. "D:\" therefore becomes "D:", which still matches "D:\x".
        while (!folder.empty() && folder.back() == L'\\')
            folder.pop_back();
        if (!folder.empty())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

// Compares without regard to case and accepts the folder itself or anything below it. The
// character after the prefix must be a backslash, so "D:\bin" covers "D:\bin\a" but not
// "D:\binary".
bool InFolder(const std::wstring& path, const std::wstring& folder)
{
    return path.size() >= folder.size() && _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == L'\\');
}

// A missing value, one of another type and a stored 0 all come back as 0, so callers treat an
// unreadable setting as not set.
DWORD ReadDword(HKEY root, LPCWSTR key, LPCWSTR name)
{
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0;
    return value;
}

// The bin turned off by policy, or for the volume of this root in the bin's own settings.
bool BinTurnedOff(LPCWSTR root)
{
    const wchar_t policies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
    // The policy is looked up for the user and then for the machine; a nonzero value in either
    // turns the bin off for every volume, so the volume is not examined.
    if (ReadDword(HKEY_CURRENT_USER, policies, L"NoRecycleFiles") || ReadDword(HKEY_LOCAL_MACHINE, policies, L"NoRecycleFiles"))
        return true;
    wchar_t volume[64] = {};
    // The root must end in a backslash for this call. A volume name has 49 characters, which fits
    // the buffer with its terminator. When there is no such name, the bin counts as turned on.
    if (!GetVolumeNameForVolumeMountPointW(root, volume, static_cast<DWORD>(std::size(volume))))
        return false;
    // "\\?\Volume{guid}\": the bin keeps its settings under the braced guid.
    std::wstring name = volume;
    const size_t open = name.find(L'{'), close = name.find(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open)
        return false;
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" +
                             name.substr(open, close - open + 1);
    return ReadDword(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete") != 0;
}

// Runs one delete operation over a list in the form MakeShellPathList returns. Success and
// abortion are reported separately, because an operation the user stopped can still return 0; a
// caller that must tell the two apart has to pass `aborted`.
BOOL RunShellDelete(HWND owner, const std::wstring& list, FILEOP_FLAGS flags, BOOL* aborted = nullptr)
{
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = flags;
    const BOOL done = SHFileOperationW(&operation) == 0;
    if (aborted)
        *aborted = operation.fAnyOperationsAborted;
    return done;
}

}  // namespace

std::wstring MakeShellPathList(const CStringArray& paths)
{
    std::wstring list;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // An empty string would put two terminators in a row, which the shell reads as the end of
        // the list, and the paths after it would be ignored. "C:\a" and "C:\b" give C:\a, null,
        // C:\b, null, null.
        if (paths[i].IsEmpty())
            continue;
        std::wstring full = FullPath(paths[i]);
        list.append(full);
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    return list;
}

// Runs from the cheapest test to the dearest: the form of the path, the test folders, the drive
// type, then the registry. A path whose root cannot be found is refused, so it is never handed to
// the shell as something that can be recycled.
bool RecycleBinTakes(LPCWSTR path)
{
    if (!path || !path[0] || OutOfShellReach(path))
        return false;
    const std::wstring full = FullPath(path);
    for (const std::wstring& folder : FoldersWithoutBin())
        if (InFolder(full, folder))
            return false;
    CString root;
    GetRootPath(root, full.c_str());
    if (root.IsEmpty())
        return false;
    switch (GetDriveTypeW(root)) {
    case DRIVE_FIXED:
        break;
    case DRIVE_REMOTE:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return false;
    default:
        // A share named by its UNC path has no bin either.
        if (IsUncPath(full.c_str()))
            return false;
        break;
    }
    return !BinTurnedOff(root);
}

bool ShellCanDelete(LPCWSTR path, bool recycle)
{
    return !OutOfShellReach(path) && (!recycle || RecycleBinTakes(path));
}

BOOL DeleteForGood(LPCWSTR path)
{
    return DeleteFolderTree(path, FALSE);
}

BOOL AskDeleteForGood(HWND owner, const CStringArray& paths, bool recycling)
{
    if (paths.IsEmpty())
        return FALSE;
    // The name alone: a deep path would not fit the box; the quotes show a final blank.
    LPCWSTR separator = FindLastSeparator(paths[0]);
    const CString name = separator ? separator + 1 : paths[0].GetString();
    CString text, others;
    // The first entry is named and the others are only counted: three paths show the first name
    // and the number 2.
    if (paths.GetSize() > 1)
        others.Format(L" ほか %d 個の項目", static_cast<int>(paths.GetSize() - 1));
    text.Format(recycling ? L"'%s'%s はごみ箱へ移動できません。\n完全に削除しますか？" : L"'%s'%s を完全に削除しますか？",
                name.GetString(), others.GetString());
    CString caption = AfxGetAppName();
    // No is the default button, so pressing Enter by reflex deletes nothing.
    return ::MessageBoxW(owner, text, caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Takes one of three roads: permanent deletion by DeleteForGood when the bin cannot take the file,
// permanent deletion by the shell when room is short, or recycling. Each permanent road asks
// first, and a No sets ERROR_CANCELLED so that the caller can tell a refusal from a failure.
BOOL RecycleFile(LPCWSTR path, LPVOID)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The volume of a relative name is known only from its full path; a name Win32 would
    // alter keeps its own.
    std::wstring full = Win32AltersName(path) ? std::wstring(path) : FullPath(path);
    const HWND owner = HelperApp().GetMainWindow();
    if (!RecycleBinTakes(full.c_str())) {
        CStringArray one;
        one.Add(full.c_str());
        if (!AskDeleteForGood(owner, one, true)) {
            SetLastError(ERROR_CANCELLED);
            return FALSE;
        }
        return DeleteForGood(full.c_str());
    }
    ULONGLONG free = GetFreeSpace(full.c_str());
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    FILEOP_FLAGS flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING;
    bool known = FsGetFileAttributesEx(full.c_str(), &data) != FALSE;
    // The size comes in two 32-bit halves: a high part of 1 and a low part of 0 make 4294967296
    // bytes. The cast must come before the shift, which would otherwise be done on a 32-bit value.
    ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // The free space must exceed the size: with exactly as many bytes free as the file has, the
    // question is still asked.
    if (!known || free <= size) {
        if (AfxMessageBox(kNoRoomQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetLastError(ERROR_CANCELLED);
            return FALSE;
        }
        // Without FOF_ALLOWUNDO the shell deletes for good; its own confirmation is left out
        // because the user has just agreed.
        flags = FOF_NOCONFIRMATION;
    }
    CStringArray one;
    one.Add(full.c_str());
    BOOL aborted = FALSE;
    const BOOL done = RunShellDelete(owner, MakeShellPathList(one), flags, &aborted);
    // Checked before the result, so that a cancelled operation gives FALSE and ERROR_CANCELLED
    // even if the shell returned success.
    if (aborted) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    return done;
}

BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, LPCWSTR, UINT, FILEOP_FLAGS flags)
{
    return ShellDeletePathsTold(owner, paths, flags, nullptr);
}

// Works through the two groups in turn and keeps one result: it starts as TRUE and any failure or
// refusal makes it FALSE. When recycling two files from a fixed drive and one from a removable
// drive, the last is asked about and deleted for good, and the other two go to the shell together.
BOOL ShellDeletePathsTold(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags, BOOL* declined)
{
    if (declined)
        *declined = FALSE;
    // The shell reads no path of MAX_PATH or more (Wine's reads past it) and takes a name
    // Win32 would alter for another entry: those, and what the bin cannot take, go the
    // program's own road.
    const bool recycle = (flags & FOF_ALLOWUNDO) != 0;
    CStringArray shell, own;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (paths[i].IsEmpty())
            continue;
        (ShellCanDelete(paths[i], recycle) ? shell : own).Add(paths[i]);
    }
    // Reached when the list is empty or holds only empty strings; the shell is then not called at
    // all.
    if (shell.IsEmpty() && own.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL done = TRUE;
    if (!own.IsEmpty()) {
        // FOF_NOCONFIRMATION does not silence this question when recycling, since the caller asked
        // for a delete that can be undone and these entries would be lost for good. A No spares
        // only this group; the shell's group is still processed below.
        if ((recycle || !(flags & FOF_NOCONFIRMATION)) && !AskDeleteForGood(owner, own, recycle)) {
            if (declined)
                *declined = TRUE;
            done = FALSE;
        } else {
            // One entry that cannot be deleted does not stop the rest; it only makes the overall
            // result FALSE.
            for (const CString& path : own)
                if (!DeleteForGood(path))
                    done = FALSE;
        }
    }
    if (!shell.IsEmpty()) {
        BOOL aborted = FALSE;
        if (!RunShellDelete(owner, MakeShellPathList(shell), recycle ? flags | FOF_WANTNUKEWARNING : flags, &aborted))
            done = FALSE;
        if (aborted && declined)
            *declined = TRUE;
    }
    return done;
}
