/*
 * Shows a running byte count beside the caller's own work, which updates the number and pumps
 * messages in turn; the object must be on the heap, because it deletes itself once its window is
 * destroyed.
 */
#include "ProgSize.h"

#include "FileOpsResource.h"
#include "SizeTexts.h"

BOOL CProgSize::Create()
{
    if (!CDialog::Create(IDD_SIZE_COUNT, nullptr))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

BOOL CProgSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CProgSize::ShowBytes(ULONGLONG bytes)
{
    if (m_hWnd)
        SetDlgItemText(IDC_FO_COUNTED_BYTES, GroupDigits(bytes));
}

int CProgSize::PumpMessages()
{
    MSG message;
    while (!m_bStop && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The thread's own loop must still see it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            // Without leaving the loop, the next peek would fetch the reposted quit message again,
            // endlessly.
            break;
        }
        if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
            m_bStop = 1;
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return !m_bStop;
}

// The base handler is not called, since its EndDialog would hide the window.
void CProgSize::OnOK() { m_bStop = 1; }

void CProgSize::OnCancel() { m_bStop = 1; }

void CProgSize::PostNcDestroy() { delete this; }
