// The folder that the client named with KZSetCurrentDirectory, against which its later
// relative paths resolve. The helper runs elevated, so it does not stay in that folder
// (which would keep it open and let a stale folder decide where a later call lands): it
// enters the folder only for a call that takes a path that is not fully qualified and goes
// back to the system folder afterwards.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

namespace KelutilClientFolder {
// Checks and remembers the folder (a relative one resolves against the folder remembered
// before); S_OK, else the HRESULT of the system's error. The remembered folder stays as it
// was on failure.
HRESULT Set(LPCWSTR path);
std::wstring Get();
// Forgets the folder and makes the system folder current.
void Reset();
// TRUE for "X:\..." and "\\..." (UNC and long forms); everything else depends on a folder.
bool IsFullyQualified(LPCWSTR path);
}  // namespace KelutilClientFolder

// Enters the client's folder for one call when one of the paths needs it.
class CClientFolderScope {
public:
    explicit CClientFolderScope(std::initializer_list<LPCWSTR> paths);
    ~CClientFolderScope();
    CClientFolderScope(const CClientFolderScope&) = delete;
    CClientFolderScope& operator=(const CClientFolderScope&) = delete;

    // S_OK, or why a relative path cannot be resolved as the client meant (no folder was
    // named, or it cannot be entered any more); the call must then not go ahead.
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result = S_OK;
    bool m_entered = false;
};
