// The exported functions of QelLHA64.dll: the common-archiver interface under the prefix
// Unlha. Every call that works sets the busy flag for its duration; no exception leaves.
// The names are given undecorated, with their aliases, in QelLHA64.def.
#include "LhaArchive.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace {

// What UnlhaGetRunning reports: CBusy sets and clears it, and ReadArchive clears it.
volatile BYTE g_bBusy = 0;
// Only stored and handed back by the two cursor interval calls; nothing else here reads it.
WORD g_wCursorInterval = 80;

// The handles that UnlhaOpenArchive gave out and that are not closed yet: anything else
// a caller passes counts as a null handle.
std::mutex g_handleLock;
// A handle is the object's address. It is looked up here before it is used, so an unknown value is
// never dereferenced.
std::set<CLhaArchive*> g_handles;

// Clears the flag on every way out of a call, early returns and exceptions included. Copying is
// forbidden because the copy's destructor would clear the flag too early.
class CBusy {
public:
    CBusy() { g_bBusy = 1; }
    ~CBusy() { g_bBusy = 0; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;
};

// Compares addresses only, so a null, closed or made-up handle gives null. The lock is held just
// for the search: a caller must not close a handle while another call still works on it.
CLhaArchive* Lookup(HANDLE handle)
{
    auto* archive = static_cast<CLhaArchive*>(handle);
    std::lock_guard lock(g_handleLock);
    return g_handles.count(archive) ? archive : nullptr;
}

// Any exception from the construction is reported to the user as a memory error and becomes null,
// so callers have only the null to check.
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
    // Declared first and so destroyed last: the flag is still set while the archive object is
    // deleted.
    CBusy busy;
    CLhaArchive* archive = NewArchive();
    if (!archive)
        return failure;
    Result result = failure;
    try {
        result = body(*archive);
    } catch (...) {
        // The exception ends here, because callers of the exported functions cannot be expected to
        // handle C++ exceptions.
        result = failure;
    }
    delete archive;
    return result;
}

// Splits the 64 bits into halves: 0x01D0000012345678 gives the low part 0x12345678 and the high
// part 0x01D00000.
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
    const int64_t t = LocalFieldsToUnixTime(parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute,
                                            parts.wSecond);
    // -1 is the conversion's failure value; it becomes 0 like the other failures.
    return t == -1 ? 0 : t;
}

// Packed size in thousandths of the original, rounded: 2 of 3 bytes is 666.67 + 0.5, cut to 667.
// 0xFFFF stands for an empty original, so a huge ratio stops at 0xFFFE to stay distinct from it.
WORD Ratio(uint64_t packed, uint64_t original)
{
    if (original == 0)
        return 0xFFFF;
    const double ratio = static_cast<double>(packed) / static_cast<double>(original) * 1000.0 + 0.5;
    return ratio >= 65535.0 ? 0xFFFE : static_cast<WORD>(ratio);
}

// The size includes the terminator: a name of 5 characters needs 6. A buffer that is too small
// gets -1 and is left untouched, never a shortened name.
int CopyName(const std::string& name, char* buffer, int size)
{
    if (!buffer || size <= 0 || name.size() + 1 > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

// Here size counts characters, not bytes, so the copy multiplies by the width of wchar_t.
int CopyName(const std::wstring& name, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0 || name.size() + 1 > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return 0;
}


// The failure answer of the calls that return a DWORD, 0xFFFFFFFF.
constexpr DWORD kNoValue = static_cast<DWORD>(-1);

// A call on a handle of UnlhaOpenArchive: the busy flag held for its duration, the body's
// answer, or failure for a handle that is not open.
template <class Result, class Body>
Result OnArchive(HANDLE handle, Result failure, Body body)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    // The cast cuts the body's answer to the export's type, as with 64-bit seconds returned as a
    // DWORD.
    return archive ? static_cast<Result>(body(*archive)) : failure;
}

// The same for a read of what the open archive holds already: it only clears the busy flag.
template <class Result, class Body>
Result ReadArchive(HANDLE handle, Result failure, Body body)
{
    g_bBusy = 0;
    CLhaArchive* archive = Lookup(handle);
    return archive ? static_cast<Result>(body(*archive)) : failure;
}

// The body of an Ex or 64 form: the value stored where the caller asked for it, and TRUE.
template <class Out, class Get>
auto StoreInto(Out* out, Get get)
{
    // Captured by value, because the returned lambda runs after the parameters of StoreInto are
    // gone.
    return [out, get](CLhaArchive& archive) {
        // A null pointer is allowed: the answer is still TRUE, so the call then only tells whether
        // the handle is open.
        if (out)
            *out = get(archive);
        return TRUE;
    };
}

// The narrow form of a call on a path: the path widened, the wide form's answer.
template <class Wide, class... Args>
auto Widened(Wide wide, LPCSTR path, Args... args)
{
    // The widened text lives until the wide form has returned; that form must not keep the
    // pointer.
    const std::wstring text = AnsiToWide(path);
    return wide(text.c_str(), args...);
}

}  // namespace

