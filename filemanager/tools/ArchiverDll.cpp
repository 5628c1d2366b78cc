/*
 * Drives archiver libraries that share one naming scheme, where every export is a type's prefix
 * plus a common suffix. Load takes the row of the type table, finds the library in the program or
 * system folder and resolves its command exports; the rest are looked up on first use. Command
 * then runs a command line in this process or through the elevated helper, while FindFirstEntry,
 * FindNextEntry and CloseEntries walk an archive one record at a time. Entries must be closed
 * before the library is unloaded. The library folder override and the message sink are shared by
 * the whole process.
 */
#include "ArchiverDll.h"

#include "ElevatedFileOps.h"
#include "ElevatedHelper.h"

#include <ctime>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// The size told to the library, in characters. Both output buffers in Command hold 65535, so they
// must stay larger than this if it is raised.
constexpr DWORD kArchiverOutputChars = 32768;
constexpr DWORD kOpenArchiveMode = 0x20000002;
// Search flags of the safe library search, spelt out for older headers.
constexpr DWORD kArchiverSearchDllLoadDir = 0x00000100;
constexpr DWORD kArchiverSearchSystem32 = 0x00000800;

// Indexed directly by the type number, so the rows must keep the order of the type constants. Load
// copies each prefix into small fixed buffers; the longest is "SevenZip".
const ArchiverTypeInfo kArchiverTypes[kArchiverTypeCount] = {
    {L"QELLHA64.DLL", "Unlha", L".lzh", true, 0},      {L"UNZIP32.DLL", "UnZip", L".zip", false, 0},
    {L"QELZIP64.DLL", "Unzip", L".zip", false, 0},     {L"CAB32.DLL", "Cab", L".cab", false, 0},
    {L"TAR32.DLL", "Tar", L".tar", false, 0},          {L"UNARJ32.DLL", "Unarj", L".arj", false, 0},
    {L"UNRAR32.DLL", "Unrar", L".rar", false, 0},      {L"UNGCA32.DLL", "UnGCA", L".gca", false, 0},
    {L"BGA32.DLL", "Bga", L".bga", true, 24},          {L"BGA32.DLL", "Bga", L".bga", true, 24},
    {L"YZ1.DLL", "Yz1", L".yz1", false, 0},            {L"7-ZIP32.DLL", "SevenZip", L".7z", false, 0},
};

constexpr wchar_t kNoExactAnsiText[] =
    L"このアーカイバーには渡せない文字がファイル名に含まれているため、処理を中止しました。";

// Empty means no override, and ArchiverProgramFolder then uses the folder of the running program.
CString& ArchiverFolderOverride()
{
    static CString folder;
    return folder;
}

ArchiveMessageSink& MessageSink()
{
    static ArchiveMessageSink sink;
    return sink;
}

// Gives the folder with a trailing backslash, ready for a file name to be appended, or an empty
// string on failure.
CString ArchiverProgramFolder()
{
    if (!ArchiverFolderOverride().IsEmpty()) {
        CString folder = ArchiverFolderOverride();
        if (folder.Right(1) != L"\\")
            folder += L'\\';
        return folder;
    }
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns the full buffer size when it had to cut the path, and a cut path
    // would name the wrong folder.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString folder = path;
    int cut = folder.ReverseFind(L'\\');
    return cut < 0 ? CString() : folder.Left(cut + 1);
}

CString ArchiverSystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // When the buffer is too small, GetSystemDirectoryW returns the size it needs, so a length of
    // MAX_PATH or more means nothing usable was written.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString result = folder;
    if (result.Right(1) != L"\\")
        result += L'\\';
    return result;
}

CString NameFromRecord(const wchar_t* name)
{
    // The bound stops the read at 513 characters even if the library left the name without a
    // terminator.
    size_t length = wcsnlen(name, 513);
    return CString(name, static_cast<int>(length));
}

CString NameFromRecord(const char* name)
{
    size_t length = strnlen(name, 513);
    if (length == 0)
        return CString();
    // The first call only counts the characters and the second converts. The vector has at least
    // one element, and a count of 0 ends in an empty string.
    int chars = MultiByteToWideChar(CP_THREAD_ACP, 0, name, static_cast<int>(length), nullptr, 0);
    std::vector<wchar_t> wide(chars > 0 ? chars : 1);
    chars = MultiByteToWideChar(CP_THREAD_ACP, 0, name, static_cast<int>(length), wide.data(), chars);
    return chars > 0 ? CString(wide.data(), chars) : CString();
}

