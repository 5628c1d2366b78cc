/*
 * Adds up the bytes and files of a copy by walking its folders recursively. Both entry points zero
 * the totals, then pass each folder to CountFolderItem, which opens the size window on first need,
 * and add single files directly. The running totals travel down through the levels, so the window
 * shows the sum of the whole count rather than that of one folder. Each level works on copies and
 * hands them back only on success.
 */
#include "CopySizeCount.h"

#include "FolderDeletion.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "ProgSize.h"

#include <memory>

namespace {

// Widens the high half before the shift, as a 32-bit shift would lose it: high 1 and low 5 give
// 4,294,967,301.
ULONGLONG SizeOf(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

// The size window of one count: made on the first folder, destroyed at the end.
class SizeWindow {
public:
    SizeWindow() = default;
    ~SizeWindow()
    {
        if (m_window) {
            m_window->ShowWindow(SW_HIDE);
            m_window->DestroyWindow();
        }
    }
    SizeWindow(const SizeWindow&) = delete;
    SizeWindow& operator=(const SizeWindow&) = delete;

    CProgSize* Get() { return m_window; }
    // When the window cannot be created the pointer stays null: counting goes on without a
    // display, and the next folder tries again.
    CProgSize* Open()
    {
        if (!m_window) {
            auto* window = new CProgSize;
            if (window->Create())
                m_window = window;
            else
                delete window;
        }
        return m_window;
    }

private:
    CProgSize* m_window = nullptr;
};

void Refresh(CProgSize* window, ULONGLONG bytes)
{
    if (window) {
        window->ShowBytes(bytes);
        window->PumpMessages();
    }
}

// A folder's totals, kept only when it could be listed.
void CountFolderItem(const CString& path, ULONGLONG* bytes, ULONGLONG* files, SizeWindow& window)
{
    CProgSize* shown = window.Open();
    Refresh(shown, *bytes);
    // The copies start from the totals so far, not from zero, so assigning them back adds the
    // folder.
    ULONGLONG folderBytes = *bytes, folderFiles = *files;
    if (CountFolderSize(path, &folderBytes, &folderFiles, shown)) {
        *bytes = folderBytes;
        *files = folderFiles;
    }
    Refresh(shown, *bytes);
}

}  // namespace

BOOL CountFolderSize(const CString& folder, ULONGLONG* bytes, ULONGLONG* files, CProgSize* window)
{
    CString base = folder;
    AddTrailingBackslash(base);
    // One record is needed per folder level; on the heap it keeps deep recursion from using up the
    // stack.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        // A link is copied as a link: one entry, never walked.
        if ((found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !IsLinkRecord(found->dwFileAttributes, found->dwReserved0)) {
            // These two entries lead back to the folder itself and its parent, and following them
            // would recurse without end. The continue still goes through FindNextFileW in the loop
            // condition.
            if (lstrcmpW(found->cFileName, L".") == 0 || lstrcmpW(found->cFileName, L"..") == 0)
                continue;
            ULONGLONG subBytes = *bytes, subFiles = *files;
            if (CountFolderSize(base + found->cFileName, &subBytes, &subFiles, window)) {
                *bytes = subBytes;
                *files = subFiles;
            }
        } else {
            if (!(found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                *bytes += SizeOf(found->nFileSizeHigh, found->nFileSizeLow);
            // Counts files and links; a real folder adds only its contents. Files of 100 and 50
            // bytes beside an empty subfolder give 150 bytes and 2 files. A folder link adds one
            // entry and no bytes.
            ++*files;
        }
        Refresh(window, *bytes);
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
    return TRUE;
}

BOOL CountCopySize(const CStringArray& paths, ULONGLONG* bytes, ULONGLONG* files)
{
    CWaitCursor wait;
    *bytes = 0;
    *files = 0;
    SizeWindow window;
    for (const CString& path : paths) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!FsGetFileAttributesEx(path, &data))
            continue;
        // The attribute data has no reparse tag, unlike a find record, so the link test here takes
        // the path as well.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLinkEntry(path, data.dwFileAttributes)) {
            CountFolderItem(path, bytes, files, window);
        } else {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                *bytes += SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
            ++*files;
            // Get does not create the window, so a copy of files alone shows none.
            Refresh(window.Get(), *bytes);
        }
    }
    return TRUE;
}

BOOL CountMirrorCopySize(LPCWSTR sourceFolder, const std::vector<tagMirrorItem>& items, ULONGLONG* bytes,
                         ULONGLONG* files)
{
    CWaitCursor wait;
    *bytes = 0;
    *files = 0;
    // Full paths below the source rather than a changed current folder, which every thread
    // of the process shares.
    CString base = sourceFolder;
    // A missing source folder leaves both totals at zero and still counts as success.
    if (FsGetFileAttributes(base) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    AddTrailingBackslash(base);
    SizeWindow window;
    for (const tagMirrorItem& item : items) {
        if (item.sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder that cannot be listed leaves the totals as they were, and the loop goes on.
            CountFolderItem(base + item.relativePath, bytes, files, window);
        } else {
            *bytes += item.sourceSize;
            ++*files;
        }
    }
    return TRUE;
}
