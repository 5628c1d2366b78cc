/*
 * Edits the colours, fonts, picture and transparency of the file manager's windows on one property
 * page. The constructor copies the values into members, the handlers change only those, and OnOK
 * copies them to m_work. Colours live in m_colors in design order, and m_nCurrent picks the one
 * shown in the edits, sliders and sample. Slider moves are written to an edit, whose change
 * notification reaches OnChangeComponent, where the colour is stored. After a colour change,
 * SyncScheme brings the scheme box back in line.
 */
#include "PageCustStyle.h"

#include "ColorTableStore.h"
#include "CustomiseStylePagesResource.h"
#include "DlgSetBkImage.h"
#include "DlgSetLayer.h"

#include <algorithm>
#include <cwchar>

namespace {

// Both arrays run red, green, blue, the order that Component() expects for its index.
constexpr int kComponentEdits[3] = {IDC_STYLE_RED, IDC_STYLE_GREEN, IDC_STYLE_BLUE};
constexpr int kComponentSliders[3] = {IDC_STYLE_RED_SLIDER, IDC_STYLE_GREEN_SLIDER, IDC_STYLE_BLUE_SLIDER};
constexpr int kSwatchWidth = 24;
// The buttons' tips. Kept here rather than in a string table: their ids share a table block
// with other modules' strings, and two blocks of one id cannot be linked into one program.
constexpr wchar_t kBackImageTip[] = L"ファイル一覧の背景に、指定した画像を表示します。";
constexpr wchar_t kLayerTip[] =
    L"Kelto2008の背景を透明にし、背後にある別のウィンドウを表示／操作できるようにします。このオプションは、Windows2000でのみ有効です。";

BOOL ChooseWithColorDialog(CWnd* owner, COLORREF& color)
{
    CColorDialog dialog(color, CC_FULLOPEN, owner);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    color = dialog.GetColor();
    return TRUE;
}

BOOL ChooseWithFontDialog(CWnd* owner, LOGFONTW& font, DWORD flags)
{
    CFontDialog dialog(&font, flags, nullptr, owner);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    dialog.GetCurrentFont(&font);
    return TRUE;
}

INT_PTR RunLayerDialog(CDlgSetLayer& dialog)
{
    return dialog.DoModal();
}

// The three choosers are shared by all pages; passing null to a setter brings the system dialog
// back.
CPageCustStyle::ColorChooser g_colorChooser = ChooseWithColorDialog;
CPageCustStyle::LayerRunner g_layerRunner = RunLayerDialog;
CPageCustStyle::FontChooser g_fontChooser = ChooseWithFontDialog;

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

}  // namespace

