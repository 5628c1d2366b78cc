// The advanced page of the text viewer's options: selection scrolling, read size, loading,
// archive listings, the scroll method and mixed code sets.
#include "PagePavix.h"

#include "resource.h"

// Edits the advanced options through DDX, with no message handlers of its own. Its scroll method
// depends on another page: each activation looks through m_pBackImage, and a background picture
// forces the redrawing method and locks the alternative. The tooltips exist from OnInitDialog on
// and are fed from PreTranslateMessage.
BEGIN_MESSAGE_MAP(CPagePavixOther, CPropertyPage)
END_MESSAGE_MAP()

CPagePavixOther::CPagePavixOther(int pageNumber, int* lastActive, const int* backImageEnabled)
    : CPropertyPage(IDD_PAGE_PAVIX_OTHER), m_nPage(pageNumber), m_pLastActive(lastActive), m_pBackImage(backImageEnabled)
{
}

BOOL CPagePavixOther::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    UDACCEL accel[3] = {};
    SendDlgItemMessage(IDC_OTHER_SCROLL_WAIT_SPIN, UDM_SETRANGE32, 0, 500);
    LRESULT count = SendDlgItemMessage(IDC_OTHER_SCROLL_WAIT_SPIN, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(accel));
    if (count > 0) {
        // The first entry is the step of a single click, now 10; the later entries, used while the
        // button is held down, keep what the control reported. The minimum below keeps the count
        // within the three-entry array.
        accel[0].nInc = 10;
        SendDlgItemMessage(IDC_OTHER_SCROLL_WAIT_SPIN, UDM_SETACCEL, static_cast<WPARAM>(std::min<LRESULT>(count, 3)),
                           reinterpret_cast<LPARAM>(accel));
    }
    SendDlgItemMessage(IDC_OTHER_MAX_READ_SPIN, UDM_SETRANGE32, 0, 2048);
    count = SendDlgItemMessage(IDC_OTHER_MAX_READ_SPIN, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(accel));
    if (count > 0) {
        accel[0].nInc = 5;
        SendDlgItemMessage(IDC_OTHER_MAX_READ_SPIN, UDM_SETACCEL, static_cast<WPARAM>(std::min<LRESULT>(count, 3)),
                           reinterpret_cast<LPARAM>(accel));
    }
    if (m_tips.Create(this)) {
        m_tips.SetMaxTipWidth(300);
        RECT margin{2, 2, 2, 2};
        m_tips.SetMargin(&margin);
        m_tips.SetDelayTime(TTDT_AUTOPOP, 15000);
        m_tips.AddTool(GetDlgItem(IDC_OTHER_SCROLL_REDRAW), L"背景画（壁紙）が設定されている場合は、再描画となります。");
        m_tips.AddTool(GetDlgItem(IDC_OTHER_SCROLL_WAIT),
                       L"テキストの範囲選択時にスクロールさせるときのスピードを設定します。\n"
                       L"単位はミリ秒で、スクロールした後、この秒数だけ待って次のスクロールを開始します。");
        m_tips.Activate(TRUE);
    }
    return TRUE;
}

BOOL CPagePavixOther::PreTranslateMessage(MSG* msg)
{
    // The tooltip control learns of mouse movement only through relayed messages. The handle test
    // covers messages that arrive before OnInitDialog has created it, and a failed creation.
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CPagePavixOther::OnSetActive()
{
    if (m_pLastActive)
        *m_pLastActive = m_nPage;
    // A picture chosen on the design page in this sheet forces the redrawing scroll.
    const bool picture = m_pBackImage && *m_pBackImage;
    // On a repeated activation the base call reloads the controls from the members, so the forced
    // type has to be stored before it. The first activation does no such reload, and
    // CheckRadioButton below sets the button then.
    if (picture)
        m_nScrollType = 1;
    const BOOL result = CPropertyPage::OnSetActive();
    if (picture)
        ::CheckRadioButton(m_hWnd, IDC_OTHER_SCROLL_VRAM, IDC_OTHER_SCROLL_REDRAW, IDC_OTHER_SCROLL_REDRAW);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OTHER_SCROLL_VRAM), !picture);
    CString note;
    note.LoadString(picture ? IDS_SCROLL_TYPE_LOCKED : IDS_SCROLL_TYPE_NOTE);
    SetDlgItemText(IDC_OTHER_SCROLL_NOTE, note);
    return result;
}

void CPagePavixOther::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_OTHER_SCROLL_WAIT, m_nScrollWait);
    DDV_MinMaxInt(dx, m_nScrollWait, 0, 500);
    DDX_Text(dx, IDC_OTHER_MAX_READ, m_nMaxReadSize);
    DDX_Check(dx, IDC_OTHER_BACKGROUND_LOAD, m_bMultiThreadLoad);
    DDX_Check(dx, IDC_OTHER_ARCHIVE_DIRECT, m_bArchiveDirect);
    DDX_Radio(dx, IDC_OTHER_SCROLL_VRAM, m_nScrollType);
    DDX_Check(dx, IDC_OTHER_MULTI_CODE, m_bMultiCode);
}
