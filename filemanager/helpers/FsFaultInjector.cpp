/*
 * Keeps a process-wide list of paths, each with a mask of call kinds, that the wrappers consult
 * ahead of their system calls. Paths are stored and looked up in the form Comparable gives, so
 * different spellings of one path meet. g_lock guards the list, while g_any lets a lookup return
 * without locking as long as nothing is registered. FsCopyCutShort uses none of this state; it
 * only carries out the broken copy.
 */
#include "FsFaultInjector.h"

#include "PathForms.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_any{false};
std::atomic<int> g_refusals{0};
std::mutex g_lock;
struct Refusal {
    std::wstring path;
    unsigned calls;
};
std::vector<Refusal> g_paths;

// The first call returns the size with the terminator, the second the length without it: 5, then 4
// for C:\a. The second resize therefore matters, as a leftover null would make equal paths differ.
std::wstring Comparable(LPCWSTR path)
{
    CString text = path;
    RemoveLongPathPrefix(text);
    DWORD n = GetFullPathNameW(text, 0, nullptr, nullptr);
    std::wstring full;
    if (n > 0) {
        full.resize(n);
        n = GetFullPathNameW(text, n, full.data(), nullptr);
        full.resize(n);
    }
    if (full.empty())
        full = text.GetString();
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

}  // namespace

void FsRefusePath(LPCWSTR path, unsigned calls)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // A path may be added repeatedly; its entries are tested one by one, so their masks add up.
    g_paths.push_back({Comparable(path), calls});
    g_any.store(true);
}

void FsClearRefusedPaths()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_paths.clear();
    g_any.store(false);
    g_refusals.store(0);
}

bool FsIsRefusedPath(LPCWSTR path, unsigned call)
{
    if (!g_any.load() || !path)
        return false;
    std::wstring comparable = Comparable(path);
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Refusal& refused : g_paths) {
        if ((refused.calls & call) && refused.path == comparable) {
            ++g_refusals;
            return true;
        }
    }
    return false;
}

int FsRefusedCallCount() { return g_refusals.load(); }

BOOL FsCopyCutShort(LPCWSTR source, LPCWSTR target, BOOL failIfExists)
{
    HANDLE from = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE to = CreateFileW(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(from);
        SetLastError(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
        return FALSE;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(from, &size);
    // Rounds down: 7 bytes give 3, while 0 or 1 byte leaves the target empty.
    std::vector<char> half(static_cast<size_t>(size.QuadPart / 2));
    DWORD done = 0;
    if (!half.empty() && ReadFile(from, half.data(), static_cast<DWORD>(half.size()), &done, nullptr))
        WriteFile(to, half.data(), done, &done, nullptr);
    CloseHandle(to);
    CloseHandle(from);
    // Set after both handles are closed, so that closing cannot replace it.
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