// The range entries need the ids of the red, green and blue edits to be consecutive, and the list
// font's id to lie between those of the info and tree fonts.
BEGIN_MESSAGE_MAP(CPageCustStyle, CCustomizePage<CustomizeStyleValues>)
    ON_LBN_SELCHANGE(IDC_STYLE_LIST, &CPageCustStyle::OnSelChangeList)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_STYLE_RED, IDC_STYLE_BLUE, &CPageCustStyle::OnChangeComponent)
    ON_BN_CLICKED(IDC_STYLE_CHOOSE_COLOR, &CPageCustStyle::OnChooseColor)
    ON_CBN_SELCHANGE(IDC_STYLE_SCHEME, &CPageCustStyle::OnSelChangeScheme)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_STYLE_INFO_FONT, IDC_STYLE_TREE_FONT, &CPageCustStyle::OnFontButton)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_STYLE_TREE_WINDOW_FONT, IDC_STYLE_TREE_WINDOW_FONT, &CPageCustStyle::OnFontButton)
    ON_BN_CLICKED(IDC_STYLE_BACK_IMAGE, &CPageCustStyle::OnBackImage)
    ON_BN_CLICKED(IDC_STYLE_LAYER, &CPageCustStyle::OnLayer)
    ON_WM_DRAWITEM()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPageCustStyle::CPageCustStyle(CustomizeStyleValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_STYLE_PAGE, values, pageNumber, lastActivePage)
{
    // The cap at 31 protects later code: OnSelChangeScheme copies m_colors.size() values out of a
    // scheme that has exactly 31. A shorter list is accepted as it is.
    m_colors.assign(values.colors.begin(), values.colors.begin() + std::min<size_t>(values.colors.size(), kColorDesignEntries));
    // m_names gets exactly one name per colour, so an index valid for m_colors is valid for it
    // too. Names the caller did not supply come from the design list.
    for (size_t i = 0; i < m_colors.size(); ++i)
        m_names.push_back(i < values.colorNames.size() ? values.colorNames[i] : CString(GetColorDesignName(static_cast<int>(i))));
    // The edits show the item selected first, so they start from its colour.
    if (!m_colors.empty()) {
        m_nRed = GetRValue(m_colors[0]);
        m_nGreen = GetGValue(m_colors[0]);
        m_nBlue = GetBValue(m_colors[0]);
    }
    m_infoFont = values.infoFont;
    m_listFont = values.listFont;
    m_treeFont = values.treeFont;
    m_treeWindowFont = values.treeWindowFont;
    m_nLineGap = values.lineGap;
    m_nMarkType = values.markType;
    m_strBackImage = values.backImagePath;
    m_bBackImage = values.backImageOn;
    m_nBrightness = values.backImageBrightness;
    m_bLayered = values.layered;
    m_nTransparentMode = values.transparentMode;
    m_nAlpha = values.alpha;
}

void CPageCustStyle::SetColorChooser(ColorChooser chooser)
{
    g_colorChooser = chooser ? chooser : ChooseWithColorDialog;
}

void CPageCustStyle::SetFontChooser(FontChooser chooser)
{
    g_fontChooser = chooser ? chooser : ChooseWithFontDialog;
}

void CPageCustStyle::SetLayerRunner(LayerRunner runner)
{
    g_layerRunner = runner ? runner : RunLayerDialog;
}

BOOL CPageCustStyle::OnInitDialog()
{
    // The base class call writes the edits and so triggers OnChangeComponent. The flag makes it
    // return at once; otherwise it would use the list and scheme box before they are attached
    // below.
    m_bFilling = true;
    CPropertyPage::OnInitDialog();
    // The range is set before the position, since a trackbar limits a position to its current
    // range. With the usual maximum of 100, a component of 200 would end up at 100.
    for (int i = 0; i < 3; ++i) {
        HWND slider = ::GetDlgItem(m_hWnd, kComponentSliders[i]);
        ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
        ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, 255);
        ::SendMessageW(slider, TBM_SETPAGESIZE, 0, 64);
        ::SendMessageW(slider, TBM_SETPOS, TRUE, Component(i));
    }
    // Given in dialog units and turned into pixels for this dialog's font. OnPaint and the
    // InvalidateRect calls use the pixel form in m_sampleRect.
    RECT sample{152, 118, 272, 140};
    MapDialogRect(&sample);
    m_sampleRect = sample;
    m_highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_btnHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_light3d = ::GetSysColor(COLOR_3DLIGHT);
    m_btnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_darkShadow3d = ::GetSysColor(COLOR_3DDKSHADOW);

    m_list.SubclassDlgItem(IDC_STYLE_LIST, this);
    RECT row{0, 0, 0, 12};
    MapDialogRect(&row);
    // Twelve dialog units, but at least 16 pixels. With a font base height of 16 that is 12 * 16 /
    // 8 = 24 pixels.
    m_list.SendMessage(LB_SETITEMHEIGHT, 0, std::max<LONG>(row.bottom, 16));
    // The list position serves directly as the index into m_colors and m_names when drawing and
    // selecting, so the list box must not sort its items.
    for (const CString& name : m_names)
        m_list.AddString(name);
    m_list.SetCurSel(0);

    m_schemes.SubclassDlgItem(IDC_STYLE_SCHEME, this);
    // The scheme's index must equal its position in the box. SyncScheme then adds "Custom" behind
    // the five, at position 5, which is kCustomScheme. SyncScheme has to run after this loop for
    // that reason.
    for (int i = 0; i < kColorSchemeCount; ++i)
        m_schemes.AddString(GetColorSchemeName(i));
    SyncScheme();

    SendDlgItemMessage(IDC_STYLE_LINE_GAP_SPIN, UDM_SETRANGE32, 0, 10);

    // Layered windows need more than a palette screen.
    int bitsPerPixel = 0;
    if (HDC screen = ::GetDC(nullptr)) {
        bitsPerPixel = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
        ::ReleaseDC(nullptr, screen);
    }
    // Colour depth is bits per pixel times planes: 32 * 1 enables the button, 8 * 1 leaves it
    // disabled.
    EnableItem(IDC_STYLE_LAYER, bitsPerPixel > 8);

    if (CreateTips(true)) {
        SetTip(IDC_STYLE_BACK_IMAGE, kBackImageTip);
        SetTip(IDC_STYLE_LAYER, kLayerTip);
    }
    EnableBackImageButton();
    m_bFilling = false;
    return TRUE;
}

