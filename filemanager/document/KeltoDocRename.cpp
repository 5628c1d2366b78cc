// CKeltoDoc: the rename command entry by entry through the rename dialog, into another or
// a new folder when the name holds a path, and hard links of the selected files in a
// target folder. UI thread only.
#include "KeltoDoc.h"

#include "DlgRename.h"
#include "DocumentCommands.h"
#include "DocumentHost.h"
#include "ElevatedFileOps.h"
#include "ElevatedHelper.h"
#include "ErrorMessage.h"
#include "FolderCreation.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <algorithm>
#include <shlwapi.h>

namespace {

// Pairs with the increment at the start of each command. A count that would fall below zero is put
// back to 0, so that later increments start from a valid value.
void RenameEndBusy(volatile LONG& busy)
{
    if (::InterlockedDecrement(&busy) < 0)
        ::InterlockedExchange(&busy, 0);
}

}  // namespace

// The pointer passed in is only compared, not dereferenced. When no view matches, null included,
// the main window serves as the dialogs' parent; FromHandle may return a temporary object, so the
// result must not be kept beyond the command.
CWnd* CKeltoDoc::ViewWindow(CKeltoView* view)
{
    // The document knows the list only as one of its views.
    POSITION position = GetFirstViewPosition();
    while (position) {
        CView* candidate = GetNextView(position);
        if (static_cast<void*>(candidate) == static_cast<void*>(view))
            return candidate;
    }
    HWND main = DocumentHost().GetMainWindow();
    return main ? CWnd::FromHandle(main) : nullptr;
}

CString CKeltoDoc::ResolveRenameTarget(LPCWSTR itemPath, LPCWSTR newName)
{
    CString target = itemPath;
    const int separator = std::max(target.ReverseFind(L'\\'), target.ReverseFind(L'/'));
    // For "C:\a\b.txt" the last separator is at 4, so the first five units "C:\a\" are kept and
    // the new name follows. Without a separator, -1 + 1 keeps nothing and the name stands alone.
    target = target.Left(separator + 1) + newName;
    if (!wcspbrk(newName, L"\\/"))
        return target;
    // A path in the name is taken from the document's folder, not from the process's
    // current folder; a full path stands as it is.
    CString joined = newName;
    // In C:\a, "sub\c.txt" is joined to "C:\a\sub\c.txt", and "..\c.txt" becomes "C:\c.txt" once
    // GetFullPathNameW has folded the dots.
    if (PathIsRelativeW(newName) && newName[0] != L'\\' && newName[0] != L'/') {
        joined = GetPathName();
        AddTrailingBackslash(joined);
        joined += newName;
    }
    wchar_t full[kFullPathChars] = {};
    const DWORD length = ::GetFullPathNameW(joined, kFullPathChars, full, nullptr);
    // GetFullPathNameW returns 0 on failure and the size it needs when the buffer is too small. In
    // both cases the joined text is used without being normalized.
    return length > 0 && length < kFullPathChars ? CString(full) : joined;
}

