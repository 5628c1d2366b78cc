/*
 * Gives the rows of the folder tree their shared flag, their last path component and their order
 * among siblings. SetPath takes the flag from the process-wide share list or, while that is empty,
 * from IsFolderSharedByShell. CompareTreeNodes ranks two rows by attributes and falls back on
 * GetLastPart, and SortTreeNodes applies it to a run. The share list and the name-order flag are
 * read at each call, so changing them leaves existing flags and order as they are until SetPath or
 * the sort runs again.
 */
#include "TreeData.h"

#include "ComRef.h"
#include "PathForms.h"

#include <algorithm>
#include <vector>

namespace {

int g_treeNameOrder = 0;

CStringArray& TreeShareList()
{
    static CStringArray shares;
    return shares;
}

bool IsTreeSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path's copy without a final separator, unless it is a root.
CString TreePathWithoutFinalSeparator(LPCWSTR path)
{
    CString copy = CString(path ? path : L"").Left(259);
    // A root keeps its separator because C: alone would mean the drive's current folder.
    if (!IsRootPath(copy) && copy.GetLength() > 0 && IsTreeSeparator(copy[copy.GetLength() - 1]))
        copy = copy.Left(copy.GetLength() - 1);
    return copy;
}

// The node's rank among its siblings: higher ranks come first.
int TreeNodeRank(DWORD attributes)
{
    int rank = 0;
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        rank = 4;
    else if (attributes & FILE_ATTRIBUTE_HIDDEN)
        rank = 2;
    else if (attributes & FILE_ATTRIBUTE_READONLY)
        rank = 1;
    // Eight outweighs the highest attribute rank, so directories precede everything else: a hidden
    // directory gets 10, a plain one 8, a system file 4.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        rank += 8;
    return rank;
}

}  // namespace

int& TreeNameOrderFlag() { return g_treeNameOrder; }
CStringArray& TreeSharedFolders() { return TreeShareList(); }

void CTreeData::SetPath(HWND owner, LPCWSTR path, int markingMode, IShellFolder* parentFolder)
{
    m_bShared = 0;
    if (markingMode != 0) {
        CStringArray& shares = TreeShareList();
        // Any mode but 0 gets here; whether the share list has entries decides between the list
        // and the shell.
        if (shares.GetSize() == 0) {
            m_bShared = IsFolderSharedByShell(*this, owner, path, parentFolder);
        } else {
            CString bare = path ? path : L"";
            if (!IsRootPath(bare))
                RemoveTrailingBackslash(bare);
            for (INT_PTR i = 0; i < shares.GetSize(); ++i)
                if (lstrcmpiW(bare, shares[i]) == 0) {
                    m_bShared = 1;
                    break;
                }
        }
    }
    m_strPath = path ? path : L"";
}

CString CTreeData::GetLastPart() const
{
    if (m_nLevel == 1)
        return m_strPath;
    CString copy = m_strPath.Left(511);
    if (copy.GetLength() > 0 && IsTreeSeparator(copy[copy.GetLength() - 1]))
        copy = copy.Left(copy.GetLength() - 1);
    int candidate = -1;
    for (int i = 0; i < copy.GetLength(); ++i) {
        if (!IsTreeSeparator(copy[i]))
            continue;
        // Skipping both halves lets \\server\share give share, while \\server has no candidate and
        // comes back whole.
        if (i + 1 < copy.GetLength() && IsTreeSeparator(copy[i + 1])) {
            ++i;  // a doubled separator never counts
            continue;
        }
        candidate = i;
    }
    return candidate < 0 ? copy : copy.Mid(candidate + 1);
}

