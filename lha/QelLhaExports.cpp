// The exported functions of QelLHA64.dll: the common-archiver interface under the prefix
// Unlha. Every call that works sets the busy flag for its duration; no exception leaves.
// The names are given undecorated, with their aliases, in QelLHA64.def.
#include "LhaArchive.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <set>

namespace {

volatile BYTE g_bBusy = 0;
WORD g_wCursorInterval = 80;

// The handles that UnlhaOpenArchive gave out and that are not closed yet: anything else
// a caller passes counts as a null handle.
std::mutex g_handleLock;
std::set<CLhaArchive*> g_handles;

class CBusy {
public:
    CBusy() { g_bBusy = 1; }
    ~CBusy() { g_bBusy = 0; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;
};

CLhaArchive* Lookup(HANDLE handle)
{
    auto* archive = static_cast<CLhaArchive*>(handle);
    std::lock_guard lock(g_handleLock);
    return g_handles.count(archive) ? archive : nullptr;
}

CLhaArchive* NewArchive()
{
    try {
        return new CLhaArchive();
    } catch (...) {
        CMemoryException error;
        error.ReportError();
        return nullptr;
    }
}

// A command call: a fresh object for its duration, its failures as the given result.
template <class Result, class Body>
Result RunCommand(Result failure, Body body)
{
    CBusy busy;
    CLhaArchive* archive = NewArchive();
    if (!archive)
        return failure;
    Result result = failure;
    try {
        result = body(*archive);
    } catch (...) {
        result = failure;
    }
    delete archive;
    return result;
}

FILETIME ToFileTime(uint64_t value)
{
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// A FILETIME turned into local calendar time and back into seconds since 1970; 0 for a
// year before 1900 or a time the system cannot convert.
__time64_t LocalUnixTime(uint64_t value)
{
    const FILETIME utc = ToFileTime(value);
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts) || parts.wYear < 1900)
        return 0;
    std::tm tm{};
    tm.tm_year = parts.wYear - 1900;
    tm.tm_mon = parts.wMonth - 1;
    tm.tm_mday = parts.wDay;
    tm.tm_hour = parts.wHour;
    tm.tm_min = parts.wMinute;
    tm.tm_sec = parts.wSecond;
    tm.tm_isdst = -1;
    const __time64_t t = _mktime64(&tm);
    return t == -1 ? 0 : t;
}

WORD Ratio(uint64_t packed, uint64_t original)
{
    if (original == 0)
        return 0xFFFF;
    const double ratio = static_cast<double>(packed) / static_cast<double>(original) * 1000.0 + 0.5;
    return ratio >= 65535.0 ? 0xFFFE : static_cast<WORD>(ratio);
}

int CopyName(const std::string& name, char* buffer, int size)
{
    if (!buffer || size <= 0 || name.size() + 1 > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

int CopyName(const std::wstring& name, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0 || name.size() + 1 > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return 0;
}

}  // namespace

extern "C" {

int WINAPI Unlha(HWND owner, LPCSTR line, LPSTR output, DWORD size)
{
    return RunCommand(-1, [&](CLhaArchive& a) { return a.RunCommandA(owner, line, output, size); });
}

int WINAPI UnlhaW(HWND owner, LPCWSTR line, LPWSTR output, DWORD size)
{
    return RunCommand(-1, [&](CLhaArchive& a) { return a.RunCommandW(owner, line, output, size); });
}

int WINAPI UnlhaExtractMemW(HWND owner, LPCWSTR line, LPBYTE block, DWORD size, __time64_t* time, LPWORD attributes,
                            LPDWORD written)
{
    return RunCommand(
        -1, [&](CLhaArchive& a) { return a.ExtractToMemory(owner, line, block, size, time, attributes, written); });
}

int WINAPI UnlhaExtractMem(HWND owner, LPCSTR line, LPBYTE block, DWORD size, __time64_t* time, LPWORD attributes,
                           LPDWORD written)
{
    const std::wstring wide = AnsiToWide(line);
    return UnlhaExtractMemW(owner, line ? wide.c_str() : nullptr, block, size, time, attributes, written);
}

BOOL WINAPI UnlhaCheckArchiveW(LPCWSTR path, int mode)
{
    return RunCommand(FALSE, [&](CLhaArchive& a) { return a.CheckArchive(path, mode); });
}

BOOL WINAPI UnlhaCheckArchive(LPCSTR path, int mode)
{
    const std::wstring wide = AnsiToWide(path);
    return UnlhaCheckArchiveW(wide.c_str(), mode);
}

int WINAPI UnlhaGetFileCountW(LPCWSTR path)
{
    return RunCommand(-1, [&](CLhaArchive& a) { return a.GetFileCount(path); });
}

int WINAPI UnlhaGetFileCount(LPCSTR path)
{
    const std::wstring wide = AnsiToWide(path);
    return UnlhaGetFileCountW(wide.c_str());
}

WORD WINAPI UnlhaGetVersion()
{
    return 111;
}

BOOL WINAPI UnlhaGetRunning()
{
    return g_bBusy;
}

WORD WINAPI UnlhaGetCursorInterval()
{
    return g_wCursorInterval;
}

BOOL WINAPI UnlhaSetCursorInterval(WORD interval)
{
    g_wCursorInterval = interval;
    return TRUE;
}

// The cursor mode is neither kept nor used; one function serves both names.
BOOL WINAPI UnlhaSetCursorMode(BOOL)
{
    return FALSE;
}

BOOL WINAPI UnlhaQueryFunctionList(int function)
{
    switch (function) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 16: case 18: case 19: case 23: case 24: case 25: case 26:
    case 101: case 111: case 112: case 113:
        return TRUE;
    default:
        return (function >= 40 && function <= 44) || (function >= 57 && function <= 72) ||
               (function >= 82 && function <= 86);
    }
}

HANDLE WINAPI UnlhaOpenArchiveW(HWND owner, LPCWSTR path, DWORD)
{
    CBusy busy;
    CLhaArchive* archive = NewArchive();
    if (!archive)
        return nullptr;
    int result = -1;
    try {
        result = archive->OpenForBrowsing(owner, path);
    } catch (...) {
        result = -1;
    }
    if (result != 0) {
        delete archive;
        return nullptr;
    }
    std::lock_guard lock(g_handleLock);
    g_handles.insert(archive);
    return archive;
}

HANDLE WINAPI UnlhaOpenArchive(HWND owner, LPCSTR path, DWORD mode)
{
    const std::wstring wide = AnsiToWide(path);
    return UnlhaOpenArchiveW(owner, wide.c_str(), mode);
}

int WINAPI UnlhaCloseArchive(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return -1;
    {
        std::lock_guard lock(g_handleLock);
        g_handles.erase(archive);
    }
    archive->CloseForBrowsing();
    delete archive;
    return 0;
}

int WINAPI UnlhaFindFirst(HANDLE handle, LPCSTR spec, tagArchiveEntryInfo* info)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? archive->FindFirstA(spec, info) : -1;
}

int WINAPI UnlhaFindFirstW(HANDLE handle, LPCWSTR spec, tagArchiveEntryInfoW* info)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? archive->FindFirstW(spec, info) : -1;
}

