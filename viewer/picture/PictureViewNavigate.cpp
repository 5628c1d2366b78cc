// Stepping a viewer window to another picture: the next or previous member of the shown
// archive, the file the host's list chooses, or the next picture of the folder; replacing
// the shown picture in place; and full-screen mode.
#include "PictureHostCallbacks.h"
#include "PictureView.h"
#include "resource.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

bool IsForwardKey(UINT key)
{
    return key == VK_RIGHT || key == VK_DOWN || key == VK_NEXT || key == VK_SPACE;
}

// The host's answer: its block of the file's bytes, freed whichever way the step ends.
struct HostChoice {
    PavixCallbackData* data = nullptr;
    HostChoice() = default;
    HostChoice(const HostChoice&) = delete;
    HostChoice& operator=(const HostChoice&) = delete;
    ~HostChoice()
    {
        if (!data)
            return;
        if (HGLOBAL block = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(data->nReserved)))
            ::GlobalFree(block);
        delete data;
    }
};

}  // namespace

void CPictureView::StepPicture(UINT key)
{
    Navigate(IsForwardKey(key), static_cast<int>(key));
}

void CPictureView::OnNextPicture()
{
    Navigate(true, VK_DOWN);
}

void CPictureView::OnPreviousPicture()
{
    Navigate(false, VK_UP);
}

void CPictureView::Navigate(bool forward, int action)
{
    if (m_bBusy)
        return;
    m_bBusy = 1;
    const HWND window = m_hWnd;
    const int slideShow = m_nSlideShow;

    CString name;
    HGLOBAL block = nullptr;
    DWORD size = 0;
    bool found = false;
    ExtractedMember member;
    HostChoice choice;
    const PictureHostCallbacks& host = GetPictureHostCallbacks();
    if (m_archiveMembers.GetSize() > 0) {
        const int count = static_cast<int>(m_archiveMembers.GetSize());
        int index = m_nMemberIndex;
        if (forward && index < count - 1)
            ++index;
        else if (!forward && index > 0)
            --index;
        else
            index = -1;
        if (index >= 0) {
            member.block = ExtractArchiveMember(this, m_strArchivePath, index, &size);
            // A member that cannot be decoded leaves the index where the shown one is.
            if (member.block) {
                m_nMemberIndex = index;
                name = m_archiveMembers[index];
                block = member.block;
                found = true;
            }
        }
    } else if (host.navigate) {
        // The host's record holds no longer path.
        if (m_strPath.GetLength() < 260) {
            choice.data = new (std::nothrow) PavixCallbackData{};
            if (choice.data) {
                lstrcpynW(choice.data->szPath, m_strPath, 260);
                if (host.navigate(host.navigateContext, action, choice.data)) {
                    // The host fills the field: it is ended here, whatever it wrote.
                    choice.data->szPath[259] = L'\0';
                    name = choice.data->szPath;
                    block = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(choice.data->nReserved));
                    size = static_cast<DWORD>(choice.data->nFilter);
                    // A block is read no further than it reaches.
                    if (block)
                        size = static_cast<DWORD>(std::min<SIZE_T>(size, ::GlobalSize(block)));
                    found = !name.IsEmpty();
                }
            }
        }
    } else if (m_folderList.CountPictures(TRUE) > 0) {
        // The folder only steps forward, from the last picture back to the first.
        if (LPCWSTR next = m_folderList.NextFile()) {
            name = next;
            found = true;
        }
    }

    if (found)
        ReplacePicture(name, block, size);
    else if (!slideShow)
        PictureViewBeep(0);
    // The object is gone with its window when the load's messages closed it.
    if (!::IsWindow(window))
        return;
    if (::GetFocus() != window)
        ::SetFocus(window);
    m_bBusy = 0;
    CloseIfAsked();
}

BOOL CPictureView::ReplacePicture(LPCWSTR name, HGLOBAL block, DWORD size)
{
    if (!::IsWindow(m_hWnd) || !name)
        return FALSE;
    m_bBusy = 1;
    CWaitCursor wait;
    if (m_bAnimating) {
        m_bAnimating = 0;
        StopTimer(kAnimationTimer);
    }
    m_picture.ClearSelection();
    m_picture.Clear();
    m_nTitleZoom = 100;
    m_nScrollRangeX = m_nScrollRangeY = 0;

    ExtractedMember extracted;
    CString shown = name;
    if (m_picture.DetectFormat(name, block, size, TRUE) == -1) {
        // Another archive: its own members only.
        ForgetArchive();
        if (!OpenArchive(this, name, extracted, &size))
            return FALSE;
        shown = m_archiveMembers[0];
        block = extracted.block;
    }
    if (m_nSlideShow) {
        m_nSlideShow = 1;
        StopTimer(kSlidePauseTimer);
    }
    if (m_bFitToScreen)
        m_picture.ResetZoom();
    if (m_picture.Load(m_hWnd, shown, block, size, m_nDecreaseColor, PaletteSize(), m_bRefSysPalette, 1, 0)) {
        // The block is the caller's or freed below: the picture keeps no reference to it.
        if (block) {
            m_picture.m_hFileBlock = nullptr;
            m_picture.m_dwFileBlockSize = 0;
        }
        SIZE area{};
        m_picture.GetShownSize(&area);
        if (area.cx == 0 || area.cy == 0) {
            m_picture.OpenMedia(m_hWnd, shown);
            m_picture.GetShownSize(&area);
        }
        m_nShownWidth = area.cx;
        m_nShownHeight = area.cy;
        m_nScrollRangeX = m_nScrollRangeY = 0;
        m_nScrollX = m_nScrollY = 0;
        m_strPath = shown;
        FitWindowToPicture(area.cx, area.cy);
        HideScrollBars();
        UpdateScrollBars();
        if (m_picture.m_hMediaWnd)
            m_picture.CentreMedia(m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top);
        UpdateTitle(m_picture.GetZoom());
        // The messages that waited may close the window, and the object with it.
        if (!DispatchPending())
            return FALSE;
        StartPlaying();
    }
    if (m_nSlideShow) {
        if (m_nSlideShow == 2) {
            m_nSlideShow = 1;
            StopTimer(kSlidePauseTimer);
        }
        ArmTimer(kSlideTimer, m_nSlideInterval);
    }
    m_bBusy = 0;
    return TRUE;
}

void CPictureView::OnFullScreen()
{
    if (m_bBusy)
        return;
    if (!m_bFullScreen) {
        EnterFullScreen();
        return;
    }
    LeaveFullScreen();
}

void CPictureView::FrameChanged()
{
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CPictureView::EnterFullScreen()
{
    CWaitCursor wait;
    HMENU menu = ::GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, nullptr);
    if (menu)
        ::DestroyMenu(menu);
    ModifyStyleEx(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, 0);
    ModifyStyle(WS_OVERLAPPEDWINDOW, 0);
    FrameChanged();
    if (!IsZoomed())
        ShowWindow(SW_MAXIMIZE);
    m_bFullScreen = 1;
}

void CPictureView::LeaveFullScreen()
{
    CWaitCursor wait;
    const HWND window = m_hWnd;
    m_bFullScreen = 0;
    ShowWindow(SW_RESTORE);
    if (HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_PICTURE_VIEWER)))
        ::SetMenu(m_hWnd, menu);
    ModifyStyle(0, WS_OVERLAPPEDWINDOW);
    ModifyStyleEx(0, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
    FrameChanged();
    if (!DispatchPending() || !::IsWindow(window))
        return;
    PostMessage(WM_COMMAND, kFitWindowCommand, 0);
}
