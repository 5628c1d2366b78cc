/*
 * Deletes the chosen entries of a folder while a modeless progress window on the same thread shows
 * the path and the count. DeleteItems drives the run: files go to DeleteOneFile, folder links to
 * RemoveLink, and folders, once QueryFolderDelete agrees, are emptied by DeleteFolderContents and
 * then removed by RemoveFolder. The m_bSkip flags tell which questions are left out, and an answer
 * for all sets one for the rest of the run. ShowProgress pumps messages before each file; the
 * m_bCancel that it or a question sets is tested before the next entry. An object serves one run,
 * as DeleteItems ends by destroying it.
 */
#include "DlgDelProg.h"

#include "DlgDelROnly.h"
#include "DlgRemoveError.h"
#include "ErrorMessage.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FolderDeletion.h"
#include "SizeTexts.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "VersionTests.h"

#include <shlwapi.h>

#include <memory>

namespace {

constexpr UINT kDeleteReloadCommand = 33110;

bool IsDots(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

}  // namespace

// Static, so that the last answer is offered as the default again in the next run of the same
// process.
INT_PTR CDlgDelProg::s_lastFolderAnswer = CDlgDelROnly::kYes;
INT_PTR CDlgDelProg::s_lastFileAnswer = CDlgDelROnly::kYes;

CDlgDelProg::CDlgDelProg(CWnd* parent)
{
    // The window is made here, so OnInitDialog runs inside the constructor. A failure shows only
    // as a null m_hWnd, which DeleteItems tests first.
    Create(IDD_DELETE_PROGRESS, parent);
}

CDlgDelProg::~CDlgDelProg() { m_elevated.Release(); }

BOOL CDlgDelProg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(m_pParentWnd);
    m_animate.SubclassDlgItem(IDC_FO_ANIMATION_DELETE, this);
    // Before Vista m_pElevated stays null, and the file functions are handed that null.
    if (IsWindowsVistaOrLater()) {
        m_pElevated = &m_elevated;
        m_elevated.m_hWndOwner = m_hWnd;
    }
    IFileOpsHost& host = FileOpsHost();
    // The settings say "ask" and the flags say "do not ask", hence the comparison with 0. With the
    // defaults, read-only files, system files and folders that are not empty are asked about, and
    // ordinary folders are not.
    m_bSkipReadOnly = host.GetProfileInt(L"RemoveFile", L"QueryRemoveROnly", 1) == 0;
    m_bSkipSystemFile = host.GetProfileInt(L"RemoveFile", L"QueryRemoveSystem", 1) == 0;
    m_bSkipFolder = host.GetProfileInt(L"RemoveFile", L"QueryRemoveFolder", 0) == 0;
    m_bSkipNotEmpty = host.GetProfileInt(L"RemoveFile", L"QueryRemoveNotEmpty", 1) == 0;
    // A system folder goes unasked only when both folders and system files do. With the defaults
    // this is 1 && 0 = 0, so it is asked about.
    m_bSkipSystemFolder = m_bSkipFolder && m_bSkipSystemFile;
    return TRUE;
}

// Enter, Esc and the Cancel button stop the run; the run ends the window itself.
void CDlgDelProg::OnOK() { m_bCancel = 1; }
// The base class is not called, since its EndDialog would merely hide a modeless window while the
// run went on.
void CDlgDelProg::OnCancel() { m_bCancel = 1; }

void CDlgDelProg::PostNcDestroy()
{
    // The destructor calls Release again right after this, so Release must bear a second call.
    m_elevated.Release();
    delete this;
}

void CDlgDelProg::SetFileMask(LPCWSTR mask)
{
    // Null, empty and "*.*" all mean no mask. The difference matters beyond file names, as
    // RemoveLink keeps every link while a mask is in use.
    if (mask && *mask && lstrcmpiW(mask, L"*.*") != 0) {
        m_strMask = mask;
        m_bUseMask = 1;
    } else {
        m_strMask.Empty();
        m_bUseMask = 0;
    }
}

void CDlgDelProg::OpenAnimation()
{
    HWND clip = ::GetDlgItem(m_hWnd, IDC_FO_ANIMATION_DELETE);
    // The program's own clip from Vista on, and on XP with 256 colours or fewer.
    bool own = IsWindowsVistaOrLater() || (IsWindowsXPOrLater() && !FileOpsHost().IsHighColor());
    BOOL opened = FALSE;
    if (!own) {
        if (HMODULE shell = ::GetModuleHandleW(L"shell32.dll"))
            opened = Animate_OpenEx(clip, shell, MAKEINTRESOURCEW(164));
    }
    if (!opened)
        opened = Animate_OpenEx(clip, AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_AVI_DELETE));
    m_bAnimOpen = opened ? 1 : 0;
    if (m_bAnimOpen)
        PlayAnimation();
}

