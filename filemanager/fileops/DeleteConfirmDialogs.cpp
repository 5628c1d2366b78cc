/*
 * Runs the delete confirmations and leaves the answer in the dialog's members for the caller to
 * read once the dialog ends. The single-file dialog fills itself in OnInitDialog: picture, size,
 * time, then type. A slow thumbnail and a folder's size go to two worker threads, which share
 * m_bStop and the global thumbnail context with it. Closing raises the flag without waiting; the
 * destructor waits for the threads, so the object must outlive its window. The folder dialog adds
 * a filter and a files-only choice, and keeps the recycle button enabled only while they cover the
 * whole folder.
 */
#include "DeleteConfirmDialogs.h"

#include "DlgDelROnly.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FolderSizes.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "PathForms.h"
#include "ShellIcons.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <shlobj.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t kRemoveSection[] = L"RemoveFile";
constexpr int kSizeBufferChars = 512;

// The stored number picks the button that has the focus at the start: 0, also the value when
// nothing is stored, is the recycle button and 1 is IDOK. Other values leave the choice to the
// dialog template.
int DeleteDefaultButton()
{
    return FileOpsHost().GetProfileInt(kRemoveSection, L"DefButton", 0);
}

// An owned copy of a shell library icon, or the program's cell when the screen has few
// colours or the shell has no such icon.
HICON DeleteQuestionIcon(UINT shellId, int cell)
{
    // Both branches give an icon the dialog can own. The shared handle is copied because the
    // destructors call DestroyIcon, which must not be used on a shared icon.
    if (FileOpsHost().IsHighColor())
        if (HICON shared = LoadShellResourceIcon(shellId, 32, 32))
            return ::CopyIcon(shared);
    return LoadEntryIconCell(cell);
}

// SetDefID decides what Enter presses, and GotoDlgCtrl moves the focus. A caller must then return
// FALSE from OnInitDialog, or the dialog manager would set the focus again.
void MakeDefaultButton(CDialog& dialog, UINT id)
{
    dialog.SetDefID(id);
    if (CWnd* button = dialog.GetDlgItem(id))
        dialog.GotoDlgCtrl(button);
}

// The thumbnail that a single-delete dialog waits for; one for the whole program.
struct DeleteThumbnailContext {
    CDelSingleFile* dialog = nullptr;
    IExtractImage* extractor = nullptr;
    DWORD startTick = 0;
};
// Filled before the worker thread starts and compared again after the extraction, so a result that
// comes late finds out that its dialog is no longer waiting.
DeleteThumbnailContext g_deleteThumbnail;
// Counts the thumbnail workers started. A worker whose number is no longer the current one drops
// its bitmap.
LONG g_deleteThumbnailGeneration = 0;

}  // namespace

// Walks depth first in one shared buffer: each level appends a separator and a name, and cuts the
// text back to its own length before it returns. With "C:\A", the search runs on "C:\A\*.*" and a
// subfolder B is entered as "C:\A\B". A folder that can't be opened adds nothing and still counts
// as completed, so only the stop flag gives FALSE.
BOOL SumFolderSize(LPWSTR buffer, int size, ULONGLONG* total, volatile BYTE* stop)
{
    const size_t length = wcslen(buffer);
    size_t base = length;
    // Room for the separator, "*.*" and the terminator.
    if (static_cast<int>(length) + 5 > size)
        return TRUE;
    // A root such as "C:\" already ends in a separator and must not get a second one.
    if (base == 0 || buffer[base - 1] != L'\\')
        buffer[base++] = L'\\';
    wcscpy(buffer + base, L"*.*");
    // Kept on the heap so that each level of the recursion takes little stack.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE search = FsFindFirstFile(buffer, found.get());
    if (search == INVALID_HANDLE_VALUE) {
        buffer[length] = 0;
        return TRUE;
    }
    BOOL completed = TRUE;
    for (;;) {
        // Tested before each entry, so a stop takes effect inside a large folder too. The FALSE
        // then passes up through all levels, each of which closes its search handle and restores
        // the buffer.
        if (stop && *stop) {
            completed = FALSE;
            break;
        }
        const DWORD attributes = found->dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            const bool dots = wcscmp(found->cFileName, L".") == 0 || wcscmp(found->cFileName, L"..") == 0;
            const size_t nameLength = wcslen(found->cFileName);
            // A junction or link may lead back up the tree: it is not walked.
            if (!dots && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                base + nameLength + 5 <= static_cast<size_t>(size)) {
                // Overwrites whatever the previous entry or the "*.*" pattern left after the
                // separator. The search handle keeps its own state, so changing the text does not
                // disturb the enumeration.
                wcscpy(buffer + base, found->cFileName);
                if (!SumFolderSize(buffer, size, total, stop)) {
                    completed = FALSE;
                    break;
                }
            }
        } else if (total) {
            *total += (static_cast<ULONGLONG>(found->nFileSizeHigh) << 32) | found->nFileSizeLow;
        }
        if (!::FindNextFileW(search, found.get()))
            break;
    }
    ::FindClose(search);
    buffer[length] = 0;
    return completed;
}

