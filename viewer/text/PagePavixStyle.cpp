// The design page of the text viewer's options: the ten colours, the frame, language,
// line-end mark and underline switches, the line gap, the font and the background picture.
#include "DisplayAreas.h"
#include "PagePavix.h"

#include "DlgSetBkImage.h"
#include "resource.h"

// Edits the colours of a list, with m_nCurrent naming the one being changed. A change can come
// from the number boxes, the sliders or the colour dialog; each path writes m_colors[m_nCurrent],
// brings the other controls into line and repaints the list, whose swatches are drawn straight
// from m_colors. Setting a box from code raises the same notification as typing, so m_bFilling
// marks such moments and OnComponentEdit ignores them. Font and picture are chosen in dialogs that
// set a changed flag on OK.
BEGIN_MESSAGE_MAP(CPagePavixStyle, CPropertyPage)
    ON_WM_DRAWITEM()
    ON_WM_HSCROLL()
    ON_LBN_SELCHANGE(IDC_STYLE_LIST, &CPagePavixStyle::OnSelectColor)
    ON_EN_CHANGE(IDC_STYLE_RED, &CPagePavixStyle::OnComponentEdit)
    ON_EN_CHANGE(IDC_STYLE_GREEN, &CPagePavixStyle::OnComponentEdit)
    ON_EN_CHANGE(IDC_STYLE_BLUE, &CPagePavixStyle::OnComponentEdit)
    ON_BN_CLICKED(IDC_STYLE_CHOOSE_COLOR, &CPagePavixStyle::OnChooseColor)
    ON_BN_CLICKED(IDC_STYLE_FONT, &CPagePavixStyle::OnChooseFont)
    ON_BN_CLICKED(IDC_STYLE_PICTURE, &CPagePavixStyle::OnChoosePicture)
END_MESSAGE_MAP()

namespace {

// Index 0, 1 and 2 stand for red, green and blue in both tables and in the parts arrays, so the
// orders must agree.
constexpr int kStyleSliders[3] = {IDC_STYLE_RED_SLIDER, IDC_STYLE_GREEN_SLIDER, IDC_STYLE_BLUE_SLIDER};
constexpr int kStyleEdits[3] = {IDC_STYLE_RED, IDC_STYLE_GREEN, IDC_STYLE_BLUE};

}  // namespace

CPagePavixStyle::CPagePavixStyle(int pageNumber, int* lastActive)
    : CPropertyPage(IDD_PAGE_PAVIX_STYLE), m_nPage(pageNumber), m_pLastActive(lastActive)
{
}

BOOL CPagePavixStyle::OnInitDialog()
{
    // The base call fills the number boxes, which raises change notifications; without the flag
    // OnComponentEdit would write those values into a colour.
    m_bFilling = TRUE;
    CPropertyPage::OnInitDialog();
    for (int id : kStyleSliders) {
        SendDlgItemMessage(id, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
        SendDlgItemMessage(id, TBM_SETPAGESIZE, 0, 64);
    }
    for (const CString& name : m_strNames)
        SendDlgItemMessage(IDC_STYLE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(name)));
    m_nCurrent = 0;
    SendDlgItemMessage(IDC_STYLE_LIST, LB_SETCURSEL, 0, 0);
    ShowComponents(TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_STYLE_TRANSPARENCY), !IsHighColorDisplay());
    SendDlgItemMessage(IDC_STYLE_LINE_GAP_SPIN, UDM_SETRANGE32, 0, 8);
    m_bFilling = FALSE;
    return TRUE;
}

BOOL CPagePavixStyle::OnSetActive()
{
    if (m_pLastActive)
        *m_pLastActive = m_nPage;
    return CPropertyPage::OnSetActive();
}

void CPagePavixStyle::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_STYLE_RED, m_nRed);
    DDV_MinMaxInt(dx, m_nRed, 0, 255);
    DDX_Text(dx, IDC_STYLE_GREEN, m_nGreen);
    DDV_MinMaxInt(dx, m_nGreen, 0, 255);
    DDX_Text(dx, IDC_STYLE_BLUE, m_nBlue);
    DDV_MinMaxInt(dx, m_nBlue, 0, 255);
    DDX_Check(dx, IDC_STYLE_TRANSPARENCY, m_bTransParency);
    DDX_Check(dx, IDC_STYLE_DOUBLE_LINE, m_bDoubleLine);
    DDX_Check(dx, IDC_STYLE_LANGUAGE, m_nLanguage);
    DDX_Check(dx, IDC_STYLE_CR_MARK, m_bDispCrCode);
    DDX_Check(dx, IDC_STYLE_UNDERLINE, m_bUnderLine);
    DDX_Text(dx, IDC_STYLE_LINE_GAP, m_nLineGap);
    DDV_MinMaxInt(dx, m_nLineGap, 0, 8);
}

