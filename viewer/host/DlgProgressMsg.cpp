/*
 * Shows progress either in a dialog of its own or as a percentage in the owner's caption; the
 * constructor picks the way by whether an owner is given. SetMessage comes first, SetProgress
 * follows from the work loop, and Finish comes last, after which the object must not be used.
 */
#include "DlgProgressMsg.h"

#include "SizeText.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CDlgProgressMsg, CDialog)

CDlgProgressMsg::CDlgProgressMsg(CWnd* owner)
{
    if (owner) {
        m_hOwner = owner->GetSafeHwnd();
        return;
    }
    m_bDialogMode = 1;
    Create(IDD_PROGRESS_MSG, nullptr);
}

void CDlgProgressMsg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_PROGRESS_BAR, m_progress);
}

BOOL CDlgProgressMsg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CDlgProgressMsg::SetMessage(LPCWSTR text)
{
    if (m_bDialogMode) {
        SetDlgItemText(IDC_PROGRESS_TEXT, text ? text : L"");
        return;
    }
    wchar_t caption[520] = {};
    ::GetWindowTextW(m_hOwner, caption, 520);
    // Finish puts this caption back, so SetMessage has to run before progress changes it. The
    // message is kept as a pointer and must outlive the last SetProgress.
    m_strSavedCaption = caption;
    m_pszMessage = text;
}

void CDlgProgressMsg::SetProgress(int total, int done)
{
    if (m_bCancel)
        return;
    if (m_bDialogMode) {
        if (!m_hWnd)
            return;
        if (!m_bShown) {
            ShowWindow(SW_SHOW);
            m_bShown = 1;
        }
        if (total != m_nRange) {
            m_nRange = total;
            // The 32-bit range: totals above 65535 must not wrap.
            m_progress.SetRange32(0, total);
        }
        m_progress.SetPos(done);
        return;
    }
    // No total, no share: the caption stays as it is.
    if (total <= 0)
        return;
    // In 32 bits the product would overflow once done passes 21,474,836.
    const long long percent = static_cast<long long>(done) * 100 / total;
    if (percent % 4 != 0)
        return;
    // Every second call that gets here writes the caption: with a total of 200, done = 8 sets the
    // toggle and done = 9 writes 4%.
    if (!m_bCaptionToggle) {
        m_bCaptionToggle = 1;
        return;
    }
    wchar_t caption[64];
    FormatText64(caption, L"[%d%%] %s", static_cast<int>(percent), m_pszMessage ? m_pszMessage : L"");
    ::SetWindowTextW(m_hOwner, caption);
    m_bShown = 1;
    m_bCaptionToggle = 0;
}

void CDlgProgressMsg::Finish()
{
    if (m_bDialogMode && m_hWnd) {
        if (m_bShown)
            ShowWindow(SW_HIDE);
        // PostNcDestroy deletes the object during this call, so no member may be touched after it.
        DestroyWindow();  // the object goes with its window
        return;
    }
    if (!m_strSavedCaption.IsEmpty() && m_bShown && ::IsWindow(m_hOwner))
        ::SetWindowTextW(m_hOwner, m_strSavedCaption);
    m_strSavedCaption.Empty();
    delete this;
}
