/*
 * Finds a file by its full path or bare name while keeping the current folder out of the search.
 * FindOnSearchPath sorts the name first: a full path is tested as it stands, any other name with a
 * folder part is refused, and a bare name is tried in the folders of SearchFolders in their order,
 * the first hit winning. The folder queries report failure as an empty string, which the search
 * skips.
 */
#include "LibrarySearch.h"

#include <string>
#include <vector>

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// A drive path with its root, or a UNC path.
bool IsFullPath(const std::wstring& path)
{
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return true;
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// A plain file name: no folder part, nothing that makes it name another place.
bool IsBareName(const std::wstring& name)
{
    // The colon also keeps out drive-relative names such as C:a.dll, which depend on that drive's
    // current folder.
    return name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos && name != L"." && name != L"..";
}

std::vector<std::wstring> SearchFolders()
{
    std::vector<std::wstring> folders;
    for (const CString& folder : {ModuleFolder(nullptr), ModuleFolder(AfxGetInstanceHandle()), SystemFolder(), WindowsFolder()})
        folders.emplace_back(static_cast<LPCWSTR>(folder));
    DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    // The first call counts the terminating null, the second does not, so this resize drops it
    // from the string.
    if (size)
        path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(L';', start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() > 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        // Relative entries ("." among them) would name the current folder.
        if (IsFullPath(folder))
            folders.push_back(folder);
        // After the last entry this is one past the size, which ends the loop.
        start = end + 1;
    }
    return folders;
}

bool IsFile(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int Found(const std::wstring& path, LPWSTR fullPath)
{
    // MAX_PATH counts the terminating null, so 259 characters still fit; a longer path counts as
    // not found even when no buffer is given.
    if (path.size() >= MAX_PATH)
        return 0;
    if (fullPath)
        lstrcpynW(fullPath, path.c_str(), MAX_PATH);
    return 1;
}

CString FolderFrom(UINT(WINAPI* query)(LPWSTR, UINT))
{
    wchar_t folder[MAX_PATH];
    UINT length = query(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size the query would have needed, and the buffer then
    // holds no path.
    return length && length < MAX_PATH ? CString(folder) : CString();
}

}  // namespace

CString ModuleFolder(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return CString();
        // A cut-off name gives a length equal to the buffer size, so only a smaller length proves
        // the name whole; otherwise the buffer doubles, 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? CString() : CString(path.substr(0, cut).c_str());
}

CString SystemFolder()
{
    return FolderFrom(::GetSystemDirectoryW);
}

CString WindowsFolder()
{
    return FolderFrom(::GetWindowsDirectoryW);
}

int FindOnSearchPath(LPCWSTR name, LPWSTR fullPath)
{
    if (!name || !*name)
        return 0;
    const std::wstring text = name;
    if (IsFullPath(text))
        return IsFile(text) ? Found(text, fullPath) : 0;
    if (!IsBareName(text))
        return 0;
    for (std::wstring folder : SearchFolders()) {
        if (folder.empty())
            continue;
        if (!IsSeparator(folder.back()))
            folder += L'\\';
        if (IsFile(folder + text))
            return Found(folder + text, fullPath);
    }
    return 0;
}
