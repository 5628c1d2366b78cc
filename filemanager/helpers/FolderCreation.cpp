/*
 * Creates a folder with its missing parents, and wraps that in a dialog with retries.
 * CreateFolderWithOptions asks first, repeats CreateFolderTree until it succeeds or the user gives
 * up, and compresses last. The thread's last error links the two: CreateFolderTree sets it again
 * after its own message box, and the retry box reads it.
 */
#include "FolderCreation.h"

#include "ErrorBoxes.h"
#include "FsWrappers.h"
#include "NtfsFolderDialog.h"
#include "PathForms.h"
#include "VolumeInfo.h"

#include <cwchar>
#include <string>

namespace {

const wchar_t kErrorCaption[] = L"\u30a8\u30e9\u30fc";  // "エラー"
// "ディレクトリの作成に失敗しました。"
const wchar_t kCreateFailed[] = L"\u30c7\u30a3\u30ec\u30af\u30c8\u30ea\u306e\u4f5c\u6210\u306b\u5931\u6557\u3057\u307e\u3057\u305f\u3002";

// The separators that belong to the root and are passed over: "\\server\share\" has four,
// its long form "\\?\UNC\server\share\" six, "\\?\X:\" four, "X:\" and "\dir" one; a
// relative path none, so that its first level is created too.
int RootSeparators(const std::wstring& path)
{
    // Must come before the next test, which this prefix would also pass with too small a count.
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        return 6;
    if (path.compare(0, 2, L"\\\\") == 0)
        return 4;
    if ((HasDriveLetter(path.c_str()) && path.size() > 2 && path[2] == L'\\') || path[0] == L'\\')
        return 1;
    return 0;
}

}  // namespace

BOOL CreateFolderTree(LPCWSTR path)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDirectoryByFind(path) || FsCreateDirectory(path, nullptr))
        return TRUE;

    std::wstring copy = path;
    for (wchar_t& ch : copy) {
        if (ch == L'/')
            ch = L'\\';
    }
    // A level is created on reaching the separator behind it, so the last level needs one as well.
    if (copy.back() != L'\\')
        copy += L'\\';
    int skip = RootSeparators(copy);
    for (size_t at = 0; at < copy.size(); ++at) {
        // For "X:\a\b\" the count is 1: the first separator is passed over, the second creates
        // "X:\a" and the third "X:\a\b".
        if (copy[at] != L'\\' || skip-- > 0)
            continue;
        // Ends the string at this level for the two calls; the separator is put back before the
        // outcome is tested, so the next level sees the whole path.
        copy[at] = L'\0';
        bool made = IsDirectoryByFind(copy.c_str()) || FsCreateDirectory(copy.c_str(), nullptr);
        copy[at] = L'\\';
        if (!made) {
            DWORD error = GetLastError();
            if (error != ERROR_SUCCESS) {
                CString text;
                if (FormatSystemErrorText(error, text))
                    AfxMessageBox(text, MB_OK);
                SetLastError(error);
            }
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CreateFolderWithOptions(CWnd* parent, LPCWSTR path)
{
    if (!path || !path[0])
        return FALSE;
    CDlgNtfsFolder dialog(parent);
    dialog.m_ntfs = IsNtfsVolumeOfPath(path);
    dialog.m_path = path;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    while (!CreateFolderTree(path)) {
        if (ShowLastErrorRetryBox(parent, kErrorCaption, kCreateFailed) != IDRETRY)
            return FALSE;
    }
    // The result is not looked at: the folder exists by now, so the answer stays TRUE.
    if (dialog.m_compress && dialog.m_ntfs)
        FsSetCompression(path, TRUE, TRUE, nullptr);
    return TRUE;
}
