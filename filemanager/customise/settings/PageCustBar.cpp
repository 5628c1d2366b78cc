/*
 * Shows the bar choices of the edited copy, disables a bar type that the system's version rules
 * out, and reads the controls back into that copy.
 */
#include "PageCustBar.h"

#include "CustomiseSettingsPagesResource.h"
#include "VersionTests.h"

CPageCustBar::CPageCustBar(CustomizeBarValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_CUST_BAR, values, pageNumber, lastActivePage)
{
}

BOOL CPageCustBar::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (IsWindowsXPOrLater()) {
        // The frame keeps the rebar on these systems whatever is chosen here.
        SetDlgItemText(IDC_BAR_SEPARATE, L"分離可能タイプ(&F)  WindowsXP では選択できません。");
        EnableItem(IDC_BAR_SEPARATE, false);
    } else if (GetComctl32VersionNumber() < 472) {
        EnableItem(IDC_BAR_REBAR, false);
    }
    return TRUE;
}

void CPageCustBar::DoDataExchange(CDataExchange* dx)
{
    int type = m_work.separateBars ? 1 : 0;
    DDX_Radio(dx, IDC_BAR_REBAR, type);
    // DDX_Radio gives 0 for the group's first button, 1 for the second and -1 when none is on; -1
    // leaves the bar type as it was.
    if (dx->m_bSaveAndValidate && type >= 0)
        m_work.separateBars = type == 1;
    DDX_Check(dx, IDC_BAR_COMMAND, m_work.commandBar);
    DDX_Check(dx, IDC_BAR_DRIVE, m_work.driveBar);
    DDX_Check(dx, IDC_BAR_LAUNCH1, m_work.launchBar1);
    DDX_Check(dx, IDC_BAR_LAUNCH2, m_work.launchBar2);
    DDX_Check(dx, IDC_BAR_SORT, m_work.sortBar);
}
