// Building the tree window's rows: the rebuild down to the window's folder, expanding a node
// by its kind, collapsing, the drives' images and captions, and the message pumping that
// lets Esc stop a long listing.
#include "KeltoTreeWnd.h"

#include "ComRef.h"
#include "DocumentHost.h"
#include "FsWrappers.h"
#include "NetConnections.h"
#include "NetSearch.h"
#include "PathForms.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>

namespace {

constexpr wchar_t kTreeComputerName[] = L"My Computer";
constexpr wchar_t kTreeNetworkName[] = L"Computers Near Me";

bool IsTreeDotEntry(const WIN32_FIND_DATAW& found)
{
    return wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0;
}

// Upper-cased, with a final backslash: paths compare whole component by whole component.
CString TreeComparablePath(LPCWSTR path)
{
    // A null or empty path ends up as a single backslash, which is a prefix of every network path.
    // TreePathLeadsTo therefore turns empty paths away before comparing.
    CString copy = path ? path : L"";
    copy.MakeUpper();
    if (copy.IsEmpty() || copy[copy.GetLength() - 1] != L'\\')
        copy += L'\\';
    return copy;
}

// TRUE when the node's path is the folder or one of its ancestors.
bool TreePathLeadsTo(LPCWSTR nodePath, LPCWSTR folder)
{
    if (!nodePath || !*nodePath || !folder || !*folder)
        return false;
    // A prefix test on the closed forms: C:\Doc becomes C:\DOC\, which does not begin C:\DOCS\A\,
    // while C:\Docs does. A folder also leads to itself.
    return TreeComparablePath(folder).Find(TreeComparablePath(nodePath)) == 0;
}

// A folder holds a subfolder (any, hidden ones too; the mask is the caller's).
BOOL TreeFolderHasSubfolder(LPCWSTR folder, DWORD mask)
{
    CString pattern = folder;
    AddTrailingBackslash(pattern);
    pattern += L"*.*";
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(pattern, &found);
    // A folder that cannot be listed counts as having no subfolder.
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL any = FALSE;
    // Stops at the first match, so a large folder is read to its end only when nothing qualifies.
    // A mask of 0 excludes nothing.
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & mask) &&
            !IsTreeDotEntry(found))
            any = TRUE;
    } while (!any && ::FindNextFileW(find, &found));
    ::FindClose(find);
    return any;
}

}  // namespace

BOOL HasSubfolders(LPCWSTR folder, DWORD mask)
{
    // Listed directly rather than through the process's current folder, which other code
    // relies on.
    return TreeFolderHasSubfolder(folder, mask);
}

// Empties the message queue between two entries of a listing and returns TRUE when the listing has
// to stop: on WM_QUIT, on Esc, or once a close has been requested. Dispatching runs window code in
// the middle of the listing, so the tree's state can be touched by handlers before this returns.
BOOL CKeltoTreeWnd::PumpDuringListing()
{
    if (m_listingStepHook)
        m_listingStepHook();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The loop outside must still see it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return TRUE;
        }
        ::TranslateMessage(&msg);
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE)
                return TRUE;
            // Other key presses are dropped here without being dispatched, so no window receives a
            // WM_KEYDOWN from this loop.
            continue;
        }
        ::DispatchMessageW(&msg);
        if (m_bCloseRequested)
            return TRUE;
    }
    return FALSE;
}

