// Media files in the viewer: played by the system's media window, a child of the viewer
// window, which the picture record keeps in place of a bitmap.
#include "GraphicsSettings.h"
#include "Picture.h"

#include <vfw.h>

#include <cwchar>
#include <initializer_list>

namespace {

// WS_VISIBLE is left out: the window stays hidden until PlayMedia shows it.
constexpr DWORD kMediaWindowStyle =
    WS_CHILD | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG | MCIWNDF_NOTIFYALL | MCIWNDF_NOAUTOSIZEMOVIE;

using MediaWindowCreate = HWND(WINAPIV*)(HWND, HINSTANCE, DWORD, LPCWSTR);

// The media window's library, from the system folder only; loaded once, kept loaded. So are
// the media drivers it opens: a driver unloaded when its window closes can leave its
// playing thread running in freed code (seen under Wine).
MediaWindowCreate MediaWindowCreator()
{
    // The initialiser runs once, so a failure is remembered too: each later OpenMedia then returns
    // FALSE.
    static const MediaWindowCreate create = [] {
        for (LPCWSTR driver : {L"mciavi32.dll", L"mciqtz32.dll"})
            ::LoadLibraryExW(driver, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        HMODULE library = ::LoadLibraryExW(L"msvfw32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<MediaWindowCreate>(::GetProcAddress(library, "MCIWndCreateW")) : nullptr;
    }();
    return create;
}

// The stored handle can outlive its window, since Windows destroys a child together with its
// parent.
bool MediaWindowExists(HWND window)
{
    return window && ::IsWindow(window);
}

}  // namespace

void FormatMediaLengthText(int milliseconds, LPWSTR buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    // Negative lengths count as 0. For example, 125 042 ms gives s = 125 and the text 2 分 5.042 秒,
    // while 3 725 000 ms gives 1 時間 2 分 5 秒, without thousandths.
    const int ms = milliseconds < 0 ? 0 : milliseconds;
    const int s = ms / 1000;
    // The thousandths keep their three places: 5 042 ms is 5.042 seconds.
    if (s >= 60 && s / 3600)
        std::swprintf(buffer, length, L" %d 時間 %d 分 %d 秒\n", s / 3600, s % 3600 / 60, s % 60);
    else if (s >= 60)
        std::swprintf(buffer, length, L" %d 分 %d.%03d 秒\n", s / 60, s % 60, ms % 1000);
    else
        std::swprintf(buffer, length, L" %d.%03d 秒\n", s, ms % 1000);
}

// The leading :: in the body picks the global function of the same name; without it the method
// would call itself.
void CPicture::SetDispProgress(int flag)
{
    m_bShowProgress = flag;
    ::SetDispProgress(flag);
}

BOOL CPicture::OpenMedia(HWND window, LPCWSTR path)
{
    CWaitCursor wait;
    MediaWindowCreate create = MediaWindowCreator();
    if (!create || !path)
        return FALSE;
    m_hMediaWnd = create(window, AfxGetInstanceHandle(), kMediaWindowStyle, path);
    if (!m_hMediaWnd)
        return FALSE;
    // A window can exist for a file it cannot play, so this is asked before the record's sizes are
    // filled in.
    if (::SendMessageW(m_hMediaWnd, MCIWNDM_CAN_PLAY, 0, 0) == 0) {
        ::SendMessageW(m_hMediaWnd, WM_CLOSE, 0, 0);
        m_hMediaWnd = nullptr;
        return FALSE;
    }
    // Set before the window is measured, so that width and height below include the zoom.
    if (m_nZoom != 100)
        ::SendMessageW(m_hMediaWnd, MCIWNDM_SETZOOM, 0, m_nZoom);
    // This length is in the device's current time format, which need not be milliseconds;
    // FormatMediaLength selects ms and reads it again.
    m_nMediaLength = static_cast<int>(::SendMessageW(m_hMediaWnd, MCIWNDM_GETLENGTH, 0, 0));
    // The message answers 0 when there is a source rectangle, that is, a picture to show.
    m_bMediaHasVideo =
        ::SendMessageW(m_hMediaWnd, MCIWNDM_GET_SOURCE, 0, reinterpret_cast<LPARAM>(&m_rcMediaSource)) == 0;
    RECT r{};
    ::GetWindowRect(m_hMediaWnd, &r);
    m_nWidth = r.right - r.left;
    m_nHeight = r.bottom - r.top;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    // 1000 is normal speed; any other speed kept in the record has to be passed on to the new
    // window.
    if (m_nMediaSpeed != 1000)
        ::SendMessageW(m_hMediaWnd, MCIWNDM_SETSPEED, 0, m_nMediaSpeed);
    m_nLoadResult = 1;
    return TRUE;
}

void CPicture::PlayMedia()
{
    if (!MediaWindowExists(m_hMediaWnd))
        return;
    ::ShowWindow(m_hMediaWnd, SW_SHOW);
    if (::SendMessageW(m_hMediaWnd, MCI_PLAY, 0, 0) != 0) {
        // What cannot play is closed without a word: the viewer shows an empty area.
        ::SendMessageW(m_hMediaWnd, WM_CLOSE, 0, 0);
        // GetMediaSourceRect tests only for null, so the closed window's handle must not stay.
        m_hMediaWnd = nullptr;
    }
}

void CPicture::CentreMedia(int clientWidth, int clientHeight)
{
    if (!MediaWindowExists(m_hMediaWnd) || clientWidth == 0 || clientHeight == 0)
        return;
    RECT r{};
    ::GetWindowRect(m_hMediaWnd, &r);
    m_nWidth = r.right - r.left;
    m_nHeight = r.bottom - r.top;
    // A window 320 wide in a client area of 800 starts at 240; one wider than the area starts at
    // 0, which keeps its left edge in view.
    const int left = clientWidth > m_nWidth ? (clientWidth - m_nWidth) / 2 : 0;
    const int top = clientHeight > m_nHeight ? (clientHeight - m_nHeight) / 2 : 0;
    // GetWindowRect gives screen coordinates, but a child is placed in its parent's client
    // coordinates.
    POINT corner{r.left, r.top};
    ::ScreenToClient(::GetParent(m_hMediaWnd), &corner);
    if (corner.x == left && corner.y == top)
        return;
    ::SetWindowPos(m_hMediaWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle is copied even for media without video; the result tells whether it counts.
BOOL CPicture::GetMediaSourceRect(RECT* rect)
{
    if (!m_hMediaWnd || !rect)
        return FALSE;
    *rect = m_rcMediaSource;
    return m_bMediaHasVideo;
}

// Once the window is gone, the length read last is formatted.
void CPicture::FormatMediaLength(LPWSTR buffer, int length)
{
    if (MediaWindowExists(m_hMediaWnd)) {
        ::SendMessageW(m_hMediaWnd, MCIWNDM_SETTIMEFORMATW, 0, reinterpret_cast<LPARAM>(L"ms"));
        m_nMediaLength = static_cast<int>(::SendMessageW(m_hMediaWnd, MCIWNDM_GETLENGTH, 0, 0));
    }
    FormatMediaLengthText(m_nMediaLength, buffer, length);
}

void CPicture::SetMediaSpeed(int doubleSpeed)
{
    const int speed = doubleSpeed ? 2000 : 1000;
    // Without a window the request is dropped, not kept for the next file.
    if (speed == m_nMediaSpeed || !MediaWindowExists(m_hMediaWnd))
        return;
    m_nMediaSpeed = speed;
    ::SendMessageW(m_hMediaWnd, MCIWNDM_SETSPEED, 0, speed);
}

void CPicture::PauseMedia()
{
    if (MediaWindowExists(m_hMediaWnd))
        ::SendMessageW(m_hMediaWnd, MCI_PAUSE, 0, 0);
}

// Unlike in PlayMedia, a failure to play leaves the window open.
void CPicture::ResumeMedia()
{
    if (MediaWindowExists(m_hMediaWnd) && ::SendMessageW(m_hMediaWnd, MCIWNDM_CAN_PLAY, 0, 0))
        ::SendMessageW(m_hMediaWnd, MCI_PLAY, 0, 0);
}