// Local calendar fields as seconds since 1970; 0 for fields that name no time.
INT64 LocalFieldsToTime(int year, int month, int day, int hour, int minute, int second)
{
    // Day 31 passes for every month; mktime then carries the surplus over, so 31 February 2023
    // becomes 3 March.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return 0;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets the C library decide whether daylight saving time applied on that
    // date.
    fields.tm_isdst = -1;
    std::time_t t = std::mktime(&fields);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<INT64>(t);
}

}  // namespace

// Gives null for a number outside the table; Load relies on this to reject unknown types.
const ArchiverTypeInfo* GetArchiverTypeInfo(int type)
{
    return type >= 0 && type < kArchiverTypeCount ? &kArchiverTypes[type] : nullptr;
}

// Returns the previous sink so that a caller can put it back. An empty sink brings back the
// ordinary message box.
ArchiveMessageSink SetArchiveMessageSink(ArchiveMessageSink sink)
{
    ArchiveMessageSink previous = MessageSink();
    MessageSink() = std::move(sink);
    return previous;
}

int ShowArchiveMessage(HWND owner, LPCWSTR text, UINT type)
{
    if (MessageSink())
        return MessageSink()(owner, text, type);
    return MessageBoxW(owner, text, L"Keltox", type);
}

// Null or an empty string removes the override. It affects later searches, not a library already
// loaded.
void SetArchiverLibraryFolder(LPCWSTR folder)
{
    ArchiverFolderOverride() = folder ? folder : L"";
}

// Accepts only a bare file name: "sub\X.DLL" and "C:X.DLL" are refused, so the search cannot leave
// the two folders. The program folder comes first and wins if both hold the file. The path is
// written only on success.
BOOL FindArchiverLibrary(LPCWSTR name, CString& path)
{
    if (!name || !name[0] || wcspbrk(name, L"\\/:"))
        return FALSE;
    for (const CString& folder : {ArchiverProgramFolder(), ArchiverSystemFolder()}) {
        if (folder.IsEmpty())
            continue;
        CString candidate = folder + name;
        DWORD attributes = GetFileAttributesW(candidate);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            path = candidate;
            return TRUE;
        }
    }
    return FALSE;
}

HMODULE LoadArchiverLibrary(LPCWSTR name, CString* foundPath)
{
    CString path;
    if (!FindArchiverLibrary(name, path))
        return nullptr;
    // With these flags the library's own dependencies are searched in its folder and in System32,
    // not in the current folder or on PATH.
    HMODULE module = LoadLibraryExW(path, nullptr, kArchiverSearchDllLoadDir | kArchiverSearchSystem32);
    // Systems that do not know the search flags reject them with this error, so the load is
    // retried the older way. Other failures are final.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module && foundPath)
        *foundPath = path;
    return module;
}

// Releases the library only. The archive handle and the entry record belong to CloseEntries, which
// has to run earlier.
CArchiverDll::~CArchiverDll()
{
    if (m_module)
        FreeLibrary(m_module);
}