// Adds one row for each visible subfolder of path and returns how many, also when stopped early.
// The path must end in a backslash, since the pattern and the child paths are built by plain
// appending. A negative insertAt appends at the end of the list; otherwise the rows go in one
// after another from that index. Rows stay in the order the system lists them, and callers sort
// them afterwards.
INT64 CKeltoTreeWnd::ListChildren(LPCWSTR path, INT64 level, INT64 insertAt, IShellFolder* shellFolder, BOOL* stopped)
{
    *stopped = FALSE;
    CString pattern = path;
    pattern += L"*.*";
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(pattern, found.get());
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    INT64 added = 0;
    // A counter rather than a flag, as messages dispatched by PumpDuringListing may start another
    // listing inside this one. The failed open above returns before the increment, which keeps the
    // count balanced.
    ++m_nBuilding;
    do {
        // Tested before each entry, files included, so Esc also works in a folder without
        // subfolders. Rows already added stay in the list.
        if (PumpDuringListing() || m_nodes.GetSize() > kRowLimit) {
            *stopped = TRUE;
            m_bListingStopped = TRUE;
            break;
        }
        const DWORD attributes = found->dwFileAttributes;
        // In this do-while, continue goes to the FindNextFileW condition, so a skipped entry still
        // moves the search on.
        if (IsTreeDotEntry(*found) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & m_dwHideMask))
            continue;
        CTreeData child;
        CString childPath = path;
        childPath += found->cFileName;
        childPath += L'\\';
        child.SetPath(m_hWnd, childPath, m_nMarkingMode, shellFolder);
        child.m_nLevel = level;
        // The mask of 0 counts hidden subfolders too. A folder holding only hidden ones is thus
        // shown as collapsed, and ExpandFolder makes it a leaf if its listing adds nothing.
        child.m_nState = TreeFolderHasSubfolder(childPath, 0) ? kTreeNodeCollapsed : kTreeNodeLeaf;
        child.m_dwAttributes = attributes;
        child.m_nImage = 0;
        child.m_nSelectedImage = 1;
        if (insertAt < 0)
            m_nodes.Add(child);
        else
            m_nodes.InsertAt(insertAt + added, child);
        ++added;
    } while (::FindNextFileW(find, found.get()));
    --m_nBuilding;
    ::FindClose(find);
    // Only the outermost listing acts on a close request. Posting WM_CLOSE instead of sending it
    // lets the callers finish with m_nodes before the window handles it.
    if (!m_nBuilding && m_bCloseRequested && m_hWnd) {
        m_bCloseRequested = FALSE;
        PostMessage(WM_CLOSE);
    }
    return added;
}

// Builds the list from nothing: the computer row, the drives with the one holding m_strFolder
// unfolded, then the network. m_nCursor is not reset; only a branch leading to m_strFolder or the
// network root moves it, which is why it is checked against the row count before the path is
// spoken.
void CKeltoTreeWnd::Rebuild()
{
    m_nRows = 0;
    m_nCurrentLevel = 0;
    m_nodes.RemoveAll();
    const bool network = m_strFolder.GetLength() >= 2 && m_strFolder[0] == L'\\' && m_strFolder[1] == L'\\';
    CTreeData computer;
    computer.m_strName = kTreeComputerName;
    computer.m_nLevel = 1;
    computer.m_nState = kTreeNodeExpanded;
    computer.m_nImage = computer.m_nSelectedImage = m_nComputerImage;
    computer.m_nKind = kTreeKindComputer;
    // Has to be row 0 before AddDrives runs, because AddDrives takes its parent from m_nodes[0].
    m_nodes.Add(computer);
    AddDrives(TRUE);
    if (m_bShowNetwork) {
        CTreeData root;
        root.m_strName = kTreeNetworkName;
        root.m_nLevel = 1;
        root.m_nState = kTreeNodeCollapsed;
        root.m_nImage = root.m_nSelectedImage = 15;
        root.m_nKind = kTreeKindNetwork;
        m_nodes.Add(root);
        if (network) {
            // ExpandNetworkRoot works on the row under the cursor, so the cursor must be on the
            // new root first.
            m_nCursor = m_nodes.GetSize() - 1;
            ExpandNetworkRoot(TRUE);
        }
    }
    m_nRows = m_nodes.GetSize();
    if (DocumentHost().GetActiveReaderKind() && m_nCursor >= 0 && m_nCursor < m_nodes.GetSize())
        DocumentHost().Speak(m_nodes[m_nCursor].m_strPath);
}

// Puts the drives directly below row 0. With unfold, the drive leading to m_strFolder is opened by
// AddPathBranch, which appends; that fits only while no rows follow the drives, as in Rebuild.
// Without it, each drive is inserted in place, so network rows further down simply move.
int CKeltoTreeWnd::AddDrives(BOOL unfold)
{
    m_nodes[0].m_nState = kTreeNodeExpanded;
    m_nCurrentLevel = m_nodes[0].m_nLevel;
    const DWORD drives = ::GetLogicalDrives();
    INT64 insertAt = 1;
    for (int letter = 0; letter < 26; ++letter) {
        // Bit 0 is A:, bit 2 is C:, and so on.
        if (!(drives & (1u << letter)))
            continue;
        wchar_t root[4] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', 0};
        // The caller's folder keeps its own letters; only copies are compared.
        if (unfold && TreePathLeadsTo(root, m_strFolder)) {
            // Set before the call, since AddPathBranch moves the cursor further down when a child
            // leads to the folder.
            m_nCursor = insertAt;
            AddPathBranch(root);
            // The branch may have added many rows; the next drive goes below all of them.
            insertAt = m_nodes.GetSize();
            continue;
        }
        CTreeData drive;
        drive.SetPath(m_hWnd, root, m_nMarkingMode, nullptr);
        drive.m_nLevel = 2;
        drive.m_nState = kTreeNodeCollapsed;
        drive.m_nImage = drive.m_nSelectedImage = GetDriveImageAndCaption(root, drive.m_strName, m_bProbeFloppy);
        // Only fixed drives are looked into here. Others stay collapsed without a listing and
        // become leaves when expanding them finds nothing.
        if (TreeDriveProbe().DriveType(root) == DRIVE_FIXED && !HasSubfolders(root, m_dwHideMask))
            drive.m_nState = kTreeNodeLeaf;
        m_nodes.InsertAt(insertAt++, drive);
    }
    m_nRows = m_nodes.GetSize();
    return 0;
}

