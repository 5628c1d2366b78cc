/*
 * Turns a Win32 error code into readable text and shows it in a box under the caller's own
 * wording. Both box functions settle the code first, fetch the system's sentence through
 * GetSystemErrorText and return what the message box returned.
 */
#include "ErrorMessage.h"

namespace {

// The thread's active window owns the box (a progress window, a prompt), else the main window.
HWND BoxOwner()
{
    HWND active = ::GetActiveWindow();
    return active ? active : fw::MainWindowHandle();
}

LPCWSTR BoxCaption()
{
    LPCWSTR name = AfxGetAppName();
    return name ? name : L"";
}

}  // namespace

CString GetSystemErrorText(DWORD code)
{
    LPWSTR buffer = nullptr;
    // ALLOCATE_BUFFER makes the call allocate the text and store its address in buffer, hence the
    // cast here and the LocalFree below.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    CString text;
    if (length && buffer)
        text = CString(buffer, static_cast<int>(length));
    if (buffer)
        ::LocalFree(buffer);
    text.TrimRight(L"\r\n");
    return text;
}

int ShowErrorMessage(LPCWSTR text, UINT type, DWORD code)
{
    // Read before the formatting and window calls, which could replace the thread's last error.
    if (code == 0)
        code = ::GetLastError();
    CString message;
    message.Format(L"%s\n\n%s", text ? text : L"", GetSystemErrorText(code).GetString());
    return AfxShowMessageBox(BoxOwner(), message, BoxCaption(), type | MB_ICONEXCLAMATION);
}

int ShowDeleteError(LPCWSTR path, UINT type, DWORD code)
{
    if (code == 0)
        code = ::GetLastError();
    CString message;
    message.Format(L"'%s' を削除できません。\n\n%s", path ? path : L"", GetSystemErrorText(code).GetString());
    return AfxShowMessageBox(BoxOwner(), message, BoxCaption(), type | MB_ICONEXCLAMATION);
}
