/*
 * Shows the label, file system and sizes of the volume a target path lies on, and draws the used
 * part as a bar. Initialisation gathers the figures once and takes the bar's place from a progress
 * control, which it hides. Painting works from the stored rectangle, fraction and position alone,
 * so it never queries the drive.
 */
#include "DlgTargetInfo.h"

#include "FileOpsResource.h"
#include "FreeSpace.h"
#include "PathForms.h"
#include "PercentLabel.h"
#include "SizeTexts.h"

#include <commctrl.h>

#include <cmath>

BEGIN_MESSAGE_MAP(CDlgTargetInfo, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgTargetInfo::CDlgTargetInfo(LPCWSTR target, CWnd* parent)
    : CDialog(IDD_TARGET_INFO, parent), m_strTarget(target ? target : L"")
{
}

double CDlgTargetInfo::UsedFraction(ULONGLONG total, ULONGLONG free)
{
    // Besides the division by zero this stops the unsigned subtraction from wrapping round when
    // free exceeds total.
    if (total == 0 || free >= total)
        return 0.0;
    return static_cast<double>(total - free) / static_cast<double>(total);
}

int CDlgTargetInfo::UsedPosition(int left, int right, double fraction)
{
    // One pixel on each side is left for the frame. From 10 to 110 at 0.25 the inside is 98 wide,
    // 24.5 rounds to 25, and the result is 36. Fraction 0 gives left + 1, which OnPaint takes as
    // nothing to fill.
    return left + 1 + static_cast<int>((right - left - 2) * fraction + 0.5);
}

BOOL CDlgTargetInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    wchar_t volume[MAX_PATH + 1] = {};
    wchar_t label[MAX_PATH + 1] = {}, fileSystem[MAX_PATH + 1] = {};
    // GetVolumeInformation wants a volume root with its closing backslash, which GetVolumePathName
    // delivers. If either call fails, both fields keep the template's text.
    if (::GetVolumePathNameW(m_strTarget, volume, MAX_PATH) &&
        ::GetVolumeInformationW(volume, label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        SetDlgItemText(IDC_FO_VOLUME_LABEL, label);
        SetDlgItemText(IDC_FO_FILE_SYSTEM, fileSystem);
    }
    SetDlgItemText(IDC_FO_FOLDER, m_strTarget);

    ULONGLONG total = 0, free = 0;
    GetDiskSpace(m_strTarget, &total, &free);
    wchar_t text[64] = {};
    FormatUInt64(free, text);
    SetDlgItemText(IDC_FO_FREE_BYTES, CString(text) + L" バイト");
    FormatSizeCompact(free, text, 64);
    SetDlgItemText(IDC_FO_FREE_SHORT, text);
    FormatUInt64(total, text);
    SetDlgItemText(IDC_FO_TOTAL_BYTES, CString(text) + L" バイト");
    FormatSizeCompact(total, text, 64);
    SetDlgItemText(IDC_FO_TOTAL_SHORT, text);

    // A volume that reports no size shows an empty bar at 0 %.
    m_dUsed = UsedFraction(total, free);
    CWnd* bar = GetDlgItem(IDC_FO_USED_BAR);
    bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_dUsed * 100.0 + 0.5));
    bar->EnableWindow(FALSE);
    bar->ShowWindow(SW_HIDE);
    CRect place;
    // The control's rectangle comes in screen coordinates, while painting needs those of the
    // dialog's client area.
    bar->GetWindowRect(&place);
    ScreenToClient(&place);
    m_rcBar = place;
    m_nUsedX = UsedPosition(m_rcBar.left, m_rcBar.right, m_dUsed);

    SendDlgItemMessage(IDC_FO_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_QUESTION)));
    ::MessageBeep(MB_ICONQUESTION);
    return TRUE;
}

void CDlgTargetInfo::OnPaint()
{
    // Must be constructed even when nothing is drawn: it validates the update region, without
    // which WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (::IsRectEmpty(&m_rcBar))
        return;
    CPen grey(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    CPen* oldPen = dc.SelectObject(&grey);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&m_rcBar);
    // The old objects go back before the function ends, because the pen is destroyed before dc and
    // must not be selected then.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (m_nUsedX > m_rcBar.left + 1)
        FillUsedBar(&dc, m_rcBar, m_nUsedX,
                    {RGB(136, 180, 192), RGB(70, 138, 158), RGB(18, 96, 119), RGB(83, 159, 171)});
    DrawPercentLabel(&dc, m_dUsed, m_rcBar);
}
