// Where the helper acts. It acts as administrator on paths that the user's program names, in
// folders where other users may write: one of them could swap a folder on the way for a
// junction or a link (while the consent prompt is up, say) and have the helper act where it
// points. So the helper opens the item itself (a link at its end is opened, not followed) or
// the folder a new item goes into, and goes ahead only where the handle's final path is the
// path it was given: a folder on the way that became a link makes the two differ.
#pragma once
#include <windows.h>

#include <string>

namespace KelutilPathGuard {
// The path a handle has reached, as the system reports it; empty when it cannot tell.
using FinalPathQuery = std::wstring (*)(HANDLE handle);
// Test seam: the final path comes from the query given (null: from the system).
void SetFinalPathQuery(FinalPathQuery query);
// The system's answer ("\\?\C:\..." or "\\?\UNC\...").
std::wstring SystemFinalPath(HANDLE handle);
// The path as the checks compare it: full, long names, no "\\?\" prefix, no separator at
// the end but a root's.
std::wstring Comparable(const std::wstring& path);
}  // namespace KelutilPathGuard

// One checked handle, closed when it goes.
class CGuardedItem {
public:
    CGuardedItem() = default;
    ~CGuardedItem();
    CGuardedItem(const CGuardedItem&) = delete;
    CGuardedItem& operator=(const CGuardedItem&) = delete;

    // The item at the path, file or folder, with the access and sharing given; S_OK, the
    // system's error, or the HRESULT of ERROR_ACCESS_DENIED where it lies elsewhere.
    HRESULT Open(LPCWSTR path, DWORD access, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    // The folder that a new item of this path is made in, held open so that it cannot be
    // renamed or removed meanwhile; a missing folder answers ERROR_PATH_NOT_FOUND.
    HRESULT OpenParent(LPCWSTR path);

    HANDLE Get() const { return m_handle; }
    // The checked path: the item's, or for OpenParent the new item's in the checked folder.
    const std::wstring& Path() const { return m_path; }
    // For OpenParent, the new item's name in the checked folder (Get's handle).
    const std::wstring& Name() const { return m_name; }
    bool IsFolder() const { return (m_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    DWORD Attributes() const { return m_attributes; }

private:
    HRESULT OpenChecked(const std::wstring& path, DWORD access, DWORD share);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_attributes = 0;
    std::wstring m_path;
    std::wstring m_name;
};