// The indices are collected up front and the list is reloaded only after the loop, because a
// reload would replace the entries they refer to. Cancelling the dialog ends the command but still
// returns TRUE; only Abort in the error box gives FALSE.
BOOL CKeltoDoc::RenameMarked(CKeltoView* view)
{
    ::InterlockedIncrement(&m_busyCount);
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    const INT64 cursor = m_cursor;
    const UINT templateId = CDlgRename::ChooseTemplate();
    CWnd* parent = ViewWindow(view);
    int renamed = 0;
    BOOL result = TRUE;
    bool stop = false;
    for (INT_PTR i = 0; i < indices.GetSize() && !stop; ++i) {
        const INT_PTR index = static_cast<INT_PTR>(indices[i]);
        if (!GetItem(index) || IsParentEntry(index))
            continue;
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, index, TRUE);
        // Each round handles the same entry: break goes on to the next one, running through or
        // continue shows the dialog again, and stop ends the outer loop as well.
        for (;;) {
            wchar_t itemPath[512] = {};
            if (!BuildItemPath(index, itemPath, 512) || !itemPath[0])
                break;
            CDlgRename dialog(templateId, parent);
            dialog.m_strFolder = GetPathName();
            dialog.m_pszItemPath = itemPath;
            dialog.m_bCheckExisting = 1;
            if (dialog.DoModal() != IDOK) {
                stop = true;
                break;
            }
            if (dialog.m_bSkipped || dialog.m_strNewName.IsEmpty())
                break;
            const CString target = ResolveRenameTarget(itemPath, dialog.m_strNewName);
            // Only a name that holds a path can lead to a folder that does not exist yet. It is
            // created before the move, which does not create folders itself.
            if (wcspbrk(dialog.m_strNewName, L"\\/")) {
                CString above;
                GetParentPath(target, above);
                if (!above.IsEmpty() && !PathIsDirectoryW(above) && !CreateFolderWithOptions(parent, above))
                    continue;  // not created: the same entry again
            }
            if (FsMoveFile(itemPath, target)) {
                ++renamed;
                RefreshItem(index, target);
                break;
            }
            // Read at once, before another call can replace the thread's last error.
            const DWORD error = ::GetLastError();
            const CString text = GetSystemErrorText(error);
            if (text.IsEmpty())
                break;
            const int answer = AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONSTOP | MB_DEFBUTTON2);  // Retry by default
            if (answer == IDABORT) {
                result = FALSE;
                stop = true;
                break;
            }
            // Ignore leaves this entry as it is and moves on. Retry falls through to the end of
            // the round, so the user can also enter a different name.
            if (answer != IDRETRY)
                break;
        }
    }
    RenameEndBusy(m_busyCount);
    m_cursor = cursor;
    if (m_pfnCursorCallback)
        m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    if (renamed > 0) {
        // The posted command runs only after this method has returned to the message loop, while
        // Reload in the other branch runs before it returns.
        if (m_tagClearReload) {
            if (HWND main = DocumentHost().GetMainWindow())
                ::PostMessageW(main, WM_COMMAND, kCmdReload, 0);
        } else {
            Reload();
        }
    }
    return result;
}

// Folders and ".." are passed over, since hard links exist for files only. The first error that is
// shown ends the command with FALSE; links made before it stay.
BOOL CKeltoDoc::CreateHardLinks(CWnd* owner, LPCWSTR targetFolder)
{
    ::InterlockedIncrement(&m_busyCount);
    CWaitCursor wait;
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    const INT64 cursor = m_cursor;
    CString folder = targetFolder ? targetFolder : L"";
    AddTrailingBackslash(folder);
    CElevatedFileOps ops;
    ops.m_hWndOwner = owner ? owner->GetSafeHwnd() : DocumentHost().GetMainWindow();
    BOOL result = TRUE;
    for (INT64 index64 : indices) {
        const INT_PTR index = static_cast<INT_PTR>(index64);
        if (!GetItem(index) || IsParentEntry(index) || IsItemFolder(index))
            continue;
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, index, TRUE);
        const CString link = folder + GetItemName(index);
        wchar_t existing[512] = {};
        if (!BuildItemPath(index, existing, 512))
            continue;
        if (::CreateHardLinkW(link, existing, nullptr))
            continue;
        DWORD error = ::GetLastError();
        // Only a denied access is tried again through the elevated helper. Its error code replaces
        // the first one, so the message below tells why the helper failed.
        if (error == ERROR_ACCESS_DENIED && IsUacActive()) {
            // One helper connection serves the whole command: one consent prompt.
            if (!ops.IsConnected() && !ops.Connect())
                continue;
            error = ops.CreateHardLink(link, existing);
            if (error == 0)
                continue;
        }
        ShowErrorMessage(link, MB_OK, error);
        result = FALSE;
        break;
    }
    RenameEndBusy(m_busyCount);
    // The callback was given each entry in turn, so the cursor from before the loop is put back
    // and reported last.
    m_cursor = cursor;
    if (m_pfnCursorCallback)
        m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    ops.Release();
    return result;
}
