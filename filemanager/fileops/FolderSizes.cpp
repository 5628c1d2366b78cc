#include "FolderSizes.h"

#include "FsWrappers.h"
#include "PathForms.h"

#include <memory>

namespace {

ULONGLONG FileBytes(const CString& path, const WIN32_FIND_DATAW& found, BOOL compressed, DWORD clusterSize)
{
    ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    if (!clusterSize)
        return size;
    if (compressed && (found.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED))
        return GetCompressedSize(path);
    return (size + clusterSize - 1) / clusterSize * clusterSize;
}

bool IsDotEntry(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

}  // namespace

BOOL AddFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed, DWORD clusterSize,
                   volatile LONG* cancel)
{
    // The path grows with the tree, so deep folders need no fixed buffer.
    CString base = folder;
    AddTrailingBackslash(base);
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        CString path = base + found->cFileName;
        if (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (cancel) {
                if (*cancel)
                    break;
                if (PollKeyDown()) {
                    ::InterlockedExchange(cancel, 1);
                    break;
                }
            }
            if (IsDotEntry(found->cFileName))
                continue;
            AddFolderSize(path, bytes, files, folders, compressed, clusterSize, cancel);
            ++*folders;
            if (cancel && *cancel)
                break;
        } else {
            *bytes += FileBytes(path, *found, compressed, clusterSize);
            ++*files;
        }
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
    return TRUE;
}

ULONGLONG GetCompressedSize(LPCWSTR path)
{
    DWORD high = 0;
    ::SetLastError(0);
    DWORD low = ::GetCompressedFileSizeW(path, &high);
    if (low == INVALID_FILE_SIZE && ::GetLastError() != 0)
        return 0;
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

BOOL PollKeyDown()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (message.message == WM_KEYDOWN)
            return TRUE;
        ::DispatchMessageW(&message);
    }
    return FALSE;
}

BOOL IsThumbnailCandidate(LPCWSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!FsGetFileAttributesEx(path, &data))
        return FALSE;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    LPCWSTR extension = FindExtension(path);
    if (!extension || !*extension)
        return FALSE;
    for (LPCWSTR clip : {L".avi", L".wmv", L".mpg", L".mpeg"}) {
        if (lstrcmpiW(extension, clip) == 0)
            return FALSE;
    }
    ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size <= 104857600ull;
}
