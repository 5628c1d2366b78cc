#include "Recycling.h"

#include "FreeSpace.h"
#include "FsWrappers.h"
#include "HelperApp.h"
#include "PathForms.h"

#include <shellapi.h>

#include <string>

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
        if (paths[i].IsEmpty())
            continue;
        std::wstring full = FullPath(paths[i]);
        list.append(full);
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    return list;
}

BOOL RecycleFile(LPCWSTR path, LPVOID)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The volume of a relative name is known only from its full path.
    std::wstring full = FullPath(path);
    ULONGLONG free = GetFreeSpace(full.c_str());
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    FILEOP_FLAGS flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    bool known = FsGetFileAttributesEx(full.c_str(), &data) != FALSE;
    ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (!known || free <= size) {
        if (AfxMessageBox(kNoRoomQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetLastError(ERROR_CANCELLED);
            return FALSE;
        }
        flags = FOF_NOCONFIRMATION;
    }
    CStringArray one;
    one.Add(full.c_str());
    return RunShellDelete(HelperApp().GetMainWindow(), MakeShellPathList(one), flags);
}

BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, LPCWSTR, UINT, FILEOP_FLAGS flags)
{
    return ShellDeletePathsTold(owner, paths, flags, nullptr);
}

BOOL ShellDeletePathsTold(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags, BOOL* declined)
{
    if (declined)
        *declined = FALSE;
    std::wstring list = MakeShellPathList(paths);
    if (list.size() < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RunShellDelete(owner, list, flags, declined);
}
