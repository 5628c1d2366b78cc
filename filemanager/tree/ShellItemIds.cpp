/*
 * Turns the shell's STRRET names into strings and measures or copies the first level of an item id
 * list.
 */
#include "ShellItemIds.h"

#include <cstring>

BOOL GetDisplayNameOf(IShellFolder* folder, LPCITEMIDLIST child, DWORD flags, CString& name)
{
    name.Empty();
    if (!folder || !child)
        return FALSE;
    STRRET value{};
    if (folder->GetDisplayNameOf(child, flags, &value) != S_OK)
        return FALSE;
    LPWSTR text = nullptr;
    // Handles each STRRET form and allocates as much text as the name needs.
    if (FAILED(StrRetToStrW(&value, child, &text)) || !text)
        return FALSE;
    name = text;
    CoTaskMemFree(text);
    return TRUE;
}

UINT FirstItemIdSize(LPCITEMIDLIST list)
{
    return list ? list->mkid.cb : 0;
}

LPITEMIDLIST CopyFirstItemId(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    UINT size = FirstItemIdSize(list);
    // The cb value includes its own two bytes, so only the terminator is added.
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(size + sizeof(USHORT)));
    if (!copy)
        return nullptr;
    memcpy(copy, list, size);
    memset(copy + size, 0, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(copy);
}