// Succeeds only if the first command has an export, wide or ANSI. If neither is found it returns
// FALSE with the library still loaded, until Unload, the next Load or the destructor frees it.
BOOL CArchiverDll::Load(int type)
{
    const ArchiverTypeInfo* info = GetArchiverTypeInfo(type);
    if (!info)
        return FALSE;
    // Unload also clears the command pointers, which the list below does not. Without that, an
    // ANSI pointer of the old library could survive when the new one has a wide export.
    if (m_module)
        Unload();
    // Exports of an earlier library are not this one's.
    m_checkResolved = m_browseResolved = m_timeResolved = false;
    m_pfnCheckArchive = nullptr;
    m_pfnCheckArchiveW = nullptr;
    m_pfnOpenArchive = nullptr;
    m_pfnOpenArchiveW = nullptr;
    m_pfnFindFirst = nullptr;
    m_pfnFindFirstW = nullptr;
    m_pfnFindNext = nullptr;
    m_pfnFindNextW = nullptr;
    m_pfnCloseArchive = nullptr;
    m_pfnGetAttribute = nullptr;
    m_pfnGetWriteTimeEx = nullptr;
    m_pfnGetWriteTime64 = nullptr;
    m_pfnGetWriteTime = nullptr;
    strcpy_s(m_prefix, info->prefix);
    strcpy_s(m_commandName, info->prefix);
    // Only this type has a separate second command. For the others both names are equal, so
    // callers can ask for the second export without checking the type.
    strcpy_s(m_secondCommandName, type == kArchiverQelZip ? "Zip" : info->prefix);
    m_defaultExtension = info->defaultExtension;
    m_focusBack = info->focusBack;
    m_checkMode = info->checkMode;
    // Holds the bare name until the call below replaces it with the full path, which happens only
    // if the library loads.
    m_libraryPath = info->libraryName;
    m_module = LoadArchiverLibrary(info->libraryName, &m_libraryPath);
    if (!m_module)
        return FALSE;
    // Room for the longest prefix with its "W": "SevenZipW" takes 9 characters and the terminator.
    char name[12];
    sprintf_s(name, "%sW", m_commandName);
    m_pfnCommandW = reinterpret_cast<CommandW>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    // The ANSI export is looked up only when the wide one is absent, so at most one of the two
    // pointers is set.
    if (!m_pfnCommandW)
        m_pfnCommand = reinterpret_cast<CommandA>(reinterpret_cast<void*>(GetProcAddress(m_module, m_commandName)));
    if (type == kArchiverQelZip) {
        sprintf_s(name, "%sW", m_secondCommandName);
        m_pfnSecondCommandW = reinterpret_cast<CommandW>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
        if (!m_pfnSecondCommandW)
            m_pfnSecondCommand =
                reinterpret_cast<CommandA>(reinterpret_cast<void*>(GetProcAddress(m_module, m_secondCommandName)));
    } else {
        m_pfnSecondCommandW = m_pfnCommandW;
        m_pfnSecondCommand = m_pfnCommand;
    }
    return m_pfnCommand || m_pfnCommandW;
}

// Joins prefix and suffix, so "Unlha" and "OpenArchive" look up "UnlhaOpenArchive". Null means the
// library is not loaded or lacks the export, and callers treat that as a missing feature.
void* CArchiverDll::Resolve(LPCSTR suffix) const
{
    if (!m_module)
        return nullptr;
    // The longest name in use, "SevenZipGetWriteTimeEx", needs 22 characters and a terminator;
    // longer prefixes or suffixes need a larger buffer.
    char name[24];
    if (sprintf_s(name, "%s%s", m_prefix, suffix) < 0)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(m_module, name));
}

void CArchiverDll::SetCursorMode()
{
    if (auto setMode = reinterpret_cast<SetCursorModeFn>(Resolve("SetCursorMode")))
        setMode(FALSE);
}

void CArchiverDll::FocusBack(HWND owner) const
{
    // Applies only to types flagged in the table. The window is tested again because it may have
    // been destroyed while the command ran.
    if (m_focusBack && owner && IsWindow(owner) && GetFocus() != owner)
        SetFocus(owner);
}

// Sets m_refused so that a caller can tell a line that was not passed on, and has already been
// reported, from a failure of the library.
void CArchiverDll::Refuse(HWND owner)
{
    m_refused = TRUE;
    ShowArchiveMessage(owner, kNoExactAnsiText, MB_OK | MB_ICONERROR);
}

// Passes the line on in ANSI form only, even if the library has a wide export. A line that cannot
// be converted exactly is refused before the helper starts.
BOOL CArchiverDll::RunElevated(HWND owner, LPCSTR exportName, LPCWSTR commandLine, BOOL acceptWarnings)
{
    CStringA ansi;
    if (!ToExactAnsi(commandLine, ansi)) {
        Refuse(owner);
        return FALSE;
    }
    CElevatedFileOps helper;
    helper.m_hWndOwner = owner;
    int archiverResult = 0;
    // The helper reports any nonzero code of the library as its own failure, a warning
    // too: the library's code decides, and only a helper that could not run it fails alone.
    BOOL ran = helper.ExtractFile(m_libraryPath, exportName, ansi, &archiverResult);
    // The line may hold a password, so the converted copy is wiped as soon as the helper returns.
    WipeSecret(ansi);
    FocusBack(owner);
    helper.Release();
    // A failure with code 0 means the library did not run. With a nonzero code the next line
    // decides, so a warning can still count as success if acceptWarnings allows it.
    if (!ran && archiverResult == 0)
        return FALSE;
    return IsArchiverSuccess(archiverResult, acceptWarnings);
}

