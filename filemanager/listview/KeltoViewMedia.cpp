// Media preview in the file list: a short piece plays invisibly through the media control
// interface, a longer one in a media-control window centred in the list with its position
// written above it. Any key, click or the list's closing stops it.
#include "KeltoView.h"

#include "ListViewServices.h"

#include <mmsystem.h>
#include <vfw.h>

#include <algorithm>

namespace {

// Each entry keeps its dot, because PlayMediaItem compares the whole extension, ignoring case, and
// strips the dot only for the type lookup that follows.
constexpr LPCWSTR kMediaExtensions[] = {L".aif", L".aifc", L".aiff", L".au",  L".mid", L".midi",
                                        L".rmi", L".mp3",  L".ra",   L".snd", L".wav", L".wma"};

// The media-control window's styles: a hidden child that opens nothing itself, shows no
// error boxes and reports its size, position and mode to the list.
constexpr DWORD kMediaWindowStyle = WS_CHILD | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG | MCIWNDF_NOTIFYSIZE |
                                    MCIWNDF_NOTIFYPOS | MCIWNDF_NOTIFYMODE | MCIWNDF_NOAUTOSIZEMOVIE;
// The build stops if the combined flags change. The size, position and mode notices among them
// drive centring, the position line and closing at the end of a piece.
static_assert(kMediaWindowStyle == 0x4000C704, "the media window's styles");

// A library of the system folder, never one of the browsed folder or the path.
HMODULE MediaSystemLibrary(LPCWSTR name)
{
    // The 32 extra characters hold the backslash and the library's name, which are appended
    // without a length check, so a name passed in here must stay short.
    wchar_t path[MAX_PATH + 32];
    UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    // Zero means failure, and a result of MAX_PATH or more means that the folder did not fit and
    // the buffer holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    lstrcatW(path, L"\\");
    lstrcatW(path, name);
    // With a full path, this flag makes the loader look for the library's own dependencies beside
    // it, not in the program's folder.
    return ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

CString MediaTypeFromProfile(LPCWSTR extensionWithoutDot)
{
    // Room for 64 characters and the terminator, the same limit that PlayMediaItem puts on a type
    // from a replaced query.
    wchar_t type[65] = {};
    ::GetProfileStringW(L"MCI Extensions", extensionWithoutDot, L"", type, 65);
    return type;
}

CKeltoView::MediaTypeQuery g_mediaTypeQuery = &MediaTypeFromProfile;

// Returns TRUE when a device was open. StopMediaOnInput relies on this to tell whether the input
// ended a sound.
BOOL MediaCloseDevice(CKeltoView::MciPlayer& player)
{
    if (player.device == 0)
        return FALSE;
    MCI_GENERIC_PARMS close{};
    CKeltoView::MciSendCommand(player, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
    // Cleared even if the close command failed, so the same device is not closed twice and the
    // next open starts from device 0.
    player.device = 0;
    return TRUE;
}

}  // namespace

// Replaces the lookup for the whole process and returns the former one, so that a caller can put
// it back. Null restores the profile lookup.
CKeltoView::MediaTypeQuery CKeltoView::SetMediaTypeQuery(MediaTypeQuery query)
{
    MediaTypeQuery previous = g_mediaTypeQuery;
    g_mediaTypeQuery = query ? query : &MediaTypeFromProfile;
    return previous;
}

// Loads the library and finds the function on first use, then keeps both in the player until
// CloseMciPlayer. FALSE with lastError 0 means that the library or function was not found; FALSE
// with another value is the error of the command itself.
BOOL CKeltoView::MciSendCommand(MciPlayer& player, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    player.lastError = 0;
    if (!player.module)
        player.module = MediaSystemLibrary(L"WINMM.DLL");
    if (!player.module)
        return FALSE;
    if (!player.send)
        player.send = reinterpret_cast<MciPlayer::SendFunction>(::GetProcAddress(player.module, "mciSendCommandW"));
    if (!player.send)
        return FALSE;
    player.lastError = player.send(player.device, message, flags, parameters);
    return player.lastError == 0;
}

// The device is closed first, because that command still needs the function inside the library.
// The function pointer goes with the module, so a later command loads both afresh.
void CKeltoView::CloseMciPlayer(MciPlayer& player)
{
    MediaCloseDevice(player);
    if (player.module) {
        ::FreeLibrary(player.module);
        player.module = nullptr;
        player.send = nullptr;
    }
}

BOOL CKeltoView::PlayMediaItem(INT64 index, LPCWSTR extension)
{
    CKeltoDoc* doc = GetDocument();
    CFileObject* item = doc ? doc->GetItem(static_cast<INT_PTR>(index)) : nullptr;
    // Empty files and entries without an extension are turned down before the lookup and before a
    // device is opened.
    if (!item || item->GetSize() == 0 || !extension || !*extension)
        return FALSE;
    bool playable = false;
    for (LPCWSTR known : kMediaExtensions)
        playable = playable || lstrcmpiW(known, extension) == 0;
    if (!playable)
        return FALSE;
    // For ".mp3" the query receives "mp3". An empty answer means that no device type is
    // registered, and nothing is played.
    CString type = g_mediaTypeQuery(extension + 1).Left(64);
    if (type.IsEmpty())
        return FALSE;
    return StartMedia(type, ItemPath(index));
}

BOOL CKeltoView::StartMedia(LPCWSTR deviceType, LPCWSTR path)
{
    CWaitCursor wait;
    // The player holds one device, so a sound still playing ends here before its number is
    // overwritten.
    MediaCloseDevice(m_mci);
    MCI_OPEN_PARMSW open{};
    open.lpstrDeviceType = deviceType;
    open.lpstrElementName = path;
    if (!MciSendCommand(m_mci, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)))
        return FALSE;
    m_mci.device = open.wDeviceID;

    // The time format must be set before the length is asked for, since the length comes back in
    // the device's current format and is read below as milliseconds.
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_LENGTH;
    if (!MciSendCommand(m_mci, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)) ||
        !MciSendCommand(m_mci, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status))) {
        MediaCloseDevice(m_mci);
        return FALSE;
    }
    const INT64 length = static_cast<INT64>(status.dwReturn);
    m_mediaHours = m_mediaMinutes = 0;
    m_mediaSeconds = length / 1000;
    m_mediaLength = length;

    // The device opened so far served to measure the piece. A length of 4,999 ms gives 4 and plays
    // on below, while 5,000 ms gives 5 and goes to the window.
    if (length / 1000 >= 5) {
        // A longer piece plays in the window, which opens the file itself.
        MediaCloseDevice(m_mci);
        OpenMediaWindow(path);
        return TRUE;
    }
    MCI_PLAY_PARMS play{};
    // The play command returns at once, and its end is reported to this window, where OnMciNotify
    // closes the device.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(m_hWnd);
    if (!MciSendCommand(m_mci, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play))) {
        MediaCloseDevice(m_mci);
        return FALSE;
    }
    return TRUE;
}

