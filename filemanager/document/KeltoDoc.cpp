// CKeltoDoc: its life as the framework's document, the path name, and the volume of the
// current folder.
#include "KeltoDoc.h"

#include "AppProfile.h"
#include "DocumentCommands.h"
#include "DocumentHost.h"
#include "ErrorMessage.h"
#include "ElevatedHelper.h"
#include "FsWrappers.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "PathNames.h"
#include "SystemServices.h"

#include <winnetwk.h>

// Gives the document a folder to stand in and keeps the facts that follow from it. Creating or
// opening settles on a real directory, stores it as the path name, then runs the folder change and
// tells the views. SetPathName derives the title, the remembered folder of the drive, the root
// flag and the history entry from that path. Since the framework names the path after an open too,
// m_pendingOpenPath links OnOpenDocument to SetPathName. The volume methods fill the label and the
// NTFS and UDF flags separately.
std::atomic<bool> g_copyInProgress{false};

namespace {

// The shell names no folder this long: its own name stands for it, as the shell's display
// name does for a shorter path.
CString LongPathTitle(CString path)
{
    // The separator goes first, or the last component would come out empty: "C:\a\b\" becomes
    // "C:\a\b" and yields "b". A path without any backslash is returned whole.
    RemoveTrailingBackslash(path);
    const int cut = path.ReverseFind(L'\\');
    return cut >= 0 ? path.Mid(cut + 1) : path;
}

constexpr int kDriveSlots = 27;

// InitOption\DisplayMask: 1 hides hidden and system entries, 2 hidden, 3 system.
DWORD HideMaskFromSetting(int setting)
{
    switch (setting) {
    case 1:
        return FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    case 2:
        return FILE_ATTRIBUTE_HIDDEN;
    case 3:
        return FILE_ATTRIBUTE_SYSTEM;
    default:
        return 0;
    }
}

}  // namespace

IMPLEMENT_DYNCREATE(CKeltoDoc, CDocument)

BEGIN_MESSAGE_MAP(CKeltoDoc, CDocument)
    ON_COMMAND(kCmdRefresh, &CKeltoDoc::OnRefresh)
    ON_UPDATE_COMMAND_UI(kCmdRefresh, &CKeltoDoc::OnUpdateReload)
    ON_COMMAND(kCmdReload, &CKeltoDoc::Reload)
    ON_UPDATE_COMMAND_UI(kCmdReload, &CKeltoDoc::OnUpdateReload)
    ON_COMMAND_RANGE(kCmdDriveA, kCmdDriveZ, &CKeltoDoc::OnDriveCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdDriveA, kCmdDriveZ, &CKeltoDoc::OnUpdateDriveCommand)
    ON_COMMAND_RANGE(kCmdBack1, kCmdForward10, &CKeltoDoc::GoToHistory)
    ON_UPDATE_COMMAND_UI(kCmdBack1, &CKeltoDoc::OnUpdateBack)
    ON_UPDATE_COMMAND_UI(kCmdForward1, &CKeltoDoc::OnUpdateForward)
    ON_COMMAND(kCmdCommandPrompt, &CKeltoDoc::OnCommandPrompt)
    ON_UPDATE_COMMAND_UI(kCmdCommandPrompt, &CKeltoDoc::OnUpdateCommandPrompt)
END_MESSAGE_MAP()

CKeltoDoc::CKeltoDoc()
{
    // Sized once here because SetPathName writes slots by drive index without growing the array.
    // The host gets a pointer to this member, not a copy, so the destructor has to withdraw it.
    m_driveFolders.SetSize(kDriveSlots);
    IDocumentHost& host = DocumentHost();
    host.SetDriveFolders(&m_driveFolders);
    m_pColorTable = host.GetColorTable();

    m_hideAttributes = HideMaskFromSetting(ProfileInt(L"InitOption", L"DisplayMask", 0));
    host.SetHiddenAttributeMask(m_hideAttributes);
    g_folderMark = ProfileString(L"ListView", L"FolderMark", L"< DIR >");
    m_iconOverlayShared = ProfileInt(L"ListView", L"IconOverlayShared", 1);
    m_tagClearReload = ProfileInt(L"ListView", L"TagClearReload", 0);
    ReadQuickKeyCustom();
    LoadSortSettings(nullptr);
    // The stored sort is the starting value of the sort in force; the two are separate fields, so
    // the current folder can differ from the setting.
    m_sortKey = m_storedSortKey;
    m_sortDirection = m_storedDirection;
}

