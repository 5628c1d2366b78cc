/*
 * Builds names that nothing on disk uses yet by trying candidates against the file system one
 * after another. Both name makers split the target at its extension and hand the shared search a
 * formatter, so they differ only in the text and in whether an unnumbered form comes first. The
 * search itself changes nothing on disk; only the rename moves a file, to the aside name found
 * just before.
 */
#include "CopyNames.h"

#include "FsWrappers.h"
#include "PathForms.h"

namespace {

// The path cut before its extension's '.', and the extension with its '.' (or empty).
void SplitExtension(LPCWSTR path, CString& stem, CString& extension)
{
    LPCWSTR dot = FindExtension(path);
    if (dot) {
        // For C:\a\b.txt the dot is at index 6, so the stem is C:\a\b and the extension .txt.
        stem = CString(path, static_cast<int>(dot - path));
        extension = dot;
    } else {
        stem = path;
        extension.Empty();
    }
}

// The first free candidate; `first` (when given) is tried before the numbered ones.
template <class Candidate>
BOOL FirstFree(LPWSTR buffer, Candidate candidate, bool withPlain)
{
    buffer[0] = L'\0';
    // Number 1 stands for the plain form, so a search without it starts at 2.
    for (int n = withPlain ? 1 : 2; n <= 99; ++n) {
        CString name = candidate(n);
        if (name.GetLength() >= kCopyNameChars)
            return FALSE;
        if (IsFreeName(name)) {
            lstrcpynW(buffer, name, kCopyNameChars);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

BOOL IsFreeName(LPCWSTR path)
{
    CString longPath;
    LPCWSTR asked = path;
    if (NeedsLongPath(path) && !HasLongPathPrefix(path) && MakeLongPath(path, longPath))
        asked = longPath;
    if (::GetFileAttributesW(asked) != INVALID_FILE_ATTRIBUTES)
        return FALSE;
    // Read straight after the failed lookup, before another call can replace the code. A missing
    // parent folder also makes the name free.
    DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

BOOL MakeAutoNewName(LPCWSTR target, LPWSTR buffer)
{
    CString stem, extension;
    SplitExtension(target, stem, extension);
    return FirstFree(
        buffer,
        [&](int n) {
            CString name;
            name.Format(L"%s (%d)%s", stem.GetString(), n, extension.GetString());
            return name;
        },
        false);
}

BOOL MakeAsideName(LPCWSTR target, LPWSTR buffer)
{
    CString stem, extension;
    SplitExtension(target, stem, extension);
    return FirstFree(
        buffer,
        [&](int n) {
            CString name;
            if (n == 1)
                name.Format(L"%s_org%s", stem.GetString(), extension.GetString());
            else
                name.Format(L"%s_org(%d)%s", stem.GetString(), n, extension.GetString());
            return name;
        },
        true);
}

BOOL RenameExistingAuto(CElevatedFileOps* ops, LPCWSTR target)
{
    wchar_t aside[kCopyNameChars];
    if (!MakeAsideName(target, aside)) {
        ::SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    return FsMoveFile(target, aside, ops);
}