// Predicts which form Command will use: an elevated run takes the ANSI line, so a wide export
// counts only when the command stays in this process.
BOOL CArchiverDll::TakesUnicodeLine(BOOL second, BOOL elevate) const
{
    return HasUnicodeCommand(second) && !(elevate && IsUacActive());
}

namespace {
thread_local int g_lastArchiverCommandCode = 0;
}  // namespace

// The code is kept per thread and written only by runs inside this process. Refused and elevated
// runs leave the previous value, so clear it before a command whose code matters.
int GetLastArchiverCommandCode()
{
    return g_lastArchiverCommandCode;
}

void ClearLastArchiverCommandCode()
{
    g_lastArchiverCommandCode = 0;
}

// Returns FALSE for a missing export, a refused line or a code that IsArchiverSuccess rejects;
// m_refused singles out the second case. With elevate set and UAC active, the helper does the
// work.
BOOL CArchiverDll::Command(HWND owner, LPCWSTR commandLine, BOOL useSecondExport, BOOL acceptWarnings, BOOL elevate)
{
    m_refused = FALSE;
    LPCSTR exportName = useSecondExport ? m_secondCommandName : m_commandName;
    CommandA commandA = useSecondExport ? m_pfnSecondCommand : m_pfnCommand;
    CommandW commandW = useSecondExport ? m_pfnSecondCommandW : m_pfnCommandW;
    if (!commandA && !commandW)
        return FALSE;
    if (elevate && IsUacActive())
        return RunElevated(owner, exportName, commandLine, acceptWarnings);
    int code = 0;
    if (commandW) {
        SetCursorMode();
        CWaitCursor wait;
        // 0x1FFFE bytes make 65535 wide characters, about twice the 32768 the library is told.
        std::vector<wchar_t> output(0x1FFFE / sizeof(wchar_t), L'\0');
        // A private copy that can be wiped afterwards; the caller's own string is left as it is.
        std::wstring line = commandLine ? commandLine : L"";
        code = commandW(owner, line.c_str(), output.data(), kArchiverOutputChars);
        // The line may carry the password, and the library may echo it.
        WipeSecret(line);
        WipeSecretBytes(output.data(), output.size() * sizeof(wchar_t));
    } else {
        CStringA ansi;
        // Conversion comes before any call into the library, so a refused line has no effect on
        // files.
        if (!ToExactAnsi(commandLine, ansi)) {
            Refuse(owner);
            return FALSE;
        }
        SetCursorMode();
        CWaitCursor wait;
        std::vector<char> output(65535, '\0');
        code = commandA(owner, ansi, output.data(), kArchiverOutputChars);
        WipeSecret(ansi);
        WipeSecretBytes(output.data(), output.size());
    }
    // Keeps the raw code before it is reduced to success or failure, for
    // GetLastArchiverCommandCode.
    g_lastArchiverCommandCode = code;
    BOOL result = IsArchiverSuccess(code, acceptWarnings);
    FocusBack(owner);
    return result;
}

// Returns the library's own answer, or 0 if there is no library, no check export or no exact ANSI
// form of the path. Both exports are looked up once per Load, and the wide one is preferred.
int CArchiverDll::CheckArchive(LPCWSTR path)
{
    if (!m_module)
        return 0;
    if (!m_checkResolved) {
        m_pfnCheckArchiveW = reinterpret_cast<CheckW>(Resolve("CheckArchiveW"));
        m_pfnCheckArchive = reinterpret_cast<CheckA>(Resolve("CheckArchive"));
        m_checkResolved = true;
    }
    SetCursorMode();
    if (m_pfnCheckArchiveW) {
        std::wstring copy = path ? path : L"";
        return m_pfnCheckArchiveW(copy.c_str(), m_checkMode);
    }
    if (m_pfnCheckArchive) {
        CStringA ansi;
        // A name without an exact ANSI form could name another file: not this library's.
        if (!ToExactAnsi(path, ansi))
            return 0;
        return m_pfnCheckArchive(ansi, m_checkMode);
    }
    return 0;
}

