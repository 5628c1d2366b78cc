// The pages of the picture viewer's options that show values given to them: general,
// colour reduction, JPEG, TIFF, GIF, PNG and Photo-CD.
#include "PictureOptionsPages.h"

#include "PictureOptions.h"

#include <shlobj.h>

namespace {

// Selects the start folder once the browser is up; the process's current directory is left
// alone, since the host keeps its shown folder there.
int CALLBACK BrowsePluginStart(HWND window, UINT message, LPARAM, LPARAM start)
{
    // start is the text pointer OnBrowse put in lParam. With an empty folder field nothing is
    // selected and the browser opens at its own default.
    if (message == BFFM_INITIALIZED && start && *reinterpret_cast<LPCWSTR>(start)) {
        ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
        // A browser that is still filling its tree moves the selection back to the top;
        // selecting once more when its queue gets there keeps the start folder.
        ::PostMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
    }
    return 0;
}

// Asks the button on screen, because the page's members follow the controls only when data is
// exchanged.
bool IsPageChecked(HWND page, int id)
{
    return ::IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void EnablePageItem(HWND page, int id, bool enable)
{
    ::EnableWindow(::GetDlgItem(page, id), enable);
}

}  // namespace

BOOL CPictureOptionsPage::OnSetActive()
{
    // m_nPage is the value recorded, so it must hold the page's index in the sheet before the page
    // is shown. A page given a null pointer records nothing.
    if (m_pLastPage)
        *m_pLastPage = m_nPage;
    return CPropertyPage::OnSetActive();
}

// 一般.
BEGIN_MESSAGE_MAP(CPageGViewGen, CPictureOptionsPage)
    ON_BN_CLICKED(IDC_GEN_BROWSE, &CPageGViewGen::OnBrowse)
END_MESSAGE_MAP()

CPageGViewGen::CPageGViewGen(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_GEN, lastPage) {}

void CPageGViewGen::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    // DDX_Radio counts buttons from the first of the group, so the default 3 checks the fourth
    // one. The group must stay together in the template for the number to keep its meaning.
    DDX_Radio(dx, IDC_GEN_BACK_PICTURE, m_nGifBackColor);
    DDX_Check(dx, IDC_GEN_PROGRESS, m_bDispProgress);
    DDX_Check(dx, IDC_GEN_NUM_COLORS, m_bDisplayNumColors);
    DDX_Check(dx, IDC_GEN_SIZE_TITLE, m_bDisplaySize);
    DDX_Check(dx, IDC_GEN_SHORT_NAME, m_bShortName);
    DDX_Radio(dx, IDC_GEN_SCROLL_VRAM, m_nScrollType);
    DDX_Text(dx, IDC_GEN_PLUGIN_FOLDER, m_strPluginFolder);
}

// Only the edit field changes here. m_strPluginFolder gets the new folder at the next saving
// exchange, so cancelling the sheet drops it.
void CPageGViewGen::OnBrowse()
{
    CString start;
    GetDlgItemText(IDC_GEN_PLUGIN_FOLDER, start);
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = display;
    info.lpfn = &BrowsePluginStart;
    // The callback reads this pointer while the browser is open, so start must stay unchanged
    // until SHBrowseForFolderW returns.
    info.lParam = reinterpret_cast<LPARAM>(start.GetString());
    LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
    if (!chosen)
        return;
    wchar_t path[MAX_PATH] = {};
    // A chosen item with no file system path leaves the field as it was; the item list is freed in
    // either case.
    if (::SHGetPathFromIDListW(chosen, path) && path[0])
        SetDlgItemText(IDC_GEN_PLUGIN_FOLDER, path);
    ::CoTaskMemFree(chosen);
}

