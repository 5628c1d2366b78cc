/*
 * Tests, splits and converts Windows paths, above all between the ordinary form and the long
 * "\\?\" form that bypasses the length limit and the system's name clean-up. Most functions work
 * on the text alone; resolving a path to its full form is what asks the system. Before a long form
 * is made, the path is checked for names that Win32 would change: these are prefixed as written,
 * while other paths are resolved first. Functions with Buf in their names write into the caller's
 * buffer, whose size they cannot check.
 */
#include "PathForms.h"

#include <cwchar>
#include <string>

namespace {

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

bool IsAsciiLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// Index of the '\' that ends "\\server\share\" (searching from the third character), or
// -1 when the text has fewer than two such backslashes.
int FindUncRootEnd(LPCWSTR path)
{
    // The path must have at least two characters, as the scan starts at index 2. "\\srv\data\x"
    // has backslashes at 5 and 10 and gives 10; "\\srv\data" has only the first and gives -1.
    int found = 0;
    for (int i = 2; path[i]; ++i) {
        if (path[i] == L'\\' && ++found == 2)
            return i;
    }
    return -1;
}

// The long form of a full path, or empty for a form that has none.
std::wstring LongFormOf(const std::wstring& full)
{
    // "C:\a" becomes "\\?\C:\a". A UNC path loses its two leading backslashes, so "\\srv\data"
    // becomes "\\?\UNC\srv\data".
    if (HasDriveLetter(full.c_str()))
        return L"\\\\?\\" + full;
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\')
        return L"\\\\?\\UNC\\" + full.substr(2);
    return {};
}

// "CON", "nul", "COM1", "LPT9" and the like, alone or before an extension, blanks before
// the dot ignored: names Win32 takes for a device.
bool IsDeviceName(LPCWSTR name, size_t length)
{
    // In "nul .txt" the stem first ends at the dot, at 4, and then drops the blank, leaving the 3
    // characters "nul". The length is passed in because a component inside a path has no
    // terminator.
    size_t stem = 0;
    while (stem < length && name[stem] != L'.')
        ++stem;
    while (stem > 0 && name[stem - 1] == L' ')
        --stem;
    const auto is = [&](LPCWSTR device) {
        // Comparing the lengths first keeps "CONSOLE" from matching "CON".
        return stem == wcslen(device) && _wcsnicmp(name, device, stem) == 0;
    };
    if (is(L"CON") || is(L"PRN") || is(L"AUX") || is(L"NUL") || is(L"CONIN$") || is(L"CONOUT$"))
        return true;
    // Only the digits 1 to 9 count, so "COM5" is a device name here and "COM0" or "COM10" is not.
    if (stem == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0))
        return name[3] >= L'1' && name[3] <= L'9';
    return false;
}

// A full path ("X:\..." or "\\server\share...") with no '/' and no "." or ".." component:
// prefixing it reaches exactly the entries it names.
bool IsLiteralFullPath(LPCWSTR path)
{
    const bool drive = HasDriveLetter(path) && path[2] == L'\\';
    // "\\?\" and "\\.\" also start with two backslashes but name no server, so they are left out.
    const bool unc = path[0] == L'\\' && path[1] == L'\\' && path[2] && path[2] != L'?' && path[2] != L'.';
    if (!drive && !unc)
        return false;
    for (LPCWSTR start = path + (drive ? 3 : 2); *start;) {
        LPCWSTR end = start;
        while (*end && *end != L'\\') {
            // Behind the prefix '/' is no longer read as a separator, so such a path cannot simply
            // be prefixed.
            if (*end == L'/')
                return false;
            ++end;
        }
        const size_t length = static_cast<size_t>(end - start);
        if ((length == 1 && start[0] == L'.') || (length == 2 && start[0] == L'.' && start[1] == L'.'))
            return false;
        // A doubled backslash, as in "C:\a\\b", is refused because the prefixed form would not
        // fold it into one. A single one at the end is accepted, as the loop stops there.
        if (length == 0 && *end)
            return false;
        start = *end ? end + 1 : end;
    }
    return true;
}