// Needs a record from a find call, since without a wide record it reads the ANSI one unchecked.
// The result is a separate string, so reusing the record does not change it.
void CArchiverDll::TakeEntryName()
{
    m_entryName = m_entryW ? NameFromRecord(m_entryW->szFileName) : NameFromRecord(m_entryA->szFileName);
}

// Opens the archive and reads its first entry. FALSE can still leave the archive open, for example
// when it has no entries, so CloseEntries is due after a failure as well.
BOOL CArchiverDll::FindFirstEntry(HWND owner, LPCWSTR archivePath)
{
    m_archivePath = archivePath ? archivePath : L"";
    if (GetFileAttributesW(m_archivePath) == INVALID_FILE_ATTRIBUTES) {
        if (!m_defaultExtension)
            return FALSE;
        // A path that does not exist is tried once more with the type's extension: "C:\a" becomes
        // "C:\a.lzh" for the first type.
        CString extended = m_archivePath + m_defaultExtension;
        if (GetFileAttributesW(extended) == INVALID_FILE_ATTRIBUTES)
            return FALSE;
        m_archivePath = extended;
    }
    if (!m_module)
        return FALSE;
    // Finds either the wide or the ANSI functions, depending on whether the wide open exists. A
    // handle from one set is therefore not passed to the other's find functions.
    if (!m_browseResolved) {
        m_pfnOpenArchiveW = reinterpret_cast<OpenW>(Resolve("OpenArchiveW"));
        if (m_pfnOpenArchiveW) {
            m_pfnFindFirstW = reinterpret_cast<FindFirstW>(Resolve("FindFirstW"));
            m_pfnFindNextW = reinterpret_cast<FindNextW>(Resolve("FindNextW"));
        } else {
            m_pfnOpenArchive = reinterpret_cast<OpenA>(Resolve("OpenArchive"));
            m_pfnFindFirst = reinterpret_cast<FindFirstA>(Resolve("FindFirst"));
            m_pfnFindNext = reinterpret_cast<FindNextA>(Resolve("FindNext"));
        }
        m_pfnCloseArchive = reinterpret_cast<CloseArchiveFn>(Resolve("CloseArchive"));
        m_pfnGetAttribute = reinterpret_cast<GetAttributeFn>(Resolve("GetAttribute"));
        m_browseResolved = true;
    }
    if (m_pfnOpenArchiveW && m_pfnFindFirstW) {
        m_archive = m_pfnOpenArchiveW(owner, m_archivePath, kOpenArchiveMode);
        if (!m_archive)
            return FALSE;
        if (!m_entryW)
            m_entryW = new tagArchiveEntryInfoW;
        // The record is reused between archives, so it is cleared to keep old fields from showing
        // through.
        memset(m_entryW, 0, sizeof *m_entryW);
        // The find functions return 0 for success; any other value means no entry was delivered.
        if (m_pfnFindFirstW(m_archive, L"*.*", m_entryW) != 0)
            return FALSE;
        TakeEntryName();
        return TRUE;
    }
    if (m_pfnOpenArchive && m_pfnFindFirst) {
        CStringA ansi;
        if (!ToExactAnsi(m_archivePath, ansi))
            return FALSE;
        m_archive = m_pfnOpenArchive(owner, ansi, kOpenArchiveMode);
        if (!m_archive)
            return FALSE;
        if (!m_entryA)
            m_entryA = new tagArchiveEntryInfo;
        memset(m_entryA, 0, sizeof *m_entryA);
        if (m_pfnFindFirst(m_archive, "*.*", m_entryA) != 0)
            return FALSE;
        TakeEntryName();
        return TRUE;
    }
    return FALSE;
}