// 減色.
BEGIN_MESSAGE_MAP(CPageGViewCol, CPictureOptionsPage)
    ON_BN_CLICKED(IDC_COL_GREY, &CPageGViewCol::OnMethod)
    ON_BN_CLICKED(IDC_COL_FIXED, &CPageGViewCol::OnMethod)
    ON_BN_CLICKED(IDC_COL_OPTIMISED, &CPageGViewCol::OnMethod)
    ON_BN_CLICKED(IDC_COL_MEDIAN, &CPageGViewCol::OnMethod)
    ON_BN_CLICKED(IDC_COL_EXTERNAL, &CPageGViewCol::OnMethod)
    ON_BN_CLICKED(IDC_COL_236, &CPageGViewCol::OnPalette236)
    ON_BN_CLICKED(IDC_COL_246, &CPageGViewCol::OnPaletteLarge)
    ON_BN_CLICKED(IDC_COL_256, &CPageGViewCol::OnPaletteLarge)
END_MESSAGE_MAP()

CPageGViewCol::CPageGViewCol(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_COL, lastPage) {}

BOOL CPageGViewCol::OnInitDialog()
{
    CPictureOptionsPage::OnInitDialog();
    // The base call has already put the stored method on the radios, and EnableByMethod reads it
    // from there.
    EnableByMethod();
    return TRUE;
}

void CPageGViewCol::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    DDX_Radio(dx, IDC_COL_GREY, m_nDecreaseColor);
    DDX_Radio(dx, IDC_COL_236, m_nPaletteMode);
    DDX_Check(dx, IDC_COL_SYSTEM, m_bRefSysPalette);
}

// The optimised method enables the palette radios and the system-colour check, the median method
// just the radios, the other three neither. Disabled controls keep their state, so switching the
// method back brings the earlier choice into use again.
void CPageGViewCol::EnableByMethod()
{
    const bool optimised = IsPageChecked(m_hWnd, IDC_COL_OPTIMISED);
    const bool palettes = optimised || IsPageChecked(m_hWnd, IDC_COL_MEDIAN);
    for (int id : {IDC_COL_236, IDC_COL_246, IDC_COL_256})
        EnablePageItem(m_hWnd, id, palettes);
    EnablePageItem(m_hWnd, IDC_COL_SYSTEM, optimised);
}

// The five method radios share this handler. The click notice comes after the check has moved, so
// the state read is the new one.
void CPageGViewCol::OnMethod()
{
    EnableByMethod();
}

void CPageGViewCol::SetSystemCheck(bool checked)
{
    HWND system = ::GetDlgItem(m_hWnd, IDC_COL_SYSTEM);
    // The check is enabled for the optimised method alone, so choosing a palette under the median
    // method leaves the system-colour switch as it stands.
    if (::IsWindowEnabled(system) && IsPageChecked(m_hWnd, IDC_COL_SYSTEM) != checked)
        ::CheckDlgButton(m_hWnd, IDC_COL_SYSTEM, checked ? BST_CHECKED : BST_UNCHECKED);
}

// 236 colours leave the system's twenty no room; the larger palettes keep it for them.
void CPageGViewCol::OnPalette236()
{
    SetSystemCheck(false);
}

// Each click sets the check again, even if the user had cleared it by hand; clearing it after the
// palette is chosen keeps it clear until the next such click.
void CPageGViewCol::OnPaletteLarge()
{
    SetSystemCheck(true);
}

// JPEG.
BEGIN_MESSAGE_MAP(CPageGViewJpg, CPictureOptionsPage)
    ON_BN_CLICKED(IDC_JPG_READING, &CPageGViewJpg::OnReading)
    ON_BN_CLICKED(IDC_JPG_WRITING, &CPageGViewJpg::OnWriting)
END_MESSAGE_MAP()

CPageGViewJpg::CPageGViewJpg(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_JPG, lastPage) {}

