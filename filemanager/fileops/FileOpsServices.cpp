/*
 * Supplies helpers that the file operations share: count and size texts, free space, folder
 * creation, shell deletion and walks through a folder tree. The texts are built on GroupDigits and
 * UnitText, while the totals and the read-only clearing each pass a visitor to WalkTree. Nothing
 * is kept between calls. Failure is told by the return value; CreateFolderTree also shows a
 * message box.
 */
#include "FileOpsServices.h"

#include "ErrorMessage.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

namespace fops {

CString GroupDigits(ULONGLONG value)
{
    wchar_t digits[32];
    swprintf(digits, 32, L"%I64u", value);
    CString text;
    int length = lstrlenW(digits);
    for (int i = 0; i < length; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567 that
        // is before the 2 and the 5, giving 1,234,567.
        if (i > 0 && (length - i) % 3 == 0)
            text += L',';
        text += digits[i];
    }
    return text;
}

CString FormatCountWithUnit(ULONGLONG value, BOOL exact)
{
    // The larger limit is tested first, because such values would also pass the K test.
    // 10,000,000,000 is over the lower limit only and becomes "9,765,625 K".
    if (!exact && value > 999999999999ull)
        return GroupDigits(value / 1048576) + L" MB";
    if (!exact && value > 9999999999ull)
        return GroupDigits(value / 1024) + L" K";
    return GroupDigits(value);
}

namespace {

// Below 100 units the first four characters of "%.3lf", else whole units comma-grouped.
CString UnitText(ULONGLONG bytes, ULONGLONG unit, LPCWSTR suffix)
{
    double value = static_cast<double>(bytes) / static_cast<double>(unit);
    CString text;
    if (value < 100.0) {
        CString exact;
        exact.Format(L"%.3lf", value);
        // Cuts without rounding to the width: 1.5 becomes "1.50" and 12.345 becomes "12.3".
        text = exact.Left(4);
    } else {
        text = GroupDigits(bytes / unit);
    }
    return text + suffix;
}

}  // namespace

CString FormatSizeCompact(ULONGLONG bytes)
{
    const ULONGLONG KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
    // Bytes are shown up to 999,999, so the KB branch below serves just 1,000,000 to 1,048,575:
    // 1,000,000 bytes give "976KB".
    if (bytes <= 999999)
        return GroupDigits(bytes) + L" バイト";
    if (bytes < MB)
        return UnitText(bytes, KB, L"KB");
    if (bytes < GB)
        return UnitText(bytes, MB, L"MB");
    if (bytes < TB)
        return UnitText(bytes, GB, L"GB");
    return UnitText(bytes, TB, L"TB");
}

CString FormatSizeWithBytes(ULONGLONG bytes)
{
    const ULONGLONG KB = 1024, MB = KB * 1024, GB = MB * 1024;
    CString shortText;
    // The limits are inclusive, so an exact power stays in the smaller unit: 1,048,576 bytes read
    // "1,024KB". From 10 GB on, the decimals are dropped.
    if (bytes <= KB)
        shortText = GroupDigits(bytes) + L" バイト";
    else if (bytes <= MB)
        shortText = UnitText(bytes, KB, L"KB");
    else if (bytes <= GB)
        shortText = UnitText(bytes, MB, L"MB");
    else
        shortText = bytes < 10 * GB ? UnitText(bytes, GB, L"GB")
                                    : GroupDigits(bytes / GB) + L"GB";
    return shortText + L" (" + GroupDigits(bytes) + L" バイト)";
}

ULONGLONG GetFreeBytes(LPCWSTR path)
{
    // The caller's share can be smaller than the volume's free space when quotas apply, so the
    // lower of the two counts.
    ULARGE_INTEGER available{}, total{}, free{};
    auto smaller = [&] { return available.QuadPart < free.QuadPart ? available.QuadPart : free.QuadPart; };
    if (path && *path && ::GetDiskFreeSpaceExW(path, &available, &total, &free))
        return smaller();
    // The path may name a file or a folder that does not exist yet, so its root is asked next.
    CString root;
    GetRootPath(root, path ? path : L"");
    if (!root.IsEmpty() && ::GetDiskFreeSpaceExW(root, &available, &total, &free))
        return smaller();
    DWORD sectors = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!root.IsEmpty() && ::GetDiskFreeSpaceW(root, &sectors, &bytesPerSector, &freeClusters, &clusters))
        return static_cast<ULONGLONG>(sectors) * bytesPerSector * freeClusters;
    return 0;
}

