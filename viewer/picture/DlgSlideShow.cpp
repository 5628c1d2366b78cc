/*
 * Exchanges the interval in seconds, limited to its range, and converts seconds to timer
 * milliseconds.
 */
#include "DlgSlideShow.h"

#include "resource.h"

CSlideShow::CSlideShow(CWnd* parent) : CDialog(IDD_SLIDE_SHOW, parent) {}

void CSlideShow::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_SLIDE_SECONDS, m_dSeconds);
    DDV_MinMaxDouble(dx, m_dSeconds, 0.0, 30.0);
}

UINT SlideIntervalOfSeconds(double seconds)
{
    // The cast truncates, so 0.5 is added: 0.0016 gives 2.
    return static_cast<UINT>(seconds * 1000 + 0.5);
}
