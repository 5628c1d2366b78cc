/*
 * Gives the split and join engines exact ANSI names, path helpers, a checked file handle and a
 * progress window. CSplitJoinFile owns one handle and records the system error of a failed call in
 * m_error, the kind of code ReportFileError takes. The progress window and PumpProgressMessages
 * share m_bCancel: buttons, keys and a vanished window set it, and the pump returns its inverse to
 * the engine. The window object stays alive until Finish is called, so the engine can go on
 * reading it.
 */
#include "SplitJoinSupport.h"

#include "FsWrappers.h"

#include <vector>

// Null and empty text succeed with an empty result. After a FALSE return ansi is empty too, since
// it is filled only once both conversions agree.
BOOL ToExactAnsi(LPCWSTR text, std::string& ansi)
{
    ansi.clear();
    if (!text || !*text)
        return TRUE;
    BOOL usedDefault = FALSE;
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault)
        return FALSE;
    std::vector<char> buffer(static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, buffer.data(), bytes, nullptr, &usedDefault);
    if (usedDefault)
        return FALSE;
    // The way back must give the same text: some code pages map characters to look-alikes.
    const int chars = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, buffer.data(), bytes, nullptr, 0);
    std::vector<wchar_t> back(static_cast<size_t>(chars > 0 ? chars : 1));
    if (chars <= 0 || !::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, buffer.data(), bytes, back.data(), chars) ||
        wcscmp(back.data(), text) != 0)
        return FALSE;
    // The length of -1 made the count include the closing null, which is left out here: "ab" gives
    // 3 bytes and a string of 2.
    ansi.assign(buffer.data(), static_cast<size_t>(bytes - 1));
    return TRUE;
}

CString FullPathOf(LPCWSTR path)
{
    // A path that cannot be expanded comes back as it was given, so IsSamePath still has something
    // to compare.
    const DWORD size = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::vector<wchar_t> buffer(size + 1);
    if (!::GetFullPathNameW(path, size + 1, buffer.data(), nullptr))
        return path;
    return buffer.data();
}

BOOL IsSamePath(LPCWSTR a, LPCWSTR b)
{
    return FullPathOf(a).CompareNoCase(FullPathOf(b)) == 0;
}

CString PathInFolder(LPCWSTR folder, LPCWSTR name)
{
    CString path = folder;
    // An empty folder gets no backslash, so the name stays relative instead of pointing at the
    // drive's root.
    if (!path.IsEmpty() && path.Right(1) != L"\\")
        path += L'\\';
    return path + name;
}

void ReportFileError(DWORD error, LPCWSTR path)
{
    if (error == 0)
        return;
    CFileException failure(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
                           path);
    failure.ReportError();
}

BOOL CSplitJoinFile::OpenRead(LPCWSTR path)
{
    Close();
    m_path = path;
    m_handle = FsCreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN);
    m_error = m_handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CSplitJoinFile::Create(LPCWSTR path)
{
    Close();
    m_path = path;
    m_handle = FsCreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    m_error = m_handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    return m_handle != INVALID_HANDLE_VALUE;
}

BOOL CSplitJoinFile::Read(void* buffer, DWORD size, DWORD* got)
{
    *got = 0;
    if (!::ReadFile(m_handle, buffer, size, got, nullptr)) {
        m_error = ::GetLastError();
        return FALSE;
    }
    return TRUE;
}

BOOL CSplitJoinFile::Write(const void* buffer, DWORD size)
{
    DWORD written = 0;
    if (!::WriteFile(m_handle, buffer, size, &written, nullptr)) {
        m_error = ::GetLastError();
        return FALSE;
    }
    // A short write can succeed without a system error, so a code is set here for the caller to
    // report.
    if (written != size) {
        m_error = ERROR_DISK_FULL;
        return FALSE;
    }
    return TRUE;
}

BOOL CSplitJoinFile::Size(ULONGLONG* size)
{
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(m_handle, &length)) {
        m_error = ::GetLastError();
        return FALSE;
    }
    *size = static_cast<ULONGLONG>(length.QuadPart);
    return TRUE;
}

BOOL CSplitJoinFile::Close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return TRUE;
    const BOOL closed = ::CloseHandle(m_handle);
    // Cleared even after a failed close, so that the destructor or a second Close does not close
    // the same handle again.
    m_handle = INVALID_HANDLE_VALUE;
    if (!closed)
        m_error = ::GetLastError();
    return closed;
}

CSplitJoinProgress::CSplitJoinProgress(UINT templateId, CWnd* parent)
{
    if (Create(templateId, parent)) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

BOOL CSplitJoinProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

// The base class would call EndDialog, which does not destroy a modeless window; the flag lets the
// engine stop at its next check.
void CSplitJoinProgress::OnOK() { m_bCancel = TRUE; }

void CSplitJoinProgress::OnCancel() { m_bCancel = TRUE; }

void CSplitJoinProgress::PostNcDestroy()
{
    // While the engine runs it still reads the object; it frees it in Finish.
    if (!m_bRunning)
        delete this;
}

// The running flag goes down first because DestroyWindow reaches PostNcDestroy, which then deletes
// the object. With the window already gone, that call will not come, so the object is deleted
// directly. Either way the caller's pointer is dead afterwards.
void CSplitJoinProgress::Finish()
{
    m_bRunning = FALSE;
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
}

void CSplitJoinProgress::ShowNameBefore(int nameId, int textId, LPCWSTR name)
{
    SetDlgItemText(nameId, name);
    HWND nameStatic = ::GetDlgItem(m_hWnd, nameId), textStatic = ::GetDlgItem(m_hWnd, textId);
    if (!nameStatic || !textStatic)
        return;
    RECT nameRect{}, textRect{};
    ::GetWindowRect(nameStatic, &nameRect);
    ::GetWindowRect(textStatic, &textRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&nameRect), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&textRect), 2);
    wchar_t text[64] = {};
    ::GetWindowTextW(textStatic, text, 64);
    HDC dc = ::GetDC(m_hWnd);
    // The statics' text is measured in the dialog's font, since the context's default font would
    // give other widths.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    SIZE nameSize{}, textSize{};
    ::GetTextExtentPoint32W(dc, name, lstrlenW(name), &nameSize);
    ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &textSize);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const int room = textRect.right - nameRect.left - textSize.cx - 2;
    const int width = nameSize.cx + 2 < room ? nameSize.cx + 2 : room;
    ::MoveWindow(nameStatic, nameRect.left, nameRect.top, width, nameRect.bottom - nameRect.top, TRUE);
    ::MoveWindow(textStatic, nameRect.left + width, textRect.top, textSize.cx + 2, textRect.bottom - textRect.top,
                 TRUE);
}

BOOL PumpProgressMessages(CSplitJoinProgress* dialog)
{
    MSG message;
    while (!dialog->m_bCancel && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The thread's own loop must still see it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            dialog->m_bCancel = TRUE;
            break;
        }
        // Tested before dispatch, so the key-down that cancels does not also act on a control.
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            dialog->m_bCancel = TRUE;
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // A dispatched message may have destroyed the window; the object is still valid here because
    // PostNcDestroy spares it while m_bRunning is set.
    if (!dialog->m_hWnd || !::IsWindow(dialog->m_hWnd))
        dialog->m_bCancel = TRUE;
    return !dialog->m_bCancel;
}

int SplitJoinMessage(CWnd* owner, LPCWSTR caption, LPCWSTR text, UINT type)
{
    return ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}
