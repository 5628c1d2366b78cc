// CFileObject: the texts that the file list, the information pane and the clipboard print.
#include "FileObject.h"

#include "FreeSpace.h"
#include "PathForms.h"
#include "SizeTexts.h"

#include <string>

CString g_folderMark = L"< DIR >";

namespace {

// Wide text of plain characters (digits, signs) into an ANSI buffer.
int ToAnsi(LPCWSTR text, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Passing -1 converts the terminator too and counts it, hence the subtraction below. A buffer
    // that is too small fails the whole conversion, giving an empty text instead of a cut one.
    int written = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, buffer, size, nullptr, nullptr);
    if (written <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return written - 1;
}

}  // namespace

// Exact digits up to 999,999, then KB up to 1,048,576, a four-character fraction below 100 MB and
// whole MB from there. 1,000,000 >> 10 gives "976KB"; 12,345,000,000 >> 20 gives "11,773MB".
LPWSTR FormatShortSize(ULONGLONG size, LPWSTR buffer)
{
    wchar_t text[kGroupedNumberChars];
    if (size <= 999999) {
        FormatUInt64(size, text);
    } else if (size <= 0x100000) {
        FormatUInt32(static_cast<DWORD>(size >> 10), text);
        wcscat(text, L"KB");
    } else if ((size >> 20) >= 100) {
        FormatUInt64(size >> 20, text);
        wcscat(text, L"MB");
    } else {
        // 1,572,864 bytes become 1536 KB and then 1.5 MB. The format pads or cuts the number to
        // exactly four characters.
        CString fraction = FormatUnitFraction(static_cast<double>(size >> 10) * (1.0 / 1024.0));
        _snwprintf(text, kGroupedNumberChars, L"%-4.4sMB", fraction.GetString());
        text[kGroupedNumberChars - 1] = 0;
    }
    lstrcpynW(buffer, text, kShortSizeChars);
    return buffer;
}

