// A fresh folder for one test under the temporary folder, and files in it at any path length.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace ktest {

// The temporary folder in its stored letter case, with a trailing backslash.
std::wstring TempPath();
// The path with the \\?\ prefix that lifts the length limit.
std::wstring Long(const std::wstring& path);

// Creates every folder of the path (any length); whether it is there.
bool MakeFolders(const std::wstring& path);
// Writes the bytes as the whole file (any path length).
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// The whole file, or empty when it cannot be read.
std::string ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
// Removes a folder with everything in it (read-only entries too), or a file.
void RemoveTree(const std::wstring& path);
// The names of the folder's files (not its folders) in the order the system lists them.
std::vector<std::wstring> ListedFileNames(const std::wstring& folder);
// Makes the file `bytes` long, its end set so far that the file system need not store it.
bool SetFileLength(const std::wstring& path, LONGLONG bytes);

// <temporary folder>\<name>-<process id>, emptied first and removed at the end, when the
// process has left it as its current folder. KELTO_KEEP_FOLDERS keeps it for a look.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name, const std::wstring& base = std::wstring());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    LPCWSTR c_str() const { return m_path.c_str(); }
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }
    // Creates every folder of a relative path below this one (any length); the full path.
    std::wstring MakeFolders(const std::wstring& relative) const;
    static std::wstring Long(const std::wstring& path) { return ktest::Long(path); }

private:
    std::wstring m_path;
};

}  // namespace ktest
