// Folder links for the tests of walks that must never enter one: a link made by the system,
// or else (Wine makes none) a Unix symbolic link in the prefix's drive, which Wine lists as a
// folder with the reparse-point attribute.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace ktest {

// A path of the program as the Unix side names it; empty outside Wine.
std::wstring UnixPathOf(const std::wstring& path);

// Removed as a link before the folders around it go, so that no clean-up walks through it.
class FolderLink {
public:
    FolderLink(const std::wstring& link, const std::wstring& target);
    ~FolderLink();
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    bool Made() const { return !m_kind.empty(); }
    const std::string& Kind() const { return m_kind; }
    // Made by the host: Wine reaches only the link's target, never the link itself.
    bool ByHost() const { return m_kind.rfind("Unix", 0) == 0; }

private:
    std::wstring m_link;
    std::string m_kind;
};

// Every entry below the folder with its contents ("name = bytes"), "name/" for folders and
// "name@" for reparse points, which are not entered; sorted, '/' between names.
std::vector<std::string> LinkListing(const std::wstring& folder);

}  // namespace ktest