// Several entries.

BEGIN_MESSAGE_MAP(CDlgDelObject, CDialog)
    ON_BN_CLICKED(IDC_FO_RECYCLE, &CDlgDelObject::OnRecycle)
END_MESSAGE_MAP()

CDlgDelObject::CDlgDelObject(CWnd* parent) : CDialog(IDD_DELETE_OBJECTS, parent) {}

CDlgDelObject::~CDlgDelObject()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

BOOL CDlgDelObject::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int defButton = DeleteDefaultButton();
    UINT shellId = 32;
    // From Vista on the icon follows the mode alone; before it, the stored default button decides.
    // The mode also serves as the cell number if the shell icon can't be used.
    if (IsWindowsVistaOrLater())
        shellId = m_nMode == 0 ? 16777 : m_nMode == 1 ? 16715 : 32;
    else if (defButton != 0)
        shellId = 161;
    m_hIcon = DeleteQuestionIcon(shellId, m_nMode);
    SendDlgItemMessage(IDC_FO_BIG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    SetDlgItemText(IDC_FO_DELETE_TEXT, m_strText);
    // Only a lone file or a lone folder gets its own question. Other counts keep the text of the
    // template.
    if (m_nFolders == 0 && m_nFiles == 1)
        SetDlgItemText(IDC_FO_QUESTION, L"ファイルを削除してもよろしいですか？。");
    else if (m_nFolders == 1 && m_nFiles == 0)
        SetDlgItemText(IDC_FO_QUESTION, L"フォルダとフォルダ内のすべてのファイルを削除しますか？。");
    if (defButton == 0 || defButton == 1) {
        MakeDefaultButton(*this, defButton == 0 ? IDC_FO_RECYCLE : IDOK);
        return FALSE;
    }
    return TRUE;
}

// Ends with IDOK like a plain delete, so a caller has to read m_bRecycle to tell the two apart.
void CDlgDelObject::OnRecycle()
{
    m_bRecycle = TRUE;
    EndDialog(IDOK);
}

// One file.

BEGIN_MESSAGE_MAP(CDelSingleFile, CDialog)
    ON_BN_CLICKED(IDC_FO_RECYCLE, &CDelSingleFile::OnRecycle)
    ON_MESSAGE(CDelSingleFile::kSizeSummed, &CDelSingleFile::OnSizeSummed)
END_MESSAGE_MAP()

CDelSingleFile::CDelSingleFile(CWnd* parent) : CDelSingleFile(IDD_DELETE_FILE, parent) {}