int WINAPI UnlhaFindNext(HANDLE handle, void* info)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? archive->FindNext(info) : -1;
}

int WINAPI UnlhaGetArcFileName(HANDLE handle, LPSTR buffer, int size)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive || archive->m_strArcName.empty())
        return -1;
    return CopyName(WideToAnsi(archive->m_strArcName), buffer, size);
}

int WINAPI UnlhaGetArcFileNameW(HANDLE handle, LPWSTR buffer, int size)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive || archive->m_strArcName.empty())
        return -1;
    return CopyName(archive->m_strArcName, buffer, size);
}

DWORD WINAPI UnlhaGetArcFileSize(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_nArcSize) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetArcFileSizeEx(HANDLE handle, ULONGLONG* size)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (size)
        *size = archive->m_nArcSize;
    return TRUE;
}

DWORD WINAPI UnlhaGetArcOriginalSize(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_nTotalOriginal) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetArcOriginalSizeEx(HANDLE handle, ULONGLONG* size)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (size)
        *size = archive->m_nTotalOriginal;
    return TRUE;
}

DWORD WINAPI UnlhaGetArcCompressedSize(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_nTotalPacked) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetArcCompressedSizeEx(HANDLE handle, ULONGLONG* size)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (size)
        *size = archive->m_nTotalPacked;
    return TRUE;
}

