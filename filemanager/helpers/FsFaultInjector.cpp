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
