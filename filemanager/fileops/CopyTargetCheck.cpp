/*
 * Refuses a copy whose target folder is one of the source folders or lies below one, which would
 * make the copy feed on itself. Both sides are brought to one comparable form, and the first
 * conflict is reported and ends the check with 0.
 */
#include "CopyTargetCheck.h"

#include "FsWrappers.h"
#include "PathForms.h"

namespace {

// The full, upper-cased form without a trailing separator, for comparing folders.
CString ComparableFolder(LPCWSTR path)
{
    CString full = path;
    DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    // The first call returns the length with the terminating null, the second without it, so
    // success means a smaller number. On failure the path is used as given.
    if (needed) {
        std::wstring buffer(needed, L'\0');
        DWORD length = ::GetFullPathNameW(path, needed, buffer.data(), nullptr);
        if (length && length < needed)
            full = CString(buffer.c_str(), static_cast<int>(length));
    }
    full.Replace(L'/', L'\\');
    RemoveTrailingBackslash(full);
    full.MakeUpper();
    return full;
}

}  // namespace

int ValidateCopyTarget(LPCWSTR targetFolder, const CStringArray& sources)
{
    const CString target = ComparableFolder(targetFolder);
    for (const CString& path : sources) {
        DWORD attributes = FsGetFileAttributes(path);
        // Only existing folders can contain the target.
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString source = ComparableFolder(path);
        if (source == target) {
            AfxMessageBox(L"送り側と受け側のフォルダが同じです。", MB_OK | MB_ICONSTOP);
            return 0;
        }
        // The separator test keeps C:\AB from passing as a subfolder of C:\A.
        if (source.GetLength() < target.GetLength() && target[source.GetLength()] == L'\\' &&
            target.Left(source.GetLength()) == source) {
            AfxMessageBox(L"受け側のフォルダは、送り側のサブフォルダです。", MB_OK | MB_ICONSTOP);
            return 0;
        }
    }
    return 1;
}
