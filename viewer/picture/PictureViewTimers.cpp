// The viewer window's timers: the animation's frames (100), the slide show's next picture
// (101) and its watchdog (102), and the seam through which they are armed and stopped.
#include "PictureView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A test of the whole program names a file in its environment; read once.
const wchar_t* ViewerLogPath()
{
    static wchar_t path[MAX_PATH] = {};
    static const bool read = [] {
        const DWORD length = ::GetEnvironmentVariableW(L"KELTO_VIEWER_LOG", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            path[0] = L'\0';
        return true;
    }();
    (void)read;
    return path[0] ? path : nullptr;
}

void SystemTimer(HWND window, UINT_PTR id, UINT elapse, bool start)
{
    char line[48];
    if (start)
        std::snprintf(line, sizeof line, "set %u %u", static_cast<unsigned>(id), elapse);
    else
        std::snprintf(line, sizeof line, "kill %u", static_cast<unsigned>(id));
    LogViewerEvent(line);
    if (start)
        ::SetTimer(window, id, elapse, nullptr);
    else
        ::KillTimer(window, id);
}

PictureViewTimerProc g_pictureViewTimer = SystemTimer;

}  // namespace

void LogViewerEvent(const char* event)
{
    const wchar_t* path = ViewerLogPath();
    if (!path || !event)
        return;
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, event, static_cast<DWORD>(std::strlen(event)), &written, nullptr);
    ::WriteFile(file, "\n", 1, &written, nullptr);
    ::CloseHandle(file);
}

PictureViewTimerProc SetPictureViewTimer(PictureViewTimerProc proc)
{
    const PictureViewTimerProc previous = g_pictureViewTimer;
    g_pictureViewTimer = proc ? proc : SystemTimer;
    return previous;
}

void CPictureView::ArmTimer(UINT_PTR id, UINT ms)
{
    g_pictureViewTimer(m_hWnd, id, ms, true);
}

void CPictureView::StopTimer(UINT_PTR id)
{
    g_pictureViewTimer(m_hWnd, id, 0, false);
}

void CPictureView::StartPlaying()
{
    if (IsAnimated()) {
        // The first frame stays at least 100 ms, whatever the file asks.
        m_bAnimating = 1;
        ArmTimer(kAnimationTimer, std::max(static_cast<UINT>(m_picture.GetFrameDelay()), 100u));
    } else if (m_picture.m_hMediaWnd) {
        m_picture.PlayMedia();
    }
}

void CPictureView::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kAnimationTimer: {
        if (!m_bAnimating)
            return;
        m_bAnimating = 0;
        StopTimer(kAnimationTimer);
        m_picture.NextFrame();
        // Drawn at once: a paint message would wait behind the input.
        if (HDC dc = ::GetDC(m_hWnd)) {
            m_picture.Draw(dc, POINT{m_nScrollX, m_nScrollY}, m_rcClient, m_bFitToScreen);
            ::ReleaseDC(m_hWnd, dc);
        }
        ArmTimer(kAnimationTimer, static_cast<UINT>(m_picture.GetFrameDelay()));
        m_bAnimating = 1;
        return;
    }
    case kSlideTimer:
        StopTimer(kSlideTimer);
        if (m_nSlideShow) {
            // The watchdog ends the show when this step brings no picture.
            m_nSlideShow = 2;
            ArmTimer(kSlidePauseTimer, m_nSlideInterval);
            StepPicture(VK_DOWN);
        }
        return;
    case kSlidePauseTimer:
        StopTimer(kSlidePauseTimer);
        if (m_nSlideShow == 2) {
            m_nSlideShow = 0;
            PostMessage(WM_COMMAND, kFullScreenCommand, 0);
        }
        return;
    default: CFrameWnd::OnTimer(id); return;
    }
}
