// The copy engine's transfer of one file: the move within a volume, the system's copy with
// its progress routine, the elevated retry, the error prompt, the space check of small
// media, and the times and attributes of the copy.
#include "DlgCopyProg.h"

#include "CopyNames.h"
#include "CopyProgressTexts.h"
#include "CopyPrompts.h"
#include "DlgChgMedia.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "FolderCreation.h"
#include "FolderSizes.h"
#include "SizeTexts.h"
#include "FsFaultInjector.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "SystemServices.h"

#include <optional>
#include <utility>

namespace {

bool IsFolderPath(LPCWSTR path)
{
    DWORD attributes = FsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Source attributes whose data or metadata only the system's copy carries whole.
constexpr DWORD kSystemCopyOnly = FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_COMPRESSED |
                                  FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_OFFLINE | 0x00040000 /* recall on open */ |
                                  0x00400000 /* recall on data access */;

// Attributes that the system lets a program set.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

// The bytes of one read and write: what the processor's caches hold, as a larger chunk
// makes each copy go through memory and is slower and far less steady.
constexpr DWORD kCopyChunkBytes = 64 << 10;

LARGE_INTEGER TimeValue(const FILETIME& t)
{
    LARGE_INTEGER value;
    value.LowPart = t.dwLowDateTime;
    value.HighPart = static_cast<LONG>(t.dwHighDateTime);
    return value;
}

struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE)
            ::CloseHandle(value);
    }
    // Hands the handle to the closer, when there is one.
    void CloseBy(CHandleCloser* closer)
    {
        if (closer && value != INVALID_HANDLE_VALUE) {
            closer->Close(value);
            value = INVALID_HANDLE_VALUE;
        }
    }
};

// Whether the open source has streams besides its data; a volume that keeps none answers
// with an error, which counts as none.
bool HasOtherStreams(HANDLE source)
{
    alignas(8) BYTE buffer[1024];
    if (!::GetFileInformationByHandleEx(source, FileStreamInfo, buffer, sizeof buffer))
        return ::GetLastError() == ERROR_MORE_DATA;
    return reinterpret_cast<const FILE_STREAM_INFO*>(buffer)->NextEntryOffset != 0;
}

// A file this big has its next chunks read on a thread of its own while the last one is
// written: a thread's start costs less than the overlap gains from here on. Chunks of a
// quarter megabyte, sixteen of them ahead, measured fastest and steadiest for one big file.
constexpr ULONGLONG kReadAheadBytes = 4 << 20;
constexpr DWORD kReadAheadChunkBytes = 256 << 10;
constexpr unsigned kReadAheadChunks = 16;

