// CLeftView: the checks before a selection changes (running copy, readable folder, held
// arrow keys) and the navigation of the document to the selected item.
#include "LeftView.h"

#include "ComRef.h"
#include "DocumentHost.h"
#include "ErrorBoxes.h"
#include "FileOpsHost.h"
#include "FsWrappers.h"
#include "KeltoDoc.h"
#include "PathForms.h"
#include "PathNames.h"
#include "ShellItemIds.h"
#include "VersionTests.h"

namespace {

constexpr wchar_t kAccessErrorCaption[] = L"エラーメッセージ";
constexpr wchar_t kAccessErrorText[] = L"%s にアクセスできません。";
constexpr SFGAOF kNavigateAttributes = 0x50000177;

}  // namespace

BOOL CLeftView::ProbeFolderAccess(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    if (IsWindowsVistaOrLater()) {
        CString pattern = path;
        AddTrailingBackslash(pattern);
        pattern += L"*.*";
        wchar_t longForm[kFullPathChars];
        LPCWSTR asked = pattern;
        if (NeedsLongPath(pattern) && MakeLongPathBuf(pattern, longForm))
            asked = longForm;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(asked, &found);
        if (find == INVALID_HANDLE_VALUE) {
            // An empty root lists nothing, not even "."; it can still be entered.
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
                return FALSE;
        } else {
            FindClose(find);
        }
    }
    return FsEnterFolder(path);
}

BOOL CLeftView::CopyMutexFree()
{
    CMutex mutex(FALSE, FileOpsHost().GetCopyMutexName());
    if (!mutex.m_hObject)
        return TRUE;
    CSingleLock lock(&mutex);
    // Held only for the check: a copy may start right after.
    return lock.Lock(kCopyMutexWait);
}

BOOL CLeftView::CheckSelectionChange(NMTREEVIEWW& change)
{
    if (m_bBusy)
        return FALSE;
    if (!m_bActive || m_bRestoringSelection)
        return TRUE;
    if (!CopyMutexFree())
        return FALSE;
    if (change.action == TVC_BYKEYBOARD && ((GetKeyState(VK_UP) | GetKeyState(VK_DOWN)) & 0x8000)) {
        SetTimer(kKeySelectionTimer, kKeySelectionDelay);
        m_bKeySelPending = TRUE;
    }
    if (m_bKeySelPending) {
        m_pendingSelChange = change;
        return TRUE;
    }
    CString path = GetItemParsePath(change.itemNew.hItem);
    if (!IsFullPath(path))
        return TRUE;
    while (!ProbeFolderAccess(path)) {
        CString text;
        text.Format(kAccessErrorText, path.GetString());
        if (ShowLastErrorRetryBox(this, kAccessErrorCaption, text) != IDRETRY) {
            if (change.itemOld.hItem == change.itemNew.hItem) {
                HTREEITEM next = GetTreeCtrl().GetNextVisibleItem(change.itemNew.hItem);
                change.itemOld.hItem = change.itemNew.hItem = next;
            }
            return FALSE;
        }
    }
    return TRUE;
}

void CLeftView::OnSelChanging(NMHDR* header, LRESULT* result)
{
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    *result = CheckSelectionChange(*change) ? FALSE : TRUE;
}

void CLeftView::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    NavigateToItem(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
}

BOOL CLeftView::LagsBehindDocument()
{
    // Asked on every idle update: the shell is asked only after the pane let the document go.
    CKeltoDoc* doc = GetDocument();
    if (!m_bDocumentAhead || !doc || !m_bActive)
        return FALSE;
    CString shown = GetItemParsePath(GetTreeCtrl().GetSelectedItem());
    const CString folder = doc->GetPathName();
    AddTrailingBackslash(shown);
    m_bDocumentAhead = IsFullPath(shown) && IsFullPath(folder) && folder.GetLength() > shown.GetLength() &&
                       folder.Left(shown.GetLength()).CompareNoCase(shown) == 0;
    return m_bDocumentAhead;
}

BOOL CLeftView::NavigateToItem(HTREEITEM item)
{
    CKeltoDoc* doc = GetDocument();
    if (m_bBusy || !m_bActive || m_bKeySelPending || m_bRestoringSelection || !item || !doc)
        return FALSE;
    if (m_bFollowingDocument && LagsBehindDocument())
        return FALSE;
    CWaitCursor wait;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM parent = tree.GetParentItem(item);
    bool isRoot = item == tree.GetRootItem();
    if (!parent && !isRoot)
        return FALSE;

    CString path = GetItemParsePath(item);
    bool fileSystem = false;
    if (!isRoot) {
        ComRef<IShellFolder> parentFolder(GetItemFolder(parent));
        auto data = reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item));
        SFGAOF attributes = kNavigateAttributes;
        bool known = false;
        if (parentFolder && data && SUCCEEDED(parentFolder->GetAttributesOf(1, &data, &attributes))) {
            m_dwItemAttributes = attributes;
            known = true;
        } else {
            m_dwItemAttributes = 0;
        }
        fileSystem = IsFullPath(path) &&
                     (!known || ((attributes & SFGAO_FILESYSTEM) && (attributes & SFGAO_FILESYSANCESTOR)));
    }
    if (!fileSystem) {
        ComRef<IShellFolder> folder(GetItemFolder(item));
        // The desktop's own list is empty; the document still gets a list it can keep.
        LPITEMIDLIST absolute = isRoot ? CopyFirstItemId(reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item)))
                                       : BuildItemIdList(item);
        doc->OpenShellFolder(DocumentHost().GetMainWindow(), path, folder.Get(), absolute);
        return TRUE;
    }

    // A name Win32 would alter (a final dot or blank) is the folder's own: the normal form
    // would name its neighbour.
    wchar_t normal[kFullPathChars] = {};
    if (!Win32AltersName(path) && NormalizeUserPath(path, normal, kFullPathChars) && normal[0])
        path = normal;
    if (IsRootPath(path))
        CheckRemovableMedia(path);
    // The document's own sequence: reload when it is the current folder, the long-path
    // question, the network connection, the access checks with their messages, the sort
    // file, reading, the views and the screen reader.
    if (!g_copyInProgress && doc->ChangeFolder(path, TRUE))
        return TRUE;
    // The tree must not show a folder the document did not enter.
    if (parent && !g_copyInProgress)
        tree.SelectItem(parent);
    return FALSE;
}
