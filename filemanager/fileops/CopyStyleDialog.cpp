/*
 * Shows the new and the existing file side by side and turns the pressed button into a choice
 * number. On opening, thumbnails are requested first, and a picture that has none yet gets an
 * icon. A slow thumbnail is extracted by a worker thread, which posts the bitmap to the dialog, so
 * the controls are changed only on the dialog's own thread. The workers use the job records and
 * the closing flag inside the dialog object; therefore each way out sets the flag, and the threads
 * are joined before the object goes away.
 */
#include "CopyStyleDialog.h"

#include "FileOpsResource.h"
#include "FolderSizes.h"
#include "PathForms.h"
#include "EntryDetails.h"
#include "ShellIcons.h"
#include "VersionTests.h"

#include <mutex>

namespace {

// A worker hands its bitmap to the dialog's own thread, which puts it into the picture.
constexpr UINT kThumbnailReady = WM_APP + 0x231;
constexpr int kThumbnailSize = 60;

// Guards the replaceable thumbnail source, which is copied under the lock and called outside it.
std::mutex g_sourceLock;
CCopyStyleDialog::ThumbnailSource g_source;

HBITMAP ShellThumbnail(HWND owner, LPCWSTR path, int size, IExtractImage** pending)
{
    return ::ExtractThumbnail(owner, path, size, size, pending);
}

// The choice of each button.
struct ChoiceButton {
    UINT id;
    int choice;
};
// The numbers are what the caller receives in m_nChoice. Cancel has no row here, as OnCancel sets
// 8 itself.
constexpr ChoiceButton kChoices[] = {
    {IDOK, 0},           {IDC_FO_OVERWRITE, 1},       {IDC_FO_RENAME_COPY, 2}, {IDC_FO_RENAME_EXISTING, 3},
    {IDC_FO_NEWER_MOVE, 4}, {IDC_FO_SKIP, 5}, {IDC_FO_AUTO_COPY, 6},    {IDC_FO_AUTO_EXISTING, 7},
};

// Handles the messages waiting for the calling thread, without blocking, until the queue is empty
// or the dialog starts to close.
void DispatchPending(volatile BYTE* closing)
{
    MSG msg;
    while (!*closing && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has taken the quit message out of the queue, so it is posted again for the
        // next message loop.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CCopyStyleDialog, CDialog)
    ON_COMMAND_RANGE(IDC_FO_OVERWRITE, IDC_FO_NEWER_MOVE, &CCopyStyleDialog::OnChoiceButton)
    ON_WM_DESTROY()
    ON_MESSAGE(kThumbnailReady, &CCopyStyleDialog::OnThumbnailReady)
END_MESSAGE_MAP()

CCopyStyleDialog::ThumbnailSource CCopyStyleDialog::SetThumbnailSource(ThumbnailSource source)
{
    std::lock_guard<std::mutex> hold(g_sourceLock);
    std::swap(source, g_source);
    return source;
}

CCopyStyleDialog::CCopyStyleDialog(CWnd* parent) : CDialog(IDD_COPY_STYLE, parent) {}

// The flag goes first so that a worker can leave early, and the join comes before the members
// vanish, since the workers hold pointers to them. The icons belong to the dialog and are
// destroyed last.
CCopyStyleDialog::~CCopyStyleDialog()
{
    m_bClosing = 1;
    JoinWorkers();
    for (HICON& icon : m_hIcon) {
        if (icon)
            ::DestroyIcon(icon);
        icon = nullptr;
    }
}

BOOL CCopyStyleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bClosing = 0;
    // Keeps the original places of the pictures in client coordinates. Later moves are computed
    // from these, so an icon followed by a thumbnail does not shift twice.
    for (int i = 0; i < 2; ++i) {
        HWND picture = ::GetDlgItem(m_hWnd, i == 0 ? IDC_FO_NEW_PICTURE : IDC_FO_EXISTING_PICTURE);
        ::GetWindowRect(picture, &m_rcPicture[i]);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&m_rcPicture[i]), 2);
    }
    if (IsWindowsXPOrLater()) {
        ThumbnailSource source;
        {
            std::lock_guard<std::mutex> hold(g_sourceLock);
            source = g_source;
        }
        // An empty source stands for the shell extraction.
        if (!source)
            source = &ShellThumbnail;
        for (int i = 0; i < 2; ++i) {
            if (!IsThumbnailCandidate(PathOf(i)))
                continue;
            IExtractImage* pending = nullptr;
            HBITMAP bitmap = source(m_hWnd, PathOf(i), kThumbnailSize, &pending);
            if (bitmap) {
                PutThumbnail(i, bitmap);
            } else if (pending) {
                // The job is complete before the thread starts, and it lives in the dialog because
                // the worker reads it throughout. From here on the worker releases the extractor.
                m_job[i] = ThumbnailJob{this, pending, i, kThumbnailSize, &m_bClosing, m_hWnd};
                m_hThread[i] = ::CreateThread(nullptr, 0, &ThumbnailWorker, &m_job[i], 0, nullptr);
                // No worker took over the extractor, so it is released here, and the picture stays
                // with its icon.
                if (!m_hThread[i]) {
                    pending->Release();
                    m_job[i].extractor = nullptr;
                }
            }
        }
    }
    // Just one of the two calls fills the name and type fields: that for the new file when
    // m_bNamesOfNew is set, else that for the existing one.
    ShowIconAndNames(0, m_bNamesOfNew != 0);
    ShowIconAndNames(1, m_bNamesOfNew == 0);
    ShowDatesAndSizes();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FO_NEWER_MOVE), m_bMove ? TRUE : FALSE);
    CheckDlgButton(IDC_FO_SAME_REST, m_bSameForRest ? BST_CHECKED : BST_UNCHECKED);

    if (m_tooltip.Create(this)) {
        m_tooltip.Activate(TRUE);
        RECT margins{2, 2, 2, 2};
        m_tooltip.SetMargin(&margins);
        m_tooltip.SetMaxTipWidth(300);
        m_tooltip.AddTool(GetDlgItem(IDC_FO_AUTO_COPY), IDS_AUTO_NAME_COPY_TIP);
        m_tooltip.AddTool(GetDlgItem(IDC_FO_AUTO_EXISTING), IDS_AUTO_NAME_EXISTING_TIP);
    }
    return TRUE;
}

