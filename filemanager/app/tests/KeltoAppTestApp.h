// The application object of the application tests: the real CKeltoApp under a profile of
// the tests' own, with its data folders in a folder the tests choose.
#pragma once
#include "KeltoApp.h"
#include "TempFolder.h"

#include <string>

class CKeltoTestApp : public CKeltoApp {
public:
    CKeltoTestApp();
    // Clears the tests' profile.
    void ClearProfile();
    // Folders in place of the per-user data folder and the older product's folder.
    std::wstring m_dataFolder;
    std::wstring m_oldDataFolder;
    // Answers of the association lookup: the extension's program, or none.
    std::wstring m_associatedExtension;
    std::wstring m_associatedProgram;
    std::wstring m_lastProbe;

protected:
    BOOL BuildDataFolder(LPWSTR buffer, DWORD size) override;
    BOOL BuildOldDataFolder(LPWSTR buffer, DWORD size) override;
    BOOL FindExecutableFor(LPCWSTR file, LPCWSTR folder, CString& program) override;
};

extern CKeltoTestApp theTestApp;

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder : public ktest::TempFolder {
public:
    explicit TempFolder(LPCWSTR name) : ktest::TempFolder(std::wstring(L"KeltoApp-") + name) {}
    static void Remove(const std::wstring& path) { ktest::RemoveTree(path); }
};

using ktest::ReadBytes;
using ktest::WriteBytes;
inline bool FileExists(const std::wstring& path) { return ktest::Exists(path); }