// Overwrites the record that FindFirstEntry filled, so fields of the previous entry must be read
// before this call. At the end it returns FALSE and leaves the last name in place.
BOOL CArchiverDll::FindNextEntry()
{
    if (!m_archive)
        return FALSE;
    if (m_pfnFindNextW && m_entryW) {
        if (m_pfnFindNextW(m_archive, m_entryW) != 0)
            return FALSE;
    } else if (m_pfnFindNext && m_entryA) {
        if (m_pfnFindNext(m_archive, m_entryA) != 0)
            return FALSE;
    } else {
        return FALSE;
    }
    TakeEntryName();
    return TRUE;
}

// Takes the time from the best source the library offers, and from the date fields of the record
// if none answers. Returns 0 when no valid time is found.
INT64 CArchiverDll::GetEntryTime()
{
    if (!m_timeResolved) {
        m_pfnGetWriteTimeEx = reinterpret_cast<GetWriteTimeExFn>(Resolve("GetWriteTimeEx"));
        // Each older export is looked up only if the newer ones are absent. If GetWriteTimeEx
        // exists but fails for an entry, the record's fields are used next.
        if (!m_pfnGetWriteTimeEx)
            m_pfnGetWriteTime64 = reinterpret_cast<GetWriteTime64Fn>(Resolve("GetWriteTime64"));
        if (!m_pfnGetWriteTimeEx && !m_pfnGetWriteTime64)
            m_pfnGetWriteTime = reinterpret_cast<GetWriteTimeFn>(Resolve("GetWriteTime"));
        m_timeResolved = true;
    }
    FILETIME utc{};
    if (m_archive && m_pfnGetWriteTimeEx && m_pfnGetWriteTimeEx(m_archive, &utc)) {
        // The UTC time goes through local calendar fields, the same route the record's fields
        // take, and loses its fraction of a second.
        FILETIME local{};
        SYSTEMTIME fields{};
        if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &fields))
            return 0;
        return LocalFieldsToTime(fields.wYear, fields.wMonth, fields.wDay, fields.wHour, fields.wMinute,
                                 fields.wSecond);
    }
    INT64 time64 = 0;
    if (m_archive && m_pfnGetWriteTime64 && m_pfnGetWriteTime64(m_archive, &time64))
        return time64;
    if (m_archive && m_pfnGetWriteTime)
        return static_cast<INT64>(m_pfnGetWriteTime(m_archive));
    WORD date = 0, time = 0;
    if (m_entryW) {
        date = m_entryW->wDate;
        time = m_entryW->wTime;
    } else if (m_entryA) {
        date = m_entryA->wDate;
        time = m_entryA->wTime;
    } else {
        return 0;
    }
    // Unpacks the DOS format, where years count from 1980 and seconds are halved. Date 0x5A21
    // gives 45, 1 and 1, so 2025-01-01; time 0x6C3D gives 13, 33 and 29, so 13:33:58. A date of 0
    // has month 0 and ends as 0.
    return LocalFieldsToTime(1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                             2 * (time & 31));
}

// -1 means that no archive is open or the library lacks the export, so test for it before testing
// attribute bits.
int CArchiverDll::GetEntryAttributes()
{
    return m_archive && m_pfnGetAttribute ? m_pfnGetAttribute(m_archive) : -1;
}

// Can be called repeatedly, since the handle is cleared after closing and deleting a null record
// does nothing. The library must still be loaded, as the close function is its code.
void CArchiverDll::CloseEntries()
{
    if (m_archive && m_pfnCloseArchive) {
        m_pfnCloseArchive(m_archive);
        m_archive = nullptr;
    }
    delete m_entryW;
    m_entryW = nullptr;
    delete m_entryA;
    m_entryA = nullptr;
}

// Clears the command pointers but not the browsing ones, which Load resets. Call CloseEntries
// first: FindNextEntry and GetEntryTime test only the archive handle before they call into the
// library.
void CArchiverDll::Unload()
{
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_libraryPath.Empty();
    m_commandName[0] = '\0';
    m_secondCommandName[0] = '\0';
    m_pfnCommand = nullptr;
    m_pfnCommandW = nullptr;
    m_pfnSecondCommand = nullptr;
    m_pfnSecondCommandW = nullptr;
    m_focusBack = false;
}
