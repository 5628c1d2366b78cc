// CKeltoDoc: the one folder-change sequence that every way of entering a folder runs, with
// its checks, the per-folder sort file and what the views and the screen reader are told.
#include "KeltoDoc.h"

#include "DocumentHost.h"
#include "ErrorMessage.h"
#include "FsWrappers.h"
#include "NetConnections.h"
#include "PathForms.h"

#include <cstdio>
#include <memory>

namespace {

constexpr wchar_t kLongPathQuestion[] =
    L"パス名の長さが 260文字を超えるフォルダへ移動しようとしています。\n\n処理を続行しますか？。";
// A path longer than this asks before it is entered from a shorter one.
constexpr int kLongPathQuestionLength = 260;
// The sort file is looked for only in folders shorter than this.
constexpr int kSortFilePathLimit = 248;
// Lines of the sort file are read up to this many characters.
constexpr int kSortFileLineChars = 300;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

bool StartsWith(LPCWSTR text, LPCWSTR prefix)
{
    return wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

}  // namespace

CKeltoDoc::FolderChange CKeltoDoc::RunFolderChange(LPCWSTR path, bool reloadShortcut)
{
    if (!path || !*path || g_copyInProgress)
        return FolderChange::Refused;
    CString target = path;
    if (reloadShortcut && m_shownItems.GetSize() > 0 && target.CompareNoCase(GetPathName()) == 0) {
        Reload();
        return FolderChange::Reloaded;
    }
    // Asked once, on the way into the long area: a user who said yes there is not asked
    // again on every level below, nor on the way back up.
    const bool shownIsLong = !m_isShellFolder && GetPathName().GetLength() > kLongPathQuestionLength;
    if (target.GetLength() > kLongPathQuestionLength && !shownIsLong &&
        AfxMessageBox(kLongPathQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return FolderChange::Refused;
    // Both show their own messages.
    if (!EnsureNetworkConnection(target) || !CanEnterFolder(target))
        return FolderChange::Refused;
    if (!FsEnterFolder(target)) {
        ShowErrorMessage(target, 0, 0);
        return FolderChange::Refused;
    }
    IDocumentHost& host = DocumentHost();
    host.SetCurrentDocument(this);

    // Only now, with every check passed, does the old folder go.
    FreeItems();
    m_isShellFolder = FALSE;
    if (ReadFolder(target) == 0)
        host.RefreshInfoPane();
    SetPathName(target, TRUE);
    UpdateVolumeInfo(target, FALSE);
    host.UpdateInfoPaneFolder(target, m_isShellFolder);
    return FolderChange::Entered;
}

void CKeltoDoc::ApplySortFile(LPCWSTR path, bool listed)
{
    bool found = false;
    if (listed && lstrlenW(path) < kSortFilePathLimit) {
        CString name = path;
        AddTrailingBackslash(name);
        name += kSortFileName;
        std::unique_ptr<FILE, FileCloser> file(_wfopen(name, L"rt"));
        if (file) {
            found = true;
            char line[kSortFileLineChars + 2];
            int values = 0;
            while (values < 2 && fgets(line, sizeof line, file.get())) {
                size_t length = strlen(line);
                if (length && line[length - 1] != '\n') {
                    // The rest of an overlong line is not a line of its own.
                    int ch;
                    while ((ch = fgetc(file.get())) != EOF && ch != '\n') {
                    }
                }
                const char* p = line;
                while (*p == ' ' || *p == '\t')
                    ++p;
                if (*p < '0' || *p > '9')
                    continue;
                int value = *p - '0';
                if (values == 0) {
                    if (value < kSortNone + 1)
                        m_sortKey = value;
                } else {
                    m_sortDirection = value == 0 ? 1 : 0;
                }
                ++values;
            }
            m_sortFromFile = TRUE;
        }
    }
    if (!found && (m_sortFromFile || !m_sortContinue) && CString(path).CompareNoCase(GetPathName()) != 0) {
        m_sortKey = m_storedSortKey;
        m_sortDirection = m_storedDirection;
        m_sortFromFile = FALSE;
    }
}

void CKeltoDoc::AnnounceFolder(LPCWSTR path)
{
    IDocumentHost& host = DocumentHost();
    if (!host.GetActiveReaderKind())
        return;
    int folders = 0;
    int files = 0;
    for (CFileObject* item : m_allItems) {
        if (!item->IsFolder())
            ++files;
        else if (!item->m_isParentEntry)
            ++folders;
    }
    CString text = path;
    if (folders)
        text.AppendFormat(L" %d個のフォルダ", folders);
    if (files)
        text.AppendFormat(L" %d個のファイル", files);
    host.StopSpeech();
    host.Speak(text);
}

BOOL CKeltoDoc::ChangeFolder(LPCWSTR path, BOOL reloadIfSame)
{
    if (g_copyInProgress)
        return FALSE;
    // Until the tree has followed, it names the folder that is left.
    m_historyAfterTree = !reloadIfSame && m_navigateMode;
    FolderChange change = RunFolderChange(path, reloadIfSame != FALSE);
    m_historyAfterTree = false;
    if (change == FolderChange::Refused)
        return FALSE;
    if (change == FolderChange::Reloaded)
        return TRUE;
    if (!reloadIfSame && m_navigateMode) {
        SendHint(kHintNavigate, 0);
        if (m_pfnTreeGetPath) {
            CString treePath;
            m_pfnTreeGetPath(treePath, m_pTreeContext);
            AddHistory(treePath);
        }
    } else {
        SendHint(kHintRebuild, 0);
    }
    AnnounceFolder(path);
    return TRUE;
}

CString CKeltoDoc::ParentOfCurrent(LPCWSTR name)
{
    CString target = GetPathName();
    AddTrailingBackslash(target);
    target += name;
    wchar_t full[kFullPathChars + 1] = {};
    DWORD length = GetFullPathNameW(target, kFullPathChars, full, nullptr);
    if (length > 0 && length < static_cast<DWORD>(kFullPathChars)) {
        CString parent;
        if (StartsWith(full, L"\\\\?\\UNC\\"))
            parent = CString(L"\\\\") + (full + 8);
        else if (StartsWith(full, L"\\\\?\\"))
            parent = full + 4;
        else
            parent = full;
        if (parent.GetLength() > 2 && parent[0] == L'\\' && parent[1] == L'\\' && IsRootPath(parent))
            AddTrailingBackslash(parent);
        return parent;
    }
    // By hand: cut at the separator before "..", then at the one before that.
    int cut = target.ReverseFind(L'\\');
    CString parent = cut > 0 ? target.Left(cut) : target;
    cut = parent.ReverseFind(L'\\');
    if (cut > 0)
        parent = parent.Left(cut);
    if (parent.GetLength() == 2 && parent[1] == L':')
        parent += L'\\';
    return parent;
}

void CKeltoDoc::OpenItem(INT_PTR index)
{
    if (index < 0 || index >= m_shownItems.GetSize() || g_copyInProgress)
        return;
    CFileObject* item = m_shownItems[index];
    LPCWSTR name = item->GetName();
    if (!name || !*name)
        return;
    if (m_navigateMode) {
        SendHint(kHintNavigate, reinterpret_cast<INT_PTR>(name));
        return;
    }
    EnterNamedFolder(item->m_isParentEntry ? L".." : name);
}

void CKeltoDoc::EnterNamedFolder(LPCWSTR name)
{
    if (!name || !*name || g_copyInProgress)
        return;
    CString target;
    if (wcscmp(name, L"..") == 0) {
        target = ParentOfCurrent(name);
    } else {
        target = GetPathName();
        AddTrailingBackslash(target);
        target += name;
    }
    if (RunFolderChange(target, true) == FolderChange::Entered) {
        SendHint(kHintRebuild, 0);
        AnnounceFolder(target);
    }
}

BOOL CKeltoDoc::CanEnterFolder(LPCWSTR path)
{
    if (!path)
        return FALSE;
    if (IsUncPath(path) && !EnsureNetworkConnection(path))
        return FALSE;
    // Opening the folder for a listing meets the refusal a listing would, without reading
    // any of it: a find reads a first batch of entries (some systems read the whole folder)
    // only for the read that follows to read them all again.
    HANDLE folder = FsCreateFile(path, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS);
    if (folder != INVALID_HANDLE_VALUE) {
        ::CloseHandle(folder);
        return TRUE;
    }
    DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        ShowErrorMessage(path, 0, error);
        return FALSE;
    }
    // Any other answer (an empty root among them) lets the folder be entered.
    return TRUE;
}