// The size of an archive or entry: the low 32 bits (all ones for a handle that is not open)
// and the Ex form with all 64.
#define LHA_SIZE_EXPORTS(name, nameEx, value)                                                         \
    DWORD WINAPI name(HANDLE handle)                                                                  \
    {                                                                                                 \
        return ReadArchive(handle, kNoValue, [](CLhaArchive& a) { return a.value; });                 \
    }                                                                                                 \
    BOOL WINAPI nameEx(HANDLE handle, ULONGLONG* size)                                                \
    {                                                                                                 \
        return ReadArchive(handle, FALSE, StoreInto(size, [](CLhaArchive& a) { return a.value; }));   \
    }

// An entry's time as a FILETIME (Ex) and as local seconds since 1970 (64); run is how the Ex
// form treats the busy flag.
#define LHA_TIME_EXPORTS(nameEx, name64, run, field)                                                  \
    BOOL WINAPI nameEx(HANDLE handle, FILETIME* time)                                                 \
    {                                                                                                 \
        return run(handle, FALSE, StoreInto(time, [](CLhaArchive& a) { return ToFileTime(a.field); })); \
    }                                                                                                 \
    BOOL WINAPI name64(HANDLE handle, __time64_t* time)                                               \
    {                                                                                                 \
        return OnArchive(handle, FALSE, StoreInto(time, [](CLhaArchive& a) { return LocalUnixTime(a.field); })); \
    }

extern "C" {

int WINAPI Unlha(HWND owner, LPCSTR line, LPSTR output, DWORD size)
{
    // The lambda may capture by reference because RunCommand calls it before returning. An
    // exception or a failed allocation gives -1.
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
    // A null line is passed on as null, so the wide form can tell it from an empty one.
    return UnlhaExtractMemW(owner, line ? wide.c_str() : nullptr, block, size, time, attributes, written);
}

BOOL WINAPI UnlhaCheckArchiveW(LPCWSTR path, int mode)
{
    return RunCommand(FALSE, [&](CLhaArchive& a) { return a.CheckArchive(path, mode); });
}

BOOL WINAPI UnlhaCheckArchive(LPCSTR path, int mode)
{
    return Widened(UnlhaCheckArchiveW, path, mode);
}

int WINAPI UnlhaGetFileCountW(LPCWSTR path)
{
    return RunCommand(-1, [&](CLhaArchive& a) { return a.GetFileCount(path); });
}

int WINAPI UnlhaGetFileCount(LPCSTR path)
{
    return Widened(UnlhaGetFileCountW, path);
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
    // Any value is accepted, without a range check, and the previous one is not reported.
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
        // Both ends of each range belong to it: 40 and 44 give TRUE, 45 and 56 give FALSE. A newly
        // supported number has to be added here by hand.
        return (function >= 40 && function <= 44) || (function >= 57 && function <= 72) ||
               (function >= 82 && function <= 86);
    }
}

