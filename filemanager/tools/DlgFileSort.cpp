/*
 * Asks for a sort order in two clicks: OnKey stores the key and swaps the enabled group from the
 * key buttons to the direction buttons, and OnDirection stores the direction and closes. OnNoSort
 * closes at once without a direction.
 */
#include "DlgFileSort.h"

#include "FileToolsResource.h"

namespace {

constexpr UINT kFileSortKeyButtons[] = {IDC_FT_SORT_NAME, IDC_FT_SORT_EXTENSION, IDC_FT_SORT_DATE, IDC_FT_SORT_SIZE,
                                        IDC_FT_SORT_NONE};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFileSort, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_NAME, IDC_FT_SORT_NAME, &CDlgFileSort::OnKey)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_EXTENSION, IDC_FT_SORT_EXTENSION, &CDlgFileSort::OnKey)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_DATE, IDC_FT_SORT_DATE, &CDlgFileSort::OnKey)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_SIZE, IDC_FT_SORT_SIZE, &CDlgFileSort::OnKey)
    ON_BN_CLICKED(IDC_FT_SORT_NONE, &CDlgFileSort::OnNoSort)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_ASCENDING, IDC_FT_SORT_ASCENDING, &CDlgFileSort::OnDirection)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FT_SORT_DESCENDING, IDC_FT_SORT_DESCENDING, &CDlgFileSort::OnDirection)
END_MESSAGE_MAP()

CDlgFileSort::CDlgFileSort(CWnd* parent) : CDialog(IDD_FILE_SORT, parent) {}

BOOL CDlgFileSort::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The theme function is looked up at run time, so the dialog also opens without it; the theme
    // then stays null.
    if (LoadUxTheme(&m_theme) && !m_theme.theme) {
        using OpenThemeProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
        if (auto open = reinterpret_cast<OpenThemeProc>(::GetProcAddress(m_theme.module, "OpenThemeData")))
            m_theme.theme = open(m_hWnd, L"STATUS");
    }
    for (UINT id : kFileSortKeyButtons)
        GetDlgItem(id)->EnableWindow(TRUE);
    GetDlgItem(IDC_FT_SORT_ASCENDING)->EnableWindow(FALSE);
    GetDlgItem(IDC_FT_SORT_DESCENDING)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_FT_SORT_NAME));
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
}

void CDlgFileSort::OnKey(UINT id)
{
    // The message map sends only four ids here, so the last case can only be the size button.
    m_nKey = id == IDC_FT_SORT_NAME ? 0 : id == IDC_FT_SORT_EXTENSION ? 1 : id == IDC_FT_SORT_DATE ? 2 : 3;
    GetDlgItem(IDC_FT_SORT_ASCENDING)->EnableWindow(TRUE);
    GetDlgItem(IDC_FT_SORT_DESCENDING)->EnableWindow(TRUE);
    // The focus moves before the key buttons are disabled, or it would remain on a disabled button
    // and the keyboard would have no effect.
    GotoDlgCtrl(GetDlgItem(IDC_FT_SORT_ASCENDING));
    for (UINT button : kFileSortKeyButtons)
        GetDlgItem(button)->EnableWindow(FALSE);
}

void CDlgFileSort::OnNoSort()
{
    m_nKey = 4;
    EndDialog(IDOK);
}

void CDlgFileSort::OnDirection(UINT id)
{
    m_nDirection = id == IDC_FT_SORT_DESCENDING ? 1 : 0;
    EndDialog(IDOK);
}
