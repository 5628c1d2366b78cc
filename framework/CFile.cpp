/*
 * Wraps a Win32 file handle and turns system errors into file exceptions. Open takes ownership by
 * setting m_hFile and m_bCloseOnDelete together; Close and Abort give it up. Reading, writing,
 * seeking and locking throw through ThrowLastError with the stored name, while the static calls
 * work on a name and need no open object. Open and both GetStatus forms return FALSE instead of
 * throwing for a system error.
 */
#include "CFile.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// A zero FILETIME stands for a time that was not recorded. A time that CTime rejects also becomes
// the empty CTime, so one bad stamp does not spoil a whole status.
CTime TimeOrZero(const FILETIME& time)
{
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0)
        return CTime();
    try {
        return CTime(time);
    } catch (CException* e) {
        e->Delete();
        return CTime();
    }
}

// One second after the 1970 epoch gives 116444736010000000 ticks, split into two 32-bit halves.
// The result is false for a time of zero or less, which SetStatus takes as a stamp to leave alone.
bool ToFileTime(const CTime& time, FILETIME& out)
{
    // Seconds since 1970 to 100-ns units since 1601.
    ULONGLONG ticks = static_cast<ULONGLONG>(time.GetTime()) * 10000000ULL + 116444736000000000ULL;
    out.dwLowDateTime = static_cast<DWORD>(ticks);
    out.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time.GetTime() > 0;
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The destructor does not close a handle given this way, but an explicit Close or Abort does.
CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

// Delegating to CFile() first gives the members valid values. The destructor therefore runs when
// the body throws, and finds no handle to close.
CFile::CFile(LPCTSTR fileName, UINT openFlags) : CFile()
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used because Close can throw, which a destructor must not do.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

CFile::CreateArgs CFile::CreateArgsFor(UINT openFlags)
{
    CreateArgs args{};
    // The access mode is a number in the low two bits, not a set of separate flags, so it is
    // masked and compared whole.
    switch (openFlags & 3) {
    case modeRead:
        args.access = GENERIC_READ;
        break;
    case modeWrite:
        args.access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        args.access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    // The flags name what others may not do, whereas Windows wants what they may: denying write
    // shares read. A value that matches no case leaves share at 0, which is exclusive use.
    switch (openFlags & 0x70) {
    case shareDenyWrite:
        args.share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        args.share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        args.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }
    args.inherit = (openFlags & modeNoInherit) ? FALSE : TRUE;
    args.disposition = OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate: OPEN_ALWAYS keeps the content of an
    // existing file, CREATE_ALWAYS empties it. Without modeCreate the file must exist.
    if (openFlags & modeCreate)
        args.disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    args.flags = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & osNoBuffer)
        args.flags |= FILE_FLAG_NO_BUFFERING;
    if (openFlags & osWriteThrough)
        args.flags |= FILE_FLAG_WRITE_THROUGH;
    if (openFlags & osRandomAccess)
        args.flags |= FILE_FLAG_RANDOM_ACCESS;
    if (openFlags & osSequentialScan)
        args.flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    return args;
}

BOOL CFile::FailOpen(CFileException* error, DWORD code, LPCTSTR fileName)
{
    if (error) {
        error->m_lOsError = static_cast<LONG>(code);
        error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
        error->m_strFileName = fileName;
    }
    m_strFileName.Empty();
    // Set again after the string work, which may have changed it, so that a caller who passed no
    // error object can still ask GetLastError.
    SetLastError(code);
    return FALSE;
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();

    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(fileName, MAX_PATH * 2, full, nullptr);
    // With too small a buffer the call returns the size it needs, so a result of 520 or more means
    // that full was not filled. The name is then kept as given.
    m_strFileName = (n > 0 && n < MAX_PATH * 2) ? full : fileName;

    const CreateArgs args = CreateArgsFor(openFlags);
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, args.inherit};
    HANDLE file = CreateFileW(fileName, args.access, args.share, &security, args.disposition, args.flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FailOpen(error, GetLastError(), fileName);
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != hFileNull)
        ok = CloseHandle(m_hFile);
    // Read before the string work below can replace it; it is used only when CloseHandle failed.
    DWORD code = GetLastError();
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // The name is copied for the exception because the members are reset first. Even when this
    // throws, the object counts as closed and the destructor does not close the handle again.
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (!ok)
        CFileException::ThrowOsError(static_cast<LONG>(code), name);
}