// Asks the parent folder for the child's SFGAO_SHARE attribute. C:\Work\a is cut at 7 into the
// parent C:\Work and the leaf a. Any step that fails gives 0, the same answer as for a folder that
// is not shared.
int IsFolderSharedByShell(const CTreeData&, HWND owner, LPCWSTR path, IShellFolder* parentFolder)
{
    CString copy = TreePathWithoutFinalSeparator(path);
    const bool root = IsRootPath(copy) != FALSE;
    CString leaf = copy;
    int cut = -1;
    if (!root) {
        LPCWSTR separator = FindLastSeparator(copy);
        if (separator) {
            cut = static_cast<int>(separator - copy.GetString());
            leaf = copy.Mid(cut + 1);
        }
    }
    ComRef<IShellFolder> made;
    // A parent passed in is only borrowed. One bound here belongs to made, which releases it on
    // return.
    IShellFolder* parent = parentFolder;
    if (!parent) {
        ComRef<IShellFolder> desktop;
        if (FAILED(SHGetDesktopFolder(desktop.Out())))
            return 0;
        LPITEMIDLIST parentId = nullptr;
        if (root) {
            // A drive root has no parent path; its parent in the shell is the computer folder.
            SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &parentId);
        } else if (cut >= 0) {
            CString parentPath = copy.Left(cut);
            // The parent of C:\Work is cut to C:, which names the root only with its backslash.
            if (parentPath.GetLength() == 2 && parentPath[1] == L':')
                parentPath += L"\\";
            desktop->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(parentPath.GetString()), nullptr, &parentId,
                                      nullptr);
        }
        // Also reached by a name that has no separator and is not a root, since no parent was
        // looked up for it.
        if (!parentId)
            return 0;
        desktop->BindToObject(parentId, nullptr, IID_IShellFolder, made.OutVoid());
        CoTaskMemFree(parentId);
        parent = made.Get();
        if (!parent)
            return 0;
    }
    int shared = 0;
    LPITEMIDLIST child = nullptr;
    if (SUCCEEDED(parent->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(leaf.GetString()), nullptr, &child,
                                           nullptr)) &&
        child) {
        // The mask is both question and answer: it goes in with the attribute wanted and comes
        // back with those that hold.
        SFGAOF attributes = SFGAO_SHARE;
        LPCITEMIDLIST items[] = {child};
        if (SUCCEEDED(parent->GetAttributesOf(1, items, &attributes)))
            shared = (attributes & SFGAO_SHARE) ? 1 : 0;
        CoTaskMemFree(child);
    }
    return shared;
}

IShellFolder* GetShellFolderOfPath(HWND owner, LPCWSTR path)
{
    CString copy = TreePathWithoutFinalSeparator(path);
    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Out())))
        return nullptr;
    LPITEMIDLIST id = nullptr;
    if (FAILED(desktop->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(copy.GetString()), nullptr, &id,
                                         nullptr)) ||
        !id)
        return nullptr;
    // The reference gained here passes to the caller, and a failed bind gives null.
    IShellFolder* folder = nullptr;
    if (FAILED(desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        folder = nullptr;
    CoTaskMemFree(id);
    return folder;
}

int CompareTreeNodes(const CTreeData& a, const CTreeData& b)
{
    const int rankA = TreeNodeRank(a.m_dwAttributes), rankB = TreeNodeRank(b.m_dwAttributes);
    // Negative when a has the higher rank, which puts a first.
    if (rankA != rankB)
        return rankB - rankA;
    CString nameA = a.GetLastPart(), nameB = b.GetLastPart();
    if (g_treeNameOrder)
        return lstrcmpiW(nameA, nameB);
    nameA = nameA.Left(511);
    nameB = nameB.Left(511);
    // Upper-casing works in place and keeps the length, so the buffer needs no extra room.
    CharUpperW(nameA.GetBuffer());
    nameA.ReleaseBuffer();
    CharUpperW(nameB.GetBuffer());
    nameB.ReleaseBuffer();
    return lstrcmpW(nameA, nameB);
}

// Looks at rank and name but not at level, so the run must hold siblings only; descendants of an
// expanded node would be mixed in among them.
void SortTreeNodes(CTreeData* first, INT_PTR count)
{
    if (count < 2)
        return;
    // Stable, so rows that compare equal keep the order they had.
    std::stable_sort(first, first + count,
                     [](const CTreeData& a, const CTreeData& b) { return CompareTreeNodes(a, b) < 0; });
}
