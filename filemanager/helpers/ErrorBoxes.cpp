/*
 * Turns system error codes into text and puts that text into message boxes. Both box functions
 * take their wording from FormatSystemErrorText and cope with a code that has none: one shows no
 * box, the other shows the caller's text alone.
 */
#include "ErrorBoxes.h"

BOOL FormatSystemErrorText(DWORD error, CString& text)
{
    text.Empty();
    LPWSTR message = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPWSTR>(&message), 0, nullptr);
    // The system allocated this buffer itself, so it goes back through LocalFree once the text is
    // copied.
    if (message) {
        if (length)
            text = message;
        LocalFree(message);
    }
    text.TrimRight(L"\r\n");
    return !text.IsEmpty();
}

int ShowSystemErrorMessage(DWORD error, UINT type)
{
    CString text;
    if (!FormatSystemErrorText(error, text))
        return 1;
    return AfxMessageBox(text, type);
}

int ShowLastErrorRetryBox(CWnd* owner, LPCWSTR caption, LPCWSTR text)
{
    // Read before anything else, since the calls below may change the thread's last error; it is
    // set again after the box for the caller.
    DWORD error = GetLastError();
    CString systemText;
    CString message = text ? text : L"";
    // Without a system text the leading text stands alone.
    if (FormatSystemErrorText(error, systemText))
        message.AppendFormat(L"\n\n%s", systemText.GetString());
    constexpr UINT type = MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2;
    int answer = owner && owner->GetSafeHwnd()
                     ? owner->MessageBox(message, caption, type)
                     : AfxShowMessageBox(fw::MessageBoxOwner(), message, caption ? caption : AfxGetAppName(), type);
    SetLastError(error);
    return answer == IDRETRY ? IDRETRY : IDCANCEL;
}