// Reads a file's chunks into a ring of buffers ahead of their writer, in order, and stops at
// the end, at the first failed read or when told to. The writer takes each chunk, writes it
// and gives it back.
class CReadAhead {
public:
    CReadAhead(HANDLE file, char* buffers) : m_file(file), m_buffers(buffers)
    {
        m_thread = ::CreateThread(nullptr, 0, &CReadAhead::Run, this, 0, nullptr);
    }
    ~CReadAhead()
    {
        if (!m_thread)
            return;
        ::AcquireSRWLockExclusive(&m_lock);
        m_stop = true;
        ::ReleaseSRWLockExclusive(&m_lock);
        ::WakeConditionVariable(&m_changed);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    bool Started() const { return m_thread != nullptr; }

    // Waits for the next chunk: false with the error of its read; a count of 0 at the end.
    bool Next(const char*& bytes, DWORD& count, DWORD& error)
    {
        ::AcquireSRWLockExclusive(&m_lock);
        while (m_filled == m_taken)
            ::SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
        const unsigned slot = m_taken % kReadAheadChunks;
        const Chunk chunk = m_chunks[slot];
        ::ReleaseSRWLockExclusive(&m_lock);
        bytes = m_buffers + static_cast<size_t>(slot) * kReadAheadChunkBytes;
        count = chunk.count;
        error = chunk.error;
        return chunk.error == 0;
    }
    // Gives the chunk that Next returned back to the reader.
    void Done()
    {
        ::AcquireSRWLockExclusive(&m_lock);
        ++m_taken;
        ::ReleaseSRWLockExclusive(&m_lock);
        ::WakeConditionVariable(&m_changed);
    }

private:
    struct Chunk {
        DWORD count = 0;
        DWORD error = 0;
    };

    static DWORD WINAPI Run(LPVOID self)
    {
        static_cast<CReadAhead*>(self)->Work();
        return 0;
    }
    void Work()
    {
        for (unsigned next = 0;; ++next) {
            ::AcquireSRWLockExclusive(&m_lock);
            while (m_filled - m_taken == kReadAheadChunks && !m_stop)
                ::SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
            const bool stop = m_stop;
            ::ReleaseSRWLockExclusive(&m_lock);
            if (stop)
                return;
            Chunk chunk;
            const unsigned slot = next % kReadAheadChunks;
            if (!::ReadFile(m_file, m_buffers + static_cast<size_t>(slot) * kReadAheadChunkBytes,
                            kReadAheadChunkBytes, &chunk.count, nullptr))
                chunk.error = ::GetLastError();
            ::AcquireSRWLockExclusive(&m_lock);
            m_chunks[slot] = chunk;
            ++m_filled;
            ::ReleaseSRWLockExclusive(&m_lock);
            ::WakeConditionVariable(&m_changed);
            if (chunk.error || chunk.count == 0)
                return;
        }
    }

    HANDLE m_file;
    char* m_buffers;
    HANDLE m_thread = nullptr;
    SRWLOCK m_lock = SRWLOCK_INIT;
    // One variable for both sides: only one of them can be waiting at a time.
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    Chunk m_chunks[kReadAheadChunks];
    unsigned m_filled = 0;
    unsigned m_taken = 0;
    bool m_stop = false;
};

}  // namespace

OwnCopy OpenOwnCopy(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW* found, bool forRemoval, OwnCopyFiles& files)
{
    files.Abandon();
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Handle in;
    // A moved source is opened for its removal too, which then costs no open of its own; one
    // that may not be opened so (held, no right to remove) is still copied.
    if (forRemoval)
        in.value = ::CreateFileW(from, GENERIC_READ | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    const bool removable = in.value != INVALID_HANDLE_VALUE;
    if (!removable)
        in.value = ::CreateFileW(from, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in.value == INVALID_HANDLE_VALUE)
        return OwnCopy::Failed;
    if (found) {
        files.attributes = found->dwFileAttributes;
        files.created = found->ftCreationTime;
        files.accessed = found->ftLastAccessTime;
        files.written = found->ftLastWriteTime;
        files.size = (static_cast<ULONGLONG>(found->nFileSizeHigh) << 32) | found->nFileSizeLow;
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(in.value, &info))
            return OwnCopy::SystemCopy;
        files.attributes = info.dwFileAttributes;
        files.created = info.ftCreationTime;
        files.accessed = info.ftLastAccessTime;
        files.written = info.ftLastWriteTime;
        files.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    if ((files.attributes & (kSystemCopyOnly | FILE_ATTRIBUTE_DIRECTORY)) || HasOtherStreams(in.value))
        return OwnCopy::SystemCopy;

    const HANDLE out = ::CreateFileW(to, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_ALREADY_EXISTS)
            ::SetLastError(ERROR_FILE_EXISTS);
        return OwnCopy::Failed;
    }
    files.source = in.value;
    in.value = INVALID_HANDLE_VALUE;
    files.target = out;
    files.removable = removable;
    return OwnCopy::Copied;
}

