// FsCopyFile, FsCopyFileEx, FsMoveFile and FsMoveFileEx.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

#include <vector>

using namespace fs_detail;

namespace {

bool EitherRelative(LPCWSTR a, LPCWSTR b) { return (a && PathIsRelativeW(a)) || (b && PathIsRelativeW(b)); }

// Errors that the existing target causes, for which setting it aside can help. A missing,
// locked or far source and a move across volumes are not among them.
bool TargetMayBeTheCause(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

// A free name beside the target for setting it aside.
CString AsideName(LPCWSTR target)
{
    for (unsigned n = 0;; ++n) {
        CString name;
        name.Format(L"%s.~%04x.tmp", target, (GetTickCount() + n) & 0xFFFF);
        if (FsGetFileAttributes(name) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return name;
        if (n > 0xFFFF)
            return CString();
    }
}

// A target that can be set aside: an existing file, while the source exists.
bool CanSetAside(LPCWSTR source, LPCWSTR target, DWORD& targetAttributes)
{
    targetAttributes = FsGetFileAttributes(target);
    return targetAttributes != INVALID_FILE_ATTRIBUTES && !(targetAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           FsGetFileAttributes(source) != INVALID_FILE_ATTRIBUTES;
}

// Replaces the target by the source when the system refused to: the target goes aside
// under a free name, the source takes its place, and when that fails the target comes
// back, so that one of the two files is always there.
BOOL ReplaceThroughAside(LPCWSTR source, LPCWSTR target, DWORD targetAttributes, CElevatedFileOps* ops)
{
    bool readOnly = (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly && !FsSetFileAttributes(target, targetAttributes & ~FILE_ATTRIBUTE_READONLY, -1, ops))
        return FALSE;
    CString aside = AsideName(target);
    if (aside.IsEmpty() || !FsMoveFile(target, aside, ops)) {
        DWORD code = aside.IsEmpty() ? ERROR_FILE_EXISTS : GetLastError();
        if (readOnly)
            FsSetFileAttributes(target, targetAttributes, -1, ops);
        return Fail(code);
    }
    if (!FsMoveFile(source, target, ops)) {
        DWORD code = GetLastError();
        FsMoveFile(aside, target, ops);
        if (readOnly)
            FsSetFileAttributes(target, targetAttributes, -1, ops);
        return Fail(code);
    }
    FsSetFileAttributes(aside, FILE_ATTRIBUTE_NORMAL, -1, ops);
    FsDeleteFile(aside, -1, ops);
    return TRUE;
}

}  // namespace

namespace fs_detail {

void SendCurrentFolder(CElevatedFileOps* ops, DWORD chars)
{
    std::vector<wchar_t> buffer(chars, L'\0');
    DWORD n = GetCurrentDirectoryW(chars, buffer.data());
    if (n > 0 && n < chars)
        ops->SetCurrentDirectory(buffer.data());
}

}  // namespace fs_detail

BOOL FsCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists, CElevatedFileOps* ops)
{
    CCallPath from(source), to(target);
    if (Guarded(FsRefuseCopy, from, to, [&] { return ::CopyFileW(from, to, failIfExists); }))
        return TRUE;
    return RetryElevated(ops, [&](CElevatedFileOps& helper) { return helper.CopyFile(from, to, failIfExists); });
}

BOOL FsCopyFileEx(LPCWSTR source, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel)
{
    CCallPath from(source), to(target);
    if (Guarded(FsRefuseCopy, from, to, [&] {
            return FsIsRefusedPath(from, FsCutCopy) ? FsCopyCutShort(from, to, FALSE)
                                                    : ::CopyFileExW(from, to, progress, data, cancel, 0);
        }))
        return TRUE;
    return Fail(GetLastError());
}

BOOL FsMoveFile(LPCWSTR source, LPCWSTR target, CElevatedFileOps* ops)
{
    CCallPath from(source), to(target);
    if (Guarded(FsRefuseMove, from, to, [&] { return ::MoveFileW(from, to); }))
        return TRUE;
    return RetryElevated(ops, [&](CElevatedFileOps& helper) {
        if (EitherRelative(source, target) && helper.Connect())
            SendCurrentFolder(&helper, 261);
        return helper.MoveFile(from, to);
    });
}

BOOL FsMoveFileEx(LPCWSTR source, LPCWSTR target, DWORD flags, DWORD* error, CElevatedFileOps* ops)
{
    CCallPath from(source), to(target);
    if (Guarded(FsRefuseMoveEx, from, to, [&] { return ::MoveFileExW(from, to, flags); }))
        return TRUE;
    const DWORD first = GetLastError();
    CElevatedFileOps* helper = ops;
    SetLastError(first);
    if (first == ERROR_ACCESS_DENIED) {
        helper = ChooseConnection(ops);
        if (helper) {
            if (EitherRelative(source, target) && helper->Connect())
                SendCurrentFolder(helper, 261);
            if (helper->MoveFileEx(from, to, flags))
                return TRUE;
        }
    }
    DWORD code = GetLastError();
    DWORD targetAttributes = 0;
    if ((flags & MOVEFILE_REPLACE_EXISTING) && TargetMayBeTheCause(first)) {
        if (CanSetAside(source, target, targetAttributes)) {
            if (ReplaceThroughAside(source, target, targetAttributes, helper))
                return TRUE;
            code = GetLastError();
        }
    }
    if (error)
        *error = code;
    return Fail(code);
}
