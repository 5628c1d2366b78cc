// What the file-system wrappers share: the long form of a path for one call, the choice
// of the elevated connection, and the system calls with the test seam in front.
#pragma once
#include "Framework.h"

#include "ElevatedHelper.h"
#include "FsFaultInjector.h"
#include "PathForms.h"

#include <shlwapi.h>

class CElevatedFileOps;

namespace fs_detail {

// The path a wrapper hands to the system: the long form when the path has `threshold`
// characters or more (or is relative and `relativeToo`, or holds a name Win32 would alter)
// and the conversion succeeds, else the path itself. A length of -1 is measured.
class CCallPath {
public:
    CCallPath(LPCWSTR path, int length = -1, int threshold = kLongPathThreshold, bool relativeToo = false)
        : m_path(path)
    {
        if (!path)
            return;
        int measured = length < 0 ? lstrlenW(path) : length;
        if ((measured >= threshold || (relativeToo && PathIsRelativeW(path)) || Win32AltersName(path)) &&
            MakeLongPath(path, m_long))
            m_useLong = true;
    }
    // Freeing the long form keeps the last error that the call left.
    ~CCallPath()
    {
        DWORD code = GetLastError();
        m_long = CString();
        SetLastError(code);
    }
    CCallPath(const CCallPath&) = delete;
    CCallPath& operator=(const CCallPath&) = delete;

    operator LPCWSTR() const { return m_useLong ? m_long.GetString() : m_path; }
    bool IsLongForm() const { return m_useLong; }

private:
    LPCWSTR m_path;
    CString m_long;
    bool m_useLong = false;
};

// The connection the caller gave, else the application's while User Account Control is
// in force, else null.
inline CElevatedFileOps* ChooseConnection(CElevatedFileOps* given) { return given ? given : GetElevatedFileOpsIfUac(); }

// Fails with the code as the last error.
inline BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// After a failed call: its error stands unless access was denied; then the elevated
// connection (ChooseConnection's) answers through retry, or access stays denied without one.
template <class Retry>
BOOL RetryElevated(CElevatedFileOps* ops, Retry retry)
{
    const DWORD code = GetLastError();
    if (code != ERROR_ACCESS_DENIED)
        return Fail(code);
    if (const DWORD incurable = IncurableAccessError())
        return Fail(incurable);
    CElevatedFileOps* helper = ChooseConnection(ops);
    if (!helper)
        return Fail(ERROR_ACCESS_DENIED);
    return retry(*helper);
}

// Runs a system call of the given kind unless the test seam refuses one of its paths.
template <class Call>
BOOL Guarded(unsigned kind, LPCWSTR path, Call call)
{
    if (FsIsRefusedPath(path, kind)) {
        NoteRightsDenied();
        return FALSE;
    }
    return call();
}

template <class Call>
BOOL Guarded(unsigned kind, LPCWSTR a, LPCWSTR b, Call call)
{
    if (FsIsRefusedPath(a, kind) || FsIsRefusedPath(b, kind)) {
        NoteRightsDenied();
        return FALSE;
    }
    return call();
}

// The process's current folder for the helper, before a request with a relative path.
void SendCurrentFolder(CElevatedFileOps* ops, DWORD chars);

}  // namespace fs_detail