// An empty cFileName falls back to the text after the last separator of the parsing path. That is
// empty for a path ending in a separator, and without a path the result is null.
LPCWSTR CFileObject::GetName() const
{
    if (m_findData.cFileName[0])
        return m_findData.cFileName;
    if (!m_parsingPath)
        return nullptr;
    LPCWSTR last = m_parsingPath;
    for (LPCWSTR p = m_parsingPath; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            last = p + 1;
    return last;
}

// Only a non-empty extension is kept in m_extension, so an entry without one is searched again at
// each call.
LPCWSTR CFileObject::GetExtension()
{
    if (IsFolder() || m_isShellItem)
        return nullptr;
    if (m_extension)
        return m_extension;
    LPCWSTR name = GetName();
    if (!name)
        return nullptr;
    LPCWSTR extension = FindExtension(name);
    if (extension && *extension)
        m_extension = extension;
    return extension;
}

LPCWSTR CFileObject::GetShortName() const
{
    return m_findData.cAlternateFileName[0] ? m_findData.cAlternateFileName : GetName();
}

LPCWSTR CFileObject::GetDisplayName() const
{
    return m_displayName.IsEmpty() ? GetName() : m_displayName.GetString();
}

int CFileObject::GetNameAnsi(LPSTR buffer, int size) const
{
    LPCWSTR name = GetName();
    return ToAnsi(name ? name : L"", buffer, size);
}

LPCSTR CFileObject::GetNameAnsiString()
{
    if (m_ansiName.IsEmpty() && m_findData.cFileName[0])
        m_ansiName = CStringA(m_findData.cFileName);
    return m_ansiName;
}

// Shares m_foldedName with GetLowerName, so a pointer returned by one must not be kept across a
// call of the other.
LPCWSTR CFileObject::GetUpperName()
{
    if (m_foldState != 1) {
        if (m_foldState == 0) {
            LPCWSTR name = GetName();
            m_foldedName = name ? name : L"";
        }
        std::wstring folded = m_foldedName.str();
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
        m_foldedName = folded;
        m_foldState = 1;
    }
    return m_foldedName;
}

LPCWSTR CFileObject::GetLowerName()
{
    if (m_foldState != 2) {
        // The name is read just in state 0; from state 1 the upper-case text already held is
        // folded down.
        if (m_foldState == 0) {
            LPCWSTR name = GetName();
            m_foldedName = name ? name : L"";
        }
        std::wstring folded = m_foldedName.str();
        CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
        m_foldedName = folded;
        m_foldState = 2;
    }
    return m_foldedName;
}

// Null and empty stay distinct for the caller: a folder "photos.old" gives one or the other, as
// the flag asks, and not ".old".
LPCWSTR CFileObject::GetSortExtension(BOOL foldersHaveNoExtension)
{
    if (IsFolder())
        return foldersHaveNoExtension ? nullptr : L"";
    return GetExtension();
}

// A kind other than 0 or 2 means last write. One pair of buffers serves all kinds, and a failed
// conversion leaves it as it was.
void CFileObject::FormatTimes(int kind, bool* converted)
{
    const FILETIME& utc = kind == 0   ? m_findData.ftCreationTime
                          : kind == 2 ? m_findData.ftLastAccessTime
                                      : m_findData.ftLastWriteTime;
    FILETIME local;
    SYSTEMTIME time;
    *converted = FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &time);
    if (!*converted)
        return;
    _snwprintf(m_dateText, 11, L"%04d/%02d/%02d", time.wYear, time.wMonth, time.wDay);
    m_dateText[10] = 0;
    _snwprintf(m_timeText, 9, L"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
    m_timeText[8] = 0;
}

LPWSTR CFileObject::GetDateText(LPWSTR buffer, int kind)
{
    bool converted = false;
    FormatTimes(kind, &converted);
    lstrcpynW(buffer, converted ? m_dateText : L"0000/00/00", 11);
    return buffer;
}

LPWSTR CFileObject::GetTimeText(LPWSTR buffer, int kind)
{
    if (m_isShellItem) {
        lstrcpynW(buffer, L"--:--:--", 9);
        return buffer;
    }
    bool converted = false;
    FormatTimes(kind, &converted);
    lstrcpynW(buffer, m_timeText, 9);
    return buffer;
}

LPSTR CFileObject::GetDateTextAnsi(LPSTR buffer, int kind)
{
    wchar_t date[11];
    if (m_isShellItem)
        wcscpy(date, L"----/--/--");
    else
        GetDateText(date, kind);
    ToAnsi(date, buffer, 11);
    return buffer;
}

LPSTR CFileObject::GetTimeTextAnsi(LPSTR buffer, int kind)
{
    wchar_t time[9];
    GetTimeText(time, kind);
    ToAnsi(time, buffer, 9);
    return buffer;
}

// Zero in m_sizeOverride means no computed size, so a folder computed as empty falls through to
// the find data, whose size Init has zeroed.
ULONGLONG CFileObject::GetSize() const
{
    if (m_sizeOverride)
        return m_sizeOverride;
    // Widened before the shift, since 32 bits cannot be shifted by 32: high 1 and low 0 give
    // 4,294,967,296.
    return (static_cast<ULONGLONG>(m_findData.nFileSizeHigh) << 32) | m_findData.nFileSizeLow;
}

// Right-aligns the value and cuts it to the column. The buffer must hold max(width, 14) + 1 units,
// even for the narrow form.
int CFileObject::FormatSize(LPWSTR buffer, BOOL narrow, int width) const
{
    wchar_t format[32];
    // A width of 16 builds "%16.16s", which pads to and cuts at the same width.
    if (width > 14)
        _snwprintf(format, 32, L"%%%2d.%2ds", width, width);
    else
        wcscpy(format, narrow ? L"%10.10s" : L"%14.14s");
    format[31] = 0;

    wchar_t number[kGroupedNumberChars];
    LPCWSTR value;
    if (m_isShellItem) {
        value = L"***,***,***";
    } else if (IsFolder() && !m_sizeOverride) {
        value = g_folderMark;
    } else {
        FormatUInt64(GetSize(), number);
        int length = lstrlenW(number);
        // "1,234,567" has 9 characters and stays whole; "12,345,678" has 10 and is shortened in a
        // narrow column. A width of 0 switches off the length comparison.
        if ((narrow || (width && length > width)) && length > 9)
            FormatShortSize(GetSize(), number);
        value = number;
    }
    int room = std::max(width, 14) + 1;
    int written = _snwprintf(buffer, static_cast<size_t>(room), format, value);
    buffer[room - 1] = 0;
    return written < 0 ? lstrlenW(buffer) : written;
}

int CFileObject::GetSizeTextAnsi(LPSTR buffer, int size) const
{
    wchar_t text[32];
    FormatSize(text, FALSE, 14);
    return ToAnsi(text, buffer, size);
}

LPWSTR CFileObject::GetAttributeText(LPWSTR buffer, int size, int style) const
{
    if (!buffer || size <= 0)
        return buffer;
    // A shell item has no attribute letters; it gets an empty text.
    if (m_isShellItem) {
        buffer[0] = 0;
        return buffer;
    }
    DWORD attributes = m_findData.dwFileAttributes;
    wchar_t text[10];
    if (style == 1) {
        wcscpy(text, L"R H S A D");
        const DWORD bits[5] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                               FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_DIRECTORY};
        // Letter i sits at i * 2, so a read-only archive file reads "R _ _ A _".
        for (int i = 0; i < 5; ++i)
            if (!(attributes & bits[i]))
                text[i * 2] = L'_';
    } else {
        wcscpy(text, L"      ");
        if (attributes & FILE_ATTRIBUTE_READONLY)
            text[0] = L'R';
        if (attributes & FILE_ATTRIBUTE_HIDDEN)
            text[1] = L'H';
        if (attributes & FILE_ATTRIBUTE_SYSTEM)
            text[2] = L'S';
        // One column serves both states, with compression tested first: a read-only, compressed
        // archive file reads "R  C A".
        if (attributes & FILE_ATTRIBUTE_COMPRESSED)
            text[3] = L'C';
        else if (attributes & FILE_ATTRIBUTE_ENCRYPTED)
            text[3] = L'E';
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            text[4] = L'D';
        if (attributes & FILE_ATTRIBUTE_ARCHIVE)
            text[5] = L'A';
    }
    lstrcpynW(buffer, text, size);
    return buffer;
}