// Each range check stands directly after the transfer of its own control, because MFC puts the
// focus on the control transferred last when a check fails. The limits for the line gap match the
// spin control's range.
void CPageCustStyle::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_STYLE_RED, m_nRed);
    DDV_MinMaxInt(dx, m_nRed, 0, 255);
    DDX_Text(dx, IDC_STYLE_GREEN, m_nGreen);
    DDV_MinMaxInt(dx, m_nGreen, 0, 255);
    DDX_Text(dx, IDC_STYLE_BLUE, m_nBlue);
    DDV_MinMaxInt(dx, m_nBlue, 0, 255);
    DDX_Radio(dx, IDC_STYLE_MARK_ARROW, m_nMarkType);
    DDX_Text(dx, IDC_STYLE_LINE_GAP, m_nLineGap);
    DDV_MinMaxInt(dx, m_nLineGap, 0, 10);
}

// Returns a reference, so that callers can also assign through it. Any index other than 0 and 1
// means blue.
int& CPageCustStyle::Component(int index)
{
    return index == 0 ? m_nRed : index == 1 ? m_nGreen : m_nBlue;
}

// Answers 0, which is black, when no valid item is current, as with an empty colour list.
COLORREF CPageCustStyle::CurrentColor() const
{
    return m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_colors.size()) ? m_colors[static_cast<size_t>(m_nCurrent)] : 0;
}

void CPageCustStyle::ShowComponents()
{
    COLORREF color = CurrentColor();
    m_nRed = GetRValue(color);
    m_nGreen = GetGValue(color);
    m_nBlue = GetBValue(color);
    // The previous state is restored rather than cleared, so that a caller already filling the
    // page stays protected after this returns.
    bool was = m_bFilling;
    m_bFilling = true;
    for (int i = 0; i < 3; ++i) {
        SetDlgItemInt(kComponentEdits[i], static_cast<UINT>(Component(i)), FALSE);
        SendDlgItemMessage(kComponentSliders[i], TBM_SETPOS, TRUE, Component(i));
    }
    m_bFilling = was;
}

// The scheme number doubles as the position in the box. Each unmatched set replaces
// m_customColors, while a matching one leaves it alone, so the last custom set can be chosen again
// after trying a built-in scheme. "Custom" is looked up first to keep it from being added twice.
void CPageCustStyle::SyncScheme()
{
    int scheme = MatchColorScheme(m_colors.data(), static_cast<INT_PTR>(m_colors.size()));
    if (scheme < 0) {
        scheme = m_schemes.FindStringExact(-1, kCustomSchemeName);
        if (scheme < 0)
            scheme = m_schemes.AddString(kCustomSchemeName);
        m_customColors = m_colors;
    }
    m_schemes.SetCurSel(scheme);
}

