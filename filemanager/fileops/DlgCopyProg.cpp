// The copy engine's window, its three entries and what every entry does at its start and
// at its end: the copy mutex, the settings, the animation, recycling moved sources, the
// reload after a move.
#include "DlgCopyProg.h"

#include "ElevatedHelper.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FolderCreation.h"
#include "FreeSpace.h"
#include "Recycling.h"
#include "RecycleLeftovers.h"
#include "VolumeInfo.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VersionTests.h"

#include <atomic>

namespace {

// Engines holding the copy mutex now (a nested operation on the same thread counts twice).
std::atomic<int> g_copiesRunning{0};

constexpr DWORD kMutexWaitMs = 5000;
constexpr UINT kReloadCommand = 33110;

// A folder as the window shows it: without its final separator, a bare drive with one.
CString ShownFolder(LPCWSTR folder)
{
    CString shown = folder;
    RemoveTrailingBackslash(shown);
    if (shown.GetLength() == 2 && shown[1] == L':')
        shown += L'\\';
    return shown;
}

// A relative path of a mirror item stays below its folders: no root, no "..".
bool IsConfinedRelativePath(const CString& relative)
{
    if (relative.IsEmpty() || relative[0] == L'\\' || relative[0] == L'/' || relative.Find(L':') >= 0)
        return false;
    int start = 0;
    CString copy = relative;
    copy.Replace(L'/', L'\\');
    for (CString part = copy.Tokenize(L"\\", start); start >= 0; part = copy.Tokenize(L"\\", start)) {
        if (part == L"..")
            return false;
    }
    return true;
}

LPCWSTR Caption()
{
    LPCWSTR name = AfxGetAppName();
    return name ? name : L"";
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCopyProg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgCopyProg::CDlgCopyProg() : m_mutex(FALSE, FileOpsHost().GetCopyMutexName())
{
    Create(IDD_COPY_PROGRESS, nullptr);
}

CDlgCopyProg::~CDlgCopyProg()
{
    delete m_pWait;
}

BOOL CDlgCopyProg::IsCopyRunning() { return g_copiesRunning.load() > 0; }

BOOL CDlgCopyProg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hrCom = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_progress.SubclassDlgItem(IDC_FO_PROGRESS, this);
    m_animate.SubclassDlgItem(IDC_FO_ANIMATION, this);
    if (IsUacActive()) {
        m_pElevated = &m_elevated;
        m_elevated.m_hWndOwner = m_hWnd;
    }
    return TRUE;
}

// Enter and the Cancel button only ask the operation to stop; it ends the window itself.
void CDlgCopyProg::OnOK() { m_bCancel = 1; }
void CDlgCopyProg::OnCancel() { m_bCancel = 1; }

void CDlgCopyProg::OnDestroy()
{
    if (m_bAnimOpen) {
        m_animate.Stop();
        m_animate.Close();
        m_bAnimOpen = m_bAnimPlaying = 0;
    }
    m_elevated.Release();
    if (SUCCEEDED(m_hrCom))
        ::CoUninitialize();
    m_hrCom = E_FAIL;
    Default();
}

void CDlgCopyProg::PostNcDestroy() { delete this; }

void CDlgCopyProg::OpenAnimation()
{
    IFileOpsHost& host = FileOpsHost();
    if (!host.GetProfileInt(L"FileCopy", L"Animation", 1))
        return;
    HWND clip = ::GetDlgItem(m_hWnd, IDC_FO_ANIMATION);
    DWORD version = GetWindowsVersion();
    // Before Vista the shell's own clip, on 2000 always and on XP with more than 256 colours.
    bool shellClip = version < 0x60000 && (version == 0x50000 || (version >= 0x50001 && host.IsHighColor()));
    BOOL opened = FALSE;
    if (shellClip) {
        HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
        if (shell)
            opened = Animate_OpenEx(clip, shell, MAKEINTRESOURCEW(m_bMove ? 160 : 161));
    }
    if (!opened)
        opened = Animate_OpenEx(clip, AfxGetResourceHandle(), MAKEINTRESOURCEW(m_bMove ? IDR_AVI_MOVE : IDR_AVI_COPY));
    if (!opened)
        return;
    m_bAnimOpen = 1;
    m_bAnimPlaying = Animate_Play(clip, 0, -1, -1) ? 1 : 0;
}

void CDlgCopyProg::StopAnimation()
{
    // A question may name or touch a file copied just before: it is closed first. Nothing
    // stays made ahead of the answer.
    DropOpenedAhead();
    m_closer.Drain();
    ShowPending();
    if (m_bAnimPlaying)
        m_animate.Stop();
}

void CDlgCopyProg::StartAnimation()
{
    // After a question the next step looks at the queue at once: a Cancel or Esc given
    // meanwhile stops the operation before another file.
    m_bPumpedOnce = false;
    if (m_bAnimPlaying)
        m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
}

void CDlgCopyProg::BeginOperation()
{
    IFileOpsHost& host = FileOpsHost();
    m_bFatFolderTime = host.GetProfileInt(L"FileCopy", L"FatCopyFolderTime", 0) != 0;
    m_bShowRemaining = host.GetProfileInt(L"FileCopy", L"DispRemainTime", 1) != 0;
    m_bMoveStructure = m_bMove && m_bStructureOnly;
    if (m_nTotalBytes) {
        m_bTotalProgress = host.GetProfileInt(L"FileCopy", L"TotalProgress", 1) != 0;
        m_nRemainTicks = ::GetTickCount();
    } else {
        m_bTotalProgress = 0;
    }
    if (m_pRunning && !m_bRunningCounted)
        ::InterlockedIncrement(reinterpret_cast<volatile LONG*>(m_pRunning));
    m_bRunningCounted = 1;
    if (m_bMove) {
        SetWindowText(L"ファイルの移動");
        for (int id : {IDC_FO_COPYING_TEXT, IDC_FO_FREE_SPACE_LABEL}) {
            CString text;
            GetDlgItemText(id, text);
            text.Replace(L"コピー", L"移動");
            SetItemTextNow(id, text);
        }
    }
    OpenAnimation();
    m_progress.SetRange(0, 100);
}

BOOL CDlgCopyProg::BeginEntry(CWnd* parent, Entry entry, LPCWSTR targetFolder)
{
    // An operation that never begins takes off the count its caller made for it.
    auto uncount = [this] {
        if (m_bRunningCounted && m_pRunning && *m_pRunning > 0)
            ::InterlockedDecrement(reinterpret_cast<volatile LONG*>(m_pRunning));
        m_bRunningCounted = 0;
    };
    if (!m_hWnd) {
        uncount();
        delete this;
        return FALSE;
    }
    if (!m_mutex.Lock(kMutexWaitMs)) {
        uncount();
        // Another copy of this window still runs: this one does not, and says so, as the
        // user would otherwise wait for a copy that never comes.
        HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
        CString text;
        text.Format(L"ほかのコピーまたは移動が終わらないため、この%sを始められませんでした。\n"
                    L"それが終わってから、もう一度実行してください。",
                    m_bMove ? L"移動" : L"コピー");
        DestroyWindow();  // the object is gone from here on
        AfxShowMessageBox(parentWindow, text, Caption(), MB_OK | MB_ICONEXCLAMATION);
        if (parentWindow)
            ::SetFocus(parentWindow);
        return FALSE;
    }
    ++g_copiesRunning;
    IFileOpsHost& host = FileOpsHost();
    if (entry == Entry::Mirror) {
        m_nSameChoice = 0;
        m_bSameForRest = 1;
    } else {
        m_bSameForRest = host.GetProfileInt(L"Parameter", L"CopyStyle", 0) != 0;
    }
    BeginOperation();

    CString root;
    GetRootPath(root, targetFolder);
    UINT type = root.IsEmpty() ? DRIVE_UNKNOWN : ::GetDriveTypeW(root);
    m_bRemovableTarget = type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
    DWORD sectors = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (m_bRemovableTarget && GetDiskFreeSpaceCompat(root, &sectors, &bytesPerSector, &freeClusters, &clusters))
        m_nClusterSize = sectors * bytesPerSector;
    if (entry == Entry::Paths) {
        if (m_pszInclude && !*m_pszInclude)
            m_pszInclude = nullptr;
        if (m_pszExclude && !*m_pszExclude)
            m_pszExclude = nullptr;
    }
    ShowWindow(SW_SHOW);
    m_pWait = new CWaitCursor;
    return TRUE;
}

int CDlgCopyProg::EndEntry(CWnd* parent, Entry entry, const CStringArray& topLevel, int lastStep)
{
    HWND parentWindow = parent->GetSafeHwnd();
    // Every copied file is closed before the operation says it has ended.
    m_ahead.Stop();
    m_ready.Abandon();
    m_closer.Stop();
    ShowPending();
    if (entry != Entry::Mirror && lastStep && m_bMove && m_bRecycleMoved && !m_movedSources.IsEmpty()) {
        // When every file went through, the whole selected items go to the recycle bin.
        if (!m_bLeftOut && static_cast<UINT>(m_movedSources.GetSize()) == m_nFilesSeen)
            m_movedSources.Copy(topLevel);
        CStringArray existing;
        for (const CString& path : m_movedSources) {
            if (FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
                existing.Add(path);
        }
        // A source the bin does not take is now in both places; the window stays up while
        // that is said.
        LeftoverNaming naming;
        naming.question = L"移動元をごみ箱へ移動できません。ファイルは移動先にもあります。\n"
                          L"このファイルを無視して作業を続けますか？";
        naming.ignoreAll = &m_bIgnoreAllErrors;
        naming.leftOut = &m_bLeftOut;
        StopAnimation();
        DeletePathsNamingLeftovers(m_hWnd, existing, naming);
    }
    // The window has no owner and runs on a thread of its own: hidden while in front, it
    // would hand the front to whatever window comes next, another window's question too.
    if (parentWindow && ::GetForegroundWindow() == m_hWnd)
        ::SetForegroundWindow(::GetAncestor(parentWindow, GA_ROOT));
    ShowWindow(SW_HIDE);
    if (m_bAnimOpen) {
        m_animate.Stop();
        m_animate.Close();
        m_bAnimOpen = m_bAnimPlaying = 0;
    }
    if (m_pRunning && *m_pRunning > 0)
        ::InterlockedDecrement(reinterpret_cast<volatile LONG*>(m_pRunning));
    const int result = m_bCancel ? 0 : 1;
    if (entry != Entry::Mirror && m_bMove) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_COMMAND, MAKEWPARAM(kReloadCommand, 0), 0);
    }
    if (entry != Entry::Mirror)
        FileOpsHost().WriteProfileInt(L"Parameter", L"CopyStyle", m_bSameForRest ? 1 : 0);
    --g_copiesRunning;
    m_mutex.Unlock();
    delete m_pWait;
    m_pWait = nullptr;

