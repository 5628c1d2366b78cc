/*
 * Keeps short text lists on disk for combo boxes and for recent folders. Loading turns a UTF-8
 * file into lines and adds them to a combo; saving builds a new list with the current entry first
 * and earlier entries after it, without blanks or copies of that entry, and replaces the whole
 * file. Both histories go through ReadListFileLines and WriteListFileLines, so the format is set
 * in one place.
 */
#include "Histories.h"

#include "DataFilePaths.h"
#include "FsWrappers.h"

#include <windowsx.h>

namespace {

// List files are a few kilobytes; anything this large is not one of ours.
constexpr LONGLONG kMaxListFileBytes = 16 * 1024 * 1024;

// Closes the handle on every way out of a scope. Copying is barred because two owners would close
// the same handle twice.
struct FileHandle {
    HANDLE handle;
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
};

bool EqualNoCase(const std::wstring& a, LPCWSTR b)
{
    // The ordinal comparison ignores case without regard to the user's locale.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

std::wstring WindowText(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    // The reported length can exceed the real one, so the string is cut to the count actually
    // copied.
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

}  // namespace

const wchar_t kListNotSavedMessage[] = L"%s\nに一覧を保存できませんでした。\n以前の内容はそのまま残っています。";

bool ReadListFileLines(LPCWSTR path, std::vector<std::wstring>& lines)
{
    FileHandle file(FsCreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen())
        return false;
    LARGE_INTEGER size;
    // The limit also keeps the size within the DWORD and int lengths used below.
    if (!GetFileSizeEx(file.handle, &size) || size.QuadPart > kMaxListFileBytes)
        return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return false;
    bytes.resize(read);
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::wstring text;
    if (bytes.size() > start) {
        int length = static_cast<int>(bytes.size() - start);
        int chars = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, length, nullptr, 0);
        text.resize(chars);
        MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, length, text.data(), chars);
    }
    lines.clear();
    size_t at = 0;
    // Text ending in a line break gives no extra empty line, since nothing is left after it: a CR
    // LF b CR LF yields a and b. An empty line between two breaks is kept.
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        std::wstring line = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        if (end != std::wstring::npos && !line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return true;
}

bool WriteListFileLines(LPCWSTR path, const std::vector<std::wstring>& lines)
{
    if (!path || !*path)
        return false;
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\r\n";
    std::string bytes = "\xEF\xBB\xBF";
    if (!text.empty()) {
        int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
        size_t head = bytes.size();
        bytes.resize(head + length);
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data() + head, length,
                            nullptr, nullptr);
    }
    // The new file lies in the same folder as the old one, so the replacement below is a rename,
    // not a copy across volumes.
    std::wstring fresh = std::wstring(path) + L".new";
    {
        FileHandle file(FsCreateFile(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
        if (!file.IsOpen())
            return false;
        DWORD written = 0;
        if (!WriteFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !FlushFileBuffers(file.handle)) {
            // The file was opened without sharing, so it has to be closed before it can be
            // deleted; the invalid value then stops the destructor from closing it again.
            CloseHandle(file.handle);
            file.handle = INVALID_HANDLE_VALUE;
            FsDeleteFile(fresh.c_str());
            return false;
        }
    }
    if (!MoveFileExW(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Deleting the leftover can change the last error, so the move's own error is kept for the
        // caller.
        DWORD error = GetLastError();
        FsDeleteFile(fresh.c_str());
        SetLastError(error);
        return false;
    }
    return true;
}

BOOL LoadComboHistory(HWND combo, LPCWSTR extension)
{
    CString path = GetDataFilePath(extension);
    if (path.IsEmpty() || FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    std::vector<std::wstring> lines;
    if (!ReadListFileLines(path, lines))
        return FALSE;
    for (const auto& line : lines)
        ComboBox_AddString(combo, line.c_str());
    return TRUE;
}

BOOL SaveComboHistory(HWND combo, LPCWSTR extension)
{
    if (!IsWindowEnabled(combo))
        return FALSE;
    CString path = GetDataFilePath(extension);
    if (path.IsEmpty())
        return FALSE;
    std::vector<std::wstring> lines;
    std::wstring edit = WindowText(combo);
    if (!edit.empty())
        lines.push_back(edit);
    // One place is held for the edit text: 1 + 49 makes the limit of 50. Items skipped in the loop
    // are not made up for by later ones.
    int count = std::min(ComboBox_GetCount(combo), kHistoryLimit - 1);
    for (int i = 0; i < count; ++i) {
        int length = ComboBox_GetLBTextLen(combo, i);
        if (length == CB_ERR)
            break;
        std::wstring item(length + 1, L'\0');
        if (ComboBox_GetLBText(combo, i, item.data()) == CB_ERR)
            break;
        item.resize(wcslen(item.c_str()));
        if (!item.empty() && !EqualNoCase(item, edit.c_str()))
            lines.push_back(item);
    }
    return WriteListFileLines(path, lines);
}

int PushPathHistory(LPCWSTR path, LPCWSTR /*extension*/)
{
    if (!path || !*path)
        return 0;
    CString file = GetDataFilePath(L".HIP");
    if (file.IsEmpty())
        return 0;
    std::vector<std::wstring> old;
    // Going on here would replace an unreadable history with the new path alone.
    if (FsGetFileAttributes(file) != INVALID_FILE_ATTRIBUTES && !ReadListFileLines(file, old))
        return 0;
    std::vector<std::wstring> lines{path};
    for (const auto& line : old) {
        if (lines.size() >= static_cast<size_t>(kHistoryLimit))
            break;
        if (!line.empty() && !EqualNoCase(line, path))
            lines.push_back(line);
    }
    WriteListFileLines(file, lines);
    return 0;
}