LRESULT CKeltoView::OnMciNotify(WPARAM, LPARAM)
{
    MediaCloseDevice(m_mci);
    return 1;
}

BOOL CKeltoView::OpenMediaWindow(LPCWSTR path)
{
    CWaitCursor wait;
    // One window at a time: a window left from an earlier piece would be lost.
    CloseMediaWindow();
    if (!m_mediaWindowLibrary)
        m_mediaWindowLibrary = MediaSystemLibrary(L"MSVFW32.DLL");
    using CreateFunction = HWND(WINAPIV*)(HWND, HINSTANCE, DWORD, LPCWSTR);
    auto create = m_mediaWindowLibrary
                      ? reinterpret_cast<CreateFunction>(::GetProcAddress(m_mediaWindowLibrary, "MCIWndCreateW"))
                      : nullptr;
    HWND window = create ? create(m_hWnd, AfxGetInstanceHandle(), kMediaWindowStyle, path) : nullptr;
    if (!window)
        return FALSE;
    // Stored before the checks, because CloseMediaWindow and OnMediaNotifySize both work on this
    // member, not on the local handle.
    m_mediaWindow = window;
    if (::SendMessageW(window, MCIWNDM_CAN_PLAY, 0, 0) == 0) {
        CloseMediaWindow();
        return FALSE;
    }
    ::SendMessageW(window, MCIWNDM_SETTIMEFORMATW, 0, reinterpret_cast<LPARAM>(L"ms"));
    const INT64 length = static_cast<LONG>(::SendMessageW(window, MCIWNDM_GETLENGTH, 0, 0));
    INT64 seconds = length / 1000;
    // Centring, the background and the position line are needed just for a window that will be
    // seen. From 5,000 to 5,999 ms the result is 5, so such a piece uses the window but stays
    // hidden.
    if (seconds > 5) {
        OnMediaNotifySize(reinterpret_cast<WPARAM>(window), 0);
        CClientDC dc(this);
        FillBackground(&dc, nullptr);
        if (seconds < 60) {
            m_mediaHours = m_mediaMinutes = 0;
        } else {
            // For 3,725 seconds this gives 1 hour, 125 / 60 = 2 minutes and 3,725 % 60 = 5
            // seconds.
            m_mediaHours = seconds / 3600;
            m_mediaMinutes = seconds % 3600 / 60;
            seconds %= 60;
        }
        m_mediaSeconds = seconds;
        m_mediaLength = length;
        // The total length picks the format for the whole piece: 0 with hours, 1 with minutes, 2
        // with seconds alone. The position therefore keeps one form while it runs.
        m_mediaTimeStyle = m_mediaHours > 0 ? 0 : m_mediaMinutes > 0 ? 1 : 2;
        ::ShowWindow(window, SW_SHOW);
        if (::IsWindowVisible(window))
            DrawMediaPosition(&dc);
    }
    if (::SendMessageW(window, MCI_PLAY, 0, 0) != 0) {
        CloseMediaWindow();
        return FALSE;
    }
    // A piece of five seconds or less plays in the window unseen, whatever the window did
    // of its own when it started.
    if (length / 1000 <= 5 && ::IsWindowVisible(window))
        ::ShowWindow(window, SW_HIDE);
    // The list's own flag: the commands that wait for the document stay disabled, while
    // closing the program and reloading the folder stay possible and end the preview.
    m_mediaPlaying = TRUE;
    // Remembered so that CloseMediaOnFolderChange can tell another folder from the same one.
    if (CKeltoDoc* doc = GetDocument())
        doc->GetFolderPath(m_mediaFolder, FALSE);
    return TRUE;
}