BOOL CCopyStyleDialog::PreTranslateMessage(MSG* msg)
{
    // A tooltip control sees the mouse only through relayed messages, as the buttons receive them
    // directly.
    if (m_tooltip.m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        m_tooltip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

// Every button ends the dialog with IDOK, so the caller must read m_nChoice to tell them apart.
// The check box is read while the window still exists.
void CCopyStyleDialog::Choose(int choice)
{
    m_bClosing = 1;
    m_nChoice = choice;
    m_bSameForRest = IsDlgButtonChecked(IDC_FO_SAME_REST) == BST_CHECKED;
    EndDialog(IDOK);
}

void CCopyStyleDialog::OnOK() { Choose(0); }

void CCopyStyleDialog::OnChoiceButton(UINT id)
{
    for (const ChoiceButton& button : kChoices) {
        if (button.id == id) {
            Choose(button.choice);
            return;
        }
    }
}

// The check box is not read, so m_bSameForRest keeps the value the caller gave it.
void CCopyStyleDialog::OnCancel()
{
    m_bClosing = 1;
    m_nChoice = 8;
    EndDialog(IDCANCEL);
}

// Clears each handle after the wait, so the second call, from the destructor after OnDestroy,
// finds nothing to do.
void CCopyStyleDialog::JoinWorkers()
{
    for (HANDLE& thread : m_hThread) {
        if (!thread)
            continue;
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        thread = nullptr;
    }
}

void CCopyStyleDialog::OnDestroy()
{
    m_bClosing = 1;
    JoinWorkers();
    // Bitmaps that arrived while the dialog was closing are dropped.
    MSG msg;
    // After the join no worker can post any more, so this loop finds every bitmap still queued.
    // Destroying the window would discard the messages but not free their bitmaps.
    while (::PeekMessageW(&msg, m_hWnd, kThumbnailReady, kThumbnailReady, PM_REMOVE))
        ::DeleteObject(reinterpret_cast<HBITMAP>(msg.lParam));
    if (m_tooltip.m_hWnd)
        m_tooltip.DestroyWindow();
    Default();
}

// Owns the extractor and releases it on every path, even when closing began before the extraction.
// The flag is looked at between steps only; an extraction under way runs to its end.
DWORD WINAPI CCopyStyleDialog::ThumbnailWorker(LPVOID param)
{
    auto* job = static_cast<ThumbnailJob*>(param);
    DispatchPending(job->closing);
    HBITMAP bitmap = nullptr;
    if (!*job->closing && FAILED(job->extractor->Extract(&bitmap)))
        bitmap = nullptr;
    job->extractor->Release();
    job->extractor = nullptr;
    DispatchPending(job->closing);
    // A successful post hands the bitmap over to the dialog; in all other cases it is still the
    // worker's and is deleted here.
    if (bitmap && (*job->closing || !::IsWindow(job->window) ||
                   !::PostMessageW(job->window, kThumbnailReady, static_cast<WPARAM>(job->index),
                                   reinterpret_cast<LPARAM>(bitmap))))
        ::DeleteObject(bitmap);
    return 0;
}

LRESULT CCopyStyleDialog::OnThumbnailReady(WPARAM index, LPARAM bitmap)
{
    auto picture = reinterpret_cast<HBITMAP>(bitmap);
    // The index is unsigned, so one comparison keeps it within the two pictures.
    if (m_bClosing || index > 1)
        ::DeleteObject(picture);
    else
        PutThumbnail(static_cast<int>(index), picture);
    return 0;
}

void CCopyStyleDialog::PutThumbnail(int index, HBITMAP bitmap)
{
    // Marks the picture as taken, so that ShowIconAndNames does not put an icon over the
    // thumbnail.
    m_bThumbShown[index] = 1;
    m_bmpThumb[index].DeleteObject();
    m_bmpThumb[index].Attach(bitmap);
    CSingleLock hold(&m_lock, TRUE);
    HWND picture = ::GetDlgItem(m_hWnd, index == 0 ? IDC_FO_NEW_PICTURE : IDC_FO_EXISTING_PICTURE);
    LONG_PTR style = ::GetWindowLongPtrW(picture, GWL_STYLE);
    // The control starts as an icon picture; its type bits must be replaced, not just added to,
    // before it accepts a bitmap.
    style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP | SS_CENTERIMAGE;
    ::SetWindowLongPtrW(picture, GWL_STYLE, style);
    const RECT& rc = m_rcPicture[index];
    ::SetWindowPos(picture, nullptr, rc.left - 8, rc.top - 12, kThumbnailSize, kThumbnailSize,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

// Takes ownership of the icon, which lives until the next one replaces it or the dialog is
// destroyed.
void CCopyStyleDialog::ShowIcon(int index, HICON icon, int size)
{
    if (m_hIcon[index])
        ::DestroyIcon(m_hIcon[index]);
    m_hIcon[index] = icon;
    HWND picture = ::GetDlgItem(m_hWnd, index == 0 ? IDC_FO_NEW_PICTURE : IDC_FO_EXISTING_PICTURE);
    ::SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    if (size > 0 && size != 32) {
        const RECT& rc = m_rcPicture[index];
        // Centres the icon on the original place: a size of 48 on a picture 32 wide at left 20
        // gives x = 20 + (32 - 48) / 2 = 12. Size 32 skips the move.
        int x = rc.left + (rc.right - rc.left - size) / 2, y = rc.top + (rc.bottom - rc.top - size) / 2;
        ::SetWindowPos(picture, nullptr, x, y, size, size, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Tries the extra large icon first and asks the shell for an ordinary one only when there is no
// such icon. An icon that finds a thumbnail in its place is destroyed, as nobody else owns it.
void CCopyStyleDialog::ShowIconAndNames(int index, bool withNames)
{
    LPCWSTR path = PathOf(index);
    HICON icon = nullptr;
    if (!m_bThumbShown[index]) {
        int size = 0;
        icon = ::GetExtraLargeIcon(m_hWnd, path, &size);
        if (icon && !m_bThumbShown[index])
            ShowIcon(index, icon, size);
        else if (icon)
            ::DestroyIcon(icon);
    }
    HICON shellIcon = nullptr;
    CString displayName, typeName;
    BOOL found = GetShellIconAndNames(path, icon ? nullptr : &shellIcon, withNames ? &displayName : nullptr,
                                            withNames ? &typeName : nullptr);
    if (shellIcon) {
        if (!m_bThumbShown[index])
            ShowIcon(index, shellIcon, 32);
        else
            ::DestroyIcon(shellIcon);
    }
    if (!withNames)
        return;
    if (found) {
        SetDlgItemText(IDC_FO_DISPLAY_NAME, displayName);
        SetDlgItemText(IDC_FO_TYPE_NAME, typeName);
    } else {
        // Without shell information the name is cut from the path, and the type field is left as
        // it is.
        LPCWSTR separator = FindLastSeparator(path);
        SetDlgItemText(IDC_FO_DISPLAY_NAME, separator ? separator + 1 : path);
    }
}

void CCopyStyleDialog::ShowDatesAndSizes()
{
    FILETIME times[2]{};
    ULONGLONG sizes[2]{};
    BOOL read[2]{};
    static constexpr int kTimeIds[2] = {IDC_FO_NEW_TIME, IDC_FO_EXISTING_TIME};
    static constexpr int kSizeIds[2] = {IDC_FO_FILE_SIZE, IDC_FO_EXISTING_SIZE};
    static constexpr int kFolderIds[2] = {IDC_FO_NEW_FOLDER, IDC_FO_EXISTING_FOLDER};
    for (int i = 0; i < 2; ++i) {
        read[i] = ReadFileTimeAndSize(PathOf(i), &times[i], &sizes[i]);
        // An unreadable file gets no date and size, but its folder is still shown below.
        if (read[i]) {
            SetDlgItemText(kTimeIds[i],
                           FormatLocalFileTime(times[i], L"%4d年%2d月%2d日　%2d時%2d分%2d秒"));
            SetDlgItemText(kSizeIds[i], SizeWithBytesText(sizes[i]));
        }
        CString folder;
        GetParentPath(PathOf(i), folder);
        SetDlgItemText(kFolderIds[i], folder.Left(300));
    }
    // The marks compare both files, so they need both readings.
    if (!read[0] || !read[1])
        return;
    // The marks describe the new file against the existing one: an earlier time gives "古い", and
    // 2,048 against 1,024 bytes gives "大きい". Equal values give an empty mark.
    int order = ::CompareFileTime(&times[0], &times[1]);
    SetDlgItemText(IDC_FO_TIME_MARK, order < 0 ? L" (古い)" : order > 0 ? L" (新しい)" : L"");
    SetDlgItemText(IDC_FO_SIZE_MARK, sizes[0] > sizes[1] ? L" (大きい)" : sizes[0] < sizes[1] ? L" (小さい)" : L"");
}