// The long form of a path whose names Win32 would alter, or empty: the full-path call
// would drop what makes them what they are.
std::wstring LiteralLongForm(LPCWSTR path)
{
    // An empty result tells the caller to resolve the path in the ordinary way.
    if (!path || HasLongPathPrefix(path) || !Win32AltersName(path))
        return {};
    std::wstring full = path;
    // A bare relative name lies in the current folder, whose own names the system keeps.
    if (!HasDriveLetter(path) && !IsSeparator(path[0])) {
        const std::wstring current = FullPathWithoutLimit(L".");
        if (current.empty())
            return {};
        // The current folder ends in a backslash only at a root such as "C:\", so one is added
        // just where it is missing.
        full = current + (current.back() == L'\\' ? L"" : L"\\") + full;
    }
    // Also turns away forms that were not completed above, such as the drive-relative "C:nul".
    if (!IsLiteralFullPath(full.c_str()))
        return {};
    return LongFormOf(full);
}

}  // namespace

// Tells whether ordinary Win32 calls would reach a different entry than the one written, because a
// component ends in a blank or a dot or is a device name. "C:\a\b." and "C:\a\con.txt" give true,
// "C:\a\.." gives false. A path already prefixed is taken literally by the system, so it gives
// false.
bool Win32AltersName(LPCWSTR path)
{
    if (!path || HasLongPathPrefix(path))
        return false;
    LPCWSTR start = path;
    // Skipping the drive lets the name in "C:nul" be tested by itself.
    if (HasDriveLetter(start))
        start += 2;
    while (*start) {
        while (IsSeparator(*start))
            ++start;
        LPCWSTR end = start;
        while (*end && !IsSeparator(*end))
            ++end;
        const size_t length = static_cast<size_t>(end - start);
        // "." and ".." are navigation and not names; "..." is not exempt and counts as a name
        // ending in a dot.
        const bool dots = (length == 1 && start[0] == L'.') || (length == 2 && start[0] == L'.' && start[1] == L'.');
        if (length > 0 && !dots && (start[length - 1] == L' ' || start[length - 1] == L'.' || IsDeviceName(start, length)))
            return true;
        start = end;
    }
    return false;
}

bool OutOfShellReach(LPCWSTR path)
{
    // MAX_PATH includes the terminator, so 259 characters is the longest path still within reach.
    return path && (wcslen(path) >= static_cast<size_t>(MAX_PATH) || Win32AltersName(path));
}

std::wstring FullPathWithoutLimit(LPCWSTR path)
{
    std::wstring full(kFullPathChars, L'\0');
    DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length excludes the terminator and is smaller than the buffer; otherwise it
    // is the size needed, terminator included. That size is used for one retry, and an empty
    // string is returned if even this does not suffice.
    if (length >= full.size()) {
        full.assign(length, L'\0');
        length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length >= full.size())
            length = 0;
    }
    full.resize(length);
    return full;
}

// Points at the last dot of the last component, the dot included, or gives null. "a.b\c" has no
// extension because the separator discards the earlier dot, while ".profile" is an extension as a
// whole.
LPCWSTR FindExtension(LPCWSTR path)
{
    if (!path)
        return nullptr;
    LPCWSTR candidate = nullptr;
    for (LPCWSTR p = path; *p; ++p) {
        if (IsSeparator(*p))
            candidate = nullptr;
        else if (*p == L'.')
            candidate = p;
    }
    return candidate;
}

LPCWSTR FindLastSeparator(LPCWSTR path)
{
    if (!path)
        return nullptr;
    LPCWSTR candidate = nullptr;
    for (LPCWSTR p = path; *p; ++p) {
        if (!IsSeparator(*p))
            continue;
        // In "\\srv\data" the leading pair is passed over and the separator at 5 is found, so a
        // cut there leaves "\\srv". "a\\b" yields null.
        if (IsSeparator(p[1]))
            ++p;  // a pair of separators counts as none
        else
            candidate = p;
    }
    return candidate;
}

void GetParentPath(LPCWSTR path, CString& parent)
{
    std::wstring text = path ? path : L"";
    // Without a separator the text is returned whole. "C:\a\b" becomes "C:\a", and "C:\a" becomes
    // "C:", which the next step turns into "C:\" because the bare drive would mean its current
    // folder.
    if (LPCWSTR cut = FindLastSeparator(text.c_str()))
        text.resize(static_cast<size_t>(cut - text.c_str()));
    if (text.size() == 2 && text[1] == L':')
        text += L'\\';
    parent = CString(text);
}

