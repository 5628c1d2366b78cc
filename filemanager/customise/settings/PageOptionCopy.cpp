/*
 * Lets the user choose a copy buffer size on a slider whose position is the base-2 logarithm of
 * the size in kilobytes. The size is turned into a position on construction and back into a size
 * in OnOK. RunCopyOptionsSheet reads the profile before the sheet opens and writes it only after
 * IDOK.
 */
#include "PageOptionCopy.h"

#include "AppProfile.h"
#include "CustomiseOptionPagesResource.h"

namespace {

constexpr int kMaxPosition = 16;

}  // namespace

BEGIN_MESSAGE_MAP(CPageOptionCopy, CPropertyPage)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPageOptionCopy::CPageOptionCopy(int bufferSizeKB) : CPropertyPage(IDD_PAGE_OPTION_COPY), m_bufferSizeKB(bufferSizeKB)
{
    m_position = PositionOfSize(bufferSizeKB);
}

// For 16, the size reaches 2, 4, 8 and 16 but not 32, so the result is 4; 20 gives 4 as well.
// Stopping at 30 keeps the shift within an int.
int CPageOptionCopy::PositionOfSize(int sizeKB)
{
    int position = 0;
    while (position < 30 && sizeKB >= (2 << position))
        ++position;
    return position;
}

CString CPageOptionCopy::SizeText(int position)
{
    // Position 9 reads as 512 K, 10 as 1 M and 16 as 64 M.
    position = position < 0 ? 0 : position > kMaxPosition ? kMaxPosition : position;
    const int sizeKB = 1 << position;
    CString text;
    if (sizeKB < 1024)
        text.Format(L"%d K バイト", sizeKB);
    else
        text.Format(L"%d M バイト", sizeKB / 1024);
    return text;
}

BOOL CPageOptionCopy::OnInitDialog()
{
    // The range is set before the base OnInitDialog, whose exchange places the thumb.
    SendDlgItemMessage(IDC_COPYOPT_SIZE, TBM_SETRANGE, FALSE, MAKELPARAM(1, kMaxPosition));
    SendDlgItemMessage(IDC_COPYOPT_SIZE, TBM_SETTICFREQ, 1);
    CPropertyPage::OnInitDialog();
    ShowSizeText();
    return TRUE;
}

void CPageOptionCopy::DoDataExchange(CDataExchange* dx)
{
    DDX_Slider(dx, IDC_COPYOPT_SIZE, m_position);
}

void CPageOptionCopy::OnOK()
{
    // The slider cannot go below its first position, whatever the stored size was.
    m_position = m_position < 1 ? 1 : m_position > kMaxPosition ? kMaxPosition : m_position;
    // A stored size of 1 starts at position 0, is raised to 1 and comes back as 2 KB.
    m_bufferSizeKB = 1 << m_position;
}

void CPageOptionCopy::OnHScroll(UINT code, UINT, CScrollBar*)
{
    if (code == TB_LINEUP || code == TB_LINEDOWN || code == TB_THUMBTRACK || code == TB_ENDTRACK ||
        code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_TOP || code == TB_BOTTOM)
        ShowSizeText();
}

void CPageOptionCopy::ShowSizeText()
{
    // Asks the slider itself, as a scroll message carries a position only for thumb movements.
    int position = static_cast<int>(SendDlgItemMessage(IDC_COPYOPT_SIZE, TBM_GETPOS));
    SetDlgItemText(IDC_COPYOPT_SIZE_TEXT, SizeText(position));
}

INT_PTR RunCopyOptionsSheet(CWnd* parent)
{
    CPageOptionCopy page(ProfileInt(L"FileCopy", L"BufferSize", 16));
    CPropertySheet sheet(L"複写・移動のオプション", parent);
    sheet.AddPage(&page);
    INT_PTR result = sheet.DoModal();
    if (result == IDOK)
        WriteProfileInt(L"FileCopy", L"BufferSize", page.m_bufferSizeKB);
    return result;
}
