/*
 * Remembers one folder in a process-wide string and makes it the current folder only while a path
 * is being resolved. Set fills the string, the scope object reads it, and whichever of them
 * changed the current folder then returns to the system folder. Neither the string nor the current
 * folder is locked here, so calls that use them must not overlap.
 */
#include "KelutilClientFolder.h"

namespace {

std::wstring g_folder;

HRESULT FolderErrorResult(DWORD code)
{
    return code == 0 ? E_FAIL : HRESULT_FROM_WIN32(code);
}

void EnterSystemFolder()
{
    wchar_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        SetCurrentDirectoryW(system);
}

// The system keeps the current folder with its final backslash in fewer than MAX_PATH
// characters and refuses a longer one; Wine copies any length, over the helper's command
// line and environment.
bool EnterFolder(LPCWSTR path)
{
    wchar_t full[MAX_PATH + 1];
    DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
    if (length == 0)
        return false;
    // Counts the final backslash the system would add: 258 characters without one pass (259), 259
    // do not (260). The length test comes first because a longer path leaves the buffer unfilled.
    if (length > MAX_PATH || length + (full[length - 1] == L'\\' ? 0 : 1) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return SetCurrentDirectoryW(path) != FALSE;
}

std::wstring CurrentFolder()
{
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0)
        return {};
    std::wstring text(n, L'\0');
    // The first call counted the terminating zero and this one does not, so the resize drops it.
    n = GetCurrentDirectoryW(n, text.data());
    text.resize(n);
    return text;
}

}  // namespace

namespace KelutilClientFolder {

bool IsFullyQualified(LPCWSTR path)
{
    if (!path)
        return true;
    if (path[0] == L'\\' && path[1] == L'\\')
        return true;
    bool letter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    // "C:\x" passes; "C:x" and "\x" do not, since they depend on the current folder or drive.
    return letter && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

HRESULT Set(LPCWSTR path)
{
    if (!path || !*path)
        return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
    // With "D:\a" remembered, "b" must resolve to "D:\a\b", so the old folder is entered first.
    if (!IsFullyQualified(path) && !g_folder.empty() && !SetCurrentDirectoryW(g_folder.c_str())) {
        // Saved first, because going back to the system folder can overwrite it.
        DWORD code = GetLastError();
        EnterSystemFolder();
        return FolderErrorResult(code);
    }
    HRESULT hr = S_OK;
    if (EnterFolder(path))
        g_folder = CurrentFolder();
    else
        hr = FolderErrorResult(GetLastError());
    EnterSystemFolder();
    return hr;
}

std::wstring Get() { return g_folder; }

void Reset()
{
    g_folder.clear();
    EnterSystemFolder();
}

}  // namespace KelutilClientFolder

CClientFolderScope::CClientFolderScope(std::initializer_list<LPCWSTR> paths)
{
    bool needed = false;
    for (LPCWSTR path : paths)
        needed = needed || !KelutilClientFolder::IsFullyQualified(path);
    if (!needed)
        return;
    if (g_folder.empty()) {
        // Refused here, or the relative path would land in the system folder.
        m_result = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        return;
    }
    if (!SetCurrentDirectoryW(g_folder.c_str())) {
        m_result = FolderErrorResult(GetLastError());
        EnterSystemFolder();
        return;
    }
    m_entered = true;
}

CClientFolderScope::~CClientFolderScope()
{
    if (m_entered) {
        // Keeps the error of the call made inside the scope readable after it closes.
        DWORD code = GetLastError();
        EnterSystemFolder();
        SetLastError(code);
    }
}
