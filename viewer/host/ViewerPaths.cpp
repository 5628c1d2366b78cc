/*
 * Wraps the system's path, attribute, short-name and icon calls so that long paths work too.
 * SystemForm and GetShortPathNameLong turn a path into its prefixed form through ToLongPathForm
 * from 260 characters on, and the prefix comes off again before a name goes back to the caller.
 * The exact ANSI conversion and the shell lookup both rely on GetShortPathNameLong when the path
 * itself will not do.
 */
#include "ViewerPaths.h"

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
constexpr wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";
constexpr int kMaxPlainPath = MAX_PATH;

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

DWORD CachedWindowsVersion()
{
    static DWORD version = [] {
        OSVERSIONINFOW info{sizeof info};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!::GetVersionExW(&info))
            return DWORD{0};
#pragma GCC diagnostic pop
        // Major version in the high word and minor in the low, so versions compare as plain
        // numbers: 5.1 gives 0x50001, 6.0 gives 0x60000. A failed query gives 0, below both
        // limits.
        return (info.dwMajorVersion << 16) | info.dwMinorVersion;
    }();
    return version;
}

// The path in the form the system is to get: its long-path form from 260 characters on.
CString SystemForm(LPCWSTR path)
{
    CString form = path;
    // A path without a long form leaves form as the plain copy, which then goes to the system.
    if (lstrlenW(path) >= kMaxPlainPath)
        ToLongPathForm(path, form);
    return form;
}

__time64_t LocalTimeValue(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME parts;
    // FILETIME counts from 1601, so a zero time, as reported for one the file system does not
    // keep, ends here as 0.
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &parts) || parts.wYear < 1900)
        return 0;
    try {
        return CTime(parts).GetTime();
    } catch (CException* e) {
        // A time the run time cannot hold is shown as no time, never an end of the host.
        e->Delete();
        return 0;
    }
}

}  // namespace

LPCWSTR GetPathExtension(LPCWSTR path)
{
    if (!path || !*path)
        return nullptr;
    LPCWSTR dot = nullptr;
    for (LPCWSTR p = path; *p; p = ::CharNextW(p)) {
        // A separator forgets the dot found so far: "C:\a.b\file" gives null, "C:\a.b\x.tar.gz"
        // gives ".gz".
        if (IsSeparator(*p))
            dot = nullptr;
        else if (*p == L'.')
            dot = p;
    }
    return dot;
}

LPCWSTR FindLastPathSeparator(LPCWSTR path)
{
    if (!path)
        return nullptr;
    LPCWSTR last = nullptr;
    for (LPCWSTR p = path; *p; p = ::CharNextW(p))
        if (IsSeparator(*p))
            last = p;
    return last;
}

LPWSTR AppendPathChar(LPWSTR path, wchar_t c)
{
    size_t length = wcslen(path);
    // An empty path has no last character to look at, so it takes c as its only one.
    if (length == 0 || path[length - 1] != L'\\') {
        path[length] = c;
        path[length + 1] = L'\0';
    }
    return path;
}

BOOL FileExists(LPCWSTR path)
{
    return path && ::GetFileAttributesW(SystemForm(path)) != INVALID_FILE_ATTRIBUTES;
}

BOOL IsXPOrLater()
{
    return CachedWindowsVersion() >= 0x50001;
}

BOOL IsVistaOrLater()
{
    return CachedWindowsVersion() >= 0x60000;
}

int ToLongPathForm(LPCWSTR path, CString& out)
{
    if (!path)
        return 0;
    // Full paths of any length get their form: the plain call cannot reach them anyway.
    std::wstring full;
    // Without a buffer the call returns the size with the terminating null, the second call the
    // length without it: 5, then 4 for "C:\a". A second result that is not smaller means failure
    // or a path that grew in between, and the path is then used as given.
    DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed) {
        full.assign(needed, L'\0');
        DWORD length = ::GetFullPathNameW(path, needed, full.data(), nullptr);
        full.resize(length < needed ? length : 0);
    }
    if (full.empty())
        full = path;
    // Tested before the UNC case, since this prefix begins with two backslashes as well:
    // "\\?\C:\a" would otherwise become "\\?\UNC\?\C:\a".
    if (full.compare(0, 4, kLongPrefix) == 0) {
        out = full.c_str();
        return 1;
    }
    // The limit of 128 keeps iswalpha from taking a letter outside ASCII for a drive.
    if (full.size() >= 3 && full[0] < 128 && iswalpha(full[0]) && full[1] == L':' && full[2] == L'\\') {
        out = (kLongPrefix + full).c_str();
        return 1;
    }
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') {
        // The two leading backslashes give way to the prefix: "\\server\share" becomes
        // "\\?\UNC\server\share".
        out = (kLongUncPrefix + full.substr(2)).c_str();
        return 1;
    }
    return 0;
}

