/*
 * Asks for a search text and hands back the direction in m_nDirection. OnInitDialog fills the
 * combo box from the caller's history and offers the newest text; both search buttons end in
 * Finish, which reads the controls, updates the history and the case flag, and closes with IDOK.
 * The history and the flag belong to the caller and may be null.
 */
#include "DlgSearchString.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CDlgSearchString, CDialog)
    ON_BN_CLICKED(IDC_SEARCH_UP, &CDlgSearchString::OnSearchUp)
END_MESSAGE_MAP()

CDlgSearchString::CDlgSearchString(CWnd* owner) : CDialog(IDD_SEARCH_STRING, owner) {}

BOOL CDlgSearchString::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveToOwnerEdge();
    // Down opens the list of earlier texts.
    SendDlgItemMessage(IDC_SEARCH_TEXT, CB_SETEXTENDEDUI, TRUE, 0);
    if (m_pHistory) {
        int added = 0;
        for (POSITION pos = m_pHistory->GetHeadPosition(); pos;) {
            const CString& entry = m_pHistory->GetNext(pos);
            if (entry.IsEmpty())
                continue;
            SendDlgItemMessage(IDC_SEARCH_TEXT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(entry)));
            ++added;
        }
        // Without a usable entry the caller's m_strText stays as it was.
        if (added) {
            for (POSITION pos = m_pHistory->GetHeadPosition(); pos;) {
                const CString& entry = m_pHistory->GetNext(pos);
                if (!entry.IsEmpty()) {
                    m_strText = entry;
                    break;
                }
            }
            UpdateData(FALSE);
        }
    }
    if (m_nDownDefault == 0) {
        // The default id decides what Enter does; the two button styles then make the look match.
        SetDefID(IDC_SEARCH_UP);
        ::SendMessageW(::GetDlgItem(m_hWnd, IDOK), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        ::SendMessageW(::GetDlgItem(m_hWnd, IDC_SEARCH_UP), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    return TRUE;
}

void CDlgSearchString::DoDataExchange(CDataExchange* dx)
{
    DDX_CBString(dx, IDC_SEARCH_TEXT, m_strText);
    DDX_Check(dx, IDC_SEARCH_MATCH_CASE, m_bMatchCase);
}

void CDlgSearchString::MoveToOwnerEdge()
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        return;
    RECT ownerRect, own;
    ::GetWindowRect(owner, &ownerRect);
    ::GetWindowRect(m_hWnd, &own);
    // Room is left for the scroll bar, frame and edge: with the owner's right side at 1000, a
    // dialog 300 wide and metrics of 17, 4 and 2, x is 677.
    int x = ownerRect.right - (own.right - own.left) - ::GetSystemMetrics(SM_CXVSCROLL) -
            ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXEDGE);
    ::SetWindowPos(m_hWnd, nullptr, x > 0 ? x : 0, own.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgSearchString::Finish(int direction)
{
    if (!UpdateData(TRUE) || m_strText.IsEmpty())
        return;
    if (m_pHistory) {
        // A repeated text moves to the head instead of appearing twice: searching c in a, b, c
        // gives c, a, b.
        if (POSITION same = m_pHistory->Find(m_strText))
            m_pHistory->RemoveAt(same);
        m_pHistory->AddHead(m_strText);
    }
    if (m_pIgnoreCase)
        *m_pIgnoreCase = m_bMatchCase ? 0 : 1;
    m_nDirection = direction;
    EndDialog(IDOK);
}

void CDlgSearchString::OnOK()
{
    Finish(0);
}

void CDlgSearchString::OnSearchUp()
{
    Finish(1);
}
