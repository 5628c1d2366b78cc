/*
 * Answers the application's folder and program lookups from members a test fills in beforehand,
 * and keeps registry settings under a separate company key.
 */
#include "KeltoAppTestApp.h"

#include <shellapi.h>

CKeltoTestApp theTestApp;

namespace {
constexpr wchar_t kTestCompany[] = L"KeltoApplicationTests";
}

CKeltoTestApp::CKeltoTestApp() : CKeltoApp(L"Keltox64Tests")
{
    SetRegistryKey(kTestCompany);
}

void CKeltoTestApp::ClearProfile()
{
    // The shared constant keeps this path on the key given to SetRegistryKey; the result is
    // ignored, so an absent key passes silently.
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

static BOOL CopyFolder(const std::wstring& folder, LPWSTR buffer, DWORD size)
{
    // The terminator needs a place too: with size 260, at most 259 characters fit.
    if (folder.empty() || folder.size() >= size)
        return FALSE;
    lstrcpynW(buffer, folder.c_str(), static_cast<int>(size));
    return TRUE;
}

BOOL CKeltoTestApp::BuildDataFolder(LPWSTR buffer, DWORD size)
{
    return CopyFolder(m_dataFolder, buffer, size);
}

BOOL CKeltoTestApp::BuildOldDataFolder(LPWSTR buffer, DWORD size)
{
    return CopyFolder(m_oldDataFolder, buffer, size);
}

BOOL CKeltoTestApp::FindExecutableFor(LPCWSTR file, LPCWSTR folder, CString& program)
{
    // Recorded before the checks, so refused lookups also leave their probe.
    m_lastProbe = file;
    // The probe must exist while it is asked about.
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    std::wstring name = file;
    // The length test keeps the suffix pointer inside name: "a.txt" with ".txt" compares from 5 -
    // 4 = 1, ignoring case.
    if (m_associatedExtension.empty() || name.size() < m_associatedExtension.size() ||
        lstrcmpiW(name.c_str() + name.size() - m_associatedExtension.size(), m_associatedExtension.c_str()) != 0)
        return FALSE;
    program = m_associatedProgram.c_str();
    return TRUE;
}

