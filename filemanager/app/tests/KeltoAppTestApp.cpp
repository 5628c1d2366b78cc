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
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestCompany).c_str());
}

static BOOL CopyFolder(const std::wstring& folder, LPWSTR buffer, DWORD size)
{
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
    m_lastProbe = file;
    // The probe must exist while it is asked about.
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    std::wstring name = file;
    if (m_associatedExtension.empty() || name.size() < m_associatedExtension.size() ||
        lstrcmpiW(name.c_str() + name.size() - m_associatedExtension.size(), m_associatedExtension.c_str()) != 0)
        return FALSE;
    program = m_associatedProgram.c_str();
    return TRUE;
}

TempFolder::TempFolder(LPCWSTR name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"KeltoApp-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    Remove(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    Remove(m_path);
}

void TempFolder::Remove(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring entry = found.cFileName;
            if (entry == L"." || entry == L"..")
                continue;
            std::wstring child = path + L"\\" + entry;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                Remove(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return written == bytes.size();
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    ReadFile(file, bytes.data(), size, &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
