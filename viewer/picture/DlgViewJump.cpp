/*
 * Exchanges a single line number with its edit field, without limits.
 */
#include "DlgViewJump.h"

#include "resource.h"

CDlgViewJump::CDlgViewJump(CWnd* owner) : CDialog(IDD_VIEW_JUMP, owner) {}

void CDlgViewJump::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_JUMP_LINE, m_nLine);
}