// The selected colour's components into the edits and, when asked, the sliders.
void CPagePavixStyle::ShowComponents(BOOL sliders)
{
    const COLORREF c = m_colors[m_nCurrent];
    const int parts[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    // The members follow the boxes, since a later DDX load writes the members back into them.
    m_nRed = parts[0];
    m_nGreen = parts[1];
    m_nBlue = parts[2];
    // Restored rather than cleared at the end, because OnInitDialog calls this with the flag
    // already set and still needs it set afterwards.
    const BOOL filling = m_bFilling;
    m_bFilling = TRUE;
    for (int i = 0; i < 3; ++i) {
        SetDlgItemInt(kStyleEdits[i], static_cast<UINT>(parts[i]), FALSE);
        if (sliders)
            SendDlgItemMessage(kStyleSliders[i], TBM_SETPOS, TRUE, parts[i]);
    }
    m_bFilling = filling;
}

void CPagePavixStyle::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // Item -1 is what an empty list sends when just the focus has to be drawn; it must not reach
    // the array lookups.
    if (id != IDC_STYLE_LIST || item->itemID == static_cast<UINT>(-1)) {
        CPropertyPage::OnDrawItem(id, item);
        return;
    }
    HDC dc = item->hDC;
    // The swatch leaves two pixels above and below and is twice as wide as high: a row of 16
    // pixels gives 24 by 12.
    RECT r = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    // A swatch of the colour, then its name.
    RECT swatch{r.left + 2, r.top + 2, r.left + 2 + (r.bottom - r.top - 4) * 2, r.bottom - 2};
    const int index = static_cast<int>(item->itemID);
    if (index >= 0 && index < kColors) {
        HBRUSH brush = ::CreateSolidBrush(m_colors[index]);
        ::FillRect(dc, &swatch, brush);
        ::DeleteObject(brush);
        ::FrameRect(dc, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        ::SetBkMode(dc, TRANSPARENT);
        RECT text{swatch.right + 4, r.top, r.right, r.bottom};
        ::DrawTextW(dc, m_strNames[index], -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &r);
}

void CPagePavixStyle::OnSelectColor()
{
    const int index = static_cast<int>(SendDlgItemMessage(IDC_STYLE_LIST, LB_GETCURSEL));
    if (index < 0 || index >= kColors)
        return;
    m_nCurrent = index;
    ShowComponents(TRUE);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_STYLE_LIST), nullptr, FALSE);
}

void CPagePavixStyle::OnComponentEdit()
{
    if (m_bFilling)
        return;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        BOOL ok = FALSE;
        parts[i] = static_cast<int>(GetDlgItemInt(kStyleEdits[i], &ok, FALSE));
        // An empty or non-numeric box ends the update, and the colour keeps its value until all
        // three boxes hold numbers.
        if (!ok)
            return;
        // A typed 300 counts as 255 for the slider and the colour, while the box goes on showing
        // 300 until DDV_MinMaxInt rejects it.
        parts[i] = std::min(parts[i], 255);
        SendDlgItemMessage(kStyleSliders[i], TBM_SETPOS, TRUE, parts[i]);
    }
    m_colors[m_nCurrent] = RGB(parts[0], parts[1], parts[2]);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_STYLE_LIST), nullptr, FALSE);
}

void CPagePavixStyle::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    int parts[3];
    // All three positions are read whichever slider moved. The boxes are then refreshed without
    // setting the sliders again, as the values have just come from them.
    for (int i = 0; i < 3; ++i)
        parts[i] = static_cast<int>(SendDlgItemMessage(kStyleSliders[i], TBM_GETPOS));
    m_colors[m_nCurrent] = RGB(parts[0], parts[1], parts[2]);
    ShowComponents(FALSE);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_STYLE_LIST), nullptr, FALSE);
    CPropertyPage::OnHScroll(code, pos, bar);
}

void CPagePavixStyle::OnChooseColor()
{
    CColorDialog dialog(m_colors[m_nCurrent], CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_colors[m_nCurrent] = dialog.GetColor();
    ShowComponents(TRUE);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_STYLE_LIST), nullptr, FALSE);
}

void CPagePavixStyle::OnChooseFont()
{
    CFontDialog dialog(&m_logFont, CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_SCRIPTSONLY | CF_INITTOLOGFONTSTRUCT, nullptr,
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&m_logFont);
    // Set on every OK, even when the same font was picked again.
    m_bFontChanged = 1;
}

void CPagePavixStyle::OnChoosePicture()
{
    CDlgSetBkImage dialog(this);
    dialog.m_strPath = m_strBackImage;
    dialog.m_bEnable = m_bBackImage;
    // The dialog counts brightness from 16 higher than the member: -16 goes in as 0 and 0 as 16,
    // and the offset is taken off again after OK.
    dialog.m_nBrightness = m_nBrightness + 16;
    if (dialog.DoModal() != IDOK)
        return;
    m_strBackImage = dialog.m_strPath;
    m_bBackImage = dialog.m_bEnable;
    m_nBrightness = dialog.m_nBrightness - 16;
    m_bBackImageChanged = 1;
}