CKeltoDoc::~CKeltoDoc()
{
    SaveArchiveOptions();
    SaveExtractOptions();
    FreeItems();
    delete[] m_infoText;
    // The application must not keep a pointer into a document that is gone.
    DocumentHost().SetDriveFolders(nullptr);
    DocumentHost().ForgetDocument(this);
}

void CKeltoDoc::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    if (!path)
        return;
    // After an open the framework names the path it was given; the document keeps the
    // folder it actually entered (the Windows drive's root when that path failed).
    CString opened;
    // The pending path is good for one call: it is cleared whether or not it matches, so a later
    // change to the same path is taken literally. `opened` is declared outside this block because
    // `path` points into its buffer for the rest of the method.
    if (!m_pendingOpenPath.IsEmpty()) {
        bool fromOpen = m_pendingOpenPath == path;
        m_pendingOpenPath.Empty();
        if (fromOpen) {
            opened = GetPathName();
            path = opened;
        }
    }
    if (!m_isShellFolder) {
        if (path[0] == L'\\' && path[1] == L'\\')
            EnsureNetworkConnection(path);
        // A folder that cannot be entered ends the method before any member below is touched, so
        // path name, title, drive and history still describe the previous folder. Shell folders
        // skip this check, as they need not have a disk path.
        if (!FsEnterFolder(path)) {
            ShowErrorMessage(path, 0, 0);
            return;
        }
    }
    CString name = path;
    // Only the drive letter is raised: "c:\Temp" becomes "C:\Temp". The length test also keeps the
    // index accesses within the string.
    if (name.GetLength() >= 3 && name[0] >= L'a' && name[0] <= L'z' && name[1] == L':')
        name.SetAt(0, static_cast<wchar_t>(name[0] - L'a' + L'A'));
    m_strPathName = name;

    SHFILEINFOW info{};
    CString title;
    // The shell would give the name of the entry a name Win32 alters stands for: such a
    // folder is shown by its own.
    if (Win32AltersName(name) && FindLastSeparator(name))
        title = FindLastSeparator(name) + 1;
    else if (FsGetFileInfo(name, 0, &info, sizeof info, SHGFI_DISPLAYNAME) && info.szDisplayName[0])
        title = info.szDisplayName;
    else if (name.GetLength() <= 256)
        title = name;
    else
        title = LongPathTitle(name);
    SetTitle(title);

    if (addToMRU && name.GetLength() < kLongPathThreshold)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(name);

    // The index runs from 0 for A to 25 for Z. Both letter cases are handled because a bare "c:"
    // is too short for the upper-casing above. A path without a drive letter gives -1, which must
    // not be used as an index.
    if (HasDriveLetter(name)) {
        wchar_t letter = name[0];
        m_currentDrive = (letter >= L'a' ? letter - L'a' : letter - L'A');
        m_driveFolders[m_currentDrive] = name;
    } else {
        m_currentDrive = -1;
    }
    m_isRoot = IsRootPath(name);

    // In navigate mode the history records the tree's own path instead of the name. While
    // m_historyAfterTree is set nothing is added here, since the folder is recorded once the tree
    // has followed.
    if (m_navigateMode) {
        if (m_pfnTreeGetPath && !m_historyAfterTree) {
            CString treePath;
            m_pfnTreeGetPath(treePath, m_pTreeContext);
            AddHistory(treePath);
        }
    } else {
        AddHistory(name);
    }
}