// The context handed to the size worker points back into this object, at the dialog and its stop
// flag. The object must therefore not go away while that thread runs.
CDelSingleFile::CDelSingleFile(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_lock(FALSE)
{
    m_sizeContext.dialog = this;
    m_sizeContext.stop = &m_bStop;
}

// Raises the flag first, so that a size walk ends at its next entry, then waits for both threads
// because they use members of this object. A thumbnail extraction does not look at the flag until
// it returns, so the wait can last that long. The bitmap and icons are freed only after no worker
// can touch them.
CDelSingleFile::~CDelSingleFile()
{
    m_bStop = TRUE;
    for (HANDLE* worker : {&m_hSizeWorker, &m_hThumbWorker})
        if (*worker) {
            ::WaitForSingleObject(*worker, INFINITE);
            ::CloseHandle(*worker);
            *worker = nullptr;
        }
    m_thumbnail.DeleteObject();
    if (m_hLargeIcon)
        ::DestroyIcon(m_hLargeIcon);
    if (m_hTypeIcon)
        ::DestroyIcon(m_hTypeIcon);
}

BOOL CDelSingleFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int defButton = DeleteDefaultButton();
    UINT shellId = 32;
    if (defButton != 0)
        shellId = IsWindowsVistaOrLater() ? 16777 : 161;
    m_hLargeIcon = DeleteQuestionIcon(shellId, 0);
    SendDlgItemMessage(IDC_FO_BIG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hLargeIcon));

    CWnd* picture = GetDlgItem(IDC_FO_ENTRY_ICON);
    // Taken before any picture is shown, because ShowThumbnail and ShowTypeAndIcon place the
    // control relative to this rectangle. Moving a child window takes client coordinates, hence
    // the conversion from screen coordinates.
    picture->GetWindowRect(&m_rcPicture);
    ScreenToClient(&m_rcPicture);
    const CString path = m_pszPath ? m_pszPath : L"";
    LPCWSTR separator = FindLastSeparator(path);
    SetDlgItemText(IDC_FO_FILE_NAME, separator ? separator + 1 : static_cast<LPCWSTR>(path));

    // The shell is never handed a path it cannot read whole, or would take for another.
    const bool shellReaches = !OutOfShellReach(path);
    if (shellReaches && IsWindowsXPOrLater() && IsThumbnailCandidate(path)) {
        CWaitCursor wait;
        IExtractImage* pending = nullptr;
        // There are three outcomes: a bitmap at once, an extractor that needs more time and goes
        // to a worker, or neither, which leaves the picture to the icon.
        if (HBITMAP bitmap = ExtractThumbnail(m_hWnd, path, m_nThumbWidth, m_nThumbHeight, &pending)) {
            ShowThumbnail(bitmap);
        } else if (pending) {
            // All three fields must be set before CreateThread, since the worker reads them as
            // soon as it runs. The worker releases the extractor; if no thread starts, that has to
            // happen here.
            g_deleteThumbnail.dialog = this;
            g_deleteThumbnail.extractor = pending;
            g_deleteThumbnail.startTick = ::GetTickCount();
            m_hThumbWorker = ::CreateThread(nullptr, 0, ThumbnailWorker, nullptr, 0, nullptr);
            if (!m_hThumbWorker) {
                g_deleteThumbnail = DeleteThumbnailContext();
                pending->Release();
            }
        }
    }

    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (FsGetFileAttributesEx(path, &data)) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            SetDlgItemText(IDC_FO_ENTRY_SIZE, L"計算しています...");
            // Set before the thread starts and not changed afterwards, so the worker can read it
            // without a lock.
            m_sizeContext.path = path;
            m_hSizeWorker = ::CreateThread(nullptr, 0, SizeWorker, &m_sizeContext, 0, nullptr);
        } else {
            wchar_t size[64] = {};
            FormatSizeWithBytes((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, size, 64);
            SetDlgItemText(IDC_FO_ENTRY_SIZE, size);
        }
        FILETIME local{};
        SYSTEMTIME time{};
        ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        ::FileTimeToSystemTime(&local, &time);
        // An empty file time of 0 decodes to the year 1601 and ends up here, as does a failed
        // conversion that leaves the year at 0.
        if (time.wYear < 1900) {
            // Shown as the start of 1970 in local time.
            const time_t zero = 0;
            // tm counts years from 1900 and months from 0. At UTC+9, time 0 gives tm_year 70 and
            // tm_mon 0, shown as 1970/01/01 09:00:00.
            tm parts{};
            localtime_s(&parts, &zero);
            time.wYear = static_cast<WORD>(parts.tm_year + 1900);
            time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
            time.wDay = static_cast<WORD>(parts.tm_mday);
            time.wHour = static_cast<WORD>(parts.tm_hour);
            time.wMinute = static_cast<WORD>(parts.tm_min);
            time.wSecond = static_cast<WORD>(parts.tm_sec);
        }
        CString shown;
        shown.Format(L"%04u/%02u/%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                     time.wSecond);
        SetDlgItemText(IDC_FO_OVERWRITE_TIME, shown);
    }
    ShowTypeAndIcon();
    // Kept for the folder dialog, which makes the recycle button the default again only if it was
    // the default at the start.
    m_nDefaultId = defButton == 0 ? IDC_FO_RECYCLE : IDOK;
    if (defButton == 0 || defButton == 1) {
        MakeDefaultButton(*this, m_nDefaultId);
        return FALSE;
    }
    return TRUE;
}

