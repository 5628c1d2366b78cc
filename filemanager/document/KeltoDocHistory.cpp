// CKeltoDoc: reload and refresh of the current folder, the record of visited folders with
// back and forward, the recent folders, and the web and navigate modes.
#include "KeltoDoc.h"

#include "ComRef.h"
#include "DocumentCommands.h"
#include "DocumentHost.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "SystemServices.h"

namespace {

// Reads the current folder again, leaves it when it has vanished, and moves through the visited
// folders. Reload first lets LeaveVanishedFolder climb to an existing parent; otherwise it rereads
// the entries and puts the cursor back by name. AddHistory, PruneHistory and GoToHistory share
// m_history and m_historyPosition, where -1 means no position. In navigate mode moves can go
// through the tree callback instead of ChangeFolder, and switching that mode empties the history.
constexpr INT_PTR kHistoryLimit = 10;

constexpr wchar_t kFolderGoneMessage[] =
    L"表示中のフォルダ\n'%s'\nが見つかりません。削除されたか、名前が変更されました。\n\n'%s' へ移動します。";

bool IsFolder(LPCWSTR path)
{
    const DWORD attributes = FsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The nearest folder above the path that still exists; the Windows drive's root when the
// whole drive is gone.
CString NearestExistingFolder(CString path)
{
    // Without the trailing backslash the first cut removes a whole folder name, so the search
    // starts at the parent. For C:\a\b the candidates are C:\a and then C:\.
    RemoveTrailingBackslash(path);
    for (;;) {
        const int cut = path.ReverseFind(L'\\');
        if (cut <= 0)
            break;
        path = path.Left(cut);
        CString candidate = path;
        // A bare "C:" would mean the current folder of that drive, not its root. Only the
        // candidate gets the backslash; path stays without one for the next cut.
        if (candidate.GetLength() == 2 && candidate[1] == L':')
            candidate += L'\\';
        if (IsRootPath(candidate))
            AddTrailingBackslash(candidate);
        if (IsFolder(candidate))
            return candidate;
        if (IsRootPath(candidate))
            break;
    }
    return WindowsDriveRoot();
}

}  // namespace

BOOL CKeltoDoc::LeaveVanishedFolder()
{
    if (m_isShellFolder || m_webMode)
        return FALSE;
    // A copy, because the message below still needs the old path after the folder has changed.
    const CString current = GetPathName();
    if (current.IsEmpty())
        return FALSE;
    const DWORD attributes = FsGetFileAttributes(current);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    // Only a folder that is really gone: a network that does not answer keeps the list.
    const DWORD error = attributes != INVALID_FILE_ATTRIBUTES ? ERROR_PATH_NOT_FOUND : ::GetLastError();
    // With any other error, access denied for example, the result is FALSE and Reload goes on to
    // read the folder as usual. A file now standing under the folder's name counts as path not
    // found.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_DRIVE &&
        error != ERROR_NOT_READY && error != ERROR_BAD_NETPATH && error != ERROR_INVALID_NAME)
        return FALSE;
    const CString target = NearestExistingFolder(current);
    if (!ChangeFolder(target, FALSE))
        return FALSE;
    CString text;
    text.Format(kFolderGoneMessage, static_cast<LPCWSTR>(current), static_cast<LPCWSTR>(target));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

void CKeltoDoc::Reload()
{
    // While an operation holds m_busyCount the list is left alone, so indices gathered by that
    // operation stay valid. DeleteMarkedFiles lowers the count before it calls here.
    if (m_busyCount)
        return;
    // A folder removed or renamed from outside leaves nothing to read again.
    if (LeaveVanishedFolder())
        return;
    // The name is copied before the entries are read again; the index alone could point to another
    // entry afterwards.
    CString cursorName;
    if (LPCWSTR name = GetItemName(-1))
        cursorName = name;
    if (m_isShellFolder) {
        ComRef<IShellFolder> folder(GetFolderShellFolder(nullptr));
        LPITEMIDLIST id;
        {
            // The id is taken out of the member under the lock, so m_folderItemId no longer refers
            // to it while OpenShellFolder works with it.
            CSingleLock lock(&m_itemIdMutex, TRUE);
            id = m_folderItemId;
            m_folderItemId = nullptr;
        }
        CString text = GetPathName();
        OpenShellFolder(nullptr, text, folder.Get(), id);
    } else {
        RereadFolder();
    }
    INT_PTR count = m_shownItems.GetSize();
    if (!cursorName.IsEmpty()) {
        // If the entry is gone the cursor keeps its index, limited to the last entry: index 7 with
        // 5 entries left becomes 4, and an empty list gives -1.
        INT_PTR found = FindItemByName(cursorName, FALSE);
        if (found >= 0)
            m_cursor = found;
        else if (m_cursor > count - 1)
            m_cursor = count - 1;
    } else {
        m_cursor = 0;
    }
    if (!m_webMode)
        SendHint(kHintRebuild, static_cast<INT_PTR>(m_cursor));
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
    host.InfoPaneSetFolder(GetPathName(), m_isShellFolder);
}

// The tree hint is sent in navigate mode even when a busy document skips the reload.
void CKeltoDoc::OnRefresh()
{
    if (!m_busyCount)
        Reload();
    if (m_navigateMode)
        SendHint(kHintRefreshTree, 0);
}

void CKeltoDoc::OnUpdateReload(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

// Records a visited folder and returns the current position; a null path only prunes. Recording
// drops the entries ahead of the position: with A, B, C and position 1, adding D leaves A, B, D
// and position 2.
INT_PTR CKeltoDoc::AddHistory(LPCWSTR path)
{
    PruneHistory();
    if (!path)
        return static_cast<INT_PTR>(m_historyPosition);
    INT_PTR size = m_history.GetSize();
    // The folder already at the position is not added again. This keeps the forward entries when
    // GoToHistory has set the position before changing the folder.
    if (size > 0 && m_historyPosition >= 0 && m_historyPosition < size &&
        m_history[static_cast<INT_PTR>(m_historyPosition)].CompareNoCase(path) == 0)
        return static_cast<INT_PTR>(m_historyPosition);
    ++m_historyPosition;
    if (m_historyPosition < size)
        m_history.RemoveAt(static_cast<INT_PTR>(m_historyPosition), size - static_cast<INT_PTR>(m_historyPosition));
    m_history.Add(path);
    // One call adds one entry, so removing the oldest is enough. The position moves down with the
    // entries: an eleventh entry at 10 ends up at 9.
    if (m_history.GetSize() > kHistoryLimit) {
        m_history.RemoveAt(0);
        --m_historyPosition;
    }
    return static_cast<INT_PTR>(m_historyPosition);
}

// Drops entries that are no longer folders on disk. Navigate mode is left out, since its entries
// need not be full paths, and a lone entry is not checked.
void CKeltoDoc::PruneHistory()
{
    if (m_navigateMode || m_history.GetSize() < 2)
        return;
    // Runs from the end so that a removal does not shift the entries still to be checked.
    for (INT_PTR i = m_history.GetSize() - 1; i >= 0; --i) {
        DWORD attributes = FsGetFileAttributes(m_history[i]);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            m_history.RemoveAt(i);
    }
    if (m_historyPosition > m_history.GetSize() - 1)
        m_historyPosition = m_history.GetSize() - 1;
}

// The command number gives the distance: from position 4, kCmdBack1 + 2 goes to 4 - 3 = 1. Targets
// outside the history are ignored.
void CKeltoDoc::GoToHistory(UINT id)
{
    if (id < kCmdBack1 || id > kCmdForward10)
        return;
    PruneHistory();
    const INT64 last = m_history.GetSize() - 1;
    const INT64 target = id <= kCmdBack10 ? m_historyPosition - (id - kCmdBack1 + 1)
                                          : m_historyPosition + (id - kCmdForward1 + 1);
    if (target < 0 || target > last || m_historyPosition < 0)
        return;
    // A copy, because recording the folder change can prune or remove entries of m_history.
    const CString path = m_history[static_cast<INT_PTR>(target)];
    const INT64 previous = m_historyPosition;
    if (m_navigateMode && m_pfnTreeGoToPath && !IsFullPath(path)) {
        // The tree changes the folder and reports it; the history then finds it in place.
        m_historyPosition = target;
        m_pfnTreeGoToPath(m_pTreeContext, path);
        return;
    }
    // The folder change records the target at the position it finds it; a change that is
    // refused leaves the history where it was. A folder held by its path, one too deep for
    // the tree, is entered by it and the tree follows as far as it can.
    m_historyPosition = target;
    if (!ChangeFolder(path, m_navigateMode ? FALSE : TRUE))
        m_historyPosition = previous;
}

// Looks only at the position and does not touch the disk; vanished folders are dropped later, when
// a list is requested or a step is taken.
void CKeltoDoc::OnUpdateBack(CCmdUI* ui)
{
    ui->Enable(m_busyCount == 0 && !m_webMode && m_historyPosition >= 1);
}

void CKeltoDoc::OnUpdateForward(CCmdUI* ui)
{
    ui->Enable(m_busyCount == 0 && !m_webMode && m_historyPosition >= 0 &&
               m_historyPosition < m_history.GetSize() - 1);
}

// Lists the nearest folder first, matching kCmdBack1 and up; position 3 gives entries 2, 1, 0. The
// pointers refer to strings inside m_history and hold only until the history changes. The result
// is the navigate mode flag, not success.
BOOL CKeltoDoc::GetBackList(CArray<LPCWSTR, LPCWSTR>& folders)
{
    PruneHistory();
    folders.RemoveAll();
    for (INT64 i = m_historyPosition - 1; i >= 0; --i)
        folders.Add(m_history[static_cast<INT_PTR>(i)].GetString());
    return m_navigateMode;
}

BOOL CKeltoDoc::GetForwardList(CArray<LPCWSTR, LPCWSTR>& folders)
{
    PruneHistory();
    folders.RemoveAll();
    for (INT64 i = m_historyPosition + 1; i >= 0 && i < m_history.GetSize(); ++i)
        folders.Add(m_history[static_cast<INT_PTR>(i)].GetString());
    return m_navigateMode;
}

void CKeltoDoc::OpenRecentFolder(LPCWSTR path)
{
    if (!path || !*path)
        return;
    if (m_navigateMode && m_pfnTreeGoToPath) {
        m_pfnTreeGoToPath(m_pTreeContext, path);
        return;
    }
    ChangeFolder(path, TRUE);
}

// Leaving web mode restores the folder path as the title; entering it leaves the title as it is.
void CKeltoDoc::SetWebMode(BOOL on)
{
    m_webMode = on;
    if (!on) {
        m_webLocation.Empty();
        SetTitle(GetPathName());
    }
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
}

void CKeltoDoc::OnWebNavigated(LPCWSTR location)
{
    m_webLocation = location ? location : L"";
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
    if (IsFullPath(m_webLocation)) {
        // A page that is really a folder path becomes the document's path by direct assignment.
        // The same path in other letter case changes nothing.
        if (m_webLocation.CompareNoCase(GetPathName()) != 0) {
            m_strPathName = m_webLocation;
            if (m_navigateMode)
                SendHint(kHintNavigate, 0);
        }
    } else {
        // A location that is not a full path has no entries here, so the totals are cleared before
        // the views hear of it. The hint carries a pointer into m_webLocation, which holds only
        // until that string changes.
        m_entryCount = 0;
        m_shownBytes = m_markedBytes = 0;
        m_markedCount = m_markedFiles = m_markedFolders = 0;
        SendHint(kHintNavigate, reinterpret_cast<INT_PTR>(m_webLocation.GetString()));
    }
    host.InfoPaneSetFolder(m_webLocation, TRUE);
}

// With the position at -1, the next AddHistory stores its folder at index 0.
void CKeltoDoc::SetNavigateMode(BOOL on)
{
    m_navigateMode = on;
    m_history.RemoveAll();
    m_historyPosition = -1;
}
