// RetryHardLinkElevated.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

using namespace fs_detail;

BOOL RetryHardLinkElevated(LPCWSTR newLink, LPCWSTR existing)
{
    DWORD code = GetLastError();
    if (code != ERROR_ACCESS_DENIED)
        return Fail(code);
    if (!IsUacActive())
        return Fail(ERROR_ACCESS_DENIED);
    // A connection for this one request, owned by the main window.
    CElevatedFileOps helper;
    DWORD result = helper.CreateHardLink(newLink, existing);
    helper.Release();
    if (result != 0)
        return Fail(result);
    return TRUE;
}
