/*
 * Asks the shell and the file system for the icons, names, thumbnails, times and sizes of a path.
 * The functions share no state and can be called in any order; icons and bitmaps they return
 * belong to the caller. ReadFileTimeAndSize tries three sources in turn and stops at the first
 * that answers.
 */
#include "ShellPictures.h"

#include "FsWrappers.h"

#include <commctrl.h>

namespace {

// The shell's image list interface; its objects are image lists of the common controls.
const IID kImageListIid = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

}  // namespace

namespace fops {

BOOL GetShellIconAndNames(LPCWSTR path, HICON* icon, CString* displayName, CString* typeName)
{
    SHFILEINFOW info{};
    UINT flags = (icon ? SHGFI_ICON | SHGFI_LARGEICON : 0) | (displayName ? SHGFI_DISPLAYNAME : 0) |
                 (typeName ? SHGFI_TYPENAME : 0);
    // Cleared before the query, so a failure leaves the caller a null icon.
    if (icon)
        *icon = nullptr;
    if (!FsGetFileInfo(path, 0, &info, sizeof info, flags))
        return FALSE;
    if (icon)
        *icon = info.hIcon;
    if (displayName)
        *displayName = info.szDisplayName;
    if (typeName)
        *typeName = info.szTypeName;
    return TRUE;
}

HICON GetExtraLargeIcon(HWND, LPCWSTR path, int* size)
{
    SHFILEINFOW info{};
    if (!FsGetFileInfo(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX))
        return nullptr;
    IUnknown* list = nullptr;
    if (FAILED(::SHGetImageList(SHIL_EXTRALARGE, kImageListIid, reinterpret_cast<void**>(&list))) || !list)
        return nullptr;
    // The interface pointer that SHGetImageList answers may be used as an HIMAGELIST; the
    // reference is still given back through IUnknown.
    auto images = reinterpret_cast<HIMAGELIST>(list);
    HICON icon = ::ImageList_GetIcon(images, info.iIcon, ILD_TRANSPARENT);
    int width = 0, height = 0;
    // Written only when an icon was obtained; otherwise the caller's value stays.
    if (icon && size && ::ImageList_GetIconSize(images, &width, &height))
        *size = width;
    list->Release();
    return icon;
}

HBITMAP ExtractThumbnail(HWND owner, LPCWSTR path, int width, int height, IExtractImage** pending)
{
    if (pending)
        *pending = nullptr;
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(::SHParseDisplayName(path, nullptr, &item, 0, nullptr)) || !item)
        return nullptr;
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD child = nullptr;
    HBITMAP bitmap = nullptr;
    // The child id points into item, so item is freed only after the last use of child.
    if (SUCCEEDED(::SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
        IExtractImage* extractor = nullptr;
        if (SUCCEEDED(parent->GetUIObjectOf(owner, 1, &child, IID_IExtractImage, nullptr,
                                            reinterpret_cast<void**>(&extractor))) &&
            extractor) {
            wchar_t location[MAX_PATH];
            SIZE wanted{width, height};
            DWORD priority = 0, flags = IEIFLAG_ASYNC | IEIFLAG_ORIGSIZE;
            HRESULT hr = extractor->GetLocation(location, MAX_PATH, &priority, &wanted, 32, &flags);
            // The caller takes over the extractor's reference, and nulling the local pointer skips
            // the Release below. Without `pending`, E_PENDING is handled like success and Extract
            // runs here, on the calling thread.
            if (hr == E_PENDING && pending) {
                *pending = extractor;
                extractor = nullptr;
            } else if (SUCCEEDED(hr) || hr == E_PENDING) {
                if (FAILED(extractor->Extract(&bitmap)))
                    bitmap = nullptr;
            }
            if (extractor)
                extractor->Release();
        }
        parent->Release();
    }
    ::CoTaskMemFree(item);
    return bitmap;
}

CString FormatLocalFileTime(const FILETIME& time, LPCWSTR format)
{
    FILETIME local{};
    SYSTEMTIME parts{};
    CString text;
    // If either conversion fails the text stays empty.
    if (::FileTimeToLocalFileTime(&time, &local) && ::FileTimeToSystemTime(&local, &parts))
        text.Format(format, parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

BOOL ReadFileTimeAndSize(LPCWSTR path, FILETIME* lastWrite, ULONGLONG* size)
{
    // The size comes in two halves: high 1 and low 5 give 4,294,967,301 bytes.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (FsGetFileAttributesEx(path, &data)) {
        *lastWrite = data.ftLastWriteTime;
        *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return TRUE;
    }
    // Access 0 asks for metadata only, which works on many files whose data may not be read; the
    // backup flag is what lets a folder be opened.
    HANDLE file = FsCreateFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS);
    if (file != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER length{};
        // Both calls must succeed; otherwise the find below fills both results anew.
        BOOL ok = ::GetFileTime(file, nullptr, nullptr, lastWrite) && ::GetFileSizeEx(file, &length);
        ::CloseHandle(file);
        if (ok) {
            *size = static_cast<ULONGLONG>(length.QuadPart);
            return TRUE;
        }
    }
    // The find reads the parent folder's entry, so the file itself need not be opened.
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    *lastWrite = found.ftLastWriteTime;
    *size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return TRUE;
}

}  // namespace fops