void CPageCustStyle::OnSelChangeList()
{
    int chosen = m_list.GetCurSel();
    if (chosen < 0 || chosen >= static_cast<int>(m_colors.size()))
        return;
    m_nCurrent = chosen;
    ShowComponents();
    SyncScheme();
    InvalidateRect(&m_sampleRect, FALSE);
}

// Handles typing as well as the text that OnHScroll writes. The text is checked at every change,
// so a bad value never reaches m_colors.
void CPageCustStyle::OnChangeComponent(UINT id)
{
    if (m_bFilling || m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_colors.size()))
        return;
    // Works because the three edit ids are consecutive: red gives 0, green 1, blue 2.
    int index = static_cast<int>(id) - IDC_STYLE_RED;
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    wchar_t* end = nullptr;
    long value = std::wcstol(text, &end, 10);
    // The whole text must be a number. "12a" stops at the "a" and is refused, as are an empty edit
    // and 300, which is out of range.
    bool number = !text.IsEmpty() && end && *end == L'\0';
    if (!number || value < 0 || value > 255) {
        // Back to the value the colour has, selected so that typing replaces it.
        m_bFilling = true;
        SetDlgItemInt(static_cast<int>(id), static_cast<UINT>(Component(index)), FALSE);
        m_bFilling = false;
        SendDlgItemMessage(static_cast<int>(id), EM_SETSEL, 0, -1);
        SendDlgItemMessage(static_cast<int>(id), EM_SCROLLCARET);
        return;
    }
    Component(index) = static_cast<int>(value);
    COLORREF& color = m_colors[static_cast<size_t>(m_nCurrent)];
    // All three components are combined again, so m_nRed, m_nGreen and m_nBlue must belong to the
    // current item. Red 255, green 128 and blue 0 give 0x0080FF.
    color = RGB(m_nRed, m_nGreen, m_nBlue);
    // Setting the position by message sends no scroll notification back, so edit and slider do not
    // call each other endlessly.
    SendDlgItemMessage(kComponentSliders[index], TBM_SETPOS, TRUE, value);
    SyncScheme();
    m_list.Invalidate(FALSE);
    InvalidateRect(&m_sampleRect, FALSE);
}

// Trackbars report through WM_HSCROLL with the scroll bar codes. The sender is identified by its
// control id, and scrolling from anything but the three sliders is ignored.
void CPageCustStyle::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    int control = bar ? ::GetDlgCtrlID(bar->GetSafeHwnd()) : 0;
    auto found = std::find(std::begin(kComponentSliders), std::end(kComponentSliders), control);
    if (found == std::end(kComponentSliders))
        return;
    int index = static_cast<int>(found - std::begin(kComponentSliders));
    int value = Component(index);
    int position = static_cast<int>(SendDlgItemMessage(control, TBM_GETPOS));
    switch (code) {
    // Line steps count from the stored component, one at a time, and stop at 0 and 255.
    case SB_LINELEFT:
        if (value > 0)
            --value;
        break;
    case SB_LINERIGHT:
        if (value < 255)
            ++value;
        break;
    // For page steps the trackbar has already moved by its page size of 64 and stopped at its
    // limits, so its own position is taken. Paging right from 200 gives 255, not 264.
    case SB_PAGELEFT:
        if (position >= 0)
            value = position;
        break;
    case SB_PAGERIGHT:
        if (position <= 255)
            value = position;
        break;
    // While the thumb is dragged, the message itself carries the position.
    case SB_THUMBTRACK:
        value = static_cast<int>(static_cast<short>(pos));
        break;
    // Other codes, such as the end of a movement, bring no new value.
    default:
        return;
    }
    value = Clamp(value, 0, 255);
    Component(index) = value;
    // The edit's change takes the value into the colour.
    SetDlgItemInt(kComponentEdits[index], static_cast<UINT>(value), FALSE);
}

