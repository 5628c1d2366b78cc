/*
 * Looks up the icon, names, last-write time and size of an entry, and turns times and sizes into
 * text. The functions share no state and can be called in any order. The two lookups report
 * failure by returning FALSE, while the time formatter returns an empty text.
 */
#include "EntryDetails.h"

#include "FsWrappers.h"
#include "SizeTexts.h"

BOOL GetShellIconAndNames(LPCWSTR path, HICON* icon, CString* displayName, CString* typeName)
{
    SHFILEINFOW info{};
    // Only what the caller passed a pointer for is requested.
    UINT flags = (icon ? SHGFI_ICON | SHGFI_LARGEICON : 0) | (displayName ? SHGFI_DISPLAYNAME : 0) |
                 (typeName ? SHGFI_TYPENAME : 0);
    // Cleared before the query, so on failure the caller holds a null icon, while the two names
    // keep their old values.
    if (icon)
        *icon = nullptr;
    if (!FsGetFileInfo(path, 0, &info, sizeof info, flags))
        return FALSE;
    if (icon)
        *icon = info.hIcon;
    if (displayName)
        *displayName = info.szDisplayName;
    if (typeName)
        *typeName = info.szTypeName;
    return TRUE;
}

CString FormatLocalFileTime(const FILETIME& time, LPCWSTR format)
{
    FILETIME local{};
    SYSTEMTIME parts{};
    CString text;
    // The format must take six integers, as in "%04d/%02d/%02d %02d:%02d:%02d". If a conversion
    // fails, the text stays empty.
    if (::FileTimeToLocalFileTime(&time, &local) && ::FileTimeToSystemTime(&local, &parts))
        text.Format(format, parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

CString SizeWithBytesText(ULONGLONG bytes)
{
    wchar_t text[80];
    FormatSizeWithBytes(bytes, text, 80);
    return text;
}

BOOL ReadFileTimeAndSize(LPCWSTR path, FILETIME* lastWrite, ULONGLONG* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The size comes in two 32-bit halves: high 1 and low 512 make 4,294,967,808 bytes. Without
    // the cast the shift would be lost in 32 bits.
    if (FsGetFileAttributesEx(path, &data)) {
        *lastWrite = data.ftLastWriteTime;
        *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return TRUE;
    }
    // Access 0 is enough to read time and size and avoids most sharing conflicts; the backup flag
    // lets folders be opened too.
    HANDLE file = FsCreateFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS);
    if (file != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER length{};
        // The time may already be written when the size fails, so the outputs count only if the
        // function returns TRUE.
        BOOL ok = ::GetFileTime(file, nullptr, nullptr, lastWrite) && ::GetFileSizeEx(file, &length);
        ::CloseHandle(file);
        if (ok) {
            *size = static_cast<ULONGLONG>(length.QuadPart);
            return TRUE;
        }
    }
    // The find reads the entry from its parent folder, so it can succeed where the entry itself
    // cannot be opened.
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    *lastWrite = found.ftLastWriteTime;
    *size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return TRUE;
}