    const BOOL sound = m_bSound;
    DestroyWindow();  // the object is gone from here on
    if (parentWindow)
        ::SetFocus(parentWindow);
    if (sound && result == 1)
        ::MessageBeep(MB_ICONASTERISK);
    return result;
}

void CDlgCopyProg::ShowFolderPair(CString& source, CString& target)
{
    AddTrailingBackslash(source);
    AddTrailingBackslash(target);
    m_bSameVolume = IsSameVolume(source, target);
    SetItemText(IDC_FO_SOURCE_FOLDER, ShownFolder(source));
    SetItemText(IDC_FO_TARGET_FOLDER, ShownFolder(target));
}

void CDlgCopyProg::ShowItemNumber(int number, int count)
{
    CString counter;
    counter.Format(L"%d / %d", number, count);
    SetItemText(IDC_FO_ITEM_COUNTER, counter);
}

int CDlgCopyProg::CopyFolderItems(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFolder, const CStringArray& names,
                                  const CDWordArray& attributes)
{
    if (!BeginEntry(parent, Entry::Items, targetFolder))
        return 0;
    CString source = sourceFolder, target = targetFolder;
    ShowFolderPair(source, target);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        m_topSources.Add(source + names[i]);

    int step = 1;
    if (m_bMove && m_bSameVolume && IsFolderAccessible(target, FALSE) != 1) {
        if (m_bExistingOnly) {
            AfxShowMessageBox(m_hWnd, L"コピー先のフォルダが存在しません。", Caption(), MB_OK | MB_ICONSTOP);
            step = -1;
        } else if (!CreateFolderTree(target)) {
            step = -1;
        }
    }
    CStringArray topLevel;
    const INT_PTR count = names.GetSize();
    for (INT_PTR i = 0; step > 0 && i < count && !m_bCancel; ++i) {
        if (!m_nTotalFiles)
            ShowItemNumber(static_cast<int>(i + 1), static_cast<int>(count));
        CString itemSource = source + names[i];
        CString itemTarget = target + names[i];
        if (m_bAskName && AskNameForItem(itemSource, itemTarget) == 2)
            continue;
        topLevel.Add(itemSource);
        BOOL folder = i < attributes.GetSize() && (attributes[i] & FILE_ATTRIBUTE_DIRECTORY);
        step = folder ? CopyFolder(itemSource, itemTarget) : CopyOneFile(itemSource, itemTarget, nullptr);
    }
    // A target folder that could not be had ends the operation, which still counts as run.
    return EndEntry(parent, Entry::Items, topLevel, step > 0 ? step : 0);
}