void CPageCustStyle::OnChooseColor()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_colors.size()))
        return;
    COLORREF color = CurrentColor();
    if (!g_colorChooser(this, color))
        return;
    // Keeps only the 24 colour bits, because scheme matching compares whole values and a set high
    // byte would prevent a match.
    m_colors[static_cast<size_t>(m_nCurrent)] = color & 0xFFFFFF;
    ShowComponents();
    SyncScheme();
    Invalidate(TRUE);
}

void CPageCustStyle::OnSelChangeScheme()
{
    int chosen = m_schemes.GetCurSel();
    // The "Custom" entry exists only once SyncScheme has added it, and it stores the colour set in
    // the same step.
    if (chosen == kCustomScheme) {
        if (!m_customColors.empty())
            m_colors = m_customColors;
    } else if (chosen >= 0 && chosen < kColorSchemeCount) {
        const COLORREF* scheme = GetColorSchemeColors(chosen);
        // Replaces every colour on the page, not just the current one. The size of m_colors stays
        // as it was and is at most 31, the length of a scheme.
        std::copy(scheme, scheme + m_colors.size(), m_colors.begin());
    }
    // The current item stays selected but has a new colour, so its components must be shown again.
    // SyncScheme then selects the first matching scheme, which for a short colour list can be an
    // earlier one than the user picked.
    ShowComponents();
    SyncScheme();
    Invalidate(TRUE);
}

// The button's id decides which font is edited. Only the info font is limited to fixed-pitch
// fonts.
void CPageCustStyle::OnFontButton(UINT id)
{
    LOGFONTW* font = nullptr;
    DWORD flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    switch (id) {
    case IDC_STYLE_INFO_FONT:
        font = &m_infoFont;
        flags |= CF_FIXEDPITCHONLY;
        break;
    case IDC_STYLE_LIST_FONT:
        font = &m_listFont;
        break;
    case IDC_STYLE_TREE_FONT:
        font = &m_treeFont;
        break;
    case IDC_STYLE_TREE_WINDOW_FONT:
        font = &m_treeWindowFont;
        break;
    default:
        return;
    }
    // The chooser works on a copy, so a cancelled dialog cannot leave a half-changed font behind.
    LOGFONTW chosen = *font;
    if (g_fontChooser(this, chosen, flags))
        *font = chosen;
}

void CPageCustStyle::OnBackImage()
{
    CDlgSetBkImage dialog(this);
    dialog.m_bEnable = m_bBackImage;
    dialog.m_strPath = m_strBackImage;
    // The page holds brightness as -16 to 16 around 0, the dialog as 0 to 32. A value of -4 is
    // shown as 12 and comes back as -4; 40 would become 56 and is limited to 32, which comes back
    // as 16.
    dialog.m_nBrightness = Clamp(m_nBrightness + CDlgSetBkImage::kBrightnessMiddle, 0, CDlgSetBkImage::kBrightnessMax);
    if (dialog.DoModal() != IDOK)
        return;
    m_bBackImage = dialog.m_bEnable;
    m_strBackImage = dialog.m_strPath;
    m_nBrightness = dialog.m_nBrightness - CDlgSetBkImage::kBrightnessMiddle;
    // Set on every OK, even when nothing differs. Without it OnOK leaves the picture fields of
    // m_work untouched.
    m_bBackImageChanged = TRUE;
}

// Mode 0 opens the dialog with the colour key kind selected. Kind and level are the dialog's own
// units and are converted both ways; a cancelled dialog changes nothing on the page.
void CPageCustStyle::OnLayer()
{
    CDlgSetLayer dialog(this);
    dialog.m_bEnabled = m_bLayered;
    dialog.m_nKind = m_nTransparentMode == 0 ? CDlgSetLayer::kColorKey : CDlgSetLayer::KindFromType(m_nTransparentMode);
    dialog.m_nLevel = CDlgSetLayer::LevelFromAlpha(m_nAlpha);
    if (g_layerRunner(dialog) != IDOK)
        return;
    m_bLayered = dialog.m_bEnabled;
    m_nTransparentMode = CDlgSetLayer::TypeFromKind(dialog.m_nKind);
    m_nAlpha = CDlgSetLayer::AlphaFromLevel(dialog.m_nLevel);
    // The picture button depends on the two transparency values just taken over.
    EnableBackImageButton();
}

