/*
 * Gets icons, overlay indexes and thumbnails for paths from the shell. Each request binds a parent
 * folder, parses the name into an item id in it, and asks that folder for an index or for an
 * extractor object. GetExtraLargeIcon joins two of these steps, looking up an index and then
 * drawing it from the system's extra large list. Item ids are freed by hand on every road, while
 * interface references are mostly held by ComPtr.
 */
#include "ShellIcons.h"

#include "PathForms.h"
#include "ShellBinding.h"
#include "VersionTests.h"

#include <commoncontrols.h>
#include <shlwapi.h>

#include <atomic>
#include <string>

namespace {

// {46EB5926-582E-4017-9FDF-E8998DAA0950}
constexpr GUID kImageListId = {0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

constexpr int kIconPathChars = 264;
// The extractor priority of an ordinary request.
constexpr DWORD kNormalPriority = 0x10000000;

// Releases its reference when it goes out of scope. Out parameters are written straight into `p`,
// and setting `p` to null hands the reference to someone else.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

using SHGetImageListProc = HRESULT(WINAPI*)(int, REFIID, void**);

SHGetImageListProc ImageListEntry()
{
    // Resolved once; by ordinal, since older systems do not export the name.
    static SHGetImageListProc entry = [] {
        HMODULE shell = GetModuleHandleW(L"shell32.dll");
        if (!shell)
            shell = LoadLibraryW(L"shell32.dll");
        return shell ? reinterpret_cast<SHGetImageListProc>(GetProcAddress(shell, MAKEINTRESOURCEA(727))) : nullptr;
    }();
    return entry;
}

// The path's parent bound and its name parsed in it; the path is cut to what a shell
// path can hold.
bool BindItem(HWND owner, LPCWSTR path, IShellFolder** folder, PITEMID_CHILD* child)
{
    *folder = nullptr;
    *child = nullptr;
    // A longer path is refused, not shortened: 263 characters pass and 264 fail.
    if (!path || !*path || wcslen(path) >= static_cast<size_t>(kIconPathChars))
        return false;
    if (!BindParentFolder(owner, path, folder))
        return false;
    std::wstring name = FindShellItemName(path);
    PIDLIST_RELATIVE parsed = nullptr;
    ULONG eaten = 0;
    if (FAILED((*folder)->ParseDisplayName(owner, nullptr, name.data(), &eaten, &parsed, nullptr)) || !parsed) {
        (*folder)->Release();
        *folder = nullptr;
        return false;
    }
    *child = static_cast<PITEMID_CHILD>(parsed);
    return true;
}

// Gives 0 when the icon cannot be read, which ExtractShellIcon then sees as a width other than the
// one asked for.
int IconWidth(HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap = {};
    // A monochrome icon has no colour bitmap, so its mask is measured instead. GetIconInfo makes
    // new bitmaps for the caller, and both must be deleted or each call would leak GDI objects.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return bitmap.bmWidth;
}

}  // namespace

HIMAGELIST GetSystemImageList(int size)
{
    SHGetImageListProc entry = ImageListEntry();
    IImageList* list = nullptr;
    if (!entry || FAILED(entry(size, kImageListId, reinterpret_cast<void**>(&list))) || !list)
        return nullptr;
    // The shell keeps the list for the process; the handle stays valid.
    HIMAGELIST handle = reinterpret_cast<HIMAGELIST>(list);
    list->Release();
    return handle;
}

// Fills whichever outputs are asked for and returns TRUE if at least one was found. TRUE can
// therefore come with an icon index and an overlay of -1, and the caller must check each value.
BOOL GetShellIconIndexesOf(HWND owner, IShellFolder* folder, LPCWSTR name, int* icon, int* overlay)
{
    if (icon)
        *icon = -1;
    if (overlay)
        *overlay = -1;
    if (!folder || !name || !*name || wcslen(name) >= static_cast<size_t>(kFullPathChars))
        return FALSE;
    std::wstring text = name;
    PIDLIST_RELATIVE child = nullptr;
    ULONG eaten = 0;
    if (FAILED(folder->ParseDisplayName(owner, nullptr, text.data(), &eaten, &child, nullptr)) || !child)
        return FALSE;
    BOOL found = FALSE;
    if (icon) {
        ComPtr<IShellIcon> shellIcon;
        int index = -1;
        // If the folder lacks the interface, the first test fails and the null pointer is never
        // used; control then goes on to the mapping below.
        if (SUCCEEDED(folder->QueryInterface(IID_IShellIcon, reinterpret_cast<void**>(&shellIcon.p))) &&
            SUCCEEDED(shellIcon->GetIconOf(static_cast<PCUITEMID_CHILD>(child), GIL_FORSHELL, &index))) {
            *icon = index;
            found = TRUE;
        } else if ((index = SHMapPIDLToSystemImageListIndex(folder, static_cast<PCUITEMID_CHILD>(child), nullptr)) >= 0) {
            // Folders without IShellIcon: the shell maps the item itself.
            *icon = index;
            found = TRUE;
        }
    }
    if (overlay) {
        ComPtr<IShellIconOverlay> shellOverlay;
        int index = -1;
        // Only an index above 0 counts as an overlay; otherwise the output keeps its -1.
        if (SUCCEEDED(folder->QueryInterface(IID_IShellIconOverlay, reinterpret_cast<void**>(&shellOverlay.p))) &&
            SUCCEEDED(shellOverlay->GetOverlayIndex(static_cast<PCUITEMID_CHILD>(child), &index)) && index > 0) {
            *overlay = index;
            found = TRUE;
        }
    }
    CoTaskMemFree(child);
    return found;
}

BOOL GetShellIconIndexes(HWND owner, LPCWSTR folderPath, LPCWSTR name, int* icon, int* overlay)
{
    // Set before any check, so that each early return leaves -1 in the outputs rather than the
    // caller's old values.
    if (icon)
        *icon = -1;
    if (overlay)
        *overlay = -1;
    if (!folderPath || !name || !*name)
        return FALSE;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return FALSE;
    // Takes over the reference just received, so the desktop folder is released on every return
    // below.
    ComPtr<IShellFolder> holdDesktop{desktop};
    std::wstring folderText = folderPath;
    PIDLIST_RELATIVE list = nullptr;
    ULONG eaten = 0;
    if (FAILED(desktop->ParseDisplayName(owner, nullptr, folderText.data(), &eaten, &list, nullptr)) || !list)
        return FALSE;
    ComPtr<IShellFolder> folder;
    HRESULT hr = desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder.p));
    CoTaskMemFree(list);
    if (FAILED(hr) || !folder.p)
        return FALSE;
    return GetShellIconIndexesOf(owner, folder.p, name, icon, overlay);
}