void CDlgDelProg::PlayAnimation()
{
    // Play runs from the first frame (0) to the last (-1) and repeats without end (-1).
    if (m_bAnimOpen)
        m_bAnimPlaying = m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)) ? 1 : 0;
}

void CDlgDelProg::StopAnimation()
{
    if (m_bAnimPlaying)
        m_animate.Stop();
}

// Returns FALSE only for a missing window or a cancelled run; entries that were kept or could not
// be deleted do not change a TRUE. The caller must not touch the object afterwards.
BOOL CDlgDelProg::DeleteItems(CWnd* parentView, LPCWSTR folder, const CStringArray& names, const CStringArray&,
                              const CDWordArray& attributes)
{
    if (!m_hWnd) {
        delete this;
        return FALSE;
    }
    // Counted up only after the window test and down again before the window goes, so every run
    // that starts leaves the caller's counter balanced.
    if (m_pBusy)
        ++*m_pBusy;
    OpenAnimation();
    const DWORD start = ::GetTickCount();
    ShowWindow(SW_SHOW);
    {
        CWaitCursor wait;
        CString base = folder;
        AddTrailingBackslash(base);
        const INT_PTR count = names.GetSize();
        for (INT_PTR i = 0; i < count && !m_bCancel; ++i) {
            // When the clip opened but did not start, each further item tries again once more than
            // 500 ms have passed.
            if (m_bAnimOpen && !m_bAnimPlaying && ::GetTickCount() - start > 500)
                PlayAnimation();
            CString path = base + names[i];
            // An entry without an attribute value counts as a plain file with nothing to ask
            // about.
            DWORD entryAttributes = i < attributes.GetSize() ? attributes[i] : 0;
            if (!(entryAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                ShowProgress(path);
                DeleteOneFile(path, entryAttributes, nullptr);
                continue;
            }
            const BOOL last = i == count - 1;
            if (!QueryFolderDelete(path, entryAttributes, last, FALSE))
                continue;
            // The attributes are read afresh from the disk. A link must be caught here, before the
            // steps below would walk into the folder it leads to and delete that folder's
            // contents.
            const DWORD current = FsGetFileAttributes(path);
            if (current != INVALID_FILE_ATTRIBUTES && IsLinkEntry(path, current)) {
                RemoveLink(path, current);
                continue;
            }
            // An empty folder goes at once, without the second question. Only "not empty" brings
            // that question; another error, such as that of a read-only folder, falls through to
            // RemoveFolder, which clears the attribute and reports failures.
            if (!m_bSkipNotEmpty && !m_bFilesOnly) {
                if (FsRemoveDirectory(path, -1, m_pElevated))
                    continue;
                if (::GetLastError() == ERROR_DIR_NOT_EMPTY && !QueryFolderDelete(path, entryAttributes, last, TRUE))
                    continue;
            }
            CString contents = path;
            if (DeleteFolderContents(contents))
                RemoveFolder(path, entryAttributes);
        }
        if (m_bAnimOpen) {
            StopAnimation();
            m_animate.Close();
            m_bAnimOpen = m_bAnimPlaying = 0;
        }
        if (m_pBusy && *m_pBusy > 0)
            --*m_pBusy;
    }
    // The result and the parent's window handle are kept in locals, because DestroyWindow leads to
    // PostNcDestroy, which deletes this object.
    const BOOL result = m_bCancel ? FALSE : TRUE;
    HWND parentWindow = parentView->GetSafeHwnd();
    DestroyWindow();  // the object is gone from here on
    if (parentWindow)
        ::SetFocus(parentWindow);
    // Posted rather than sent, so the main window handles the command from its message loop and
    // not inside this call.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, MAKEWPARAM(kDeleteReloadCommand, 0), 0);
    return result;
}

BOOL CDlgDelProg::QueryFolderDelete(LPCWSTR path, DWORD attributes, BOOL last, BOOL notEmpty)
{
    // Three separate switches: the question about contents has its own, and otherwise the system
    // attribute chooses. An answer for all therefore silences only the kind of question that was
    // asked.
    int* decides = notEmpty ? &m_bSkipNotEmpty
                   : (attributes & FILE_ATTRIBUTE_SYSTEM) ? &m_bSkipSystemFolder
                                                          : &m_bSkipFolder;
    if (*decides)
        return TRUE;
    CDlgDelROnly question(this);
    question.m_strPath = path;
    question.m_dwAttributes = attributes;
    question.m_bLast = last;
    question.m_bNotEmpty = notEmpty;
    question.m_nDefault = s_lastFolderAnswer;
    StopAnimation();
    INT_PTR answer = question.DoModal();
    PlayAnimation();
    s_lastFolderAnswer = answer;
    switch (answer) {
    case CDlgDelROnly::kYes:
        return TRUE;
    case CDlgDelROnly::kAll:
        *decides = 1;
        return TRUE;
    case CDlgDelROnly::kCancel:
        m_bCancel = 1;
        return FALSE;
    // No keeps this folder and lets the run go on; a question that could not be shown ends here
    // too.
    default:
        return FALSE;
    }
}

BOOL CDlgDelProg::MatchesFileMask(LPCWSTR path) const
{
    if (!m_bUseMask)
        return TRUE;
    // Only the name is matched: for C:\a\b.txt the mask meets "b.txt". PathMatchSpec takes several
    // patterns parted by semicolons, such as "*.tmp;*.bak".
    LPCWSTR separator = FindLastSeparator(path);
    return ::PathMatchSpecW(separator ? separator + 1 : path, m_strMask);
}

// FALSE means that the file stays, be it for the mask, an answer or an error. DeleteFolderContents
// counts that as a failure, and so the folder around the file is kept.
BOOL CDlgDelProg::DeleteOneFile(LPCWSTR path, DWORD attributes, LPCWSTR shortName)
{
    if (m_bUseMask && !MatchesFileMask(path))
        return FALSE;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) {
        const bool system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        // The system attribute wins: a file with both (0x1 + 0x4 = 0x5) is asked about once, under
        // the system switch.
        int* skip = system ? &m_bSkipSystemFile : &m_bSkipReadOnly;
        if (!*skip) {
            CDlgDelROnly question(this);
            question.m_strPath = path;
            question.m_dwAttributes = attributes;
            question.m_nDefault = s_lastFileAnswer;
            StopAnimation();
            INT_PTR answer = question.DoModal();
            PlayAnimation();
            s_lastFileAnswer = answer;
            if (answer == CDlgDelROnly::kAll) {
                *skip = 1;
            } else if (answer == CDlgDelROnly::kCancel) {
                m_bCancel = 1;
                return FALSE;
            } else if (answer != CDlgDelROnly::kYes) {
                // No, or a question that could not be asked: the file stays.
                return FALSE;
            }
        }
    }
    // Windows refuses to delete a read-only file, so the attribute has to go first.
    if ((attributes & FILE_ATTRIBUTE_READONLY) &&
        !FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY, -1, m_pElevated)) {
        ShowDeleteError(path, MB_OK, 0);
        return FALSE;
    }
    BOOL deleted = FsDeleteFile(path, -1, m_pElevated);
    DWORD error = deleted ? 0 : ::GetLastError();
    if (!deleted && error == ERROR_FILE_NOT_FOUND && shortName && *shortName) {
        LPCWSTR separator = FindLastSeparator(path);
        int folderLength = separator ? static_cast<int>(separator - path) + 1 : 0;
        if (folderLength + lstrlenW(shortName) < 264) {
            CString shortPath = CString(path, folderLength) + shortName;
            deleted = ::DeleteFileW(shortPath);
        }
        if (!deleted)
            deleted = FsDeleteFile(path, -1, m_pElevated);
        if (!deleted)
            error = ::GetLastError();
    }
    // Only Retry repeats the deletion. Ignore and Abort both leave the file, and Abort has already
    // set m_bCancel.
    while (!deleted) {
        if (AskAfterDeleteError(path, error) != IDRETRY)
            return FALSE;
        deleted = FsDeleteFile(path, -1, m_pElevated);
        if (!deleted)
            error = ::GetLastError();
    }
    ++m_nDeleted;
    return TRUE;
}