// Fills in the type name and, as long as no thumbnail is shown, an icon. It tries the extra large
// icon, then a 48-pixel one, then the shell's ordinary icon, which comes with the type query. The
// icon it settles on is stored in m_hTypeIcon for the destructor to destroy.
void CDelSingleFile::ShowTypeAndIcon()
{
    const CString path = m_pszPath ? m_pszPath : L"";
    HICON icon = nullptr;
    UINT flags = SHGFI_TYPENAME;
    int width = 48;
    if (OutOfShellReach(path)) {
        // Kind and icon by the name's extension and the entry's own attributes.
        const DWORD attributes = FsGetFileAttributes(path);
        LPCWSTR separator = FindLastSeparator(path);
        SHFILEINFOW info{};
        // SHGFI_USEFILEATTRIBUTES makes the shell work from the name and attributes given, without
        // opening the entry. The bare name is therefore enough.
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            ::SHGetFileInfoW(separator ? separator + 1 : path.GetString(), attributes, &info, sizeof info,
                             SHGFI_TYPENAME | SHGFI_ICON | SHGFI_USEFILEATTRIBUTES)) {
            SetDlgItemText(IDC_FO_TYPE_NAME, info.szTypeName);
            if (info.hIcon) {
                if (m_hTypeIcon)
                    ::DestroyIcon(m_hTypeIcon);
                m_hTypeIcon = info.hIcon;
                SendDlgItemMessage(IDC_FO_ENTRY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(info.hIcon));
            }
        } else {
            SetDlgItemText(IDC_FO_TYPE_NAME, L"取得できません");
        }
        return;
    }
    if (!m_bThumbShown) {
        if (IsWindowsXPOrLater())
            icon = GetExtraLargeIcon(m_hWnd, path, &width);
        if (!icon && ExtractShellIcon(m_hWnd, path, &icon, 48))
            width = 48;
        // Asked for only when both larger sources failed, so a non-null info.hIcon below means
        // that the ordinary icon is the one in use.
        if (!icon)
            flags |= SHGFI_ICON | SHGFI_SHELLICONSIZE;
    }
    SHFILEINFOW info{};
    if (FsGetFileInfo(path, 0, &info, sizeof info, flags)) {
        if (info.hIcon) {
            icon = info.hIcon;
            width = 32;
            m_hTypeIcon = info.hIcon;
        }
        // The thumbnail worker may be showing its bitmap right now. It sends messages to this
        // thread's control while it holds the lock, so an endless wait here would block both
        // threads; after 100 ms the icon is left out. The flag is tested again inside the lock
        // because the bitmap may have arrived in the meantime.
        if (icon && !m_bThumbShown && m_lock.Lock(100)) {
            if (!m_bThumbShown) {
                CWnd* picture = GetDlgItem(IDC_FO_ENTRY_ICON);
                if (width == 48)
                    picture->SetWindowPos(nullptr, m_rcPicture.left - 8, m_rcPicture.top - 4, 48, 48,
                                          SWP_NOZORDER | SWP_NOACTIVATE);
                picture->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon));
            }
            m_lock.Unlock();
        }
        SetDlgItemText(IDC_FO_TYPE_NAME, info.szTypeName);
    } else {
        SetDlgItemText(IDC_FO_TYPE_NAME, L"取得できません");
        if (!m_bThumbShown) {
            if (HICON shared = LoadShellResourceIcon(1, 32, 32))
                SendDlgItemMessage(IDC_FO_ENTRY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(shared));
        }
    }
    // An icon that is not the type icon belongs to the picture until the dialog ends.
    if (icon && icon != m_hTypeIcon) {
        if (m_hTypeIcon)
            ::DestroyIcon(m_hTypeIcon);
        m_hTypeIcon = icon;
    }
}

