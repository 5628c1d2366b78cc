// A new folder in the tree window: a placeholder row below the folder under the cursor with
// an in-place name editor over it; the confirmed name becomes a folder on disk and its row.
#include "KeltoTreeWnd.h"

#include "CopyNames.h"
#include "FsWrappers.h"
#include "Histories.h"

namespace {

constexpr wchar_t kTreeNewFolderName[] = L"新しいフォルダ";

}  // namespace

void CKeltoTreeWnd::NewFolder()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize() || m_nodes[m_nCursor].m_nKind != kTreeKindFolder ||
        m_bEditing)
        return;
    if (m_nodes[m_nCursor].m_nState == kTreeNodeCollapsed)
        ExpandFolder(FALSE);
    const CTreeData parent = m_nodes[m_nCursor];
    // The window's folder changes only once a folder has been made.
    m_strNewFolderParent = parent.m_strPath;
    CTreeData placeholder = parent;
    placeholder.m_nLevel = parent.m_nLevel + 1;
    placeholder.m_nState = kTreeNodeLeaf;
    placeholder.m_strPath = parent.m_strPath + kTreeNewFolderName + L"\\";
    placeholder.m_strName.Empty();
    placeholder.m_nImage = placeholder.m_nSelectedImage = 0;
    placeholder.m_nOverlay = 2;
    ++m_nCursor;
    m_nodes.InsertAt(m_nCursor, placeholder);
    ++m_nRows;
    // The new row must be on the page for the editor to stand over it.
    if (m_nCursor >= m_nTop + m_nPerPage)
        m_nTop = m_nCursor - m_nPerPage + 1;
    UpdateScrollBar();
    CRect client;
    GetClientRect(&client);
    CRect rect;
    rect.left = static_cast<int>(2 * m_nCharWidth * (parent.m_nLevel + 1) + 3 * m_nCharWidth + 22);
    rect.top = static_cast<int>((m_nCursor - m_nTop) * m_nRowHeight);
    if (m_nTextHeight < m_nRowHeight)
        rect.top += (m_nRowHeight - m_nTextHeight) / 2;
    rect.bottom = rect.top + m_nTextHeight;
    rect.right = client.right;
    if (m_nameEdit.Create(0x50000080, rect, this, 0)) {
        m_bEditing = 1;
        m_nameEdit.m_pEditing = &m_bEditing;
        m_nameEdit.m_nEditMode = CFileNameEdit::kFileName;
        m_nameEdit.m_nCancelValue = 1;
        m_nameEdit.m_pContext = this;
        m_nameEdit.m_pfnCallback = &CKeltoTreeWnd::OnNewFolderNamed;
        m_nameEdit.m_bCancelled = 0;
        m_nameEdit.SetEditFont(m_bOwnFont ? &m_logFont : nullptr);
        m_nameEdit.BeginEdit(L"", placeholder.GetLastPart());
        m_nameEdit.SetFocus();
    }
    InvalidateTree(FALSE);
}

int CKeltoTreeWnd::OnNewFolderNamed(void* context, LPCWSTR, LPCWSTR newName, UINT, UINT)
{
    return static_cast<CKeltoTreeWnd*>(context)->NewFolderNamed(newName);
}

int CKeltoTreeWnd::NewFolderNamed(LPCWSTR newName)
{
    if (!newName) {
        RemovePlaceholder();
        return 1;
    }
    CString path = m_strNewFolderParent;
    if (*newName) {
        path += newName;
        // A name the user typed that is taken is refused with a message.
        if (FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) {
            m_strTriedPath = path;
            PostMessage(WM_KEYDOWN, kFolderExistsKey, 0);
            RemovePlaceholder();
            return 1;
        }
    } else {
        // The suggestion confirmed unchanged: the suggested name, numbered when it is taken.
        path += kTreeNewFolderName;
        if (!IsFreeName(path)) {
            wchar_t numbered[kCopyNameChars] = {};
            if (!MakeAutoNewName(path, numbered)) {
                m_strTriedPath = path;
                PostMessage(WM_KEYDOWN, kFolderExistsKey, 0);
                RemovePlaceholder();
                return 1;
            }
            path = numbered;
        }
    }
    if (!FsCreateDirectory(path, nullptr)) {
        RemovePlaceholder();
        return 1;
    }
    m_strFolder = path;
    CTreeData& node = m_nodes[m_nCursor];
    node.SetPath(m_hWnd, path + L"\\", m_nMarkingMode, nullptr);
    node.m_nImage = 0;
    node.m_nSelectedImage = 1;
    node.m_nOverlay = 0;
    PushPathHistory(path + L"\\");
    InvalidateTree(FALSE);
    return 1;
}

void CKeltoTreeWnd::RemovePlaceholder()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize())
        return;
    m_nodes.RemoveAt(m_nCursor);
    --m_nRows;
    --m_nCursor;
    UpdateScrollBar();
    InvalidateTree(TRUE);
}
