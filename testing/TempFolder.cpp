#include "TempFolder.h"

namespace ktest {

std::wstring TempPath()
{
    wchar_t temp[MAX_PATH], stored[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    DWORD length = ::GetLongPathNameW(temp, stored, MAX_PATH);
    // The temporary path may come in its short 8.3 form, which GetLongPathNameW expands. A length
    // of 0 is a failure and one of MAX_PATH or more means the buffer was too small; both fall back
    // to the path as given.
    std::wstring path = length && length < MAX_PATH ? stored : temp;
    if (path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring Long(const std::wstring& path)
{
    // A path that already has the prefix stays as it is, so applying this twice does no harm.
    return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
}

bool MakeFolders(const std::wstring& path)
{
    // Starts behind the drive's "C:\". For "C:\a\b" it creates "C:\a" at 4 and "C:\a\b" at 6.
    // Single results are ignored, because a folder that exists already also fails; the check at
    // the end decides.
    for (size_t at = 3; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == L'\\')
            ::CreateDirectoryW(Long(path.substr(0, at)).c_str(), nullptr);
    }
    return Exists(path);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    // Sharing all access lets a file be read while another program still has it open for writing.
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[8192];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> ListedFileNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW(Long(folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

bool SetFileLength(const std::wstring& path, LONGLONG bytes)
{
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    size.QuadPart = bytes;
    const bool set = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    return set;
}

// Works from the inside out, since RemoveDirectoryW takes only empty folders, and resets
// attributes first, since a read-only entry cannot be deleted. When the path is a file, the search
// finds nothing and the DeleteFileW at the end removes it.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(Long(path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            ::SetFileAttributesW(Long(child).c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
            if (folder)
                RemoveTree(child);
            else
                ::DeleteFileW(Long(child).c_str());
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_DIRECTORY);
    if (!::RemoveDirectoryW(Long(path).c_str())) {
        ::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(Long(path).c_str());
    }
}

TempFolder::TempFolder(const std::wstring& name, const std::wstring& base)
{
    std::wstring root = base.empty() ? TempPath() : base;
    if (root.back() != L'\\')
        root += L'\\';
    // The process id keeps test programs that run at once apart. Two guards with the same name and
    // base in one process would share a folder, and the second would empty it.
    m_path = root + name + L"-" + std::to_wstring(::GetCurrentProcessId());
    RemoveTree(m_path);
    ktest::MakeFolders(m_path);
}

std::wstring TempFolder::MakeFolders(const std::wstring& relative) const
{
    std::wstring full = *this / relative;
    ktest::MakeFolders(full);
    return full;
}

TempFolder::~TempFolder()
{
    // The process must not keep the folder as its current one.
    wchar_t current[MAX_PATH];
    DWORD length = ::GetCurrentDirectoryW(MAX_PATH, current);
    if (length >= m_path.size() && _wcsnicmp(current, m_path.c_str(), m_path.size()) == 0)
        ::SetCurrentDirectoryW(TempPath().c_str());
    // Only the returned length matters: a value too long for the buffer still keeps the folder,
    // while an empty one counts as unset.
    wchar_t keep[8];
    if (!::GetEnvironmentVariableW(L"KELTO_KEEP_FOLDERS", keep, 8))
        RemoveTree(m_path);
}

}  // namespace ktest