BOOL CPageGViewJpg::OnInitDialog()
{
    // Direction and shown DCT are set before the base call, because its exchange puts m_nDct on
    // the radios. The direction radios take no part in that exchange and are checked by hand
    // afterwards.
    m_nDirection = 0;
    m_nDct = m_nReadDct;
    CPictureOptionsPage::OnInitDialog();
    ::CheckRadioButton(m_hWnd, IDC_JPG_READING, IDC_JPG_WRITING, IDC_JPG_READING);
    for (int spin : {IDC_JPG_QUALITY_SPIN, IDC_JPG_SMOOTHING_SPIN}) {
        // Quality runs from 5 to 100 and smoothing from 0 to 100. The single step entry moves by 5
        // from the start, so one click takes a quality of 80 to 85.
        SendDlgItemMessage(spin, UDM_SETRANGE32, spin == IDC_JPG_QUALITY_SPIN ? 5 : 0, 100);
        UDACCEL step{0, 5};
        SendDlgItemMessage(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    }
    return TRUE;
}

// Relies on the three DCT radios having consecutive identifiers from the accurate one on. With
// none checked the last known choice is returned.
int CPageGViewJpg::ShownDct() const
{
    for (int i = 0; i < 3; ++i)
        if (IsPageChecked(m_hWnd, IDC_JPG_DCT_ACCURATE + i))
            return i;
    return m_nDct;
}

void CPageGViewJpg::SwitchDirection(int direction)
{
    // A click on the direction already selected changes nothing. Otherwise the shown choice is
    // stored under the old direction before m_nDirection moves: picking DCT 2 while reading and
    // then clicking writing puts 2 in m_nReadDct and shows m_nWriteDct.
    if (direction == m_nDirection)
        return;
    (m_nDirection == 0 ? m_nReadDct : m_nWriteDct) = ShownDct();
    m_nDirection = direction;
    m_nDct = direction == 0 ? m_nReadDct : m_nWriteDct;
    ::CheckRadioButton(m_hWnd, IDC_JPG_DCT_ACCURATE, IDC_JPG_DCT_FLOAT, IDC_JPG_DCT_ACCURATE + m_nDct);
}

void CPageGViewJpg::OnReading()
{
    SwitchDirection(0);
}

void CPageGViewJpg::OnWriting()
{
    SwitchDirection(1);
}

// One set of radios serves two values, so a saving exchange stores just the choice for
// m_nDirection. The other direction's value was stored when SwitchDirection left it.
void CPageGViewJpg::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_JPG_FAST, m_bReadSse);
    DDX_Check(dx, IDC_JPG_READ_SMOOTHING, m_bReadSmoothing);
    DDX_Radio(dx, IDC_JPG_DCT_ACCURATE, m_nDct);
    // The shown choice belongs to the direction selected.
    if (dx->m_bSaveAndValidate && m_nDct >= 0)
        (m_nDirection == 0 ? m_nReadDct : m_nWriteDct) = m_nDct;
    DDX_Text(dx, IDC_JPG_QUALITY, m_nQuality);
    DDX_Text(dx, IDC_JPG_SMOOTHING, m_nSmoothing);
    DDX_Check(dx, IDC_JPG_PROGRESSIVE, m_bProgressive);
    DDX_Text(dx, IDC_JPG_COMMENT, m_strComment);
}

// TIFF.
CPageGViewTif::CPageGViewTif(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_TIF, lastPage) {}

BOOL CPageGViewTif::OnInitDialog()
{
    CPictureOptionsPage::OnInitDialog();
    // Without the LZW encoder the choice stays visible, shown selected when stored so.
    CWinApp* app = AfxGetApp();
    // With no stored entry the encoder counts as present.
    if (app && app->GetProfileInt(L"TIFF", L"Enable LZW Encode", 1) == 0)
        EnablePageItem(m_hWnd, IDC_TIF_LZW, false);
    return TRUE;
}