OwnCopy CopyToNewFile(LPCWSTR from, LPCWSTR to, const WIN32_FIND_DATAW* found, BOOL clearReadOnly,
                      LPPROGRESS_ROUTINE progress, LPVOID data, std::vector<char>& buffer, bool& timesSet,
                      CHandleCloser* targetCloser, CHandleCloser* sourceCloser, bool* sourceDeleted,
                      OwnCopyFiles* opened)
{
    timesSet = false;
    if (sourceDeleted)
        *sourceDeleted = false;
    OwnCopyFiles files;
    if (opened && opened->IsOpen()) {
        files = std::move(*opened);
    } else {
        const OwnCopy open = OpenOwnCopy(from, to, found, sourceDeleted != nullptr, files);
        if (open != OwnCopy::Copied)
            return open;
    }
    const ULONGLONG size = files.size;
    const bool ahead = size >= kReadAheadBytes;
    const size_t bufferBytes = ahead ? size_t{kReadAheadChunks} * kReadAheadChunkBytes : kCopyChunkBytes;
    if (buffer.size() < bufferBytes)
        buffer.resize(bufferBytes);
    std::optional<CReadAhead> reader;
    if (ahead) {
        reader.emplace(files.source, buffer.data());
        if (!reader->Started())
            reader.reset();
    }
    const bool reports = progress && size > kCopyChunkBytes;
    ULONGLONG done = 0;
    DWORD error = 0;
    for (;;) {
        const char* bytes = buffer.data();
        DWORD read = 0;
        if (reader) {
            if (!reader->Next(bytes, read, error))
                break;
        } else if (!::ReadFile(files.source, buffer.data(), kCopyChunkBytes, &read, nullptr)) {
            error = ::GetLastError();
            break;
        }
        if (read == 0)
            break;
        for (DWORD put = 0; put < read && !error;) {
            DWORD wrote = 0;
            if (!::WriteFile(files.target, bytes + put, read - put, &wrote, nullptr))
                error = ::GetLastError();
            else if (wrote == 0)
                error = ERROR_WRITE_FAULT;
            put += wrote;
        }
        if (reader)
            reader->Done();
        if (error)
            break;
        done += read;
        if (reports) {
            LARGE_INTEGER total, transferred;
            total.QuadPart = static_cast<LONGLONG>(size > done ? size : done);
            transferred.QuadPart = static_cast<LONGLONG>(done);
            const DWORD answer = progress(total, transferred, total, transferred, 1, CALLBACK_CHUNK_FINISHED, files.source,
                                          files.target, data);
            if (answer == PROGRESS_CANCEL || answer == PROGRESS_STOP) {
                error = ERROR_REQUEST_ABORTED;
                break;
            }
        }
    }
    reader.reset();
    if (error) {
        files.Abandon();
        ::SetLastError(error);
        return OwnCopy::Failed;
    }
    DWORD kept = files.attributes & kSettableAttributes;
    if (clearReadOnly)
        kept &= ~FILE_ATTRIBUTE_READONLY;
    FILE_BASIC_INFO info{};
    info.CreationTime = TimeValue(files.created);
    info.LastAccessTime = TimeValue(files.accessed);
    info.LastWriteTime = TimeValue(files.written);
    info.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    timesSet = ::SetFileInformationByHandle(files.target, FileBasicInfo, &info, sizeof info) != FALSE;
    Handle out{std::exchange(files.target, INVALID_HANDLE_VALUE)};
    Handle in{std::exchange(files.source, INVALID_HANDLE_VALUE)};
    out.CloseBy(targetCloser);
    if (files.removable && timesSet && sourceDeleted) {
        // Gone once closed; a read-only source refuses, and the caller's delete clears it.
        FILE_DISPOSITION_INFO gone{TRUE};
        *sourceDeleted = ::SetFileInformationByHandle(in.value, FileDispositionInfo, &gone, sizeof gone) != FALSE;
    }
    if (!sourceDeleted || !*sourceDeleted)
        in.CloseBy(sourceCloser);
    ::SetLastError(0);
    return OwnCopy::Copied;
}

