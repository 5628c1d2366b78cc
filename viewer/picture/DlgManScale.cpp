#include "DlgManScale.h"

#include "resource.h"

#include <commctrl.h>

namespace {

// The spin button starts at 10 and steps by 25; typing reaches down to 5.
constexpr int kManScaleSpinLowest = 10;
constexpr int kManScaleHighest = 1000;
constexpr int kManScaleLowest = 5;
constexpr UINT kManScaleSpinStep = 25;

}  // namespace

CDlgManScale::CDlgManScale(CWnd* parent) : CDialog(IDD_MAN_SCALE, parent) {}

BOOL CDlgManScale::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND spin = ::GetDlgItem(m_hWnd, IDC_SCALE_SPIN);
    ::SendMessageW(spin, UDM_SETRANGE32, kManScaleSpinLowest, kManScaleHighest);
    UDACCEL step{0, kManScaleSpinStep};
    ::SendMessageW(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    // The spin's position is the shown value, so its first click steps from there; a value
    // outside the spin's range stays as typed until clicked.
    if (m_nPercent >= kManScaleSpinLowest && m_nPercent <= kManScaleHighest)
        ::SendMessageW(spin, UDM_SETPOS32, 0, m_nPercent);
    return TRUE;
}

void CDlgManScale::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_SCALE_PERCENT, m_nPercent);
    DDV_MinMaxInt(dx, m_nPercent, kManScaleLowest, kManScaleHighest);
}
