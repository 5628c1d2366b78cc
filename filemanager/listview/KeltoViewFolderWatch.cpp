// The file list's watch of the shown folder: a change-notification handle polled by a window
// timer; a change makes the document reload. The handle is recreated after a number of quiet
// polls, and remote folders are polled less often.
#include "KeltoView.h"

#include "CommandIds.h"
#include "PathForms.h"
#include "RemovalNotices.h"

namespace {

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr int kLocalPollLimit = 300;
constexpr int kRemotePollLimit = 4;

UINT SystemDriveType(LPCWSTR root)
{
    return ::GetDriveTypeW(root);
}

CKeltoView::DriveTypeQuery g_driveTypeQuery = &SystemDriveType;

constexpr wchar_t kLeftForRemoval[] = L"ドライブの取り外しのため、表示中のフォルダーを閉じました。";

// The file-system path of a virtual folder: its item id's, else the desktop directory's.
CString VirtualFolderPath(CKeltoDoc& doc)
{
    wchar_t path[MAX_PATH] = {};
    {
        CSingleLock lock(&doc.m_itemIdMutex, TRUE);
        if (doc.m_folderItemId) {
            if (!::SHGetPathFromIDListW(doc.m_folderItemId, path))
                path[0] = 0;
            return path;
        }
    }
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path)))
        path[0] = 0;
    return path;
}

}  // namespace

CKeltoView::DriveTypeQuery CKeltoView::SetDriveTypeQuery(DriveTypeQuery query)
{
    DriveTypeQuery previous = g_driveTypeQuery;
    g_driveTypeQuery = query ? query : &SystemDriveType;
    return previous;
}

BOOL CKeltoView::OnDeviceChange(UINT event, DWORD_PTR data)
{
    if (!IsRemovalRequestFor(event, data, m_watchNotice, m_watchFolder))
        return TRUE;
    StopFolderWatch();
    // Nothing of the program may stay open on the device: not the watch, nor the process's
    // current folder, which goes to the Windows drive's root until the drives are shown.
    wchar_t windows[MAX_PATH] = {};
    if (::GetWindowsDirectoryW(windows, MAX_PATH) >= 3) {
        windows[3] = L'\0';
        ::SetCurrentDirectoryW(windows);
    }
    PostToMain(ID_GO_MY_COMPUTER);
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(kLeftForRemoval);
    return TRUE;
}

void CKeltoView::StartFolderWatch()
{
    if (!m_folderWatch)
        return;
    m_pollCount = 0;
    CKeltoDoc* doc = GetDocument();
    if (!doc || !m_hWnd)
        return;
    CString path;
    doc->GetFolderPath(path, FALSE);
    if (doc->m_isShellFolder && !IsFullPath(path))
        path = VirtualFolderPath(*doc);
    if (path.IsEmpty())
        return;
    CString root;
    GetRootPath(root, path);
    if (root.IsEmpty())
        return;
    UINT type = g_driveTypeQuery(root);
    if (type == DRIVE_CDROM || type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        return;
    // A reload of the watched folder keeps its handle, armed again before the folder was read,
    // so that a change while the folder is read is still seen.
    if (!m_watchHandle || m_watchPath.CompareNoCase(path) != 0) {
        if (m_watchHandle) {
            ::FindCloseChangeNotification(m_watchHandle);
            m_watchHandle = nullptr;
        }
        CloseWatchFolder();
        m_watchPath.Empty();
        // A folder of any length is watched by its full path, never through a current folder.
        CString asked = path;
        if (NeedsLongPath(path) && !MakeLongPath(path, asked))
            asked = path;
        HANDLE handle = ::FindFirstChangeNotificationW(asked, FALSE, kWatchedChanges);
        if (handle == INVALID_HANDLE_VALUE)
            return;
        m_watchHandle = handle;
        m_watchPath = path;
        // A folder of a device that can go hears of its removal in time to let go of it.
        if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED) {
            m_watchFolder = OpenFolderForNotices(asked);
            m_watchNotice = AddRemovalNotice(m_hWnd, m_watchFolder);
        }
    }
    bool remote = type == DRIVE_REMOTE || (path.GetLength() >= 2 && path[0] == L'\\' && path[1] == L'\\');
    m_watchInterval = remote ? m_watchIntervalRemote : m_watchIntervalLocal;
    m_pollLimit = remote ? kRemotePollLimit : kLocalPollLimit;
    SetTimer(kFolderWatchTimer, m_watchInterval, nullptr);
    m_watchTimerRunning = TRUE;
}

void CKeltoView::CloseWatchFolder()
{
    RemoveRemovalNotice(m_watchNotice);
    m_watchNotice = nullptr;
    if (m_watchFolder != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_watchFolder);
    m_watchFolder = INVALID_HANDLE_VALUE;
}

void CKeltoView::StopFolderWatch()
{
    m_pollCount = 0;
    if (!m_watchHandle)
        return;
    if (m_watchTimerRunning && m_hWnd)
        KillTimer(kFolderWatchTimer);
    m_watchTimerRunning = FALSE;
    if (::FindCloseChangeNotification(m_watchHandle)) {
        m_watchHandle = nullptr;
        m_watchPath.Empty();
    }
    CloseWatchFolder();
}

void CKeltoView::OnTimer(UINT_PTR id)
{
    if (id == kFolderWatchTimer)
        OnWatchTimer();
    else if (id == kDelayedClickTimer)
        OnDelayedClick();
    else
        CView::OnTimer(id);
}

void CKeltoView::OnWatchTimer()
{
    // The timer keeps running while the document is busy: the change is noticed later. The
    // browser shows no list to reload: a reload would send it back to the folder.
    CKeltoDoc* doc = GetDocument();
    if ((doc && doc->m_busyCount != 0) || m_webMode)
        return;
    KillTimer(kFolderWatchTimer);
    m_watchTimerRunning = FALSE;
    if (!m_watchHandle)
        return;
    switch (::WaitForSingleObject(m_watchHandle, 0)) {
    case WAIT_OBJECT_0:
        // Armed again before the reload reads the folder: a change made meanwhile brings a
        // further reload instead of being lost.
        if (::FindNextChangeNotification(m_watchHandle)) {
            m_pollCount = 0;
            SetTimer(kFolderWatchTimer, m_watchInterval, nullptr);
            m_watchTimerRunning = TRUE;
        } else {
            StopFolderWatch();
        }
        PostToMain(ID_RELOAD);
        break;
    case WAIT_TIMEOUT:
        // The request made after the last change is still pending: asking again would queue
        // another on the same handle.
        if (++m_pollCount < m_pollLimit) {
            SetTimer(kFolderWatchTimer, m_watchInterval, nullptr);
            m_watchTimerRunning = TRUE;
        } else {
            StopFolderWatch();
            StartFolderWatch();
        }
        break;
    default:
        StopFolderWatch();
        m_watchHandle = nullptr;
        m_watchPath.Empty();
        CloseWatchFolder();
        StartFolderWatch();
        break;
    }
}