namespace {

// The copy of one file onto the long forms of long paths; the test seam's refusals apply as
// in the program's other file-system calls. A new file is copied by the program itself where
// it can (timesSet tells that its times and attributes are set too). Over an old target only
// when told to: that keeps the old file's identity (its security, its other hard links) but
// not its contents should the copy fail, so it is the user's choice; the system's copy then
// makes sure that the old target is not the source itself.
BOOL SystemCopy(LPCWSTR source, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                bool overOldFile, const WIN32_FIND_DATAW* found = nullptr, BOOL clearReadOnly = FALSE,
                std::vector<char>* buffer = nullptr, bool* timesSet = nullptr, CHandleCloser* targetCloser = nullptr,
                CHandleCloser* sourceCloser = nullptr, bool* sourceDeleted = nullptr, OwnCopyFiles* opened = nullptr)
{
    // Files opened ahead that this copy does not take are dropped before it answers: their
    // target is no file of the user's.
    struct DropUnused {
        OwnCopyFiles* files;
        ~DropUnused()
        {
            if (files)
                files->Abandon();
        }
    } dropUnused{opened};
    if (sourceDeleted)
        *sourceDeleted = false;
    if (timesSet)
        *timesSet = false;
    CString from = source, to = target;
    if (NeedsLongPath(source))
        MakeLongPath(source, from);
    if (NeedsLongPath(target))
        MakeLongPath(target, to);
    if (FsIsRefusedPath(from, FsRefuseCopy) || FsIsRefusedPath(to, FsRefuseCopy)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FsIsRefusedPath(from, FsCutCopy))
        return FsCopyCutShort(from, to, overOldFile ? FALSE : TRUE);
    if (!overOldFile && buffer && timesSet) {
        const OwnCopy own = CopyToNewFile(from, to, found, clearReadOnly, progress, data, *buffer, *timesSet,
                                          targetCloser, sourceCloser, sourceDeleted, opened);
        if (own != OwnCopy::SystemCopy)
            return own == OwnCopy::Copied;
    }
    return ::CopyFileExW(from, to, progress, data, cancel, overOldFile ? 0 : COPY_FILE_FAIL_IF_EXISTS);
}

// A free name beside the target, for a copy that replaces the target only once it is whole;
// empty when every one is taken (a taken one is never written, nor removed after a failure).
CString UnfinishedName(LPCWSTR target)
{
    for (unsigned n = 0; n < 10000; ++n) {
        CString name;
        name.Format(L"%s.%u.copying", target, n);
        if (FsGetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
    return CString();
}

// Puts the whole new file in the old one's place. The system's replace keeps the old file's
// security, attributes and streams; where it cannot (another file system, a refusal), a
// replacing move does, as it leaves the old file untouched when it fails.
BOOL ReplaceByWholeFile(LPCWSTR whole, LPCWSTR target, DWORD* error, CElevatedFileOps* ops)
{
    CString from = whole, to = target;
    if (NeedsLongPath(whole))
        MakeLongPath(whole, from);
    if (NeedsLongPath(target))
        MakeLongPath(target, to);
    if (!FsIsRefusedPath(to, FsRefuseMoveEx) && !FsIsRefusedPath(from, FsRefuseMoveEx) &&
        ::ReplaceFileW(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return TRUE;
    return FsMoveFileEx(whole, target, MOVEFILE_REPLACE_EXISTING, error, ops);
}

// A file at least this big (a tenth of a second's copy and more) is named in the window
// before its copy, whatever the window's pace.
constexpr DWORD kNamedBeforeCopyBytes = 64 << 20;

// A copied file's times and attributes through one handle, which a read-only file gives too;
// attributes 0 are left as they are. FALSE when the system refuses, for the way by paths.
bool SetTimesAndAttributesByHandle(LPCWSTR target, const WIN32_FIND_DATAW& found, DWORD attributes)
{
    HANDLE handle = FsCreateFile(target, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILE_BASIC_INFO info{};
    info.CreationTime = TimeValue(found.ftCreationTime);
    info.LastAccessTime = TimeValue(found.ftLastAccessTime);
    info.LastWriteTime = TimeValue(found.ftLastWriteTime);
    info.FileAttributes = attributes;
    const BOOL set = ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
    ::CloseHandle(handle);
    return set != FALSE;
}

bool IsNtfsOrUdf(LPCWSTR path)
{
    CString volume;
    GetVolumePath(volume, path);
    AddTrailingBackslash(volume);
    wchar_t fileSystem[MAX_PATH + 1] = L"";
    if (!::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1))
        return false;
    return lstrcmpiW(fileSystem, L"NTFS") == 0 || lstrcmpiW(fileSystem, L"UDF") == 0;
}

}  // namespace

int CDlgCopyProg::TransferFile(LPCWSTR source, LPCWSTR target, int* deleteSource, BOOL mayReplace)
{
    *deleteSource = 1;
    if (m_bTotalProgress)
        SetBarToOperation();
    else
        SetBarPos(0);
    ShowCurrentFile(source, target);
    const WIN32_FIND_DATAW* found = FoundRecordOf(source);
    const bool folder = found ? (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 : IsFolderPath(source);
    // A folder of a structure-only move stays; its files are moved one by one.
    if (m_bMove && m_bSameVolume && !(folder && m_bMoveStructure)) {
        if (PumpMessages())
            return 0;
        BOOL moved = m_nTotalFiles ? CountedMove(source, target, mayReplace)
                                   : FsMoveFileEx(source, target, mayReplace ? MOVEFILE_REPLACE_EXISTING : 0, nullptr,
                                                  m_pElevated);
        if (moved) {
            *deleteSource = 0;
            return 1;
        }
    }
    if (folder) {
        // A folder's files go one by one; what is left of the source is the caller's.
        int result = CopyFolder(source, target);
        *deleteSource = FsGetFileAttributes(source) != INVALID_FILE_ATTRIBUTES;
        return result;
    }
    // A file that takes a while is named in the window before its copy starts.
    if (!found || found->nFileSizeHigh || found->nFileSizeLow >= kNamedBeforeCopyBytes)
        ShowPending();
    if (PumpMessagesWhenDue())
        return 0;
    if (!CheckTargetSpace(source, target))
        return 0;
    return CopyFileWithProgress(source, target, deleteSource, mayReplace);
}

int CDlgCopyProg::CountedMove(LPCWSTR source, LPCWSTR target, BOOL mayReplace)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FsGetFileAttributesEx(source, &data);
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    ULONGLONG bytes = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    SetItemText(IDC_FO_FILE_SIZE, GroupDigits(bytes));
    if (folder && m_bMoveStructure)
        return 0;
    if (!FsMoveFileEx(source, target, mayReplace ? MOVEFILE_REPLACE_EXISTING : 0, nullptr, m_pElevated))
        return 0;
    if (folder) {
        DWORD files = 0, folders = 0;
        bytes = 0;
        AddFolderSize(target, &bytes, &files, &folders, FALSE, 0, nullptr);
        m_nDoneFiles += files ? files - 1 : 0;
        if (m_bClearReadOnly)
            ClearReadOnlyInTree(target, m_pElevated);
    }
    if (m_bTotalProgress) {
        m_nDoneBytes += bytes;
        SetBarToOperation();
        UpdateTotalRemaining();
    }
    return 1;
}

int CDlgCopyProg::CopyFileWithProgress(LPCWSTR source, LPCWSTR target, int* deleteSource, BOOL mayReplace)
{
    ULONGLONG size = 0;
    const WIN32_FIND_DATAW* found = FoundRecordOf(source);
    HANDLE file = found ? INVALID_HANDLE_VALUE : FsCreateFile(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0);
    if (found) {
        size = (static_cast<ULONGLONG>(found->nFileSizeHigh) << 32) | found->nFileSizeLow;
    } else if (file != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER length{};
        if (::GetFileSizeEx(file, &length))
            size = static_cast<ULONGLONG>(length.QuadPart);
        ::CloseHandle(file);
    }
    SetItemText(IDC_FO_FILE_SIZE, GroupDigits(size));
    const ULONGLONG base = m_nDoneBytes;
    const bool folder = found ? (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 : IsFolderPath(source);
    bool roomAsked = false, inPlace = false, timesSet = false;

    for (;;) {
        if (m_bMove && !(m_bMoveStructure && folder)) {
            if (AreFoldersOnOneVolume(source, target) &&
                FsMoveFileEx(source, target, mayReplace ? MOVEFILE_REPLACE_EXISTING : 0, nullptr, m_pElevated)) {
                *deleteSource = 0;
                break;
            }
        }
        CopyProgressData data;
        data.engine = this;
        data.base = m_nDoneBytes;
        data.startTicks = ::GetTickCount();
        BOOL cancel = FALSE;
        // A file that is there keeps its contents until the new one is whole; a target that
        // this copy made and could not finish (a full disk, a cancel) is removed.
        // The per-file step has just found no target: asking again costs each file a lookup.
        const bool knownAbsent = IsKnownAbsent(target);
        const bool replacing = mayReplace && !knownAbsent && FsGetFileAttributes(target) != INVALID_FILE_ATTRIBUTES;
        if (replacing && !inPlace && !roomAsked) {
            // The old file's room is free only once the new one is whole: say so before the
            // transfer, not at a full disk after it.
            roomAsked = true;
            CString targetFolder;
            GetParentPath(target, targetFolder);
            const ULONGLONG room = ReplaceFreeSpace(targetFolder);
            if (room != 0 && room < size) {
                StopAnimation();
                const int answer = RunReplaceRoomPrompt(m_hWnd, target, size, room);
                StartAnimation();
                if (answer == kReplaceSkip) {
                    m_bLeftOut = TRUE;
                    *deleteSource = 0;
                    return 1;
                }
                if (answer != kReplaceInPlace)
                    return 0;
                inPlace = true;
            }
        }
        const CString writeTo = replacing && !inPlace ? UnfinishedName(target) : CString(target);
        // A free unfinished name has just been looked up too.
        const bool wasThere = writeTo.IsEmpty() ||
                              (!knownAbsent && !replacing && FsGetFileAttributes(writeTo) != INVALID_FILE_ATTRIBUTES) ||
                              (inPlace && replacing);
        BOOL copied = FALSE;
        timesSet = false;
        if (writeTo.IsEmpty())
            ::SetLastError(ERROR_FILE_EXISTS);
        else if (inPlace && replacing)
            copied = SystemCopy(source, target, &CopyProgressRoutine, &data, &cancel, true);
        else {
            // A new file in its own place is whole once its bytes are written: its handles are
            // closed behind the next files. A moved source goes next, so it is closed at once;
            // unless it is kept for the recycle bin, it goes with the copy's own handle.
            CHandleCloser* closer = replacing ? nullptr : &m_closer;
            bool sourceDeleted = false;
            const bool removeSource = m_bMove && !m_bRecycleMoved && !replacing;
            copied = SystemCopy(source, writeTo, &CopyProgressRoutine, &data, &cancel, false, found, m_bClearReadOnly,
                                &m_copyBuffer, &timesSet, closer, m_bMove ? nullptr : closer,
                                removeSource ? &sourceDeleted : nullptr, ReadyFor(writeTo));
            if (copied && sourceDeleted)
                m_deletedSource = source;
        }
        DWORD error = copied ? 0 : ::GetLastError();
        // The replace keeps some of the old file's own times: they are set again after it.
        if (copied && replacing && !inPlace) {
            timesSet = false;
            if (!ReplaceByWholeFile(writeTo, target, &error, m_pElevated))
                copied = FALSE;
        }
        if (copied) {
            m_nDoneBytes = base + size;
            break;
        }
        // Never what this copy did not make: a name that was there, or that another program
        // took between the look and the copy.
        if (!wasThere && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
            FsGetFileAttributes(writeTo) != INVALID_FILE_ATTRIBUTES)
            FsDeleteFile(writeTo, -1, m_pElevated);
        // Under User Account Control a refused copy goes to the elevated helper; a name
        // that must stay free is not handed over once it is taken.
        if (m_pElevated && error == ERROR_ACCESS_DENIED && (mayReplace || IsFreeName(target))) {
            timesSet = false;
            ULONGLONG transferred = 0;
            if (m_pElevated->CopyWithProgress(source, target, nullptr, nullptr, &transferred)) {
                m_nDoneBytes = base + transferred;
                break;
            }
            error = ::GetLastError();
        }
        int answer = ShowCopyError(target, error);
        if (answer == kFileErrorSkip || answer == kFileErrorIgnoreAll) {
            *deleteSource = 0;
            return 1;
        }
        if (answer != kFileErrorRetry)
            return 0;
    }
    if (*deleteSource && !timesSet) {
        m_closer.Drain();
        CopyTimesAndAttributes(source, target, m_bClearReadOnly, m_bFatFolderTime, found, m_pElevated);
    }
    return 1;
}

bool CDlgCopyProg::IsReady(LPCWSTR target) const
{
    return m_ready.IsOpen() && m_readyTarget.CompareNoCase(target) == 0;
}

OwnCopyFiles* CDlgCopyProg::ReadyFor(LPCWSTR target) { return IsReady(target) ? &m_ready : nullptr; }

bool CDlgCopyProg::IsKnownAbsent(LPCWSTR target)
{
    const bool absent = !m_absentTarget.IsEmpty() && m_absentTarget.CompareNoCase(target) == 0;
    m_absentTarget.Empty();
    return absent;
}

bool CDlgCopyProg::AreFoldersOnOneVolume(LPCWSTR source, LPCWSTR target)
{
    // The files of one folder go to one folder: the volumes are asked once for each pair.
    CString sourceFolder, targetFolder;
    GetParentPath(source, sourceFolder);
    GetParentPath(target, targetFolder);
    if (sourceFolder != m_volumeSourceFolder || targetFolder != m_volumeTargetFolder) {
        CString sourceVolume, targetVolume;
        GetVolumePath(sourceVolume, source);
        GetVolumePath(targetVolume, targetFolder);
        m_volumeSourceFolder = sourceFolder;
        m_volumeTargetFolder = targetFolder;
        m_bFoldersOnOneVolume = sourceVolume.CompareNoCase(targetVolume) == 0;
    }
    return m_bFoldersOnOneVolume;
}

int CDlgCopyProg::ShowCopyError(LPCWSTR target, DWORD error)
{
    // The user's own stop is no failure to ask about: the operation ends.
    if (m_bCancel)
        return kFileErrorStop;
    if (m_bIgnoreAllErrors)
        return kFileErrorSkip;
    StopAnimation();
    CString message;
    message.LoadString(IDS_COPY_FAILED_SKIP);
    int answer = RunFileErrorPrompt(m_hWnd, target, message, GetSystemErrorText(error));
    StartAnimation();
    if (answer == kFileErrorIgnoreAll)
        m_bIgnoreAllErrors = 1;
    return answer;
}

BOOL CDlgCopyProg::CheckTargetSpace(LPCWSTR source, LPCWSTR target)
{
    if (!m_bRemovableTarget)
        return TRUE;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A source that cannot be found is left to the copy, which reports it.
    if (!FsGetFileAttributesEx(source, &data))
        return TRUE;
    const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const ULONGLONG needed = CDlgChgMedia::NeededSpace(size, m_nClusterSize);
    ULONGLONG free = ShowTargetFreeSpace(target);
    if (free >= needed)
        return TRUE;
    StopAnimation();
    CString root;
    GetRootPath(root, target);
    while (free < needed) {
        CDlgChgMedia dialog(this);
        dialog.m_nFree = free;
        dialog.m_nNeeded = needed;
        dialog.m_nFileSize = size;
        dialog.m_strPath = source;
        dialog.m_strRoot = root;
        if (dialog.DoModal() != IDOK) {
            StartAnimation();
            return FALSE;
        }
        free = ShowTargetFreeSpace(target);
    }
    StartAnimation();
    CString parentFolder;
    GetParentPath(target, parentFolder);
    return CreateFolderTree(parentFolder);
}

DWORD CALLBACK CDlgCopyProg::CopyProgressRoutine(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER,
                                                 LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data)
{
    auto* record = static_cast<CopyProgressData*>(data);
    if (!record || !record->engine)
        return PROGRESS_CONTINUE;
    return record->engine->OnCopyProgress(*record, static_cast<ULONGLONG>(total.QuadPart),
                                          static_cast<ULONGLONG>(transferred.QuadPart));
}

DWORD CDlgCopyProg::OnCopyProgress(CopyProgressData& data, ULONGLONG total, ULONGLONG transferred)
{
    if (PumpMessagesWhenDue())
        return PROGRESS_CANCEL;
    int percent = PercentOf(transferred, total);
    if (percent < data.nextPercent)
        return PROGRESS_CONTINUE;
    data.nextPercent = percent + 2 > 100 ? 100 : percent + 2;
    if (m_bTotalProgress) {
        m_nDoneBytes = data.base + transferred;
        percent = PercentOf(m_nDoneBytes, m_nTotalBytes);
    }
    // The bar and the line change at the window's pace: a repaint for every step of a fast
    // copy costs more than the step.
    SetBarPos(percent);

    wchar_t totalText[64];
    FormatTransferSize(total, totalText, 64);
    const DWORD elapsed = ::GetTickCount() - data.startTicks;
    if (transferred < 1024 || elapsed <= 100)
        return PROGRESS_CONTINUE;
    const double speed = static_cast<double>(transferred / 1024) / (elapsed / 1000.0);
    if (m_bShowRemaining)
        m_dSpeed = speed;
    wchar_t doneText[64];
    FormatTransferSize(transferred, doneText, 64);
    wchar_t remaining[64] = L"";
    if (data.showRemaining && speed > 0.0) {
        auto seconds = static_cast<ULONGLONG>(static_cast<double>(total - transferred) / (speed * 1024.0) + 0.5);
        if (seconds >= 5)
            FormatRemainingTime(remaining, 64, seconds);
        else
            data.showRemaining = 0;
    }
    SetItemText(IDC_FO_TRANSFER, FormatTransferLine(doneText, totalText, speed, remaining));
    return PROGRESS_CONTINUE;
}

int CopyTimesAndAttributes(LPCWSTR source, LPCWSTR target, BOOL clearReadOnly, BOOL forceFolderTimes,
                           const WIN32_FIND_DATAW* found, CElevatedFileOps* ops)
{
    WIN32_FIND_DATAW own{};
    if (!found) {
        HANDLE find = FsFindFirstFile(source, &own);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        ::FindClose(find);
        found = &own;
    }
    const bool folder = (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool keepAttributes = (found->dwFileAttributes & FILE_ATTRIBUTE_NORMAL) != 0;
    DWORD attributes = found->dwFileAttributes & kSettableAttributes;
    if (clearReadOnly)
        attributes &= ~FILE_ATTRIBUTE_READONLY;
    if (!attributes)
        attributes = FILE_ATTRIBUTE_NORMAL;
    if (!folder && SetTimesAndAttributesByHandle(target, *found, keepAttributes ? 0 : attributes))
        return keepAttributes ? 0 : 1;
    if (!folder || forceFolderTimes || IsNtfsOrUdf(target)) {
        DWORD flags = folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
        HANDLE handle = FsCreateFile(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags);
        DWORD targetAttributes = INVALID_FILE_ATTRIBUTES;
        if (handle == INVALID_HANDLE_VALUE) {
            // A read-only copy takes its times with the attribute off for a moment.
            targetAttributes = FsGetFileAttributes(target);
            if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY) &&
                FsSetFileAttributes(target, targetAttributes & ~FILE_ATTRIBUTE_READONLY, -1, ops))
                handle = FsCreateFile(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      flags);
            else
                targetAttributes = INVALID_FILE_ATTRIBUTES;
        }
        if (handle != INVALID_HANDLE_VALUE) {
            ::SetFileTime(handle, &found->ftCreationTime, &found->ftLastAccessTime, &found->ftLastWriteTime);
            ::CloseHandle(handle);
        }
        if (targetAttributes != INVALID_FILE_ATTRIBUTES)
            FsSetFileAttributes(target, targetAttributes, -1, ops);
    }
    if (keepAttributes)
        return 0;
    return FsSetFileAttributes(target, attributes, -1, ops) ? 1 : 0;
}