// Runs on the dialog's thread or on the thumbnail worker and takes over the bitmap in either
// outcome: it is attached to m_thumbnail, or deleted if there is no picture control.
BOOL CDelSingleFile::ShowThumbnail(HBITMAP bitmap)
{
    CSingleLock hold(&m_lock, TRUE);
    CWnd* picture = GetDlgItem(IDC_FO_ENTRY_ICON);
    if (!picture) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    // The control starts out showing an icon, and a static control accepts a bitmap only with the
    // SS_BITMAP type. The style must therefore change before STM_SETIMAGE.
    picture->ModifyStyle(SS_TYPEMASK, SS_BITMAP | SS_CENTERIMAGE);
    picture->SetWindowPos(nullptr, m_rcPicture.left - 30, m_rcPicture.top - 10, m_nThumbWidth, m_nThumbHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    // An earlier bitmap has to go first, since Attach expects an empty CBitmap.
    m_thumbnail.DeleteObject();
    m_thumbnail.Attach(bitmap);
    picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    // Set while the lock is held, so that ShowTypeAndIcon, which tests it under the same lock,
    // does not put an icon over the bitmap.
    m_bThumbShown = TRUE;
    return TRUE;
}

// Works on copies of the shared context taken before the slow Extract call, as the globals may be
// cleared or refilled for another dialog while it runs. It owns the extractor and releases it at
// the end, whether or not the bitmap was used.
DWORD WINAPI CDelSingleFile::ThumbnailWorker(LPVOID)
{
    const LONG generation = ::InterlockedIncrement(&g_deleteThumbnailGeneration);
    CDelSingleFile* dialog = g_deleteThumbnail.dialog;
    const DWORD start = g_deleteThumbnail.startTick;
    IExtractImage* extractor = g_deleteThumbnail.extractor;
    if (!extractor)
        return 0;
    HBITMAP bitmap = nullptr;
    const HRESULT result = extractor->Extract(&bitmap);
    if (SUCCEEDED(result) && bitmap) {
        // The bitmap is delivered only if no later worker has started, the context still names the
        // same dialog and start tick, and that dialog is not stopping. The context is compared
        // before the dialog pointer is followed.
        if (generation == g_deleteThumbnailGeneration && start == g_deleteThumbnail.startTick &&
            dialog == g_deleteThumbnail.dialog && dialog && !dialog->m_bStop)
            dialog->ShowThumbnail(bitmap);
        else
            ::DeleteObject(bitmap);
    }
    extractor->Release();
    return 0;
}

// Sums the folder in a private buffer. A path of 100 characters gets 100 + 512 = 612, so the walk
// can go well below a folder that is itself deep.
DWORD WINAPI CDelSingleFile::SizeWorker(LPVOID context)
{
    auto* sizeContext = static_cast<SizeContext*>(context);
    // Room for the folder's own path however deep, and the usual room below it; a path cut
    // to fit would name another folder.
    const int size = static_cast<int>(wcslen(sizeContext->path)) + kSizeBufferChars;
    std::vector<wchar_t> buffer(static_cast<size_t>(size), L'\0');
    wcscpy(buffer.data(), sizeContext->path);
    ULONGLONG total = 0;
    // The flag is read once more because it may have been raised after the walk's last entry. The
    // total is stored before the message is posted, so the handler finds it complete.
    if (SumFolderSize(buffer.data(), size, &total, sizeContext->stop) && !*sizeContext->stop) {
        CDelSingleFile* dialog = sizeContext->dialog;
        dialog->m_nSummedBytes = total;
        // Posted, so that the dialog can wait for this worker without answering it.
        if (::IsWindow(dialog->m_hWnd))
            ::PostMessageW(dialog->m_hWnd, kSizeSummed, 0, 0);
    }
    return 0;
}

// Runs on the dialog's thread, which keeps the text update out of the worker. A message that
// arrives after the dialog began to close is ignored.
LRESULT CDelSingleFile::OnSizeSummed(WPARAM, LPARAM)
{
    if (!m_bStop) {
        wchar_t size[64] = {};
        FormatSizeWithBytes(m_nSummedBytes, size, 64);
        SetDlgItemText(IDC_FO_ENTRY_SIZE, size);
    }
    return 0;
}

// Only signals; the waiting is left to the destructor. Clearing the dialog and the tick makes the
// comparison in ThumbnailWorker fail, while the extractor stays with the worker.
void CDelSingleFile::StopWorkers()
{
    m_bStop = TRUE;
    g_deleteThumbnail.dialog = nullptr;
    g_deleteThumbnail.startTick = 0;
}

void CDelSingleFile::OnOK()
{
    StopWorkers();
    CDialog::OnOK();
}

void CDelSingleFile::OnCancel()
{
    StopWorkers();
    CDialog::OnCancel();
}

// Ends the dialog directly and not through OnOK, so the folder dialog's OnOK, which reads the
// filter from the controls, is not run on this path.
void CDelSingleFile::OnRecycle()
{
    StopWorkers();
    m_bRecycle = TRUE;
    EndDialog(IDOK);
}

// One folder.

BEGIN_MESSAGE_MAP(CDelSingleFolder, CDelSingleFile)
    ON_CBN_EDITCHANGE(IDC_FO_INCLUDE, &CDelSingleFolder::OnFilterEdited)
    ON_BN_CLICKED(IDC_FO_FILES_ONLY, &CDelSingleFolder::OnFilesOnlyClicked)
    ON_CBN_DROPDOWN(IDC_FO_INCLUDE, &CDelSingleFolder::OnFilterDropDown)
    ON_CBN_CLOSEUP(IDC_FO_INCLUDE, &CDelSingleFolder::OnFilterCloseUp)
    ON_BN_CLICKED(IDC_FO_RECYCLE, &CDelSingleFolder::OnRecycleFolder)
END_MESSAGE_MAP()

CDelSingleFolder::CDelSingleFolder(CWnd* parent) : CDelSingleFile(IDD_DELETE_FOLDER, parent) {}

// With files-only off, an empty filter and "*.*" both give TRUE, and "*.txt" gives FALSE. With
// files-only on, the answer is FALSE whatever the filter.
BOOL CDelSingleFolder::RecycleAllowed(BOOL filesOnly, const CString& filter)
{
    return !filesOnly && (filter.IsEmpty() || filter == L"*.*");
}

// The base class runs first, as it sets m_nDefaultId and the focus. Its result is returned
// unchanged, so that the dialog manager respects that focus.
BOOL CDelSingleFolder::OnInitDialog()
{
    const BOOL result = CDelSingleFile::OnInitDialog();
    m_bPointerMove = CComboMouse::IsPointerMoving();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_FO_INCLUDE);
    ::SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    // The history is loaded before the window text is set, so the box opens showing m_strFilter.
    LoadComboHistory(combo, L".WLD");
    ::SetWindowTextW(combo, m_strFilter);
    if (CreateDialogToolTips(m_tooltip, this)) {
        m_tooltip.AddTool(GetDlgItem(IDC_FO_INCLUDE), L"削除の対象とするファイルをワイルドカードで指定");
        m_tooltip.AddTool(GetDlgItem(IDC_FO_FILES_ONLY), L"フォルダ構造はそのまま残し、ファイルのみを削除します");
    }
    return result;
}