BOOL CKeltoDoc::IsModified()
{
    return CDocument::IsModified();
}

void CKeltoDoc::SetModifiedFlag(BOOL modified)
{
    CDocument::SetModifiedFlag(modified);
}

BOOL CKeltoDoc::OnNewDocument()
{
    CString root = WindowsDriveRoot();
    m_strPathName = root;
    DocumentHost().SetCurrentDocument(this);
    // The path name is already set at this point, so the document has a valid folder even when no
    // reading takes place.
    if (m_navigateMode || g_copyInProgress)
        return TRUE;
    if (RunFolderChange(root, true) == FolderChange::Entered) {
        SendHint(kHintRebuild, 0);
        AnnounceFolder(root);
    }
    return TRUE;
}

BOOL CKeltoDoc::OpenDocumentFolder(LPCWSTR path)
{
    // Succeeds only when the process's current directory has really moved to the folder, and
    // stores the path as Windows reports it back. On failure m_strPathName is unchanged, which
    // lets the caller try another path.
    if (!path || !*path)
        return FALSE;
    if (IsRootPath(path)) {
        // Only a drive letter that exists: a server share root falls back.
        wchar_t letter = static_cast<wchar_t>(towupper(path[0]));
        // GetLogicalDrives has one bit per letter, A being bit 0: "C:\" tests bit 2, value 4. The
        // range check comes first so the shift count stays within 0 to 25; the backslash of a
        // share root fails it.
        if (letter < L'A' || letter > L'Z' || !(GetLogicalDrives() & (1u << (letter - L'A'))))
            return FALSE;
    } else {
        DWORD attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FALSE;
    }
    if (!FsSetCurrentDirectoryAsIs(path))
        return FALSE;
    wchar_t current[kFullPathChars];
    DWORD length = GetCurrentDirectoryW(kFullPathChars, current);
    // A result at or above the buffer size is the length needed, not the length written, so the
    // buffer holds no usable path then.
    if (length == 0 || length >= static_cast<DWORD>(kFullPathChars))
        return FALSE;
    // Some systems keep the final separator they were given; the path name has none.
    CString name = current;
    RemoveTrailingBackslash(name);
    m_strPathName = name;
    return TRUE;
}

BOOL CKeltoDoc::OnOpenDocument(LPCTSTR path)
{
    DocumentHost().SetCurrentDocument(this);
    // The Windows drive's root is tried only when the requested path fails; the result is FALSE
    // only when both do.
    BOOL opened = OpenDocumentFolder(path) || OpenDocumentFolder(WindowsDriveRoot());
    // Without a folder to stand in there is nothing to read.
    if (opened && !m_navigateMode && !g_copyInProgress) {
        CString target = GetPathName();
        if (RunFolderChange(target, true) == FolderChange::Entered) {
            SendHint(kHintRebuild, 0);
            AnnounceFolder(target);
        }
    }
    // Stored after the folder change, so that a SetPathName call made during it cannot use up the
    // value meant for the framework's own call.
    m_pendingOpenPath = opened && path ? path : L"";
    return opened;
}

BOOL CKeltoDoc::CanCloseFrame(CFrameWnd* frame)
{
    // The frame stays open while an operation of the document or a background copy is still
    // counted.
    if (m_busyCount > 0 || m_backgroundCopies > 0)
        return FALSE;
    return CDocument::CanCloseFrame(frame);
}

BOOL CKeltoDoc::SaveModified()
{
    return CDocument::SaveModified();
}

CString& CKeltoDoc::GetFolderPath(CString& path, BOOL shortForm)
{
    path = GetPathName();
    AddTrailingBackslash(path);
    if (shortForm) {
        wchar_t shortPath[kFullPathChars];
        DWORD length = FsGetShortPathName(path, shortPath, kFullPathChars);
        // When no short form is available or it does not fit, the long path stays in place.
        if (length > 0 && length < static_cast<DWORD>(kFullPathChars))
            path = shortPath;
    }
    return path;
}

