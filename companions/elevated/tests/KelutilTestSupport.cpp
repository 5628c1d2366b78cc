/*
 * Reads and writes files, times and registry values for the helper's tests, and sets up the
 * registered copy of the helper that they call. The functions report failure through their
 * results, not through test assertions, so callers have to check: an unreadable file gives an
 * empty string, an unknown size all ones, a missing text value "<missing>". The sandbox copies the
 * archivers into place before it registers the helper, and undoes the registration when it is
 * destroyed.
 */
#include "KelutilTestSupport.h"


namespace kelutil_test {

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content skips the write, and written stays 0, which equals the size, so making an
    // empty file counts as success.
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

// A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a test for a single
// bit passes on it too.
DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool WritePatternFile(const std::wstring& path, ULONGLONG size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts the pattern, so misplaced
    // blocks show. Byte 1 is 7, and byte 251 is (1757 + 1) & 0xFF = 222.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return WriteFileBytes(path, bytes);
}

ULONGLONG FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return ~0ULL;
    // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32.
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
    // DeleteFileW refuses a read-only file, so the attribute has to be cleared first.
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return refused;
}

std::wstring FromUnix(const char* path)
{
    std::wstring result = L"Z:";
    // "/tmp/a" becomes "Z:\tmp\a". Each byte is widened by itself, without sign extension, so the
    // path should be plain ASCII.
    for (const char* p = path; *p; ++p)
        result += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return result;
}

std::wstring OutputFolder() { return FromUnix(KELTO_OUTPUT_DIR); }

std::wstring TestArchiverFolder() { return ktest::TestProgramFolder() + L"elevated-archivers"; }

std::wstring MakeDeepPath(const std::wstring& folder, size_t minLength, const std::wstring& fileName)
{
    std::wstring path = folder;
    int level = 0;
    // Each single-digit level adds 44 characters. With a folder of 20, a name of 5 and a minimum
    // of 100, the total grows from 26 to 70 to 114, so two levels are made.
    while (path.size() + 1 + fileName.size() < minLength) {
        path += L"\\level" + std::to_wstring(level++) + L"-abcdefghijklmnopqrstuvwxyz0123456789";
        // The prefix lifts the MAX_PATH limit for the creation only; the returned path goes
        // without it.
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
    // Room for 1023 characters with the terminator; a longer value fails and reads as "<missing>".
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
    for (const wchar_t* name : {L"planted", L"work"})
        CreateDirectoryW((m_folder / name).c_str(), nullptr);
    m_exe = ktest::HelperServingThisProgram(L"server");
    // The chain stops at the first failure, so the helper is registered only with all its
    // libraries in place.
    bool copied = !m_exe.empty() &&
                  CopyFileW((TestArchiverFolder() + L"\\CAB32.DLL").c_str(), (ServerFolder() + L"\\CAB32.DLL").c_str(), FALSE) &&
                  CopyFileW((TestArchiverFolder() + L"\\TAR32.DLL").c_str(), (ServerFolder() + L"\\TAR32.DLL").c_str(), FALSE) &&
                  CopyFileW((TestArchiverFolder() + L"\\CAB32.DLL").c_str(), (PlantedFolder() + L"\\CAB32.DLL").c_str(), FALSE);
    m_registered = copied && RunAndWait(m_exe, L"/RegServer") == 0;
}

ServerSandbox::~ServerSandbox()
{
    // Unregistering comes first, so that no new activation starts the helper during the wait.
    RunAndWait(m_exe, L"/UnregServer");
    WaitForNoProcess(m_exe, 20000);
}

}  // namespace kelutil_test
