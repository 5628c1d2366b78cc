// A file on disk through its system handle: open modes, share modes, reads and writes that
// throw CFileException on failure, and the static rename, remove and status calls.
#pragma once
#include "CFileException.h"
#include "CTime.h"

struct CFileStatus {
    CTime m_ctime;          // creation
    CTime m_mtime;          // last write
    CTime m_atime;          // last access
    ULONGLONG m_size;
    DWORD m_attribute;
    WCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static const HANDLE hFileNull;

    CFile();
    // Wraps a handle the caller keeps.
    explicit CFile(HANDLE file);
    // Opens or throws CFileException.
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause, system error and name in *error when given.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Closes; throws when the system refuses.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    // Reads up to count bytes and returns how many were read (0 at the end).
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);

    BOOL GetStatus(CFileStatus& status) const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCTSTR path) { m_strFileName = path; }

    operator HANDLE() const { return m_hFile; }

    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
    // Sets the times (0 leaves one unchanged) and the attributes; throws on failure.
    static void SetStatus(LPCTSTR fileName, const CFileStatus& status);
    // Throw CFileException on failure.
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void Remove(LPCTSTR fileName);

    HANDLE m_hFile;
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

protected:
    [[noreturn]] void ThrowLastError() const;

    // The CreateFileW arguments that the open flags stand for; shared by classes
    // that open through another call.
    struct CreateArgs {
        DWORD access;
        DWORD share;
        DWORD disposition;
        DWORD flags;
        BOOL inherit;
    };
    static CreateArgs CreateArgsFor(UINT openFlags);
    // Records a failed open as Open reports it, leaving the object closed.
    BOOL FailOpen(CFileException* error, DWORD code, LPCTSTR fileName);
};