BOOL CKeltoView::CloseMediaWindow()
{
    m_mediaPlaying = FALSE;
    HWND window = m_mediaWindow;
    if (!window)
        return FALSE;
    // Asked before the window goes, since both the repainting and the return of the focus depend
    // on it.
    const BOOL visible = ::IsWindowVisible(window);
    if (visible)
        Invalidate(TRUE);
    // Cleared before the close message, so that notices sent while the window shuts down find no
    // current window and cannot start a second close.
    m_mediaWindow = nullptr;
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    // The close message may already have destroyed the window.
    if (::IsWindow(window))
        ::DestroyWindow(window);
    if (visible && ::GetFocus() != m_hWnd)
        SetFocus();
    return TRUE;
}

BOOL CKeltoView::StopSound()
{
    return MediaCloseDevice(m_mci);
}

BOOL CKeltoView::StopMediaOnInput()
{
    // A stopped sound ends the test, and the window is then left alone. TRUE tells the mouse
    // handlers that the click was spent on stopping the preview.
    return StopSound() || CloseMediaWindow();
}

void CKeltoView::CloseMediaOnFolderChange(const CString& folder)
{
    // The paths are compared without regard to case, so the same folder leaves the window playing.
    if (m_mediaWindow && m_mediaFolder.CompareNoCase(folder) != 0)
        CloseMediaWindow();
}

void CKeltoView::EndMedia()
{
    // Nothing to repaint or to focus on a list that goes.
    if (m_mediaWindow)
        ::ShowWindow(m_mediaWindow, SW_HIDE);
    // The window must be gone before its library is freed, because the code that serves its
    // messages lives there.
    CloseMediaWindow();
    CloseMciPlayer(m_mci);
    if (m_mediaWindowLibrary) {
        ::FreeLibrary(m_mediaWindowLibrary);
        m_mediaWindowLibrary = nullptr;
    }
}

LRESULT CKeltoView::OnMediaNotifyMode(WPARAM window, LPARAM mode)
{
    HWND media = reinterpret_cast<HWND>(window);
    // A stop before the end, with position and length unequal, leaves the window open. Notices
    // from a window that is no longer current are ignored.
    if (mode == MCI_MODE_STOP && media && media == m_mediaWindow &&
        ::SendMessageW(media, MCIWNDM_GETPOSITIONW, 0, 0) == ::SendMessageW(media, MCIWNDM_GETLENGTH, 0, 0))
        CloseMediaWindow();
    return 1;
}

