/*
 * Loads and saves the popup lists' slots as UTF-8 text files. Loading turns bytes into wide text
 * and leaves the division into slots to SplitListSlots; it reports no failure, so a file that
 * cannot be opened reads like an empty one. Saving joins the slots, encodes them and replaces the
 * list through a temporary file, so a failed write leaves the old list in place.
 */
#include "PopupListFiles.h"

#include "DataFilePaths.h"
#include "Histories.h"

namespace {

// The UTF-8 byte order mark, written at the head of each saved list and skipped on loading when
// present.
constexpr char kListFileMark[] = "\xEF\xBB\xBF";

std::string ReadListFileBytes(LPCWSTR path)
{
    std::string bytes;
    // The wide sharing keeps the open from failing merely because another handle has the list open
    // for writing.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[16384];
    DWORD read = 0;
    // A read error ends the loop just as the end of the file does, and the bytes read so far are
    // kept.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

std::wstring ListFileUtf8ToWide(const std::string& bytes)
{
    // In a text shorter than three bytes the comparison simply fails, so nothing is skipped.
    std::size_t start = bytes.compare(0, 3, kListFileMark) == 0 ? 3 : 0;
    const int size = static_cast<int>(bytes.size() - start);
    if (size <= 0)
        return {};
    // The first call only measures, the second converts. With flags 0, malformed bytes are
    // replaced instead of failing the conversion.
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(chars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, size, text.data(), chars);
    return text;
}

BOOL WriteListFileBytes(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    // Success needs the full count and a flush, so that the old list is not replaced before the
    // new data has reached the disk.
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size() && ::FlushFileBuffers(file);
}

}  // namespace


// Without a path the result is still count empty slots, so callers can index it as usual.
std::vector<std::wstring> LoadListFile(LPCWSTR path, std::size_t limit, std::size_t count)
{
    if (!path || !*path)
        return std::vector<std::wstring>(count);
    return SplitListSlots(ListFileUtf8ToWide(ReadListFileBytes(path)), limit, count);
}

BOOL SaveListFile(LPCWSTR path, const std::vector<std::wstring>& slots)
{
    if (!path || !*path)
        return FALSE;
    // A read-only list stays as it is (the replacement would pass over the attribute on
    // some systems), and a folder of that name is no list.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return FALSE;
    const std::wstring text = JoinListSlots(slots);
    std::string bytes = kListFileMark;
    // The explicit length leaves out the terminating zero. An empty text gives size 0, and the
    // file then holds just the mark.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    bytes += utf8;
    // The temporary file lies beside the list, so that the replacement stays on one volume.
    std::wstring temporary = std::wstring(path) + L".new";
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const BOOL written = WriteListFileBytes(file, bytes);
    ::CloseHandle(file);
    // The handle is closed by now; opened without sharing, it would have blocked both this rename
    // and the deletion below.
    if (written && ::MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return TRUE;
    ::DeleteFileW(temporary.c_str());
    return FALSE;
}

// Returns the same result as SaveListFile and adds a message naming the path on failure.
BOOL SaveListFileOrTell(HWND owner, LPCWSTR path, const std::vector<std::wstring>& slots)
{
    if (SaveListFile(path, slots))
        return TRUE;
    CString message;
    message.Format(kListNotSavedMessage, path ? path : L"");
    AfxShowMessageBox(owner, message, AfxGetAppName(), MB_OK | MB_ICONERROR);
    return FALSE;
}

CString PopupListFilePath(LPCWSTR extension)
{
    return GetDataFilePath(extension);
}