// The handle returned is the object's address. The last parameter is ignored. The caller owns the
// handle and has to give it back through UnlhaCloseArchive, which deletes the object.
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
    // Any result other than 0 is a failure, an exception included. The object has not been entered
    // in the set yet, so deleting it is enough.
    if (result != 0) {
        delete archive;
        return nullptr;
    }
    // Entered only after the archive has opened, so no other call can find a half-opened object.
    std::lock_guard lock(g_handleLock);
    g_handles.insert(archive);
    return archive;
}

HANDLE WINAPI UnlhaOpenArchive(HWND owner, LPCSTR path, DWORD mode)
{
    const std::wstring wide = AnsiToWide(path);
    return UnlhaOpenArchiveW(owner, wide.c_str(), mode);
}

// A second close of the same handle finds nothing in the set and returns -1.
int WINAPI UnlhaCloseArchive(HANDLE handle)
{
    CBusy busy;
    CLhaArchive* archive = Lookup(handle);
    if (!archive)
        return -1;
    {
        // Taken out of the set before it is destroyed, so that later calls no longer find it. The
        // inner block ends the lock early: calls on other handles need not wait while this archive
        // closes.
        std::lock_guard lock(g_handleLock);
        g_handles.erase(archive);
    }
    archive->CloseForBrowsing();
    delete archive;
    return 0;
}

int WINAPI UnlhaFindFirst(HANDLE handle, LPCSTR spec, tagArchiveEntryInfo* info)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) { return a.FindFirstA(spec, info); });
}

int WINAPI UnlhaFindFirstW(HANDLE handle, LPCWSTR spec, tagArchiveEntryInfoW* info)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) { return a.FindFirstW(spec, info); });
}

// One export serves both the narrow and the wide search, which is why info carries no type here.
int WINAPI UnlhaFindNext(HANDLE handle, void* info)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) { return a.FindNext(info); });
}

int WINAPI UnlhaGetArcFileName(HANDLE handle, LPSTR buffer, int size)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) {
        // An empty archive name is a failure, not an empty answer. The size is checked against the
        // converted text, whose length in bytes can differ from the number of wide characters.
        return a.m_strArcName.empty() ? -1 : CopyName(WideToAnsi(a.m_strArcName), buffer, size);
    });
}

int WINAPI UnlhaGetArcFileNameW(HANDLE handle, LPWSTR buffer, int size)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) {
        return a.m_strArcName.empty() ? -1 : CopyName(a.m_strArcName, buffer, size);
    });
}

// The plain form cuts to 32 bits: 0x100000005 bytes come back as 5, and a size of 0xFFFFFFFF looks
// like a failure. The Ex form keeps the size apart from the success answer and has neither limit.
LHA_SIZE_EXPORTS(UnlhaGetArcFileSize, UnlhaGetArcFileSizeEx, m_nArcSize)
LHA_SIZE_EXPORTS(UnlhaGetArcOriginalSize, UnlhaGetArcOriginalSizeEx, m_nTotalOriginal)
LHA_SIZE_EXPORTS(UnlhaGetArcCompressedSize, UnlhaGetArcCompressedSizeEx, m_nTotalPacked)
LHA_SIZE_EXPORTS(UnlhaGetOriginalSize, UnlhaGetOriginalSizeEx, m_header.m_nOriginalSize)
LHA_SIZE_EXPORTS(UnlhaGetCompressedSize, UnlhaGetCompressedSizeEx, m_header.m_nPackedSize)

WORD WINAPI UnlhaGetArcRatio(HANDLE handle)
{
    // Works from the totals, while UnlhaGetRatio uses the sizes in the current entry's header.
    // Both answer 0xFFFF for a bad handle as well as for an original size of 0.
    return ReadArchive(handle, WORD{0xFFFF},
                       [](CLhaArchive& a) { return Ratio(a.m_nTotalPacked, a.m_nTotalOriginal); });
}

WORD WINAPI UnlhaGetRatio(HANDLE handle)
{
    return ReadArchive(handle, WORD{0xFFFF},
                       [](CLhaArchive& a) { return Ratio(a.m_header.m_nPackedSize, a.m_header.m_nOriginalSize); });
}

