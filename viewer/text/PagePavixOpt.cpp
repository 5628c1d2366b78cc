// The settings page of the text viewer's options: scrolling, Space, search reports, tabs,
// the editor key and the wheel.
#include "PagePavix.h"

#include "resource.h"

// Keeps each option in an int member and lets DDX carry it to and from the controls. The four
// radio clicks switch just the count box of their group on or off and leave the members alone.
// Setting radio buttons through DDX sends no click, so OnInitDialog derives the same enabled state
// from the members itself. Activation writes the page number through a pointer held by the page's
// creator.
BEGIN_MESSAGE_MAP(CPagePavixOpt, CPropertyPage)
    ON_BN_CLICKED(IDC_OPT_SCROLL_FAST, &CPagePavixOpt::OnScrollFast)
    ON_BN_CLICKED(IDC_OPT_SCROLL_LINES, &CPagePavixOpt::OnScrollLines)
    ON_BN_CLICKED(IDC_OPT_WHEEL_SYSTEM, &CPagePavixOpt::OnWheelSystem)
    ON_BN_CLICKED(IDC_OPT_WHEEL_LINES, &CPagePavixOpt::OnWheelLines)
END_MESSAGE_MAP()

CPagePavixOpt::CPagePavixOpt(int pageNumber, int* lastActive)
    : CPropertyPage(IDD_PAGE_PAVIX_OPT), m_nPage(pageNumber), m_pLastActive(lastActive)
{
}

BOOL CPagePavixOpt::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SendDlgItemMessage(IDC_OPT_SCROLL_SPIN, UDM_SETRANGE32, 1, 100);
    SendDlgItemMessage(IDC_OPT_WHEEL_SPIN, UDM_SETRANGE32, 1, 100);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_SCROLL_COUNT), m_nScrollMode != 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_WHEEL_COUNT), m_nWheelMouse != 0);
    return TRUE;
}

BOOL CPagePavixOpt::OnSetActive()
{
    if (m_pLastActive)
        *m_pLastActive = m_nPage;
    return CPropertyPage::OnSetActive();
}

void CPagePavixOpt::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    // DDX_Radio stores the zero-based index of the checked button in its group, so mode 0 is the
    // fast button and a nonzero mode goes with an enabled count box.
    DDX_Radio(dx, IDC_OPT_SCROLL_FAST, m_nScrollMode);
    DDX_Text(dx, IDC_OPT_SCROLL_COUNT, m_nScrollCount);
    DDX_Radio(dx, IDC_OPT_SHIFT_CTRL_FILE, m_nShiftControl);
    DDX_Radio(dx, IDC_OPT_SPACE_SEARCH, m_nSpaceAction);
    DDX_Radio(dx, IDC_OPT_NOT_FOUND_SOUND, m_nMessageType);
    DDX_Radio(dx, IDC_OPT_TAB_2, m_nTabColumn);
    DDX_Radio(dx, IDC_OPT_EDIT_ENTER, m_nEnterEdit);
    DDX_Radio(dx, IDC_OPT_WHEEL_SYSTEM, m_nWheelMouse);
    DDX_Text(dx, IDC_OPT_WHEEL_COUNT, m_nWheelLines);
    // Must directly follow its DDX_Text, because a failed check returns the focus to the control
    // exchanged last.
    DDV_MinMaxInt(dx, m_nWheelLines, 1, 100);
}

void CPagePavixOpt::OnScrollFast()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_SCROLL_COUNT), FALSE);
}

void CPagePavixOpt::OnScrollLines()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_SCROLL_COUNT), TRUE);
}

void CPagePavixOpt::OnWheelSystem()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_WHEEL_COUNT), FALSE);
}

void CPagePavixOpt::OnWheelLines()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPT_WHEEL_COUNT), TRUE);
}