LRESULT CKeltoView::OnMediaNotifySize(WPARAM window, LPARAM)
{
    if (!window || !m_mediaWindow)
        return 1;
    CRect rect;
    ::GetWindowRect(m_mediaWindow, &rect);
    const int w = rect.Width(), h = rect.Height();
    if (w == 0 || h == 0)
        return 1;
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    // A window that fills the client area both ways stays where it is.
    if (cw <= w && ch <= h)
        return 1;
    // In a client area of 800 by 600, a window of 320 by 240 goes to 240, 180. A side that does
    // not fit starts at 0.
    const int x = cw > w ? (cw - w) / 2 : 0;
    const int y = ch > h ? (ch - h) / 2 : 0;
    ::SetWindowPos(m_mediaWindow, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 1;
}

LRESULT CKeltoView::OnMediaNotifyPos(WPARAM, LPARAM)
{
    if (m_mediaWindow && ::IsWindowVisible(m_mediaWindow)) {
        CClientDC dc(this);
        DrawMediaPosition(&dc);
    }
    return 1;
}

CString CKeltoView::MediaPositionLine(int timeStyle, INT64 positionMs, INT64 hours, INT64 minutes, INT64 seconds,
                                      INT64 lengthMs)
{
    // A position of 125,000 ms gives 125 seconds, split below into 0 hours, 2 minutes and 5
    // seconds.
    int s = static_cast<int>(positionMs / 1000), h = 0, m = 0;
    if (s > 59) {
        h = s / 3600;
        m = s % 3600 / 60;
        s %= 60;
    }
    CString position, line;
    switch (timeStyle) {
    case 0:
        position.Format(L"%d:%02d:%02d", h, m, s);
        line.Format(L"  %s (%d:%02d:%02d)  ", position.GetString(), static_cast<int>(hours),
                    static_cast<int>(minutes), static_cast<int>(seconds));
        break;
    // With a total of 3 minutes 20 seconds, that position reads 2'05" (3'20").
    case 1:
        position.Format(L"%d'%02d\"", m, s);
        line.Format(L"  %s (%d'%02d\")  ", position.GetString(), static_cast<int>(minutes),
                    static_cast<int>(seconds));
        break;
    // Short pieces show the total in tenths: 12,000 of 42,500 ms reads 12' (42.5').
    default:
        position.Format(L"%d'", s);
        line.Format(L"  %s (%.1lf')  ", position.GetString(), static_cast<double>(lengthMs) / 1000.0);
        break;
    }
    return line;
}

void CKeltoView::DrawMediaPosition(CDC* dc)
{
    if (!m_mediaWindow || !dc)
        return;
    const INT64 position = static_cast<LONG>(::SendMessageW(m_mediaWindow, MCIWNDM_GETPOSITIONW, 0, 0));
    CString line = MediaPositionLine(m_mediaTimeStyle, position, m_mediaHours, m_mediaMinutes, m_mediaSeconds,
                                     m_mediaLength);
    const COLORREF oldText = dc->SetTextColor(Color(kColorArchive));
    const COLORREF oldBack = dc->SetBkColor(Color(kColorBackground));
    CGdiObject* oldFont = dc->SelectStockObject(SYSTEM_FONT);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Measured after the font is selected, since the extent depends on it.
    const CSize text = dc->GetTextExtent(line);
    CRect window;
    ::GetWindowRect(m_mediaWindow, &window);
    ScreenToClient(&window);
    const int x = window.left + (window.Width() - text.cx) / 2;
    const int y = window.top - text.cy;
    // The band covers the wider of text and window. With a window at 100, 200 wide, and a text of
    // 260, x is 70 and the band runs from 70 to 330.
    const int left = std::min<int>(x, window.left);
    CRect band(left, y, left + std::max<int>(text.cx, window.Width()), y + text.cy);
    CBrush brush(Color(kColorBackground));
    // The text is drawn transparently, so the former position has to be painted over first.
    dc->FillRect(&band, &brush);
    dc->TextOut(x, y, line);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
}