BOOL CDelSingleFolder::PreTranslateMessage(MSG* msg)
{
    // Messages can pass through here before OnInitDialog has created the tooltip window, or when
    // its creation failed.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(msg);
    return CDelSingleFile::PreTranslateMessage(msg);
}

// An empty argument means that the filter is read from the box. The close-up handler passes the
// list entry itself, because the box may not show a new selection yet.
void CDelSingleFolder::UpdateRecycleButton(const CString& handedFilter)
{
    CString filter = handedFilter;
    if (filter.IsEmpty())
        GetDlgItemText(IDC_FO_INCLUDE, filter);
    const BOOL allowed = RecycleAllowed(IsDlgButtonChecked(IDC_FO_FILES_ONLY) == BST_CHECKED, filter);
    CWnd* recycle = GetDlgItem(IDC_FO_RECYCLE);
    recycle->EnableWindow(allowed);
    // Enter must not stay tied to a disabled button, so IDOK takes over when recycling is ruled
    // out. Recycle gets the role back only if it was the default at the start.
    if (allowed && m_nDefaultId == IDC_FO_RECYCLE) {
        SetDefID(IDC_FO_RECYCLE);
    } else if (!allowed && GetDefID() != MAKELONG(IDOK, DC_HASDEFID)) {
        SetDefID(IDOK);
    }
}