// Picks the image by drive type and fills caption, first from the fixed texts and, if none
// applies, from the shell's display name. With probe set, a removable drive is asked for its
// floppy kind, which may replace the type.
int CKeltoTreeWnd::GetDriveImageAndCaption(LPCWSTR root, CString& caption, BOOL probe)
{
    ITreeDriveProbe& probes = TreeDriveProbe();
    UINT type = probes.DriveType(root);
    const wchar_t letter = static_cast<wchar_t>(towupper(root[0]));
    bool probed = false;
    if (probe && type == DRIVE_REMOVABLE) {
        probed = true;
        // FloppyKind counts drives from 1, so A: is 1, while OpticalKindName below counts from 0,
        // so D: is 3.
        const int kind = probes.FloppyKind(letter - L'A' + 1);
        // These values lie above the DRIVE_ constants, so both can share one switch.
        if (kind == 350 || kind == 351 || kind == 525)
            type = static_cast<UINT>(kind);
    }
    caption.Empty();
    int image = 6;
    switch (type) {
    case 350:
        image = 4;
        caption.Format(L"3.5 インチ FD (%c:)", letter);
        break;
    case 351:
        image = 5;
        break;
    case DRIVE_REMOVABLE:
        image = 5;
        // A probed drive keeps an empty caption here and gets the shell's name below.
        if (!probed)
            caption.Format(L"リムーバブル ディスク (%c:)", letter);
        break;
    case DRIVE_REMOTE: {
        image = 7;
        wchar_t text[260] = {};
        wchar_t drive[3] = {letter, L':', 0};
        if (FormatNetworkDriveCaption(drive, text, 260))
            caption = text;
        break;
    }
    case DRIVE_CDROM:
        image = 8;
        caption.Format(L"%s ドライブ (%c:)", probes.OpticalKindName(letter - L'A').GetString(), letter);
        break;
    case DRIVE_RAMDISK:
        image = 9;
        break;
    default:
        image = 6;
        break;
    }
    // The magneto-optical and Zip images are chosen by how the shell's name begins, so they apply
    // only where no caption was composed above. An image number of 0 or less turns that choice
    // off.
    if (caption.IsEmpty()) {
        SHFILEINFOW info{};
        if (::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_DISPLAYNAME))
            caption = info.szDisplayName;
        if (m_nMoImage > 0 && caption.Find(L"光磁気ドライブ ") == 0)
            image = m_nMoImage;
        if (m_nZipImage > 0 && caption.Find(L"Zip Drive") == 0)
            image = m_nZipImage;
    }
    return image;
}

// Opens the row under the cursor, if it is collapsed, by the method for its kind. Leaves and rows
// already expanded are left alone.
int CKeltoTreeWnd::ExpandNode()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize() || m_nodes[m_nCursor].m_nState != kTreeNodeCollapsed)
        return 0;
    switch (m_nodes[m_nCursor].m_nKind) {
    case kTreeKindFolder:
        ExpandFolder(FALSE);
        break;
    case kTreeKindComputer: {
        // "My Computer" is the first row; its drives go directly below it.
        m_nCursor = 0;
        AddDrives(FALSE);
        break;
    }
    case kTreeKindNetwork:
        ExpandNetworkRoot(FALSE);
        break;
    case kTreeKindServer:
        ExpandServer(FALSE);
        break;
    }
    return 0;
}