// Returns a bitmap the caller must delete, or null. A null result with `pending` filled means the
// extraction is still to be done: the caller then owns the extractor, and must call Extract and
// release it. With `pending` null on return, the request has failed.
HBITMAP ExtractThumbnail(HWND owner, LPCWSTR path, int width, int height, IExtractImage** pending)
{
    if (pending)
        *pending = nullptr;
    ComPtr<IShellFolder> folder;
    PITEMID_CHILD child = nullptr;
    if (!BindItem(owner, path, &folder.p, &child))
        return nullptr;
    PCUITEMID_CHILD items[] = {child};
    ComPtr<IExtractImage> extractor;
    HRESULT hr = folder->GetUIObjectOf(owner, 1, items, IID_IExtractImage, nullptr, reinterpret_cast<void**>(&extractor.p));
    // The extractor has been created by now, so the id is freed at once, before the result is
    // tested.
    CoTaskMemFree(child);
    if (FAILED(hr) || !extractor.p)
        return nullptr;
    wchar_t location[MAX_PATH] = {};
    DWORD priority = kNormalPriority;
    SIZE size = {width, height};
    // Tells the extractor that the caller can handle a slow extraction, which lets GetLocation
    // answer E_PENDING instead of doing the work.
    DWORD flags = IEIFLAG_ASYNC;
    // GetLocation has to come before Extract, since it is what gives the extractor the wanted size
    // and colour depth.
    hr = extractor->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags);
    if (hr == E_PENDING && pending) {
        *pending = extractor.p;
        // Keeps the ComPtr from releasing the reference that the caller has just been given.
        extractor.p = nullptr;
        return nullptr;
    }
    // E_PENDING gets past this only when the caller took no `pending`; the extraction then runs
    // here and the call waits for it.
    if (hr != S_OK && hr != E_PENDING)
        return nullptr;
    HBITMAP bitmap = nullptr;
    if (FAILED(extractor->Extract(&bitmap)))
        return nullptr;
    return bitmap;
}