CString& GetVolumeRootPath(CString& root, LPCWSTR path)
{
    root.Empty();
    if (!path)
        return root;
    wchar_t volume[kFullPathChars];
    if (GetVolumePathNameW(path, volume, kFullPathChars)) {
        root = volume;
        return root;
    }
    // Reached when Windows finds no volume path. The buffer grows with the path, so that a path
    // longer than kFullPathChars still has room for its root and the ending zero.
    std::wstring buffer(std::max<size_t>(wcslen(path) + 2, kFullPathChars), L'\0');
    GetRootPathBuf(path, buffer.data());
    root = buffer.c_str();
    return root;
}

BOOL CKeltoDoc::UpdateVolumeInfo(LPCWSTR path, BOOL isShellFolder)
{
    // A shell folder has no volume to ask, so it gets the fixed label and the file system flags
    // keep their previous values.
    if (isShellFolder) {
        m_volumeLabel = kVirtualFolderLabel;
        return TRUE;
    }
    m_volumeLabel.Empty();
    CString root;
    GetVolumeRootPath(root, path);
    if (root.IsEmpty()) {
        m_isNtfs = m_isUdf = FALSE;
        return FALSE;
    }
    // "\\server\share" becomes "\\server\share\".
    if (root.GetLength() > 2 && root[0] == L'\\' && root[1] == L'\\') {
        // "\\server\share" holds three backslashes and gets a fourth, because
        // GetVolumeInformationW requires the trailing one on a share; a root that already has four
        // is left alone.
        int separators = 0;
        for (int i = 0; i < root.GetLength(); ++i)
            separators += root[i] == L'\\';
        if (separators == 3)
            root += L'\\';
    }
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        m_isNtfs = m_isUdf = FALSE;
        return FALSE;
    }
    m_volumeLabel = label;
    m_volumeLabelKnown = TRUE;
    if (!label[0] && root.GetLength() >= 2 && root[1] == L':' && GetDriveTypeW(root) == DRIVE_REMOTE) {
        // A mapped drive without a label shows its share.
        wchar_t drive[3] = {root[0], L':', 0};
        std::wstring remote(MAX_PATH + 1, L'\0');
        DWORD size = static_cast<DWORD>(remote.size());
        DWORD result = WNetGetConnectionW(drive, remote.data(), &size);
        // The call has put the required length into `size`, so a second attempt with a buffer of
        // that length can succeed. Any other error leaves the label empty.
        if (result == ERROR_MORE_DATA) {
            remote.assign(size + 1, L'\0');
            size = static_cast<DWORD>(remote.size());
            result = WNetGetConnectionW(drive, remote.data(), &size);
        }
        if (result == NO_ERROR)
            m_volumeLabel = remote.c_str();
    }
    m_isNtfs = lstrcmpiW(fileSystem, L"NTFS") == 0;
    m_isUdf = lstrcmpiW(fileSystem, L"UDF") == 0;
    return TRUE;
}

BOOL CKeltoDoc::SetVolumeLabel(LPCWSTR root, LPCWSTR label)
{
    // Counted as busy for the whole call, which makes CanCloseFrame refuse to close meanwhile.
    // Both outcomes must reach the decrement below.
    InterlockedIncrement(&m_busyCount);
    BOOL done = SetVolumeLabelElevated(root, label);
    if (!done) {
        ShowErrorMessage(L"ボリュームラベルの設定", 0, 0);
    } else {
        wchar_t stored[264] = {};
        // The label is read back because the file system may store it differently from the text
        // given.
        if (GetVolumeInformationW(root, stored, 264, nullptr, nullptr, nullptr, nullptr, 0))
            m_volumeLabel = stored;
        DocumentHost().InfoPaneSetFolder(GetPathName(), m_isShellFolder);
    }
    // The count is never left negative, as that would hide the next operation from the busy check.
    if (InterlockedDecrement(&m_busyCount) < 0)
        InterlockedExchange(&m_busyCount, 0);
    return done;
}
