// CKeltoDoc: reload and refresh of the current folder, and the record of visited folders.
#include "KeltoDoc.h"

#include "ComRef.h"
#include "DocumentHost.h"
#include "FsWrappers.h"

namespace {

// Number of visited folders kept; AddHistory drops the oldest beyond it.
constexpr INT_PTR kHistoryLimit = 10;

}  // namespace

// Rereads the folder and finds the cursor entry again by name, because its index may change. The
// name is copied first, while the old list still stands.
void CKeltoDoc::Reload()
{
    if (m_busyCount)
        return;
    CString cursorName;
    if (LPCWSTR name = GetItemName(-1))
        cursorName = name;
    if (m_isShellFolder) {
        ComRef<IShellFolder> folder(GetFolderShellFolder(nullptr));
        LPITEMIDLIST id;
        {
            // The id is taken out of the member under its mutex, so the document no longer holds
            // it when OpenShellFolder receives it.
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
        INT_PTR found = FindItemByName(cursorName, FALSE);
        // If the entry is gone, the cursor keeps its index but is held to the last entry. An empty
        // list leaves it at -1, for which GetItem gives null.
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

void CKeltoDoc::OnRefresh()
{
    if (!m_busyCount)
        Reload();
    // The tree is refreshed even while the document is busy and the list is not reread.
    if (m_navigateMode)
        SendHint(kHintRefreshTree, 0);
}

void CKeltoDoc::OnUpdateReload(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

// Works like a browser's history: a new folder cuts off the entries ahead of the current one. From
// position 2 of 5 entries, positions 3 and 4 are removed and the path is added at 3. Reopening the
// current folder changes nothing.
INT_PTR CKeltoDoc::AddHistory(LPCWSTR path)
{
    PruneHistory();
    if (!path)
        return static_cast<INT_PTR>(m_historyPosition);
    INT_PTR size = m_history.GetSize();
    if (size > 0 && m_historyPosition >= 0 && m_historyPosition < size &&
        m_history[static_cast<INT_PTR>(m_historyPosition)].CompareNoCase(path) == 0)
        return static_cast<INT_PTR>(m_historyPosition);
    ++m_historyPosition;
    if (m_historyPosition < size)
        m_history.RemoveAt(static_cast<INT_PTR>(m_historyPosition), size - static_cast<INT_PTR>(m_historyPosition));
    m_history.Add(path);
    if (m_history.GetSize() > kHistoryLimit) {
        m_history.RemoveAt(0);
        // Removing the oldest entry shifts the others down by one, so the position moves with
        // them.
        --m_historyPosition;
    }
    return static_cast<INT_PTR>(m_historyPosition);
}

void CKeltoDoc::PruneHistory()
{
    if (m_navigateMode || m_history.GetSize() < 2)
        return;
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (INT_PTR i = m_history.GetSize() - 1; i >= 0; --i) {
        DWORD attributes = FsGetFileAttributes(m_history[i]);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            m_history.RemoveAt(i);
    }
    if (m_historyPosition > m_history.GetSize() - 1)
        m_historyPosition = m_history.GetSize() - 1;
}
