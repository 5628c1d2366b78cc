#include "PathNames.h"

#include "HelperApp.h"
#include "PathForms.h"
#include "SystemServices.h"

#include <cwchar>
#include <string>

namespace {

bool IsNameSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

wchar_t UpperAscii(wchar_t ch) { return ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - L'a' + L'A') : ch; }

// Copies a text into a caller's buffer; FALSE (buffer emptied) when it does not fit.
bool CopyToBuffer(const std::wstring& text, LPWSTR buffer, DWORD size)
{
    if (text.size() >= size) {
        if (size)
            buffer[0] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    wmemcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The stored name of an existing entry, or false. Names with wildcards are never looked
// up: "C:\Pro*" must not turn into whatever folder matches it.
bool FindStoredName(const std::wstring& path, std::wstring& name)
{
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return false;
    CString lookup = path.c_str();
    if (NeedsLongPath(lookup))
        MakeLongPath(path.c_str(), lookup);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(lookup, &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    name = found.cFileName;
    return true;
}

// Appends to `result` (an existing folder, without a final '\') the components of `text`
// from `position` on, each in its stored name. At the first component that does not
// exist the rest of `text` is appended as given and the result is false.
bool AppendStoredNames(std::wstring& result, const std::wstring& text, size_t position)
{
    while (position < text.size()) {
        while (position < text.size() && IsNameSeparator(text[position]))
            ++position;
        if (position >= text.size())
            break;
        size_t end = text.find_first_of(L"\\/", position);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring stored;
        if (!FindStoredName(result + L'\\' + text.substr(position, end - position), stored)) {
            result += L'\\';
            result += text.substr(position);
            return false;
        }
        result += L'\\';
        result += stored;
        position = end;
    }
    return true;
}

// The short form of a path, whatever its length; empty on failure.
std::wstring ShortFormOf(LPCWSTR path)
{
    std::wstring result(kShortPathChars, L'\0');
    DWORD length = FsGetShortPathName(path, result.data(), static_cast<DWORD>(result.size()));
    if (length >= result.size()) {
        result.assign(length + 1, L'\0');
        length = FsGetShortPathName(path, result.data(), static_cast<DWORD>(result.size()));
        if (length >= result.size())
            length = 0;
    }
    result.resize(length);
    return result;
}

// Test seam: KELTO_NO_SHORT_NAMES set, the volume is taken for one that makes no short
// names (as data volumes usually are, exFAT and ReFS always): the system's answer is then
// the path as it stands, once it is found.
bool VolumesWithoutShortNames()
{
    wchar_t value[4];
    return GetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", value, 4) > 0;
}

DWORD AnswerWithoutShortNames(LPCWSTR path, LPCWSTR asked, LPWSTR buffer, DWORD size)
{
    if (GetFileAttributesW(asked) == INVALID_FILE_ATTRIBUTES)
        return 0;
    const DWORD length = static_cast<DWORD>(wcslen(path));
    if (!buffer || length >= size)
        return length + 1;
    lstrcpynW(buffer, path, static_cast<int>(size));
    return length;
}

}  // namespace

DWORD FsGetShortPathName(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    CString longPath;
    bool useLong = NeedsLongPath(path) && MakeLongPath(path, longPath);
    if (path && VolumesWithoutShortNames())
        return AnswerWithoutShortNames(path, useLong ? longPath.GetString() : path, buffer, size);
    DWORD result = GetShortPathNameW(useLong ? longPath.GetString() : path, buffer, size);
    // The length of what the caller gets, not of the prefixed answer.
    if (useLong && result > 0 && result < size)
        result = static_cast<DWORD>(wcslen(RemoveLongPathPrefix(buffer)));
    return result;
}

// The path with every component in its stored (long) name, each looked up on disk, as the
// long-name call answers; false when a component does not exist.
static bool StoredNamesOf(const CString& longPath, std::wstring& answer)
{
    CString full = longPath;
    RemoveLongPathPrefix(full);
    CString root;
    GetRootPath(root, full);
    if (root.IsEmpty())
        return false;
    const std::wstring text = full.str();
    answer = root.Left(root.GetLength() - 1).str();
    if (!AppendStoredNames(answer, text, static_cast<size_t>(root.GetLength()))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (answer.size() + 1 == static_cast<size_t>(root.GetLength()))
        answer += L'\\';
    else if (IsNameSeparator(text.back()))
        answer += L'\\';
    return true;
}

DWORD FsGetLongPathName(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    CString longPath;
    if (!path || !MakeLongPath(path, longPath))
        return 0;
    std::wstring answer;
    if (longPath.GetLength() >= MAX_PATH) {
        // Past MAX_PATH each name is looked up here: Wine's long-name call overruns a buffer
        // of its own on paths of about a thousand characters and ends the program.
        if (!StoredNamesOf(longPath, answer))
            return 0;
        if (answer.size() >= static_cast<size_t>(size)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return CopyToBuffer(answer, buffer, size) ? static_cast<DWORD>(answer.size()) : 0;
    }
    // Room for the prefix that the answer loses again.
    answer.assign(static_cast<size_t>(size) + 8, L'\0');
    DWORD length = GetLongPathNameW(longPath, answer.data(), static_cast<DWORD>(answer.size()));
    if (length == 0)
        return 0;
    if (length >= answer.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    answer.resize(length);
    RemoveLongPathPrefix(answer.data());
    answer.resize(wcslen(answer.c_str()));
    return CopyToBuffer(answer, buffer, size) ? static_cast<DWORD>(answer.size()) : 0;
}

BOOL ExpandLongPathName(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    if (!path || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Through the short form, so that every component is looked up on disk and comes back
    // in its stored case. A path past MAX_PATH goes to the own look-up at once: Wine's
    // long-name call ends the program where its answer grows to about a thousand characters.
    wchar_t shortForm[kFullPathChars];
    LPCWSTR source = path;
    DWORD length = 0;
    if (wcslen(path) < MAX_PATH) {
        DWORD shortLength = FsGetShortPathName(path, shortForm, kFullPathChars);
        if (shortLength > 0 && shortLength < static_cast<DWORD>(kFullPathChars))
            source = shortForm;
        length = GetLongPathNameW(source, buffer, size);
    }
    if (length == 0 || length >= size) {
        if (FsGetLongPathName(source, buffer, size) == 0)
            return FALSE;
    }
    // The long-name call need not look up names that are no short names, nor any name of a
    // long form (nor check that they exist): each component is looked up once more.
    if (!HasLongPathPrefix(buffer)) {
        std::wstring expanded = buffer;
        CString root;
        GetRootPath(root, expanded.c_str());
        if (!root.IsEmpty()) {
            std::wstring rebuilt = root.Left(root.GetLength() - 1).str();
            bool found = AppendStoredNames(rebuilt, expanded, static_cast<size_t>(root.GetLength()));
            // A root alone has had nothing looked up.
            if (found && rebuilt.size() + 1 == static_cast<size_t>(root.GetLength()))
                found = GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES;
            if (!found) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return FALSE;
            }
            if (IsNameSeparator(expanded.back()) && !IsNameSeparator(rebuilt.back()))
                rebuilt += L'\\';
            if (!CopyToBuffer(rebuilt, buffer, size))
                return FALSE;
        }
    }
    if (IsUncPath(buffer) && !HasLongPathPrefix(buffer)) {
        std::wstring root(wcslen(buffer) + 2, L'\0');
        GetRootPathBuf(buffer, root.data());
        root.resize(wcslen(root.c_str()));
        CString listed;
        HelperApp().NormalizeUncRoot(listed, root.c_str());
        if (!listed.IsEmpty()) {
            std::wstring result = listed.str();
            if (result.back() != L'\\')
                result += L'\\';
            size_t rest = root.size() < wcslen(buffer) ? root.size() : wcslen(buffer);
            result += buffer + rest;
            if (result.size() < size)
                wmemcpy(buffer, result.c_str(), result.size() + 1);
        }
    }
    return TRUE;
}

void FixPathCase(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    if (!path || !buffer || size == 0)
        return;
    CString rootText;
    GetRootPath(rootText, path);
    if (rootText.IsEmpty())
        return;
    std::wstring root = rootText.str();
    if (HasDriveLetter(root.c_str())) {
        root[0] = UpperAscii(root[0]);
        if (root.back() != L'\\')
            return;  // drive-relative: no folder to walk from
        if (!(GetLogicalDrives() & (1u << (root[0] - L'A'))))
            return;
    } else {
        CString listed;
        HelperApp().NormalizeUncRoot(listed, root.c_str());
        if (listed.IsEmpty())
            return;
        root = listed.str();
        if (root.back() != L'\\')
            root += L'\\';
    }
    std::wstring result = root.substr(0, root.size() - 1);
    // "\\server\share" given without its final '\' has a root longer than itself.
    AppendStoredNames(result, path, static_cast<size_t>(rootText.GetLength()));
    if (result.size() < size)
        wmemcpy(buffer, result.c_str(), result.size() + 1);
}

LPWSTR NormalizeUserPath(LPCWSTR typed, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = L'\0';
    if (!typed)
        return buffer;
    std::wstring text = typed;
    IHelperApp& app = HelperApp();
    bool done = false;
    if (HasDriveLetter(text.c_str()) && text.size() == 2) {
        LPCWSTR folder = app.GetDriveLastFolder(UpperAscii(text[0]) - L'A');
        CopyToBuffer(folder ? folder : text, buffer, size);
        done = true;
    } else if (HasDriveLetter(text.c_str()) && !IsNameSeparator(text[2])) {
        // "X:rel" is relative to the folder remembered for drive X.
        if (LPCWSTR folder = app.GetDriveLastFolder(UpperAscii(text[0]) - L'A')) {
            std::wstring joined = folder;
            if (joined.empty() || joined.back() != L'\\')
                joined += L'\\';
            text = joined + text.substr(2);
        }
    }
    if (!done) {
        std::wstring full = FullPathWithoutLimit(text.c_str());
        if (full.empty()) {
            CopyToBuffer(text, buffer, size);
        } else {
            if (HasLongPathPrefix(full.c_str())) {
                RemoveLongPathPrefix(full.data());
                full.resize(wcslen(full.c_str()));
            } else if (PathIsUNCW(full.c_str()) && PathIsRootW(full.c_str()) && full.back() != L'\\') {
                full += L'\\';
            }
            if (!ExpandLongPathName(full.c_str(), buffer, size)) {
                buffer[0] = L'\0';
                if (!IsRootPath(full.c_str())) {
                    FixPathCase(full.c_str(), buffer, size);
                } else if (HasDriveLetter(full.c_str())) {
                    CopyToBuffer(full, buffer, size);
                } else {
                    CString listed;
                    app.NormalizeUncRoot(listed, full.c_str());
                    if (!listed.IsEmpty())
                        CopyToBuffer(listed.str(), buffer, size);
                }
            }
        }
    }
    // The normal form: upper-case drive letter, '\' on roots only.
    if (HasDriveLetter(buffer))
        buffer[0] = UpperAscii(buffer[0]);
    size_t length = wcslen(buffer);
    if (IsRootPath(buffer)) {
        if (length + 1 < size)
            AddTrailingBackslashBuf(buffer);
    } else if (length > 0 && IsNameSeparator(buffer[length - 1])) {
        buffer[length - 1] = L'\0';
    }
    return buffer;
}

BOOL IsSamePath(LPCWSTR a, LPCWSTR b, BOOL shortForms)
{
    if (!a || !b)
        return FALSE;
    wchar_t firstA = a[0] && a[1] == L':' ? UpperAscii(a[0]) : a[0];
    wchar_t firstB = b[0] && b[1] == L':' ? UpperAscii(b[0]) : b[0];
    if (firstA != firstB)
        return FALSE;
    if (CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL)
        return TRUE;
    if (!shortForms)
        return FALSE;
    std::wstring shortA = ShortFormOf(a);
    std::wstring shortB = ShortFormOf(b);
    if (shortA.empty() || shortB.empty())
        return FALSE;
    CharUpperBuffW(shortA.data(), static_cast<DWORD>(shortA.size()));
    CharUpperBuffW(shortB.data(), static_cast<DWORD>(shortB.size()));
    return shortA == shortB;
}

BOOL IsSameVolume(LPCWSTR a, LPCWSTR b)
{
    wchar_t volumeA[MAX_PATH];
    wchar_t volumeB[MAX_PATH];
    GetVolumePathBuf(a, volumeA, MAX_PATH);
    GetVolumePathBuf(b, volumeB, MAX_PATH);
    // Two paths whose volumes cannot be told are not known to share one.
    if (!volumeA[0] || !volumeB[0])
        return FALSE;
    return CompareStringOrdinal(volumeA, -1, volumeB, -1, TRUE) == CSTR_EQUAL;
}
