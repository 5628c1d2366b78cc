// A connection to the elevated helper, with one proxy per helper method. It connects at
// its first request while User Account Control is in force (the consent prompt shows
// then) and stays connected until Release or its end. Use a connection on one thread.
#pragma once
#include "Framework.h"

struct IKZExtApi;

class CElevatedFileOps {
public:
    CElevatedFileOps() = default;
    ~CElevatedFileOps();
    CElevatedFileOps(const CElevatedFileOps&) = delete;
    CElevatedFileOps& operator=(const CElevatedFileOps&) = delete;

    // TRUE when connected. FALSE without User Account Control (last error untouched), or
    // when the helper cannot be had: the HRESULT is then the last error, and the next
    // request tries again.
    BOOL Connect();
    // Releases the helper's object; the next request connects anew.
    void Release();
    bool IsConnected() const { return m_pApi != nullptr; }

    // The proxies: TRUE when the helper's method succeeded. On failure the last error is
    // the low word of the helper's HRESULT, the system's error code for system errors.
    BOOL SetFileAttributes(LPCWSTR path, DWORD attributes);
    BOOL CopyFile(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
    // Copies with the shell's own progress for large files; the target's size afterwards.
    BOOL CopyWithProgress(LPCWSTR source, LPCWSTR target, LPVOID unused1, LPVOID unused2, ULONGLONG* size);
    BOOL MoveFile(LPCWSTR existing, LPCWSTR target);
    BOOL MoveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags);
    BOOL DeleteFile(LPCWSTR path);
    BOOL CreateDirectory(LPCWSTR path);
    BOOL RemoveDirectory(LPCWSTR path);
    BOOL SetCurrentDirectory(LPCWSTR path);
    // A null time is written back as the file's present one.
    BOOL SetFileTime(LPCWSTR path, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
    // The system's error code; 0 for success.
    DWORD CreateHardLink(LPCWSTR newLink, LPCWSTR existing);
    // Runs one archiver command (8-bit texts in the thread's code page) in the helper, in
    // the process's current folder. The archiver's own result in *archiverResult when given
    // (0 when it succeeded or did not run).
    BOOL ExtractFile(LPCWSTR libraryPath, LPCSTR procName, LPCSTR command, int* archiverResult = nullptr);
    BOOL NtfsCompress(LPCWSTR path, BOOL isFolder, BOOL compress);
    BOOL NtfsEncrypt(LPCWSTR path, BOOL encrypt);
    BOOL CreateEmptyFile(LPCWSTR path, LPVOID unused);
    // The helper's HRESULT, for the volume label.
    HRESULT SetVolume(LPCWSTR root, LPCWSTR label);

    // The window that owns the consent prompt; the calling thread's main window when none
    // is set at the first connection.
    HWND m_hWndOwner = nullptr;

private:
    // Connects and, when `sendFolder`, hands the process's current folder (read into
    // `folderChars` characters) to the helper first. FALSE when not connected.
    bool Begin(LPCWSTR method, LPCWSTR path, bool sendFolder, DWORD folderChars);
    // The proxies' answer to the helper's HRESULT.
    static BOOL Report(HRESULT hr);

    IKZExtApi* m_pApi = nullptr;
    bool m_comInitialized = false;
};