// Walks depth first and returns TRUE when nothing was counted as kept, which allows the caller to
// remove the folder itself. The caller's path gets a trailing backslash on the way and is put back
// at every exit.
BOOL CDlgDelProg::DeleteFolderContents(CString& path)
{
    const CString handedIn = path;
    AddTrailingBackslash(path);
    const CString base = path;
    // Each level of the recursion needs its own record while its search is open; on the heap, deep
    // trees do not use up the stack with them.
    std::unique_ptr<WIN32_FIND_DATAW> found(new (std::nothrow) WIN32_FIND_DATAW{});
    if (!found) {
        AfxShowMessageBox(m_hWnd, GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY), AfxGetAppName() ? AfxGetAppName() : L"",
                          MB_OK | MB_ICONSTOP);
        path = handedIn;
        return TRUE;
    }
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    // A folder that cannot be listed counts as emptied, so that the caller still tries
    // RemoveFolder, where the system's error comes up for the user.
    if (find == INVALID_HANDLE_VALUE) {
        path = handedIn;
        return TRUE;
    }
    int failures = 0;
    do {
        if (IsDots(found->cFileName))
            continue;
        if (m_bCancel) {
            // Counting the cancel as a failure keeps this folder and each one above it from being
            // removed with entries still inside.
            ++failures;
            break;
        }
        CString child = base + found->cFileName;
        // Only folder links branch off here, to be removed without being entered. A link to a file
        // goes through DeleteOneFile like any file.
        if (IsLinkRecord(found->dwFileAttributes, found->dwReserved0) &&
            (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (!RemoveLink(child, found->dwFileAttributes))
                ++failures;
        } else if (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CString below = child;
            // The order matters: the system removes only empty folders, and && skips the removal
            // when something below was kept.
            if (!DeleteFolderContents(below) || !RemoveFolder(child, found->dwFileAttributes))
                ++failures;
        } else {
            ShowProgress(child);
            if (!DeleteOneFile(child, found->dwFileAttributes, found->cAlternateFileName))
                ++failures;
        }
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
    path = handedIn;
    return failures == 0;
}

BOOL CDlgDelProg::RemoveLink(LPCWSTR path, DWORD attributes)
{
    // A deletion of files only, or of matching files, keeps links as it keeps folders.
    if (m_bFilesOnly || m_bUseMask)
        return FALSE;
    ShowProgress(path);
    while (!RemoveLinkEntry(path, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        if (AskAfterDeleteError(path, ::GetLastError()) != IDRETRY)
            return FALSE;
    }
    return TRUE;
}

// TRUE means that the walk may go on, not that the folder is gone: it is also returned after
// Ignore, after a declined offer and for a removal put off until the restart. FALSE comes from a
// files-only run, a read-only attribute that would not clear, or Abort.
BOOL CDlgDelProg::RemoveFolder(LPCWSTR path, DWORD attributes)
{
    if (m_bFilesOnly)
        return FALSE;
    if ((attributes & FILE_ATTRIBUTE_READONLY) &&
        !FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY, lstrlenW(path), m_pElevated)) {
        ShowDeleteError(path, MB_OK, 0);
        return FALSE;
    }
    for (;;) {
        if (FsRemoveDirectory(path, -1, m_pElevated))
            return TRUE;
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            wchar_t shortPath[MAX_PATH];
            DWORD length = ::GetShortPathNameW(path, shortPath, MAX_PATH);
            if (length && length < MAX_PATH && ::RemoveDirectoryW(shortPath))
                return TRUE;
            error = ERROR_FILE_NOT_FOUND;
        } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            // A folder in use or denied gets its own box. Answer 1 asks the system to remove the
            // folder at the next restart, and any other answer leaves it.
            CDlgRemoveError box(this);
            box.m_nError = error;
            box.m_strPath = path;
            StopAnimation();
            INT_PTR answer = box.DoModal();
            PlayAnimation();
            if (answer != 1)
                return TRUE;
            DWORD scheduleError = 0;
            if (FsMoveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT, &scheduleError, m_pElevated))
                return TRUE;
            // When the scheduling fails, the question below shows that error in place of the first
            // one.
            error = scheduleError;
        }
        // Abort ends the run, as it does for files.
        const int answer = AskAfterDeleteError(path, error);
        if (answer == IDABORT)
            return FALSE;
        if (answer != IDRETRY)
            return TRUE;
    }
}