void CPageGViewTif::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    // DDX_Radio goes by the check and not by the enabled state, so a stored LZW choice is read
    // back unchanged even when its button is disabled.
    DDX_Radio(dx, IDC_TIF_NONE, m_nCompression);
    DDX_Radio(dx, IDC_TIF_PLANAR_CHUNKY, m_nPlanar);
    DDX_Check(dx, IDC_TIF_DATE, m_bDateTime);
}

// GIF.
CPageGViewGif::CPageGViewGif(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_GIF, lastPage) {}

void CPageGViewGif::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    // The value is the button's place in its group, counted from the plain one as 0.
    DDX_Radio(dx, IDC_GIF_PLAIN, m_nCompress);
    DDX_Check(dx, IDC_GIF_INTERLACE, m_bInterlace);
}

// PNG.
BEGIN_MESSAGE_MAP(CPageGViewPng, CPictureOptionsPage)
    ON_BN_CLICKED(IDC_PNG_FILTER_NONE_SET, &CPageGViewPng::OnNoFilter)
END_MESSAGE_MAP()

CPageGViewPng::CPageGViewPng(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_PNG, lastPage) {}

BOOL CPageGViewPng::OnInitDialog()
{
    m_bNoFilter = m_nFilters == 0;
    // Bit 8 << i belongs to box i. A stored 48 is 16 + 32 and checks boxes 1 and 2; a stored 0
    // checks none and ticks the no-filter box instead.
    for (int i = 0; i < kFilters; ++i)
        m_bFilter[i] = (m_nFilters & (8 << i)) != 0;
    m_slider.SubclassDlgItem(IDC_PNG_LEVEL, this);
    // The range is in place before the base call's exchange sets the level on the slider.
    m_slider.SetRange(0, 9, TRUE);
    CPictureOptionsPage::OnInitDialog();
    // Reads the no-filter box, so it has to follow the exchange that sets it.
    EnableFilters();
    return TRUE;
}

// The boxes are only greyed while no-filter is ticked; their checks remain and count again once it
// is cleared.
void CPageGViewPng::EnableFilters()
{
    const bool free = !IsPageChecked(m_hWnd, IDC_PNG_FILTER_NONE_SET);
    for (int i = 0; i < kFilters; ++i)
        EnablePageItem(m_hWnd, IDC_PNG_FILTER_FIRST + i, free);
}

void CPageGViewPng::OnNoFilter()
{
    EnableFilters();
}

void CPageGViewPng::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    DDX_Slider(dx, IDC_PNG_LEVEL, m_nLevel);
    DDX_Check(dx, IDC_PNG_FILTER_NONE_SET, m_bNoFilter);
    for (int i = 0; i < kFilters; ++i)
        DDX_Check(dx, IDC_PNG_FILTER_FIRST + i, m_bFilter[i]);
    DDX_Check(dx, IDC_PNG_INTERLACE, m_bInterlace);
    if (dx->m_bSaveAndValidate) {
        // The mask is rebuilt from the boxes on saving. Boxes 1 and 4 give 16 + 128 = 144, while a
        // ticked no-filter box gives 0 whatever the others show. Clearing all the boxes also gives
        // 0, so the page then opens with no-filter ticked.
        m_nFilters = 0;
        if (!m_bNoFilter)
            for (int i = 0; i < kFilters; ++i)
                if (m_bFilter[i])
                    m_nFilters |= 8 << i;
    }
}

// Photo-CD.
CPageGViewPcd::CPageGViewPcd(int* lastPage) : CPictureOptionsPage(IDD_GVIEW_PCD, lastPage) {}

void CPageGViewPcd::DoDataExchange(CDataExchange* dx)
{
    CPictureOptionsPage::DoDataExchange(dx);
    // The default 2 selects the third size button. LoadPcd uses the same fallback for its "Image
    // Size" entry.
    DDX_Radio(dx, IDC_PCD_SIZE_16, m_nImageSize);
    DDX_Check(dx, IDC_PCD_ROTATE, m_bAutoRotate);
}