void StripLongPathPrefix(LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const int uncLength = lstrlenW(kLongUncPrefix), longLength = lstrlenW(kLongPrefix);
    // The longer prefix is compared first because it begins with the shorter one; the other order
    // would leave "UNC\server" of "\\?\UNC\server".
    if (_wcsnicmp(buffer, kLongUncPrefix, uncLength) == 0) {
        // "\\?\UNC\server" becomes "\\server": the last two characters of the prefix stay.
        wmemmove(buffer + 2, buffer + uncLength, wcsnlen(buffer + uncLength, size - uncLength) + 1);
        buffer[size - 1] = L'\0';
    } else if (_wcsnicmp(buffer, kLongPrefix, longLength) == 0) {
        wmemmove(buffer, buffer + longLength, wcsnlen(buffer + longLength, size - longLength) + 1);
        buffer[size - 1] = L'\0';
    }
}

DWORD GetShortPathNameLong(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    if (!path)
        return 0;
    CString form = path;
    bool longForm = lstrlenW(path) >= kMaxPlainPath && ToLongPathForm(path, form);
    DWORD length = ::GetShortPathNameW(form, buffer, size);
    // A length of size or more is the room needed, with no path in the buffer to strip. The value
    // returned stays the system's count, prefix included; the callers here only test it for
    // success and fit.
    if (length && length < size && longForm)
        StripLongPathPrefix(buffer, static_cast<int>(size));
    return length;
}

namespace {

bool ToExactAnsi(LPCWSTR text, std::string& ansi)
{
    ansi.clear();
    BOOL usedDefault = FALSE;
    // With WC_NO_BEST_FIT_CHARS a character that has no exact counterpart sets usedDefault instead
    // of turning into a lookalike.
    const int bytes =
        ::WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault)
        return false;
    std::string buffer(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text, -1, buffer.data(), bytes, nullptr, &usedDefault);
    if (usedDefault)
        return false;
    const int chars = ::MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, nullptr, 0);
    if (chars <= 0)
        return false;
    std::wstring back(static_cast<size_t>(chars), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, back.data(), chars);
    // The way back must give the same text, which also catches a character that was changed
    // without usedDefault being set.
    if (wcscmp(back.c_str(), text) != 0)
        return false;
    // The count includes the terminating null, since the text was passed with length -1; ansi
    // holds the text without it.
    buffer.resize(static_cast<size_t>(bytes - 1));
    ansi = std::move(buffer);
    return true;
}

}  // namespace

BOOL ToExactAnsiPath(LPCWSTR path, std::string& ansi)
{
    ansi.clear();
    if (!path || !*path)
        return FALSE;
    if (ToExactAnsi(path, ansi))
        return TRUE;
    wchar_t shortPath[MAX_PATH] = {};
    // Short names exist only for what is already on disk, so a path still to be created can pass
    // by its own exact conversion alone.
    const DWORD n = GetShortPathNameLong(path, shortPath, MAX_PATH);
    if (n && n < MAX_PATH && ToExactAnsi(shortPath, ansi))
        return TRUE;
    ansi.clear();
    return FALSE;
}

DWORD_PTR GetFileInfoLong(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags)
{
    if (path && lstrlenW(path) >= kMaxPlainPath) {
        wchar_t shortPath[300];
        DWORD length = GetShortPathNameLong(path, shortPath, 300);
        if (length && length < 300)
            return ::SHGetFileInfoW(shortPath, attributes, info, size, flags);
    }
    return ::SHGetFileInfoW(path, attributes, info, size, flags);
}

int GetFileTimesLocal(LPCWSTR path, CFileStatus& status)
{
    if (!path)
        return 0;
    CString form = SystemForm(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(form, GetFileExInfoStandard, &data))
        return 0;
    status.m_ctime = CTime(LocalTimeValue(data.ftCreationTime));
    status.m_mtime = CTime(LocalTimeValue(data.ftLastWriteTime));
    status.m_atime = CTime(LocalTimeValue(data.ftLastAccessTime));
    // Widened before the shift, which a 32-bit value could not take: 5 GB comes as high 1 and low
    // 0x40000000.
    status.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    status.m_attribute = data.dwFileAttributes;
    wchar_t shortPath[MAX_PATH];
    // Going to the short name and back turns 8.3 parts of the given path into long ones. When a
    // step fails or its result does not fit, m_szFullName keeps what it had and the function still
    // returns 1.
    DWORD length = ::GetShortPathNameW(form, shortPath, MAX_PATH);
    if (length && length < MAX_PATH) {
        wchar_t longPath[MAX_PATH];
        DWORD longLength = ::GetLongPathNameW(shortPath, longPath, MAX_PATH);
        if (longLength && longLength < MAX_PATH) {
            StripLongPathPrefix(longPath, MAX_PATH);
            lstrcpynW(status.m_szFullName, longPath, MAX_PATH);
        }
    }
    return 1;
}

HICON LoadShell32Icon(WORD id, int width, int height)
{
    HMODULE shell = ::GetModuleHandleW(L"Shell32.dll");
    if (!shell)
        return nullptr;
    return static_cast<HICON>(::LoadImageW(shell, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_SHARED));
}