int CDlgDelProg::AskAfterDeleteError(LPCWSTR path, DWORD error)
{
    StopAnimation();
    // The third button, Ignore, is the default, so a hasty Enter skips the entry instead of ending
    // the run.
    const int answer = ShowDeleteError(path, MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, error);
    PlayAnimation();
    if (answer == IDABORT)
        m_bCancel = 1;
    return answer;
}

// The null window in PeekMessage takes messages for all windows of the thread, so other code of
// the program can run in the middle of a deletion.
BOOL CDlgDelProg::ShowProgress(LPCWSTR path)
{
    CString folder, name;
    SplitShownPath(path, folder, name);
    SetDlgItemText(IDC_FO_FILE_NAME, name);
    SetDlgItemText(IDC_FO_FOLDER, folder);
    if (m_animate.m_hWnd)
        m_animate.UpdateWindow();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has taken the quit message out, so it is posted again for the outer loop.
        // Without the break this loop would fetch it over and over.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Enter and Esc cancel whichever window of the thread has the focus, and are swallowed so
        // that no control acts on them as well.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            m_bCancel = 1;
            continue;
        }
        CWinThread* thread = AfxGetThread();
        if (thread ? thread->PreTranslateMessage(&msg) : PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The count is that of files deleted before this path: while the third is at hand it reads 2.
    // Folders and links are not counted, and an unchanged number is not drawn again.
    if (m_nDeleted != m_nShown) {
        SetDlgItemText(IDC_FO_DELETE_COUNT, GroupDigits(m_nDeleted) + L" 個");
        m_nShown = m_nDeleted;
    }
    return m_bCancel;
}
