/*
 * Makes a directory link for a test, takes it away again, and lists folders without passing
 * through links. The constructor tries the system call first and falls back to ln run by the
 * host's shell; m_kind records which way worked and stays empty if neither did. The destructor
 * reads it to choose the matching removal.
 */
#include "FolderLink.h"

#include "Processes.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <algorithm>

namespace ktest {

namespace {

bool IsReparsePoint(const std::wstring& path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, the reparse bit too, so a failed query must be
    // ruled out first.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void LinkListInto(const std::wstring& folder, const std::wstring& prefix, std::vector<std::string>& out)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        // Tested before the folder bit: a directory link carries both, and entering it could leave
        // the tree or recurse without end.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            out.push_back(Narrow(prefix + name) + "@");
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(Narrow(prefix + name) + "/");
            LinkListInto(path, prefix + name + L"/", out);
        } else {
            out.push_back(Narrow(prefix + name) + " = " + ReadBytes(path));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::wstring UnixPathOf(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unix)
        return {};
    // With -1 the count includes the terminator, which the resize below drops.
    const int chars = MultiByteToWideChar(CP_UTF8, 0, unix, -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unix, -1, text.data(), chars);
    text.resize(static_cast<size_t>(chars - 1));
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

FolderLink::FolderLink(const std::wstring& link, const std::wstring& target) : m_link(link)
{
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Reported success is not enough: the path must also show up as a reparse point, or the host's
    // way is tried.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged) &&
        IsReparsePoint(link)) {
        m_kind = "symbolic link made by the system";
        return;
    }
    const std::wstring unixLink = UnixPathOf(link), unixTarget = UnixPathOf(target);
    if (unixLink.empty() || unixTarget.empty())
        return;
    RunAndWait(L"Z:\\bin\\sh", L"-c \"ln -s '" + unixTarget + L"' '" + unixLink + L"'\"");
    if (WaitFor([&] { return IsReparsePoint(link); }, "the host's link"))
        m_kind = "Unix symbolic link in the prefix's drive";
}

FolderLink::~FolderLink()
{
    if (m_kind.empty() || GetFileAttributesW(m_link.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    // Only the system's kind starts with 's'. RemoveDirectoryW takes away the link itself and
    // leaves the target's contents.
    if (m_kind[0] == 's') {
        RemoveDirectoryW(m_link.c_str());
        return;
    }
    RunAndWait(L"Z:\\bin\\sh", L"-c \"rm -f '" + UnixPathOf(m_link) + L"'\"");
    WaitFor([&] { return GetFileAttributesW(m_link.c_str()) == INVALID_FILE_ATTRIBUTES; }, "the link gone");
}

std::vector<std::string> LinkListing(const std::wstring& folder)
{
    std::vector<std::string> out;
    LinkListInto(folder, L"", out);
    // The search order depends on the file system; sorting makes two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace ktest