int WINAPI UnlhaGetFileName(HANDLE handle, LPSTR buffer, int size)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) { return CopyName(a.m_strEntryNameA, buffer, size); });
}

int WINAPI UnlhaGetFileNameW(HANDLE handle, LPWSTR buffer, int size)
{
    return OnArchive(handle, -1, [&](CLhaArchive& a) { return CopyName(a.m_strEntryNameW, buffer, size); });
}

WORD WINAPI UnlhaGetDate(HANDLE handle)
{
    // The date is the upper half of the combined value and the time the lower: 0x58215A00 gives
    // 0x5821 here and 0x5A00 from UnlhaGetTime, where the cast to WORD drops the date.
    return OnArchive(handle, WORD{0xFFFF}, [](CLhaArchive& a) { return a.EntryDosDateTime() >> 16; });
}

WORD WINAPI UnlhaGetTime(HANDLE handle)
{
    return OnArchive(handle, WORD{0xFFFF}, [](CLhaArchive& a) { return a.EntryDosDateTime(); });
}

DWORD WINAPI UnlhaGetWriteTime(HANDLE handle)
{
    // Returns the header's own seconds field as it stands; the 64 form instead converts the
    // FILETIME field through local time.
    return ReadArchive(handle, kNoValue, [](CLhaArchive& a) { return a.m_header.m_tEntryTime; });
}

DWORD WINAPI UnlhaGetCreateTime(HANDLE handle)
{
    // The result is local seconds cut to 32 bits. A time that cannot be converted gives 0, a
    // handle that is not open gives all ones.
    return OnArchive(handle, kNoValue, [](CLhaArchive& a) { return LocalUnixTime(a.m_header.m_ftCreation); });
}

DWORD WINAPI UnlhaGetAccessTime(HANDLE handle)
{
    return OnArchive(handle, kNoValue, [](CLhaArchive& a) { return LocalUnixTime(a.m_header.m_ftAccess); });
}

// For the write time the Ex form only clears the busy flag; for the other two times it holds the
// flag for its duration.
LHA_TIME_EXPORTS(UnlhaGetWriteTimeEx, UnlhaGetWriteTime64, ReadArchive, m_header.m_ftWrite)
LHA_TIME_EXPORTS(UnlhaGetCreateTimeEx, UnlhaGetCreateTime64, OnArchive, m_header.m_ftCreation)
LHA_TIME_EXPORTS(UnlhaGetAccessTimeEx, UnlhaGetAccessTime64, OnArchive, m_header.m_ftAccess)

DWORD WINAPI UnlhaGetCRC(HANDLE handle)
{
    return ReadArchive(handle, kNoValue, [](CLhaArchive& a) { return a.m_header.m_wFileCrc; });
}

int WINAPI UnlhaGetAttribute(HANDLE handle)
{
    return ReadArchive(handle, -1, [](CLhaArchive& a) { return a.m_header.m_dwAttributes; });
}

UINT WINAPI UnlhaGetOSType(HANDLE handle)
{
    return ReadArchive(handle, static_cast<UINT>(-1), [](CLhaArchive& a) { return a.GetOsType(); });
}

int WINAPI UnlhaGetMethod(HANDLE handle, LPSTR buffer, int size)
{
    // Unlike the name calls, this one shortens: with size 4 the method "-lh5-" is stored as "-lh"
    // and the answer is 1. 0 means that it fitted whole, -1 a bad handle or no buffer.
    return OnArchive(handle, -1, [&](CLhaArchive& a) {
        if (!buffer || size <= 0)
            return -1;
        // Reads at most 5 characters, so the method field needs no terminator of its own.
        const std::size_t length = strnlen(a.m_header.m_szMethod, 5);
        // One place is kept for the terminator; size is at least 1 here, so the subtraction cannot
        // go below 0.
        const std::size_t copied = std::min<std::size_t>(length, static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, a.m_header.m_szMethod, copied);
        buffer[copied] = '\0';
        return copied == length ? 0 : 1;
    });
}

}  // extern "C"

#undef LHA_SIZE_EXPORTS
#undef LHA_TIME_EXPORTS