void CDelSingleFolder::OnFilterEdited()
{
    UpdateRecycleButton(CString());
}

void CDelSingleFolder::OnFilesOnlyClicked()
{
    UpdateRecycleButton(CString());
}

// With the pointer-moving option on, a pointer that would lie over the opened list is moved just
// outside it, and its old place is kept for the close-up.
void CDelSingleFolder::OnFilterDropDown()
{
    if (!m_bPointerMove)
        return;
    CWnd* combo = GetDlgItem(IDC_FO_INCLUDE);
    CRect dropped, box;
    combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    combo->GetWindowRect(&box);
    // The rectangle reported includes the box itself. Cutting it at the box's lower edge leaves
    // only the list.
    dropped.top = box.bottom;
    POINT at{};
    if (CComboMouse::PointerOps().get(&at) && dropped.PtInRect(at)) {
        m_ptSaved = at;
        // PtInRect leaves out the right edge, so this point is outside the list. With a right edge
        // of 300 and a box bottom of 120, the pointer goes to (300, 119).
        m_ptMovedTo = {dropped.right, box.bottom - 1};
        CComboMouse::PointerOps().set(m_ptMovedTo.x, m_ptMovedTo.y);
    }
}

void CDelSingleFolder::OnFilterCloseUp()
{
    // An x of -1 means nothing was saved. The pointer goes back only if it is still exactly where
    // it was put; if the user has moved it since, it stays.
    if (m_ptSaved.x != -1) {
        POINT at{};
        if (CComboMouse::PointerOps().get(&at) && at.x == m_ptMovedTo.x && at.y == m_ptMovedTo.y)
            CComboMouse::PointerOps().set(m_ptSaved.x, m_ptSaved.y);
        m_ptSaved = m_ptMovedTo = {-1, -1};
    }
    CString filter = L"*.*";
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FO_INCLUDE));
    const int selected = combo->GetCurSel();
    if (selected != CB_ERR && combo->GetCount() >= 2)
        combo->GetLBText(selected, filter);
    UpdateRecycleButton(filter);
}

// The recycle bin takes the whole folder: the filter and the files-only choice, which the
// button is off for, are cleared so that no caller reads them as a partial deletion.
void CDelSingleFolder::OnRecycleFolder()
{
    CString filter;
    GetDlgItemText(IDC_FO_INCLUDE, filter);
    // The choice is checked again against the text in the box, not taken from the button's state.
    if (!RecycleAllowed(IsDlgButtonChecked(IDC_FO_FILES_ONLY) == BST_CHECKED, filter))
        return;
    m_strFilter.Empty();
    m_bFilesOnly = FALSE;
    OnRecycle();
}

// Copies the controls into the members before the base class closes the dialog. "*.*" is turned
// into an empty filter, so callers see a single form for "every file", and only a real restriction
// such as "*.txt" goes into the history.
void CDelSingleFolder::OnOK()
{
    GetDlgItemText(IDC_FO_INCLUDE, m_strFilter);
    m_bFilesOnly = IsDlgButtonChecked(IDC_FO_FILES_ONLY) == BST_CHECKED;
    if (m_strFilter == L"*.*") {
        m_strFilter.Empty();
        SetDlgItemText(IDC_FO_INCLUDE, L"");
    }
    if (!m_strFilter.IsEmpty())
        SaveComboHistory(GetDlgItem(IDC_FO_INCLUDE), L".WLD");
    CDelSingleFile::OnOK();
}