DWORD GetClusterSize(LPCWSTR root)
{
    DWORD sectors = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!::GetDiskFreeSpaceW(root, &sectors, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    // For example 8 sectors of 512 bytes give 4096.
    return sectors * bytesPerSector;
}

int IsFolderAccessible(LPCWSTR path)
{
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // Readable attributes do not prove that the folder may be listed, so a search is opened as a
    // trial. A refusal gives 0, the same as a missing folder.
    CString pattern = path;
    AddTrailingBackslash(pattern);
    pattern += L"*";
    WIN32_FIND_DATAW found;
    HANDLE find = FsFindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(find);
    return 1;
}

BOOL CreateFolderTree(LPCWSTR path)
{
    CString full = path;
    RemoveTrailingBackslash(full);
    DWORD attributes = FsGetFileAttributes(full);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TRUE;
    // The root and the server and share of a UNC path are never created.
    CString root;
    GetRootPath(root, full);
    int from = root.GetLength();
    // Stops at each separator after the root and at the end of the path. With the root "C:\", the
    // path "C:\a\b" gives the levels "C:\a" and "C:\a\b", parents first, as creation needs them.
    for (int at = from; at <= full.GetLength(); ++at) {
        if (at < full.GetLength() && full[at] != L'\\' && full[at] != L'/')
            continue;
        CString level = full.Left(at);
        if (level.GetLength() <= from - 1 || level.IsEmpty())
            continue;
        DWORD existing = FsGetFileAttributes(level);
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // Another process may create the level after the check above, so an existing name is no
        // error here. If it belongs to a file, the check after the loop still returns FALSE.
        if (!FsCreateDirectory(level, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            CString text;
            text.Format(L"フォルダ '%s' を作成できません。", level.GetString());
            ShowErrorMessage(text, MB_OK, ::GetLastError());
            return FALSE;
        }
    }
    attributes = FsGetFileAttributes(full);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags)
{
    if (paths.IsEmpty())
        return TRUE;
    // The shell expects the names one after another, each ended by a null, with one more null
    // closing the list. Without the last one it would read on past the buffer.
    std::vector<wchar_t> list;
    for (const CString& path : paths) {
        list.insert(list.end(), path.GetString(), path.GetString() + path.GetLength());
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.data();
    operation.fFlags = flags;
    // The shell can return 0 although the user stopped part of the work, so the abort flag is
    // checked as well.
    return ::SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

BOOL RecycleFile(LPCWSTR path, HWND owner)
{
    CStringArray one;
    one.Add(path);
    // These flags suppress questions, progress and error boxes, so the return value is the
    // caller's sign of failure.
    return ShellDeletePaths(owner, one, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI);
}

namespace {

// Calls visit for each entry below the folder, a folder before its contents. The result tells only
// whether the top folder could be listed; deeper folders that cannot be are passed over.
template <class Visit>
BOOL WalkTree(const CString& folder, Visit& visit)
{
    CString pattern = folder;
    AddTrailingBackslash(pattern);
    // Kept without the mask, so that child paths can be joined to it.
    CString base = pattern;
    pattern += L"*";
    WIN32_FIND_DATAW found;
    HANDLE find = FsFindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0)
            continue;
        CString child = base + found.cFileName;
        visit(child, found);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            WalkTree(child, visit);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return TRUE;
}

}  // namespace

BOOL CountFolderTree(LPCWSTR folder, ULONGLONG& files, ULONGLONG& bytes)
{
    // Adds to what the caller's counters already hold, so they must be set before the call.
    auto count = [&](const CString&, const WIN32_FIND_DATAW& found) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return;
        ++files;
        bytes += (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    };
    return WalkTree(folder, count);
}

void ClearReadOnlyTree(LPCWSTR folder, CElevatedFileOps* ops)
{
    // The folder passed in is not visited and keeps its own attribute.
    auto clear = [&](const CString& path, const WIN32_FIND_DATAW& found) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            FsSetFileAttributes(path, found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY, -1, ops);
    };
    WalkTree(folder, clear);
}

// Differs from the global function of the same name in FolderSizes: a path for which FindExtension
// returns null passes here and is turned down there.
BOOL IsThumbnailCandidate(LPCWSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!FsGetFileAttributesEx(path, &data))
        return FALSE;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > 104857600ull)
        return FALSE;
    LPCWSTR extension = FindExtension(path);
    if (!extension)
        return TRUE;
    for (LPCWSTR clip : {L".avi", L".wmv", L".mpg", L".mpeg"}) {
        if (lstrcmpiW(extension, clip) == 0)
            return FALSE;
    }
    return TRUE;
}

}  // namespace fops
