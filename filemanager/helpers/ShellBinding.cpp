/*
 * Turns file paths into the shell's terms: a bound parent folder and item ids relative to it.
 * BindParentFolder and FindShellItemName split a path in matching ways, so the name from one can
 * be parsed in the folder from the other. ParsePathItems combines them for a list, binding only
 * the first path's parent.
 */
#include "ShellBinding.h"

#include "PathForms.h"

#include <string>

namespace {

struct ComRelease {
    IUnknown* object;
    ~ComRelease()
    {
        if (object)
            object->Release();
    }
};

// The id list is needed only for the binding and is freed whether or not that succeeds. On success
// the caller owns the reference in `folder`.
BOOL BindFromDesktop(HWND owner, LPCWSTR parsed, IShellFolder** folder)
{
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return FALSE;
    ComRelease holdDesktop{desktop};
    PIDLIST_RELATIVE list = nullptr;
    ULONG eaten = 0;
    HRESULT hr = desktop->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(parsed), &eaten, &list, nullptr);
    if (FAILED(hr) || !list)
        return FALSE;
    hr = desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder));
    CoTaskMemFree(list);
    return SUCCEEDED(hr) && *folder;
}

}  // namespace

// The result points into the path given, so it lasts only as long as that text. "C:\a\b.txt" gives
// "b.txt", while "C:\a\" gives the whole path.
LPCWSTR FindShellItemName(LPCWSTR path)
{
    if (IsRootPath(path))
        return path;
    LPCWSTR separator = FindLastSeparator(path);
    if (!separator || !separator[1])
        return path;
    return separator + 1;
}

BOOL BindParentFolder(HWND owner, LPCWSTR path, IShellFolder** folder)
{
    if (!folder)
        return FALSE;
    *folder = nullptr;
    if (!path || !*path || wcslen(path) >= static_cast<size_t>(kBindPathChars))
        return FALSE;
    // A drive root has no parent directory; its item lives in the Computer folder, which is
    // reached by its special folder id instead of by a path.
    if (HasDriveLetter(path) && path[2] == L'\\' && path[3] == 0) {
        PIDLIST_ABSOLUTE drives = nullptr;
        if (FAILED(SHGetFolderLocation(owner, CSIDL_DRIVES, nullptr, 0, &drives)) || !drives)
            return FALSE;
        IShellFolder* desktop = nullptr;
        HRESULT hr = SHGetDesktopFolder(&desktop);
        if (SUCCEEDED(hr)) {
            hr = desktop->BindToObject(drives, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder));
            desktop->Release();
        }
        CoTaskMemFree(drives);
        return SUCCEEDED(hr) && *folder;
    }
    LPCWSTR separator = IsRootPath(path) ? nullptr : FindLastSeparator(path);
    if (!separator)
        return SUCCEEDED(SHGetDesktopFolder(folder)) && *folder;
    // For "C:\a.txt" the separator is at 2, so the length becomes 3 and the parent is "C:\"; a
    // bare "C:" would mean the drive's current directory. "C:\dir\a.txt" keeps its length of 6.
    size_t length = separator - path;
    if (length < 3)
        ++length;  // a drive root keeps its backslash
    std::wstring parent(path, length);
    return BindFromDesktop(owner, parent.c_str(), folder);
}

void CChildItemIds::Free()
{
    for (PITEMID_CHILD child : m_items)
        CoTaskMemFree(child);
    // Emptying the list keeps a later Free, or the destructor, from freeing the same ids again.
    m_items.clear();
}

// All or nothing: on failure `folder` is null and `items` is empty, whatever had been parsed by
// then. Ids that `items` held before the call are freed at the start.
BOOL ParsePathItems(HWND owner, const CStringList& paths, int maxNameChars, IShellFolder** folder,
                    CChildItemIds& items)
{
    *folder = nullptr;
    items.Free();
    if (paths.IsEmpty() || paths.GetHead().IsEmpty())
        return FALSE;
    IShellFolder* parent = nullptr;
    if (!BindParentFolder(owner, paths.GetHead(), &parent))
        return FALSE;
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        LPCWSTR name = FindShellItemName(paths.GetNext(pos));
        // A cut name could name another item: refuse it instead.
        if (!*name || wcslen(name) >= static_cast<size_t>(maxNameChars)) {
            items.Free();
            parent->Release();
            return FALSE;
        }
        std::wstring text = name;
        PIDLIST_RELATIVE child = nullptr;
        ULONG eaten = 0;
        if (FAILED(parent->ParseDisplayName(owner, nullptr, text.data(), &eaten, &child, nullptr)) || !child) {
            items.Free();
            parent->Release();
            return FALSE;
        }
        // From here the holder owns the id, so the failure branches need only call Free.
        items.Add(static_cast<PITEMID_CHILD>(child));
    }
    *folder = parent;
    return TRUE;
}