// Lists the folder under the cursor into the rows right below it. With follow, it goes on into the
// child leading to m_strFolder and ends after expanding that folder itself, as none of its
// children leads there. The result counts direct children only, not the rows added deeper down.
INT64 CKeltoTreeWnd::ExpandFolder(BOOL follow)
{
    CWaitCursor wait;
    const INT64 parent = m_nCursor;
    m_nodes[parent].m_nState = kTreeNodeExpanded;
    m_nCurrentLevel = m_nodes[parent].m_nLevel;
    // A copy, because ListChildren inserts into m_nodes while it is still using the path.
    const CString path = m_nodes[parent].m_strPath;
    BOOL stopped = FALSE;
    const INT64 added = ListChildren(path, m_nCurrentLevel + 1, parent + 1, nullptr, &stopped);
    m_nRows = m_nodes.GetSize();
    if (added > 0) {
        // Sorted before going deeper: the new rows are still one plain run of siblings. Once a
        // child is unfolded, sorting would part its rows from it.
        SortTreeNodes(&m_nodes[parent + 1], static_cast<INT_PTR>(added));
        if (follow && !stopped)
            for (INT64 i = parent + 1; i <= parent + added; ++i)
                if (TreePathLeadsTo(m_nodes[i].m_strPath, m_strFolder)) {
                    m_nCursor = i;
                    ExpandFolder(TRUE);
                    break;
                }
        ScrollAfterExpand(added);
    } else {
        // Also reached when the listing was stopped before its first row.
        m_nodes[parent].m_nState = kTreeNodeLeaf;
    }
    return added;
}

// Appends a row for path and its children at the end of the list, then follows m_strFolder down
// through ExpandFolder. The caller must have set m_nCurrentLevel to the parent's level and must
// want the branch last.
int CKeltoTreeWnd::AddPathBranch(LPCWSTR path)
{
    CWaitCursor wait;
    ++m_nCurrentLevel;
    CTreeData node;
    node.SetPath(m_hWnd, path, m_nMarkingMode, nullptr);
    node.m_nLevel = m_nCurrentLevel;
    node.m_nState = kTreeNodeExpanded;
    const size_t length = wcslen(path);
    // Exactly a drive root such as C:\; a share's root gets the shared-folder image instead.
    if (length == 3 && path[1] == L':') {
        node.m_nImage = node.m_nSelectedImage = GetDriveImageAndCaption(path, node.m_strName, m_bProbeFloppy);
    } else if (IsRootPath(path)) {
        node.m_nImage = node.m_nSelectedImage = m_nSharedImage;
    }
    const INT64 index = m_nodes.Add(node);
    ComRef<IShellFolder> shellFolder;
    // The shell folder is fetched once here and passed on for all the children; in other modes
    // they get null.
    if (m_nMarkingMode == 2)
        shellFolder = ComRef<IShellFolder>(GetShellFolderOfPath(m_hWnd, path));
    BOOL stopped = FALSE;
    const INT64 added = ListChildren(path, m_nCurrentLevel + 1, -1, shellFolder.Get(), &stopped);
    if (added == 0)
        m_nodes[index].m_nState = kTreeNodeLeaf;
    m_nRows = m_nodes.GetSize();
    if (added > 0) {
        SortTreeNodes(&m_nodes[index + 1], static_cast<INT_PTR>(added));
        if (!stopped)
            for (INT64 i = index + 1; i <= index + added; ++i)
                if (TreePathLeadsTo(m_nodes[i].m_strPath, m_strFolder)) {
                    m_nCursor = i;
                    ExpandFolder(TRUE);
                    break;
                }
    }
    --m_nCurrentLevel;
    // 0 reports a stopped listing, 1 a complete one.
    return stopped ? 0 : 1;
}

INT64 CKeltoTreeWnd::ExpandNetworkRoot(BOOL unfold)
{
    CWaitCursor wait;
    const INT64 root = m_nCursor;
    m_nodes[root].m_nState = kTreeNodeExpanded;
    m_nCurrentLevel = m_nodes[root].m_nLevel + 1;
    CStringArray servers;
    (new CNetSearch(this->m_hWnd ? this : nullptr))->Search(servers, nullptr);
    INT64 insertAt = root + 1, added = 0;
    // Kept apart from m_nCurrentLevel, which ExpandServer changes on the way.
    const INT64 serverLevel = m_nCurrentLevel;
    for (INT_PTR i = 0; i < servers.GetSize(); ++i) {
        const CString& name = servers[i];
        if (name.GetLength() < 2 || name[0] != L'\\' || name[1] != L'\\')
            continue;
        CTreeData server;
        server.m_strPath = name;
        server.m_nLevel = serverLevel;
        server.m_nState = kTreeNodeCollapsed;
        server.m_nImage = server.m_nSelectedImage = 14;
        server.m_nKind = kTreeKindServer;
        m_nodes.InsertAt(insertAt, server);
        ++added;
        // Taken after the server's own row went in, so the growth is just what lies below it. If a
        // server at row 12 unfolds into 5 rows, added rises by 6 and the next server goes to row
        // 18.
        const INT64 before = m_nodes.GetSize();
        // Whole components of upper-cased copies: a server listed in lower case unfolds, and
        // \\SRV does not take \\SRV2's folder.
        if (unfold && TreePathLeadsTo(name, m_strFolder)) {
            m_nCursor = insertAt;
            ExpandServer(TRUE);
        }
        const INT64 below = m_nodes.GetSize() - before;
        added += below;
        insertAt += 1 + below;
    }
    m_nRows = m_nodes.GetSize();
    if (added > 0) {
        ScrollAfterExpand(added);
    } else {
        m_nodes[root].m_nState = kTreeNodeLeaf;
    }
    return added;
}