CString& AddTrailingBackslash(CString& path)
{
    int length = path.GetLength();
    // An empty path becomes "\", so callers that must not end up at a root have to test for it
    // first.
    if (length == 0 || path[length - 1] != L'\\')
        path += L'\\';
    return path;
}

// The buffer needs room for one more character besides the terminator.
LPWSTR AddTrailingBackslashBuf(LPWSTR path)
{
    size_t length = wcslen(path);
    if (length == 0 || path[length - 1] != L'\\') {
        path[length] = L'\\';
        path[length + 1] = L'\0';
    }
    return path;
}

void RemoveTrailingBackslash(CString& path)
{
    // Checked first because the backslash of "C:\" or "\\srv\data\" is part of the root.
    if (IsRootPath(path))
        return;
    int length = path.GetLength();
    // The separator of "ab\" and "X:\" and anything shorter stays.
    if (length > 3 && IsSeparator(path[length - 1]))
        path.Delete(length - 1);
}

BOOL IsRootPath(LPCWSTR path)
{
    if (!path || wcslen(path) < 3)
        return FALSE;
    if (HasDriveLetter(path))
        return path[2] == L'\\' && path[3] == L'\0';
    if (path[0] == L'\\' && path[1] == L'\\') {
        // Only backslashes with text behind them count. "\\srv\data\" has one and is a root;
        // "\\srv\data\x" has two and is not.
        int inner = 0;
        for (LPCWSTR p = path + 2; *p; ++p) {
            if (*p == L'\\' && p[1])
                ++inner;
        }
        return inner < 2;
    }
    return FALSE;
}

CString& GetRootPath(CString& root, LPCWSTR path)
{
    if (!path) {
        root.Empty();
        return root;
    }
    // Two extra characters: one for the backslash that a bare share root gains and one for the
    // terminator.
    std::wstring text(wcslen(path) + 2, L'\0');
    GetRootPathBuf(path, text.data());
    root = text.c_str();
    return root;
}

// The buffer must hold the length of the path plus two characters. A path with neither a drive nor
// two leading backslashes gives an empty root.
LPWSTR GetRootPathBuf(LPCWSTR path, LPWSTR root)
{
    root[0] = L'\0';
    if (!path)
        return root;
    size_t length = wcslen(path);
    if (HasDriveLetter(path)) {
        size_t keep = length < 3 ? length : 3;
        wmemcpy(root, path, keep);
        root[keep] = L'\0';
    } else if (path[0] == L'\\' && path[1] == L'\\') {
        // "\\srv\data\x" is copied up to and including index 10. With no such end the whole text
        // is the root and gets its backslash, so "\\srv\data" becomes "\\srv\data\".
        int end = FindUncRootEnd(path);
        if (end >= 0) {
            wmemcpy(root, path, static_cast<size_t>(end) + 1);
            root[end + 1] = L'\0';
        } else {
            wmemcpy(root, path, length);
            root[length] = L'\\';
            root[length + 1] = L'\0';
        }
    }
    return root;
}

BOOL IsFullPath(LPCWSTR path)
{
    if (!path || wcslen(path) < 3)
        return FALSE;
    if (HasDriveLetter(path))
        return path[2] == L'\\';
    // A server alone, as in "\\srv", is not full; a further backslash after it is required.
    if (path[0] == L'\\' && path[1] == L'\\')
        return wcschr(path + 2, L'\\') != nullptr;
    return FALSE;
}

BOOL IsUncPath(LPCWSTR path)
{
    if (!path || path[0] != L'\\' || path[1] != L'\\')
        return FALSE;
    // Something must follow the backslash after the server: "\\srv\" fails and "\\srv\d" passes.
    // "\\?\C:\x" passes as well, so a caller that may hold a long form has to remove the prefix
    // first.
    for (LPCWSTR p = path + 2; *p; ++p) {
        if (*p == L'\\' && p[1])
            return TRUE;
    }
    return FALSE;
}

bool HasDriveLetter(LPCWSTR path) { return path && IsAsciiLetter(path[0]) && path[1] == L':'; }

bool HasLongPathPrefix(LPCWSTR path) { return path && wcsncmp(path, L"\\\\?\\", 4) == 0; }