// Asks the item's own extractor first and falls back on the file that the extractor names. The
// caller destroys the icon; after a failure the output is null.
BOOL ExtractShellIcon(HWND owner, LPCWSTR path, HICON* icon, UINT size)
{
    if (!icon)
        return FALSE;
    *icon = nullptr;
    ComPtr<IShellFolder> folder;
    PITEMID_CHILD child = nullptr;
    if (!BindItem(owner, path, &folder.p, &child))
        return FALSE;
    PCUITEMID_CHILD items[] = {child};
    ComPtr<IExtractIconW> extractor;
    HRESULT hr = folder->GetUIObjectOf(owner, 1, items, IID_IExtractIconW, nullptr, reinterpret_cast<void**>(&extractor.p));
    CoTaskMemFree(child);
    if (FAILED(hr) || !extractor.p)
        return FALSE;
    wchar_t location[MAX_PATH] = {};
    int index = 0;
    UINT flags = 0;
    if (FAILED(extractor->GetIconLocation(GIL_FORSHELL, location, MAX_PATH, &index, &flags)))
        return FALSE;
    // The low word of the last argument is the size of the large icon, the only one asked for
    // here.
    hr = extractor->Extract(location, index, icon, nullptr, size);
    // When 48 is asked for and a 32 pixel icon comes back, the icon is read again from the file.
    // That needs a location that is a real file name, which GIL_NOTFILENAME denies.
    if (hr == S_OK && *icon && IconWidth(*icon) != static_cast<int>(size) && location[0] && !(flags & GIL_NOTFILENAME)) {
        // An extractor that ignores the size: take the size asked for from the file.
        HICON sized = nullptr;
        if (SHDefExtractIconW(location, index, flags, &sized, nullptr, size) == S_OK && sized) {
            // The first icon is destroyed only once its replacement exists, so a failed second
            // attempt still leaves the caller with an icon of another size.
            DestroyIcon(*icon);
            *icon = sized;
        }
    } else if (hr == S_FALSE && !*icon && location[0]) {
        // S_FALSE: the caller is to extract it from the location itself.
        SHDefExtractIconW(location, index, flags, icon, nullptr, size);
    }
    return *icon != nullptr;
}

// The index found for the item is valid in the system image lists of all sizes, so it can be used
// directly in the extra large one. The caller destroys the returned icon.
HICON GetExtraLargeIcon(HWND owner, LPCWSTR path, int* size)
{
    if (!IsWindowsXPOrLater() || !path || wcslen(path) >= static_cast<size_t>(kFullPathChars))
        return nullptr;
    std::wstring folder = path;
    PathRemoveFileSpecW(folder.data());
    // The call above ends the text in place, but the string still has its old length.
    // "C:\dir\a.txt" goes from 12 characters to the 6 of "C:\dir".
    folder.resize(wcslen(folder.c_str()));
    LPCWSTR separator = FindLastSeparator(path);
    LPCWSTR name = separator ? separator + 1 : path;
    int index = -1;
    if (!GetShellIconIndexes(owner, folder.c_str(), name, &index, nullptr) || index < 0)
        return nullptr;
    SHGetImageListProc entry = ImageListEntry();
    ComPtr<IImageList> list;
    if (!entry || FAILED(entry(SHIL_EXTRALARGE, kImageListId, reinterpret_cast<void**>(&list.p))) || !list.p)
        return nullptr;
    HICON icon = nullptr;
    if (FAILED(list->GetIcon(index, ILD_TRANSPARENT, &icon)))
        return nullptr;
    // Written only on success, and with the width alone; on every earlier return the caller's
    // value is left as it was.
    if (size) {
        int cx = 0, cy = 0;
        list->GetIconSize(&cx, &cy);
        *size = cx;
    }
    return icon;
}
