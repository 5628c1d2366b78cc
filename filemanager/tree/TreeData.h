// One row of the folder tree window: a root, a drive, a server, a share or a folder. The
// window keeps its rows by value in display order; a node's descendants follow it directly
// while it is expanded.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// Expansion states and kinds of a node.
enum TreeNodeState : INT64 { kTreeNodeLeaf = 0, kTreeNodeExpanded = 1, kTreeNodeCollapsed = 2 };
enum TreeNodeKind : int { kTreeKindFolder = 0, kTreeKindComputer = 1, kTreeKindNetwork = 2, kTreeKindServer = 3 };

class CTreeData {
public:
    CTreeData() = default;
    virtual ~CTreeData() = default;
    CTreeData(const CTreeData&) = default;
    CTreeData& operator=(const CTreeData&) = default;

    // Sets the shared flag by the marking mode (0 none, 1 the machine's share list, 2 the
    // shell), then the path (null stores an empty one).
    void SetPath(HWND owner, LPCWSTR path, int markingMode, IShellFolder* parentFolder);
    // The last path component; the whole path for a root node (level 1).
    CString GetLastPart() const;

    CString m_strPath;
    CString m_strName;
    INT64 m_nLevel = 0;
    INT64 m_nState = kTreeNodeLeaf;
    DWORD m_dwAttributes = 0;
    int m_nImage = 0;
    int m_nSelectedImage = 1;
    int m_nOverlay = 0;
    int m_bShared = 0;
    int m_nKind = kTreeKindFolder;
};

// 1 when the shell reports the folder as shared.
int IsFolderSharedByShell(const CTreeData& node, HWND owner, LPCWSTR path, IShellFolder* parentFolder);
// The shell folder of a folder, or null; the caller releases it.
IShellFolder* GetShellFolderOfPath(HWND owner, LPCWSTR path);
// The order of siblings: system folders first, then hidden, read-only, the others; then by
// the last path component.
int CompareTreeNodes(const CTreeData& a, const CTreeData& b);
// Sorts a run of siblings in place.
void SortTreeNodes(CTreeData* first, INT_PTR count);

// Process-wide state of all tree windows: whether names compare as the system compares them
// without case (SortStyle 1), and the local shared folders of marking mode 1.
int& TreeNameOrderFlag();
CStringArray& TreeSharedFolders();