bool NeedsLongPath(LPCWSTR path, int length)
{
    if (!path)
        return false;
    // A negative length means that the text is to be measured.
    size_t chars = length < 0 ? wcslen(path) : static_cast<size_t>(length);
    if (chars >= static_cast<size_t>(kLongPathThreshold))
        return true;
    // Short paths need the long form too when a name in them would be altered. With a given length
    // only that many characters are examined, and fewer if the text ends earlier.
    return Win32AltersName(length < 0 ? path : std::wstring(path, wcsnlen(path, chars)).c_str());
}

// The buffer must hold kFullPathChars characters. On failure it contains an empty string and the
// last error tells the reason.
BOOL MakeLongPathBuf(LPCWSTR path, LPWSTR longPath)
{
    longPath[0] = L'\0';
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Tried before the system resolves the path, which would turn a name such as "b." into "b".
    std::wstring result = LiteralLongForm(path);
    if (HasLongPathPrefix(path)) {
        result = path;
    } else if (result.empty()) {
        wchar_t work[kFullPathChars] = {};
        DWORD length = GetFullPathNameW(path, kFullPathChars, work, nullptr);
        std::wstring full;
        if (length == 0)
            full = path;  // the system could not resolve it: work on the text as given
        else if (length < static_cast<DWORD>(kFullPathChars))
            full = work;
        // A full path longer than the work buffer leaves it empty and fails below.
        if (HasLongPathPrefix(full.c_str()))
            result = full;
        else
            result = LongFormOf(full);
        if (result.empty()) {
            // An empty full path here means that it did not fit the work buffer; otherwise it was
            // resolved but has no long form.
            SetLastError(full.empty() ? ERROR_FILENAME_EXCED_RANGE : ERROR_BAD_PATHNAME);
            return FALSE;
        }
    }
    // A result of exactly kFullPathChars characters is refused too, since its terminator would not
    // fit.
    if (result.size() >= static_cast<size_t>(kFullPathChars)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    wmemcpy(longPath, result.c_str(), result.size() + 1);
    return TRUE;
}

// Does the same for a CString but without the length limit of the buffer form. longPath is written
// only on success, so a caller may preload it with a fallback.
BOOL MakeLongPath(LPCWSTR path, CString& longPath)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (HasLongPathPrefix(path)) {
        longPath = path;
        return TRUE;
    }
    if (std::wstring literal = LiteralLongForm(path); !literal.empty()) {
        longPath = CString(literal.c_str());
        return TRUE;
    }
    std::wstring full = FullPathWithoutLimit(path);
    // When the system cannot resolve the path, the text as given may still have a drive or UNC
    // form that can be prefixed.
    if (full.empty())
        full = path;
    if (HasLongPathPrefix(full.c_str())) {
        longPath = CString(full);
        return TRUE;
    }
    std::wstring result = LongFormOf(full);
    if (result.empty()) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    longPath = CString(result);
    return TRUE;
}

LPWSTR RemoveLongPathPrefix(LPWSTR path)
{
    // The result is never longer than the input, so the work is done in place. Prefixed forms that
    // are neither UNC nor a drive, such as volume names, stay as they are because they have no
    // short equivalent here.
    if (!HasLongPathPrefix(path))
        return path;
    size_t length = wcslen(path);
    if (wcsncmp(path + 4, L"UNC\\", 4) == 0) {
        // "\\?\UNC\server..." -> "\\server...": keep the two backslashes, drop "?\UNC\".
        wmemmove(path + 2, path + 8, length - 8 + 1);
    } else if (HasDriveLetter(path + 4)) {
        // The ranges overlap, hence a move instead of a copy; the extra character is the
        // terminator.
        wmemmove(path, path + 4, length - 4 + 1);
    }
    return path;
}

CString& RemoveLongPathPrefix(CString& path)
{
    if (!HasLongPathPrefix(path))
        return path;
    // Position 8 is the first character after "\\?\UNC\", so "\\?\UNC\srv\d" becomes "\\srv\d";
    // for a drive the 4 characters of the prefix go.
    if (wcsncmp(path.GetString() + 4, L"UNC\\", 4) == 0)
        path = L"\\\\" + path.Mid(8);
    else if (HasDriveLetter(path.GetString() + 4))
        path = path.Mid(4);
    return path;
}
