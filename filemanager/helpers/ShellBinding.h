// Binding a path's parent shell folder and parsing the items of a path list in it: what the
// context menus, data objects and verbs of the shell start from.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <vector>

// Paths of this many characters or more cannot be bound.
constexpr int kBindPathChars = 264;

// The name of the item in its parent: the text after the last single separator; a path
// that ends in a separator, has none or is a root is its own name.
LPCWSTR FindShellItemName(LPCWSTR path);

// The shell folder in which the path's name is parsed: the Computer folder for a drive
// root, the desktop for other roots and for a path without a separator, else the parsed
// and bound parent folder. TRUE with a folder the caller releases.
BOOL BindParentFolder(HWND owner, LPCWSTR path, IShellFolder** folder);

// Child item ids from the shell allocator, freed with their holder.
class CChildItemIds {
public:
    CChildItemIds() = default;
    ~CChildItemIds() { Free(); }
    CChildItemIds(const CChildItemIds&) = delete;
    CChildItemIds& operator=(const CChildItemIds&) = delete;

    void Add(PITEMID_CHILD child) { m_items.push_back(child); }
    void Free();
    UINT GetCount() const { return static_cast<UINT>(m_items.size()); }
    PCUITEMID_CHILD_ARRAY GetArray() const { return const_cast<PCUITEMID_CHILD_ARRAY>(m_items.data()); }

private:
    std::vector<PITEMID_CHILD> m_items;
};

// Binds the first path's parent folder and parses every path's name in it. A name of
// maxNameChars or more, or one that does not parse there (a path of another folder), fails
// the whole list so that no operation reaches only part of it. TRUE with the folder (the
// caller releases it) and the ids.
BOOL ParsePathItems(HWND owner, const CStringList& paths, int maxNameChars, IShellFolder** folder,
                    CChildItemIds& items);