int CDlgCopyProg::CopyPathList(CWnd* parent, const CStringArray& paths, LPCWSTR targetFolder)
{
    if (!BeginEntry(parent, Entry::Paths, targetFolder))
        return 0;
    CString target = targetFolder;
    AddTrailingBackslash(target);
    SetItemText(IDC_FO_TARGET_FOLDER, ShownFolder(target));
    m_topSources.Copy(paths);

    int step = 1;
    CStringArray topLevel;
    const INT_PTR count = paths.GetSize();
    for (INT_PTR i = 0; step && i < count && !m_bCancel; ++i) {
        if (!m_nTotalFiles)
            ShowItemNumber(static_cast<int>(i + 1), static_cast<int>(count));
        CString path = paths[i];
        RemoveTrailingBackslash(path);
        LPCWSTR separator = FindLastSeparator(path);
        if (!separator || !separator[1])
            continue;
        CString folder(path.GetString(), static_cast<int>(separator - path.GetString()));
        folder.TrimRight(L"\\/");
        SetItemText(IDC_FO_SOURCE_FOLDER, ShownFolder(folder));
        CString itemTarget = target + (separator + 1);
        m_bSameVolume = IsSameVolume(path, target);
        if (m_bAskName && AskNameForItem(path, itemTarget) == 2)
            continue;
        topLevel.Add(path);
        DWORD attributes = FsGetFileAttributes(path);
        BOOL isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (isFolder && !(m_bMove && m_bSameVolume))
            step = CopyFolder(path, itemTarget);
        else
            step = CopyOneFile(path, itemTarget, nullptr);
    }
    return EndEntry(parent, Entry::Paths, topLevel, step);
}

int CDlgCopyProg::CopyMirrorItems(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFolder,
                                  const std::vector<tagMirrorItem>& items)
{
    if (!BeginEntry(parent, Entry::Mirror, targetFolder))
        return 0;
    CString source = sourceFolder, target = targetFolder;
    ShowFolderPair(source, target);
    // The whole source folder is the tree being mirrored.
    m_topSources.Add(source);

    int step = 1;
    const size_t count = items.size();
    for (size_t i = 0; step && i < count && !m_bCancel; ++i) {
        ShowItemNumber(static_cast<int>(i + 1), static_cast<int>(count));
        const tagMirrorItem& item = items[i];
        if (!IsConfinedRelativePath(item.relativePath))
            continue;
        CString itemSource = source + item.relativePath, itemTarget = target + item.relativePath;
        CString parentFolder;
        GetParentPath(itemTarget, parentFolder);
        if (!CreateFolderTree(parentFolder)) {
            step = 0;
            break;
        }
        step = (item.sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CopyFolder(itemSource, itemTarget)
                                                                  : CopyOneFile(itemSource, itemTarget, nullptr);
    }
    return EndEntry(parent, Entry::Mirror, CStringArray(), step);
}
