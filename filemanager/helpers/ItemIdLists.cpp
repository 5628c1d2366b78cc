/*
 * Converts shell display names into plain buffers, and measures and copies item-id lists. CopyPidl
 * takes its size from GetPidlSize and adds room for the terminator.
 */
#include "ItemIdLists.h"

#include <cwchar>

LPWSTR GetShellDisplayName(IShellFolder* folder, PCUITEMID_CHILD child, DWORD flags, LPWSTR buffer)
{
    if (!folder || !buffer)
        return nullptr;
    STRRET name = {};
    if (folder->GetDisplayNameOf(child, flags, &name) != S_OK)
        return nullptr;
    buffer[0] = L'\0';
    LPWSTR text = nullptr;
    // When the conversion fails the caller still gets the buffer, holding an empty string.
    if (SUCCEEDED(StrRetToStrW(&name, child, &text)) && text) {
        wcsncpy(buffer, text, MAX_PATH - 1);
        buffer[MAX_PATH - 1] = L'\0';
        CoTaskMemFree(text);
    }
    return buffer;
}

UINT GetPidlSize(LPCITEMIDLIST list)
{
    UINT size = 0;
    if (!list)
        return 0;
    for (auto item = reinterpret_cast<const BYTE*>(list);;) {
        // Items of 20 and 14 bytes give 34; the zero cb that ends the list is not counted.
        USHORT cb = reinterpret_cast<const SHITEMID*>(item)->cb;
        if (cb == 0)
            break;
        size += cb;
        item += cb;
    }
    return size;
}

LPITEMIDLIST CopyPidl(LPITEMIDLIST source, BOOL freeSource)
{
    // The whole list is copied: callers pass child lists of one item, and a longer list
    // keeps its items too.
    UINT size = GetPidlSize(source);
    // A null source has size 0, so its copy is an empty list: two zero bytes.
    auto copy = static_cast<BYTE*>(CoTaskMemAlloc(size + sizeof(USHORT)));
    if (!copy)
        return nullptr;
    memset(copy, 0, size + sizeof(USHORT));
    if (size)
        memcpy(copy, source, size);
    if (freeSource)
        CoTaskMemFree(source);
    return reinterpret_cast<LPITEMIDLIST>(copy);
}
