/*
 * Shows how far a long attribute change has come and lets the user stop it, without a second
 * thread. The worker calls Update for each path; that call refreshes the texts and empties the
 * thread's message queue, so the window stays alive only as often as Update runs. The object
 * deletes itself when its window is destroyed, so it must be created with new.
 */
#include "ChgAttrProgress.h"

#include "FileOpsResource.h"

#include <algorithm>
#include <commctrl.h>

CChgAttrProgress::CChgAttrProgress()
{
    Create(IDD_CHG_ATTR_PROGRESS, nullptr);
}

BOOL CChgAttrProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    if (HMODULE shell = ::GetModuleHandleW(L"shell32.dll"))
        if (SendDlgItemMessage(IDC_ATTR_PROGRESS_ANIMATION, ACM_OPENW, reinterpret_cast<WPARAM>(shell),
                               reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(165))))
            SendDlgItemMessage(IDC_ATTR_PROGRESS_ANIMATION, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, -1));
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CChgAttrProgress::Update(LPCWSTR path)
{
    CString text = path ? path : L"";
    int separator = std::max(text.ReverseFind(L'\\'), text.ReverseFind(L'/'));
    CString folder = separator >= 0 ? text.Left(separator) : text;
    // A doubled separator counts once.
    while (!folder.IsEmpty() && (folder[folder.GetLength() - 1] == L'\\' || folder[folder.GetLength() - 1] == L'/'))
        folder = folder.Left(folder.GetLength() - 1);
    SetDlgItemText(IDC_ATTR_FOLDER, folder);
    SetDlgItemText(IDC_ATTR_ERR_NAME, separator >= 0 ? text.Mid(separator + 1) : CString());
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Whichever key is pressed cancels at once, and the message is dropped before the dialog
        // sees it.
        if (message.message == WM_KEYDOWN) {
            m_bCancelled = TRUE;
            return FALSE;
        }
        if (!::IsDialogMessageW(m_hWnd, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (m_bCancelled)
            return FALSE;
    }
    return !m_bCancelled;
}