void CKeltoTreeWnd::ExpandServer(BOOL unfold)
{
    CWaitCursor wait;
    // Kept because unfolding a share moves m_nCursor away from the server.
    const INT64 server = m_nCursor;
    m_nodes[server].m_nState = kTreeNodeExpanded;
    const INT64 shareLevel = m_nodes[server].m_nLevel + 1;
    m_nCurrentLevel = shareLevel;
    CStringArray shares;
    (new CNetSearch(this->m_hWnd ? this : nullptr))->Search(shares, m_nodes[server].m_strPath);
    INT64 insertAt = server + 1, plain = 0, unfolded = 0;
    for (INT_PTR i = 0; i < shares.GetSize(); ++i) {
        // The final backslash is what ListChildren needs from its path; with it the share path has
        // at most 299 characters.
        CString sharePath = shares[i].Left(298);
        sharePath += L'\\';
        if (unfold && TreePathLeadsTo(sharePath, m_strFolder)) {
            const INT64 before = m_nodes.GetSize();
            m_nCursor = insertAt;
            // The branch is appended, and this server's rows are the last ones.
            m_nCurrentLevel = shareLevel - 1;
            AddPathBranch(sharePath);
            insertAt += m_nodes.GetSize() - before;
            unfolded += m_nodes.GetSize() - before;
            // AddPathBranch lowers the level by one at its end, but ExpandFolder may have set it
            // deeper in between, so it is put back explicitly.
            m_nCurrentLevel = shareLevel;
            continue;
        }
        CTreeData share;
        share.m_strPath = sharePath;
        share.m_nLevel = shareLevel;
        share.m_nState = kTreeNodeCollapsed;
        share.m_nImage = share.m_nSelectedImage = m_nSharedImage;
        m_nodes.InsertAt(insertAt++, share);
        ++plain;
    }
    m_nRows = m_nodes.GetSize();
    // Only shares that were not unfolded count here. With 20 rows a page, top 0, cursor 15 and 8
    // shares, 20 < 23, so the top moves to 8; it never passes the cursor.
    if (plain > 0 && plain < m_nPerPage && m_nTop + m_nPerPage < m_nCursor + plain)
        m_nTop = std::min(m_nTop + plain, m_nCursor);
    if (plain == 0 && unfolded == 0)
        m_nodes[server].m_nState = kTreeNodeLeaf;
}

// Scrolls so that the last new row is visible, unless the cursor is in the upper third of the
// page. With 30 rows a page, top 0 and cursor 25, adding 8 moves the top to 4. Adding 50 would
// give 46 and hide the cursor, so the top becomes 15, a third of a page above it.
void CKeltoTreeWnd::ScrollAfterExpand(INT64 added)
{
    const INT64 third = m_nPerPage / 3;
    if (m_nCursor > m_nTop + third && m_nCursor + added >= m_nTop + m_nPerPage) {
        m_nTop += (m_nCursor + added) - (m_nTop + m_nPerPage) + 1;
        if (m_nTop > m_nCursor)
            m_nTop = third ? std::max<INT64>(m_nCursor - third, 1) : m_nCursor;
    }
}

// Deletes the rows below the cursor's row instead of hiding them, so expanding it again lists
// afresh.
void CKeltoTreeWnd::CollapseNode()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize())
        return;
    CTreeData& node = m_nodes[m_nCursor];
    node.m_nState = kTreeNodeCollapsed;
    const INT64 level = node.m_nLevel;
    INT64 end = m_nCursor + 1;
    // A node's descendants follow it directly and have higher levels, so the first row at its own
    // level or above ends them. For levels 2, 3, 4, 3, 2 with the cursor on the first, three rows
    // go.
    while (end < m_nodes.GetSize() && m_nodes[end].m_nLevel > level)
        ++end;
    m_nodes.RemoveAt(m_nCursor + 1, end - m_nCursor - 1);
    m_nRows = m_nodes.GetSize();
}
