#include "DlgResize.h"

#include "resource.h"

namespace {

constexpr UINT kResizeSmallestSide = 8;
constexpr UINT kResizeLargeSide = 2048;

// The side that keeps the proportion, rounded; a partner too large for a number stops at
// the largest one, and one of no size (a picture opened without a width) is 0.
UINT ResizeFollowingSide(double side)
{
    const double rounded = side + 0.5;
    if (!(rounded > 0))
        return 0;
    return rounded >= static_cast<double>(UINT_MAX) ? UINT_MAX : static_cast<UINT>(rounded);
}

}  // namespace

BEGIN_MESSAGE_MAP(CResize, CDialog)
    ON_EN_CHANGE(IDC_RESIZE_WIDTH, &CResize::OnWidthChanged)
    ON_EN_CHANGE(IDC_RESIZE_HEIGHT, &CResize::OnHeightChanged)
END_MESSAGE_MAP()

CResize::CResize(CWnd* parent) : CDialog(IDD_RESIZE, parent) {}

BOOL CResize::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nHeight != 0)
        m_dRatio = static_cast<double>(m_nWidth) / static_cast<double>(m_nHeight);
    return TRUE;
}

void CResize::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_RESIZE_WIDTH, m_nWidth);
    DDX_Text(dx, IDC_RESIZE_HEIGHT, m_nHeight);
    DDX_Check(dx, IDC_RESIZE_KEEP_RATIO, m_bKeepRatio);
    DDX_Radio(dx, IDC_RESIZE_FAST, m_nInterpolation);
}

void CResize::ShowSide(int id, UINT value)
{
    CString text;
    text.Format(L"%u", value);
    CString shown;
    GetDlgItemText(id, shown);
    if (shown != text)
        SetDlgItemText(id, text);
}

void CResize::FollowEdit(int typedId, bool widthTyped)
{
    if (m_bFollowing || !m_hWnd || IsDlgButtonChecked(IDC_RESIZE_KEEP_RATIO) != BST_CHECKED)
        return;
    if (::GetWindowTextLengthW(::GetDlgItem(m_hWnd, typedId)) == 0)
        return;
    // A side that is no number yet waits for the next keystroke; OK reports it.
    if (!UpdateData(TRUE))
        return;
    // The typed side stays as typed; only the other one follows.
    m_bFollowing = true;
    if (widthTyped) {
        m_nHeight = ResizeFollowingSide(m_nWidth / m_dRatio);
        ShowSide(IDC_RESIZE_HEIGHT, m_nHeight);
    } else {
        m_nWidth = ResizeFollowingSide(m_nHeight * m_dRatio);
        ShowSide(IDC_RESIZE_WIDTH, m_nWidth);
    }
    m_bFollowing = false;
}

void CResize::OnWidthChanged()
{
    FollowEdit(IDC_RESIZE_WIDTH, true);
}

void CResize::OnHeightChanged()
{
    FollowEdit(IDC_RESIZE_HEIGHT, false);
}

void CResize::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_nWidth < kResizeSmallestSide || m_nHeight < kResizeSmallestSide) {
        AfxMessageBox(L"最低 8x8 ピクセル以上指定してください。", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_nWidth > kResizeLargeSide || m_nHeight > kResizeLargeSide) {
        CString question;
        question.Format(L"%d x %d\n\n大きな値が設定されているため、\n処理に時間がかかる可能性があります。\n実行しますか？。",
                        m_nWidth, m_nHeight);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    EndDialog(IDOK);
}