// A text chosen by InitShellItem wins over the drive type. Disk entries without one get an empty
// text.
CString& CFileObject::GetTypeText(CString& text) const
{
    if (m_typeText) {
        text = m_typeText;
        return text;
    }
    text.Empty();
    if (!m_isShellItem)
        return text;
    switch (m_driveType) {
    // Zero is also the initial value, so shell folders whose drive type was not asked for land
    // here.
    case 0:
        if (m_shellAttributes & SFGAO_FOLDER)
            text = kSystemFolderType;
        break;
    case DRIVE_REMOVABLE:
        text = wcsncmp(m_displayName, L"3.5", 3) == 0 ? L"3.5 ｲﾝﾁ ﾌﾛｯﾋﾟｰﾃﾞｨｽｸ" : L"ﾘﾑｰﾊﾞﾌﾞﾙ ﾃﾞｨｽｸ";
        break;
    case DRIVE_FIXED: {
        ULONGLONG total = 0, free = 0;
        // A drive that cannot be queried keeps the empty text. Two buffers are needed because both
        // texts are in use when Format runs.
        if (m_parsingPath && GetDiskSpace(m_parsingPath, &total, &free)) {
            wchar_t freeText[kShortSizeChars], totalText[kShortSizeChars];
            text.Format(L"%8s/%9s", FormatShortSize(free, freeText), FormatShortSize(total, totalText));
        }
        break;
    }
    case DRIVE_REMOTE:
        text = L"ﾈｯﾄﾜｰｸ接続";
        break;
    case DRIVE_CDROM:
        text = L"CD-ROM";
        break;
    case DRIVE_RAMDISK:
        text = L"RAMﾃﾞｨｽｸ";
        break;
    default:
        break;
    }
    return text;
}
