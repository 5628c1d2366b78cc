#include "KelutilTestSupport.h"

#include <tlhelp32.h>


namespace kelutil_test {

TempFolder::TempFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"kelutil-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

void RemoveTree(const std::wstring& path)
{
    // In the long form, so that deep trees go too.
    std::wstring full = path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(full.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((full + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                RemoveTree(full + L"\\" + name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(full.c_str());
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool WritePatternFile(const std::wstring& path, ULONGLONG size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return WriteFileBytes(path, bytes);
}

ULONGLONG FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return ~0ULL;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FILETIME MakeTime(int year, int month, int day)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = 12;
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

bool GetTimes(const std::wstring& path, FILETIME& creation, FILETIME& access, FILETIME& write)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    creation = data.ftCreationTime;
    access = data.ftLastAccessTime;
    write = data.ftLastWriteTime;
    return true;
}

bool SameTime(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }

bool ReadOnlyRefusesWrites(const std::wstring& folder)
{
    std::wstring probe = folder + L"\\read-only-probe";
    WriteFileBytes(probe, "p");
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    bool refused = file == INVALID_HANDLE_VALUE;
    if (!refused)
        CloseHandle(file);
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return refused;
}

std::wstring FromUnix(const char* path)
{
    std::wstring result = L"Z:";
    for (const char* p = path; *p; ++p)
        result += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return result;
}

std::wstring OutputFolder() { return FromUnix(KELTO_OUTPUT_DIR); }

std::wstring TestArchiverFolder()
{
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\elevated-archivers";
}

DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs)
{
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

int CountProcesses(const std::wstring& image)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t name[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(process, 0, name, &size) && lstrcmpiW(name, image.c_str()) == 0)
            ++count;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return count;
}

bool WaitForNoProcess(const std::wstring& image, DWORD timeoutMs)
{
    ULONGLONG end = GetTickCount64() + timeoutMs;
    while (CountProcesses(image) > 0) {
        if (GetTickCount64() > end)
            return false;
        Sleep(100);
    }
    return true;
}

std::wstring MakeDeepPath(const std::wstring& folder, size_t minLength, const std::wstring& fileName)
{
    std::wstring path = folder;
    int level = 0;
    while (path.size() + 1 + fileName.size() < minLength) {
        path += L"\\level" + std::to_wstring(level++) + L"-abcdefghijklmnopqrstuvwxyz0123456789";
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    }
    return path + L"\\" + fileName;
}

bool KeyExists(HKEY root, const std::wstring& subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::wstring ReadText(HKEY root, const std::wstring& subKey, const wchar_t* name)
{
    wchar_t value[1024] = L"";
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(root, subKey.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

bool ReadDword(HKEY root, const std::wstring& subKey, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof value;
    return RegGetValueW(root, subKey.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

}  // namespace kelutil_test

namespace kelutil_test {

ServerSandbox::ServerSandbox()
{
    for (const wchar_t* name : {L"server", L"planted", L"work"})
        CreateDirectoryW((m_folder / name).c_str(), nullptr);
    m_exe = ServerFolder() + L"\\Kelutil64.exe";
    bool copied = CopyFileW((OutputFolder() + L"\\Kelutil64.exe").c_str(), m_exe.c_str(), FALSE) &&
                  CopyFileW((TestArchiverFolder() + L"\\CAB32.DLL").c_str(), (ServerFolder() + L"\\CAB32.DLL").c_str(), FALSE) &&
                  CopyFileW((TestArchiverFolder() + L"\\TAR32.DLL").c_str(), (ServerFolder() + L"\\TAR32.DLL").c_str(), FALSE) &&
                  CopyFileW((TestArchiverFolder() + L"\\CAB32.DLL").c_str(), (PlantedFolder() + L"\\CAB32.DLL").c_str(), FALSE);
    m_registered = copied && RunAndWait(m_exe, L"/RegServer") == 0;
}

ServerSandbox::~ServerSandbox()
{
    RunAndWait(m_exe, L"/UnregServer");
    WaitForNoProcess(m_exe, 20000);
}

}  // namespace kelutil_test