WORD WINAPI UnlhaGetArcRatio(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? Ratio(archive->m_nTotalPacked, archive->m_nTotalOriginal) : 0xFFFF;
}

int WINAPI UnlhaGetFileName(HANDLE handle, LPSTR buffer, int size)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? CopyName(archive->m_strEntryNameA, buffer, size) : -1;
}

int WINAPI UnlhaGetFileNameW(HANDLE handle, LPWSTR buffer, int size)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? CopyName(archive->m_strEntryNameW, buffer, size) : -1;
}

DWORD WINAPI UnlhaGetOriginalSize(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_header.m_nOriginalSize) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetOriginalSizeEx(HANDLE handle, ULONGLONG* size)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (size)
        *size = archive->m_header.m_nOriginalSize;
    return TRUE;
}

DWORD WINAPI UnlhaGetCompressedSize(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_header.m_nPackedSize) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetCompressedSizeEx(HANDLE handle, ULONGLONG* size)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (size)
        *size = archive->m_header.m_nPackedSize;
    return TRUE;
}

WORD WINAPI UnlhaGetRatio(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? Ratio(archive->m_header.m_nPackedSize, archive->m_header.m_nOriginalSize) : 0xFFFF;
}

WORD WINAPI UnlhaGetDate(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<WORD>(archive->EntryDosDateTime() >> 16) : 0xFFFF;
}

WORD WINAPI UnlhaGetTime(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<WORD>(archive->EntryDosDateTime()) : 0xFFFF;
}

DWORD WINAPI UnlhaGetWriteTime(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(archive->m_header.m_tEntryTime) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetWriteTimeEx(HANDLE handle, FILETIME* time)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = ToFileTime(archive->m_header.m_ftWrite);
    return TRUE;
}

BOOL WINAPI UnlhaGetWriteTime64(HANDLE handle, __time64_t* time)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = LocalUnixTime(archive->m_header.m_ftWrite);
    return TRUE;
}

DWORD WINAPI UnlhaGetCreateTime(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(LocalUnixTime(archive->m_header.m_ftCreation)) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetCreateTimeEx(HANDLE handle, FILETIME* time)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = ToFileTime(archive->m_header.m_ftCreation);
    return TRUE;
}

BOOL WINAPI UnlhaGetCreateTime64(HANDLE handle, __time64_t* time)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = LocalUnixTime(archive->m_header.m_ftCreation);
    return TRUE;
}

DWORD WINAPI UnlhaGetAccessTime(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<DWORD>(LocalUnixTime(archive->m_header.m_ftAccess)) : static_cast<DWORD>(-1);
}

BOOL WINAPI UnlhaGetAccessTimeEx(HANDLE handle, FILETIME* time)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = ToFileTime(archive->m_header.m_ftAccess);
    return TRUE;
}

BOOL WINAPI UnlhaGetAccessTime64(HANDLE handle, __time64_t* time)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return FALSE;
    if (time)
        *time = LocalUnixTime(archive->m_header.m_ftAccess);
    return TRUE;
}

DWORD WINAPI UnlhaGetCRC(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? archive->m_header.m_wFileCrc : static_cast<DWORD>(-1);
}

int WINAPI UnlhaGetAttribute(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<int>(archive->m_header.m_dwAttributes) : -1;
}

UINT WINAPI UnlhaGetOSType(HANDLE handle)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<UINT>(archive->GetOsType()) : static_cast<UINT>(-1);
}

int WINAPI UnlhaGetMethod(HANDLE handle, LPSTR buffer, int size)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive || !buffer || size <= 0)
        return -1;
    const std::size_t length = strnlen(archive->m_header.m_szMethod, 5);
    const std::size_t copied = std::min<std::size_t>(length, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, archive->m_header.m_szMethod, copied);
    buffer[copied] = '\0';
    return copied == length ? 0 : 1;
}

}  // extern "C"
