/*
 * Adds up bytes, files and folders below one folder or a list of paths. CalcFolderSize counts the
 * files of one level and gives several sub folders to CalcPathsSize, which deals them out to
 * workers that each run the recursive AddFolderSize. AddFolderSize starts no threads, so the
 * workers do not multiply with the depth of the tree. Workers share the path list and the cancel
 * flag but keep their own totals, which are joined once they have ended.
 */
#include "FolderSizes.h"

#include "FsWrappers.h"
#include "PathForms.h"

#include <algorithm>
#include <memory>

namespace {

ULONGLONG FileBytes(const CString& path, const WIN32_FIND_DATAW& found, BOOL compressed, DWORD clusterSize)
{
    ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // Without a cluster size the plain length counts, for compressed files too.
    if (!clusterSize)
        return size;
    if (compressed && (found.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED))
        return GetCompressedSize(path);
    // Rounds up to whole clusters: 5000 bytes at 4096 per cluster give 8192, and an empty file
    // stays 0.
    return (size + clusterSize - 1) / clusterSize * clusterSize;
}

// Before each folder: a set flag, or a key press that sets it, stops the count.
bool FolderSizesStopped(volatile LONG* cancel)
{
    // Without a flag the keyboard is not polled, so the thread's key messages stay in its queue.
    if (!cancel)
        return false;
    if (*cancel)
        return true;
    // Reads the calling thread's own queue. Setting the flag then also stops the other counts that
    // share it.
    if (!PollKeyDown())
        return false;
    ::InterlockedExchange(cancel, 1);
    return true;
}

bool IsDotEntry(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

}  // namespace

BOOL AddFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed, DWORD clusterSize,
                   volatile LONG* cancel)
{
    // The path grows with the tree, so deep folders need no fixed buffer.
    CString base = folder;
    AddTrailingBackslash(base);
    // Kept on the heap because the call recurses once per folder level and the structure holds a
    // 260-character name, which would add up on the stack.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        CString path = base + found->cFileName;
        if (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Comes before the test for dot entries, so "." already gives a chance to stop in a
            // folder that has no sub folders.
            if (FolderSizesStopped(cancel))
                break;
            if (IsDotEntry(found->cFileName))
                continue;
            // A junction can lead back to a parent folder, and following it could recurse without
            // end or count files twice.
            if (!(found->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                AddFolderSize(path, bytes, files, folders, compressed, clusterSize, cancel);
            ++*folders;
            // A stop inside the sub folder must end this level too; otherwise its remaining files
            // would still be added.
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

namespace {

// One worker's share of CalcPathsSize: the folders first, first + step, ... below end.
struct FolderSizesWork {
    // Borrowed from CalcPathsSize, which keeps the array alive and unchanged until the workers
    // have ended.
    const CStringArray* paths = nullptr;
    // Totals of this worker alone, so adding to them needs no lock.
    ULONGLONG bytes = 0;
    DWORD files = 0;
    DWORD folders = 0;
    BOOL compressed = FALSE;
    DWORD clusterSize = 0;
    volatile LONG* cancel = nullptr;
    int first = 0;
    int end = 0;
    int step = 1;
};

DWORD WINAPI FolderSizesWorker(LPVOID parameter)
{
    auto* work = static_cast<FolderSizesWork*>(parameter);
    for (int i = work->first; i < work->end; i += work->step) {
        const CString& path = work->paths->GetAt(i);
        AddFolderSize(path, &work->bytes, &work->files, &work->folders, work->compressed, work->clusterSize,
                      work->cancel);
        // AddFolderSize leaves out the folder itself, so it is added here, even when it could not
        // be listed.
        ++work->folders;
    }
    return 0;
}

// The plain size of a listed file of the top level; nothing when it is gone.
ULONGLONG FolderSizesFileBytes(LPCWSTR path)
{
    // The directory entry carries the size, so the file need not be opened.
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(find);
    return (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

bool FolderSizesIsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

}  // namespace

std::vector<int> CalcPathsSizeShares(int folderCount)
{
    // A negative count becomes 0 workers; the loop below then does not run and never divides by
    // zero. Ten folders give the shares 3, 3, 2, 2.
    const int workers = std::min(std::max(folderCount, 0), 4);
    std::vector<int> shares(static_cast<size_t>(workers), 0);
    for (int i = 0; i < folderCount; ++i)
        ++shares[static_cast<size_t>(i % workers)];
    return shares;
}

BOOL CalcPathsSize(const CStringArray& paths, const CDWordArray& attributes, ULONGLONG* bytes, DWORD* files,
                   DWORD* folders, BOOL compressed, DWORD clusterSize, volatile LONG* cancel)
{
    CWaitCursor wait;
    *bytes = 0;
    *files = 0;
    *folders = 0;
    // Entries are read in pairs, so a surplus in the longer array is ignored.
    const INT_PTR count = std::min(paths.GetSize(), attributes.GetSize());
    // A link to a folder counts as a folder of its own, without what it points to.
    CStringArray walked;
    for (INT_PTR i = 0; i < count; ++i) {
        if (!(attributes[i] & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (FolderSizesIsLink(attributes[i]))
            ++*folders;
        else
            walked.Add(paths[i]);
    }
    // Files in the list itself count at their plain length, whatever cluster size was given.
    auto countFiles = [&] {
        for (INT_PTR i = 0; i < count; ++i)
            if (!(attributes[i] & FILE_ATTRIBUTE_DIRECTORY)) {
                ++*files;
                *bytes += FolderSizesFileBytes(paths[i]);
            }
    };
    // A single folder gains nothing from a worker here, but CalcFolderSize can still spread its
    // sub folders over threads.
    if (walked.GetSize() < 2) {
        for (INT_PTR i = 0; i < walked.GetSize(); ++i) {
            // CalcFolderSize needs a folder count of 0 on entry, while the running total may
            // already hold links.
            DWORD below = 0;
            CalcFolderSize(walked[i], bytes, files, &below, compressed, clusterSize, cancel);
            *folders += below + 1;
        }
        countFiles();
        return TRUE;
    }
    const std::vector<int> shares = CalcPathsSizeShares(static_cast<int>(walked.GetSize()));
    // Sized once before the first thread starts: each thread keeps a pointer to its element, which
    // growing the vector would break.
    std::vector<FolderSizesWork> work(shares.size());
    std::vector<HANDLE> threads;
    for (size_t i = 0; i < work.size(); ++i) {
        FolderSizesWork& item = work[i];
        item.paths = &walked;
        item.compressed = compressed;
        item.clusterSize = clusterSize;
        item.cancel = cancel;
        // Worker i takes each Nth folder from i on. With 10 folders and 4 workers, worker 1 counts
        // 1, 5 and 9.
        item.first = static_cast<int>(i);
        item.end = static_cast<int>(walked.GetSize());
        item.step = static_cast<int>(work.size());
        if (HANDLE thread = ::CreateThread(nullptr, 0, FolderSizesWorker, &item, 0, nullptr))
            threads.push_back(thread);
        else
            FolderSizesWorker(&item);  // no thread to be had: this one counts the share
    }
    // Runs on the calling thread while the workers count, and writes to the caller's totals, which
    // the workers do not touch.
    countFiles();
    // Waiting on no handles is an error, and the list is empty when each share was counted here.
    // The wait must end before work and walked go out of scope.
    if (!threads.empty())
        ::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        ::CloseHandle(thread);
    for (const FolderSizesWork& item : work) {
        *bytes += item.bytes;
        *files += item.files;
        *folders += item.folders;
    }
    return TRUE;
}

BOOL CalcFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed,
                    DWORD clusterSize, volatile LONG* cancel)
{
    CString base = folder;
    AddTrailingBackslash(base);
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    CStringArray subFolders;
    CDWordArray subAttributes;
    // Grows in steps of 50, so that adding does not reallocate each time.
    subFolders.SetSize(0, 50);
    subAttributes.SetSize(0, 50);
    do {
        CString path = base + found->cFileName;
        if (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (FolderSizesStopped(cancel))
                break;
            if (IsDotEntry(found->cFileName))
                continue;
            subFolders.Add(path);
            subAttributes.Add(found->dwFileAttributes);
        } else {
            *bytes += FileBytes(path, *found, compressed, clusterSize);
            ++*files;
        }
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
    // The search is closed by now, so it is not held open while the sub folders are counted.
    if (subFolders.GetSize() == 1) {
        if (!FolderSizesIsLink(subAttributes[0]))
            AddFolderSize(subFolders[0], bytes, files, folders, compressed, clusterSize, cancel);
        ++*folders;
    } else if (subFolders.GetSize() > 1) {
        // CalcPathsSize sets its results to 0 first, so it needs variables of its own; passing the
        // caller's would lose the files counted above.
        ULONGLONG subBytes = 0;
        DWORD subFiles = 0, subCount = 0;
        if (CalcPathsSize(subFolders, subAttributes, &subBytes, &subFiles, &subCount, compressed, clusterSize,
                          cancel)) {
            *bytes += subBytes;
            *files += subFiles;
            *folders = subCount;
        }
    }
    return TRUE;
}

ULONGLONG GetCompressedSize(LPCWSTR path)
{
    DWORD high = 0;
    ::SetLastError(0);
    DWORD low = ::GetCompressedFileSizeW(path, &high);
    // 0xFFFFFFFF is also a valid low half of a large size. The last error, cleared before the
    // call, tells the two apart.
    if (low == INVALID_FILE_SIZE && ::GetLastError() != 0)
        return 0;
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

BOOL PollKeyDown()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        // Key presses with Alt arrive as WM_SYSKEYDOWN, so they do not count as a stop and are
        // dispatched. Messages behind the first key-down stay in the queue.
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
    // A file without an extension is refused here before its size is looked at.
    if (!extension || !*extension)
        return FALSE;
    for (LPCWSTR clip : {L".avi", L".wmv", L".mpg", L".mpeg"}) {
        if (lstrcmpiW(extension, clip) == 0)
            return FALSE;
    }
    ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size <= 104857600ull;
}