// Closes like Close but drops any error, so it can be used while another failure is being handled.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        ThrowLastError();
    // Fewer bytes than asked for is no error; at the end of a file the result is 0.
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr))
        ThrowLastError();
    // A write that succeeds but comes up short is reported as a full disk. The bytes that did fit
    // stay in the file.
    if (written < count)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    // The from value is handed on unchanged as the Windows move method. Moving past the end is
    // allowed and does not by itself make the file longer.
    if (!SetFilePointerEx(m_hFile, distance, &position, from))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero{}, position;
    // A move of zero bytes from the current place reports the position without changing it.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG length)
{
    // Windows sets the end of a file at the file pointer, so the pointer moves first and stays at
    // the new end afterwards.
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::LockRange(ULONGLONG position, ULONGLONG count)
{
    // Windows takes each 64-bit value as two halves: position 0x100000002 goes in as low 2 and
    // high 1. UnlockRange must be given the same range that was locked.
    if (!LockFile(m_hFile, static_cast<DWORD>(position), static_cast<DWORD>(position >> 32),
                  static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)))
        ThrowLastError();
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count)
{
    if (!UnlockFile(m_hFile, static_cast<DWORD>(position), static_cast<DWORD>(position >> 32),
                    static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)))
        ThrowLastError();
}

BOOL CFile::GetStatus(CFileStatus& status) const
{
    status = {};
    // Copied before the handle is tested, so the name is filled in even when the result is FALSE.
    // A longer name is cut to fit.
    lstrcpynW(status.m_szFullName, m_strFileName, MAX_PATH);
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == hFileNull || !GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    status.m_ctime = TimeOrZero(info.ftCreationTime);
    status.m_atime = TimeOrZero(info.ftLastAccessTime);
    status.m_mtime = TimeOrZero(info.ftLastWriteTime);
    // The high half counts units of 4 GB: high 1 and low 5 make 4294967301 bytes.
    status.m_size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.m_attribute = info.dwFileAttributes;
    return TRUE;
}

CString CFile::GetFileName() const
{
    // ReverseFind gives -1 when there is no separator, so Mid starts at 0 and returns the whole
    // name.
    int slash = std::max(m_strFileName.ReverseFind(L'\\'), m_strFileName.ReverseFind(L'/'));
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    // A dot in first place does not start an extension: .profile stays whole, while a.tar.gz
    // becomes a.tar.
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    status = {};
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(fileName, MAX_PATH, full, nullptr);
    // Zero is a failure, and MAX_PATH or more means the buffer was too small; either way the name
    // is left empty.
    if (n == 0 || n >= MAX_PATH) {
        status.m_szFullName[0] = 0;
        return FALSE;
    }
    lstrcpynW(status.m_szFullName, full, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(fileName, GetFileExInfoStandard, &data))
        return FALSE;
    status.m_ctime = TimeOrZero(data.ftCreationTime);
    status.m_atime = TimeOrZero(data.ftLastAccessTime);
    status.m_mtime = TimeOrZero(data.ftLastWriteTime);
    status.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    status.m_attribute = data.dwFileAttributes;
    return TRUE;
}

void CFile::SetStatus(LPCTSTR fileName, const CFileStatus& status)
{
    // The old attributes are kept for the whole call, so that a failure while setting the times
    // can put them back.
    DWORD current = GetFileAttributesW(fileName);
    if (current == INVALID_FILE_ATTRIBUTES)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
    // A read-only file takes no new times; its attributes are set after them.
    if (current & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(fileName, current & ~FILE_ATTRIBUTE_READONLY);
    FILETIME created, accessed, written;
    bool hasCreated = ToFileTime(status.m_ctime, created);
    bool hasAccessed = ToFileTime(status.m_atime, accessed);
    bool hasWritten = ToFileTime(status.m_mtime, written);
    if (hasCreated || hasAccessed || hasWritten) {
        // FILE_FLAG_BACKUP_SEMANTICS lets this open a directory as well as a file.
        HANDLE file = CreateFileW(fileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Saved first, because restoring the attributes may replace the last error.
            DWORD code = GetLastError();
            SetFileAttributesW(fileName, current);
            CFileException::ThrowOsError(static_cast<LONG>(code), fileName);
        }
        // A null pointer tells Windows to leave that time as it is.
        BOOL ok = SetFileTime(file, hasCreated ? &created : nullptr, hasAccessed ? &accessed : nullptr,
                              hasWritten ? &written : nullptr);
        DWORD code = GetLastError();
        CloseHandle(file);
        if (!ok) {
            SetFileAttributesW(fileName, current);
            CFileException::ThrowOsError(static_cast<LONG>(code), fileName);
        }
    }
    // An attribute value of 0 does not mean unchanged: it becomes FILE_ATTRIBUTE_NORMAL, which
    // clears flags such as read-only.
    DWORD wanted = status.m_attribute ? status.m_attribute : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(fileName, wanted))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    // The move fails when newName already exists; the exception names the old file in every case.
    if (!MoveFileW(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}

void CFile::Remove(LPCTSTR fileName)
{
    if (!DeleteFileW(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

void CFile::ThrowLastError() const
{
    // Must be called straight after the failing system call, since another call in between may
    // replace the last error.
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}