// The picture is unavailable only while layering is on and the mode is 1; either condition alone
// leaves the button enabled.
void CPageCustStyle::EnableBackImageButton()
{
    EnableItem(IDC_STYLE_BACK_IMAGE, !(m_bLayered && m_nTransparentMode == 1));
}

// Paints the whole row each time, whatever part of its state changed. The item number -1 arrives
// for an empty list that has the focus and has no colour to draw.
void CPageCustStyle::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_STYLE_LIST || !item || item->itemID == static_cast<UINT>(-1) ||
        item->itemID >= m_colors.size())
        return;
    HDC dc = item->hDC;
    CRect row(item->rcItem);
    // Of the 24 pixels, one on each side stays free and one goes to the frame, which leaves a
    // filled area 20 pixels wide.
    CRect swatch(row.left, row.top, row.left + kSwatchWidth, row.bottom);
    swatch.DeflateRect(1, 1);
    CDC* cdc = CDC::FromHandle(dc);
    cdc->Draw3dRect(&swatch, m_light3d, m_darkShadow3d);
    swatch.DeflateRect(1, 1);
    cdc->FillSolidRect(&swatch, m_colors[item->itemID]);

    CRect rest(row.left + kSwatchWidth, row.top, row.right, row.bottom);
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF back = selected ? m_highlight : ::GetSysColor(COLOR_WINDOW);
    COLORREF text = selected ? m_highlightText : ::GetSysColor(COLOR_WINDOWTEXT);
    cdc->FillSolidRect(&rest, back);
    // The text must not paint its own background over the row. Mode and text colour are put back
    // afterwards, because the device context belongs to the list box.
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldText = ::SetTextColor(dc, text);
    rest.left += 2;
    const CString& name = m_names[item->itemID];
    ::DrawTextW(dc, name, name.GetLength(), &rest, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldText);
    ::SetBkMode(dc, oldMode);
}

void CPageCustStyle::OnPaint()
{
    // Created before the early return, because its constructor validates the window; without it
    // Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_colors.size()))
        return;
    HBRUSH brush = ::CreateSolidBrush(CurrentColor());
    // The old brush is selected again before the new one is deleted, since a brush still selected
    // into a device context cannot be deleted properly.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, brush);
    ::Rectangle(dc.m_hDC, m_sampleRect.left, m_sampleRect.top, m_sampleRect.right, m_sampleRect.bottom);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(brush);
}

// Fills m_work first and calls the base class last, so that it finds the finished values. Nothing
// here calls UpdateData, so the line gap and mark style must already have been taken from the
// controls. The remembered custom colours are not handed over, only the set in use.
void CPageCustStyle::OnOK()
{
    m_work.colors = m_colors;
    m_work.infoFont = m_infoFont;
    m_work.listFont = m_listFont;
    m_work.treeFont = m_treeFont;
    m_work.treeWindowFont = m_treeWindowFont;
    m_work.lineGap = m_nLineGap;
    // No radio checked (a stored style the page does not know) keeps the style as it was.
    if (m_nMarkType >= 0)
        m_work.markType = m_nMarkType;
    if (m_bBackImageChanged) {
        m_work.backImagePath = m_strBackImage;
        m_work.backImageOn = m_bBackImage;
        m_work.backImageBrightness = m_nBrightness;
        m_work.backImageChanged = TRUE;
    }
    m_work.layered = m_bLayered;
    m_work.transparentMode = m_nTransparentMode;
    m_work.alpha = m_nAlpha;
    CCustomizePage::OnOK();
}
