// CKeltoDoc: a new folder or empty text file under a free default name, the end of an
// in-place rename (rename, or delete an entry whose name was emptied). UI thread only.
#include "KeltoDoc.h"

#include "DocumentHost.h"
#include "ElevatedFileOps.h"
#include "ElevatedHelper.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "FolderCreation.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "PathForms.h"

namespace {

constexpr int kNewItemNumberLimit = 9999;
// The characters an in-place rename refuses.
constexpr wchar_t kNewItemRefusedChars[] = L"\\/:,;*?\"<>|";

// Only "not found" makes a name free: a name that cannot be looked up for another reason
// (no access, a device busy) may well exist.
bool NewItemNameIsFree(const CString& path)
{
    if (FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The first free default name in the folder (ending with a backslash); empty when none.
CString NewItemFreePath(const CString& folder, BOOL isFolder)
{
    for (int number = 1; number <= kNewItemNumberLimit; ++number) {
        CString name;
        if (isFolder)
            name = number == 1 ? CString(L"新しいフォルダ") : CString();
        else
            name = number == 1 ? CString(L"新しいテキスト ドキュメント.txt") : CString();
        if (number > 1)
            name.Format(isFolder ? L"新しいフォルダ (%d)" : L"新しいテキスト ドキュメント (%d).txt", number);
        if (NewItemNameIsFree(folder + name))
            return folder + name;
    }
    return CString();
}

// The question before a path longer than the usual limit; TRUE for Yes.
bool NewItemConfirmLongPath(LPCWSTR limit, LPCWSTR kind)
{
    CString text;
    text.LoadString(IDS_LONG_PATH_QUESTION);
    text.Replace(L"%1", limit);
    text.Replace(L"%2", kind);
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Creates the empty text file, never over an existing one.
bool NewItemCreateTextFile(const CString& path)
{
    if (path.GetLength() >= MAX_PATH && !NewItemConfirmLongPath(L"259", L"ファイル"))
        return false;
    HANDLE file = FsCreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return true;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && IsUacActive()) {
        CElevatedFileOps ops;
        const BOOL made = ops.CreateEmptyFile(path, nullptr);
        error = ::GetLastError();
        ops.Release();
        if (made)
            return true;
    }
    ShowErrorMessage(path, MB_OK, error);
    return false;
}

CString NewItemFolderPrefix(const CString& folder)
{
    CString prefix = folder;
    AddTrailingBackslash(prefix);
    return prefix;
}

// The information pane follows the new cursor entry.
void NewItemShowCursor(const CString& folder, BOOL isShellFolder)
{
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
    host.InfoPaneSetFolder(folder, isShellFolder);
}

}  // namespace

INT_PTR CKeltoDoc::CreateNewItem(BOOL folder)
{
    const CString base = NewItemFolderPrefix(GetPathName());
    const CString path = NewItemFreePath(base, folder);
    if (path.IsEmpty())
        return -1;
    if (folder) {
        if (path.GetLength() > 258 && !NewItemConfirmLongPath(L"258", L"フォルダ"))
            return -1;
        if (!CreateFolderTree(path))
            return -1;
    } else if (!NewItemCreateTextFile(path)) {
        return -1;
    }
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    ::FindClose(find);
    {
        CSingleLock lock(&m_listMutex, TRUE);
        auto* item = new CFileObject(m_allItems.GetSize(), &found, nullptr, nullptr, nullptr);
        m_allItems.Add(item);
        m_shownItems.Add(item);
        ShownEntriesChanged();
        ++m_entryCount;
    }
    SortItems(m_sortKey, m_sortDirection, FALSE);
    const INT_PTR index = FindItemByName(found.cFileName, FALSE);
    if (index < 0)
        return -1;
    m_cursor = index;
    NewItemShowCursor(GetPathName(), m_isShellFolder);
    return index;
}

INT_PTR CKeltoDoc::RenameInPlace(LPCWSTR oldName, LPCWSTR newName, BOOL addToHistory)
{
    if (!oldName || !newName || !*newName)
        return -1;
    if (wcspbrk(newName, kNewItemRefusedChars)) {
        CString text;
        text.LoadString(IDS_REFUSED_NAME_CHARS);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return -1;
    }
    // Full paths from the document's folder: the process's current folder may be another.
    const CString base = NewItemFolderPrefix(GetPathName());
    const CString target = base + newName;
    if (lstrcmpW(oldName, newName) != 0 && !FsMoveFile(base + oldName, target)) {
        ShowErrorMessage(newName, MB_OK, ::GetLastError());
        return -1;
    }
    RereadFolder();
    const INT_PTR index = FindItemByName(newName, FALSE);
    if (index < 0)
        return -1;
    m_cursor = index;
    NewItemShowCursor(GetPathName(), m_isShellFolder);
    if (addToHistory && IsItemFolder(index))
        PushPathHistory(target);
    return index;
}

BOOL CKeltoDoc::DeleteFileRetry(LPCWSTR path)
{
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!FsRemoveDirectory(path))
            return FALSE;
    } else {
        while (!FsDeleteFile(path)) {
            const DWORD error = ::GetLastError();
            if (ShowDeleteError(path, MB_RETRYCANCEL | MB_DEFBUTTON2, error) != IDRETRY)
                return FALSE;
        }
    }
    if (!m_busyCount) {
        Reload();
        if (m_navigateMode)
            SendHint(kHintRefreshTree, 0);
    }
    return TRUE;
}
