/*
 * Opens a viewer window on a text file and takes it down again. Open counts itself as busy and
 * runs OpenSteps, which reads the settings, measures the font, fits the window rectangle to whole
 * character cells, creates the frame, loads the file and lays out its text. The cell size m_cxChar
 * and m_cyLine, set by SetupFont, underlies the geometry code, so the font has to be measured
 * first. Closing stops the loader thread, takes the viewer off the shared window lists and ends in
 * the object deleting itself, at once or when Open has returned.
 */
#include "OutView.h"
#include "OutViewIds.h"

#include "AlignedMemory.h"
#include "DisplayAreas.h"
#include "HostProfile.h"
#include "PavixApp.h"
#include "PavixExports.h"
#include "ViewerLists.h"
#include "ViewerPaths.h"
#include "resource.h"

#include <algorithm>

using namespace outview;

namespace {

constexpr wchar_t kParameter[] = L"Parameter";
constexpr wchar_t kSearch[] = L"Search";
constexpr wchar_t kColor[] = L"Color";
constexpr wchar_t kDisplay[] = L"Display";
constexpr wchar_t kBackImage[] = L"BackImage";
constexpr UINT kClassStyle = 0x204B;

// Shared by all viewers. An empty name makes PreCreateWindow register the class; LoadSettings
// empties it when the background colour differs from the one noted in g_classBack.
CString g_className;
COLORREF g_classBack = CLR_INVALID;

int Setting(LPCWSTR section, LPCWSTR name, int fallback)
{
    // The cast to int brings negative values back, which TakeOverBackImage relies on when it
    // passes -1 to mean "not set".
    return static_cast<int>(GetPavixApp()->GetProfileInt(section, name, fallback));
}

LPCWSTR NamePart(LPCWSTR path)
{
    LPCWSTR slash = FindLastPathSeparator(path);
    // A path that ends in a separator has nothing after it, so the whole path is returned instead
    // of an empty name.
    return slash && slash[1] ? slash + 1 : path;
}

}  // namespace

BEGIN_MESSAGE_MAP(COutView, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_CHAR()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_KEYDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_SIZING()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(kCloseCommand, &COutView::OnCloseCommand)
    ON_COMMAND(57634, &COutView::OnCopy)
    ON_UPDATE_COMMAND_UI(57634, &COutView::OnUpdateTextDisplay)
    ON_COMMAND(32773, &COutView::OnQuotedCopy)
    ON_UPDATE_COMMAND_UI(32773, &COutView::OnUpdateTextDisplay)
    ON_COMMAND(32937, &COutView::OnAppendCopy)
    ON_UPDATE_COMMAND_UI(32937, &COutView::OnUpdateAppendCopy)
    ON_COMMAND(32777, &COutView::OnFind)
    ON_COMMAND(32778, &COutView::OnFindUp)
    ON_COMMAND(32779, &COutView::OnFindDown)
    ON_COMMAND(32776, &COutView::OnGoToLine)
    ON_UPDATE_COMMAND_UI(32776, &COutView::OnUpdateHasLines)
    ON_COMMAND(32775, &COutView::OnOpenInEditor)
    ON_UPDATE_COMMAND_UI(32775, &COutView::OnUpdateOpenInEditor)
    ON_COMMAND(32782, &COutView::OnAbout)
    ON_COMMAND(32790, &COutView::OnOptions)
    ON_UPDATE_COMMAND_UI(32790, &COutView::OnUpdateOptions)
    ON_COMMAND(32774, &COutView::OnQuoteSettings)
    ON_COMMAND(32781, &COutView::OnQuickHelp)
    ON_WM_INITMENUPOPUP()
    // Decode lies inside the Send-To menu's range and goes first.
    ON_COMMAND(kDecode, &COutView::OnDecode)
    ON_UPDATE_COMMAND_UI(kDecode, &COutView::OnUpdateDecode)
    ON_COMMAND_RANGE(kSendToFirst, kSendToLast, &COutView::OnSendTo)
    ON_COMMAND(32824, &COutView::OnScrollLock)
    ON_UPDATE_COMMAND_UI(32824, &COutView::OnUpdateScrollLock)
    ON_COMMAND(32836, &COutView::OnFileInfo)
    ON_UPDATE_COMMAND_UI(32836, &COutView::OnUpdateLoadEnded)
    ON_COMMAND(57642, &COutView::OnSelectAll)
    ON_UPDATE_COMMAND_UI(57642, &COutView::OnUpdateSelectAll)
    ON_COMMAND_RANGE(32820, 32823, &COutView::OnNavigate)
    ON_UPDATE_COMMAND_UI_RANGE(32820, 32823, &COutView::OnUpdateNavigate)
    ON_COMMAND_RANGE(32826, 32833, &COutView::OnCodeSet)
    ON_UPDATE_COMMAND_UI_RANGE(32826, 32833, &COutView::OnUpdateCodeSet)
    ON_COMMAND(171, &COutView::OnExecuteSelection)
    ON_UPDATE_COMMAND_UI(171, &COutView::OnUpdateExecuteSelection)
    ON_COMMAND_RANGE(57666, 57667, &COutView::OnHelpCommand)
END_MESSAGE_MAP()

COutView::COutView() = default;

COutView::~COutView()
{
    // The thread is stopped before the text and the buffers go, so that it does not run on while
    // the members are being freed.
    StopLoader();
    FreeText();
    delete[] m_pColWidths;
    FreeLineBuffers();
    // A bitmap cannot be deleted while it is selected into a device context: the old one is put
    // back and the context deleted before m_hBackBitmap is.
    if (m_hBackDC) {
        ::SelectObject(m_hBackDC, m_hBackOld);
        ::DeleteDC(m_hBackDC);
    }
    if (m_hBackBitmap)
        ::DeleteObject(m_hBackBitmap);
    if (m_bmpCrMark)
        ::DeleteObject(m_bmpCrMark);
    if (m_bmpBack)
        ::DeleteObject(m_bmpBack);
    if (m_palBack)
        ::DeleteObject(m_palBack);
    // Removing a viewer that is not in a list changes nothing, so this also suits one whose
    // opening failed before it was added.
    auto& open = OpenViewers();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    auto& windows = TextViewerWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void COutView::FreeText()
{
    // The pointer is swapped for null before the block is freed, so whoever loads m_pText
    // afterwards does not get a freed address.
    BYTE* text = m_pText.exchange(nullptr);
    AlignedFree32(text);
    m_nTextSize = 0;
    m_nLoaded = 0;
    m_nReadCut = 0;
}

// Has to run before SetupFont, which reads the code set and the line gap and may overrule the
// language, and before TakeOverBackImage, which may overrule transparency and scroll type.
int COutView::LoadSettings()
{
    m_bDispCrCode = Setting(kParameter, L"DispCrCode", 1);
    m_bUnderLine = Setting(kParameter, L"UnderLine", 0);
    m_nTabColumn = Setting(kParameter, L"TabColumn", 4);
    // ComputeGeometry multiplies this by the cell width, so a zero or negative setting would give
    // tabs no width or a negative one.
    if (m_nTabColumn < 1)
        m_nTabColumn = 1;
    m_bEnterEdit = Setting(kParameter, L"EnterEdit", 0);
    m_nLanguage = Setting(kParameter, L"Language", 0);
    m_bDoubleLine = Setting(kParameter, L"DoubleLine", 1);
    m_nScrollMode = Setting(kParameter, L"ScrollMode", 1);
    m_nScrollCount = Setting(kParameter, L"ScrollCount", 3);
    m_bShiftControl = Setting(kParameter, L"ShiftControl", 0);
    m_nScrollType = Setting(kParameter, L"ScrollType", 0);
    m_nSpaceAction = Setting(kParameter, L"SpaceAction", 1);
    m_bScrollLock = Setting(kParameter, L"ScrollLock", 0);
    m_nScrollWait = Setting(kParameter, L"ScrollWait", 30);
    m_bMultiThreadLoad = Setting(kParameter, L"Multi-thread Load", 1);
    m_bArchiveDirect = Setting(kParameter, L"Archive-Direct", 1);
    // A fresh profile detects the code set; most texts met today are not Shift-JIS.
    m_nCodeSet = Setting(kParameter, L"CodePageSet", 3);
    if (m_nCodeSet < 0 || m_nCodeSet > 7)
        m_nCodeSet = 3;
    m_nMaxReadSize = Setting(kParameter, L"MaxReadSize", 10);
    m_bWheelMouse = Setting(kParameter, L"WheelMouse", 0);
    // The system's wheel setting is the fallback for the profile's. A system that scrolls by pages
    // reports WHEEL_PAGESCROLL, all bits set, which the cast below turns into -1.
    UINT wheel = 3;
    if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheel, 0))
        wheel = 3;
    m_nWheelLines = Setting(kParameter, L"WheelLines", static_cast<int>(wheel));
    m_bMultiCode = Setting(kParameter, L"MultiCode", 0);
    m_nLineGap = Setting(kParameter, L"LineGap", 0);
    HDC screen = ::GetDC(nullptr);
    // Colour depth is bits per pixel times planes: 4 planes of 1 bit make 4. Above 8 bits the
    // profile's transparency value is not read and the flag starts at 0.
    int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    m_bTransParency = bits <= 8 ? Setting(kParameter, L"TransParency", 1) : 0;
    m_bCompNoCase = Setting(kSearch, L"CompNoCase", 0);
    m_nMessageType = Setting(kSearch, L"MessageType", 0);
    m_crText = Setting(kColor, L"Text", 0xFFFFFF);
    // Colours are COLORREF values with blue in the high byte: 0x400000 is a dark blue, 0x00FFFF
    // yellow.
    m_crBack = Setting(kColor, L"Back", 0x400000);
    m_crTitle = Setting(kColor, L"Title", 0x00FFFF);
    m_crClock = Setting(kColor, L"Clock", 0x00FFFF);
    m_crFrame = Setting(kColor, L"Frame", 0x808080);
    m_crFuncText = Setting(kColor, L"FuncText", 0xFFFFFF);
    m_crFuncCodeFG = Setting(kColor, L"FuncCodeFG", 0x00FFFF);
    m_crFuncCodeBG = Setting(kColor, L"FuncCodeBG", 0xFF0000);
    m_crReturn = Setting(kColor, L"Return", 0x808080);
    m_crUnderLine = Setting(kColor, L"UnderLine", 0xC0DCC0);
    // On a display with few colours the background is moved to one it can show; this comes before
    // the comparison below, so the adjusted colour is what counts as changed.
    if (bits <= 8 && !m_bTransParency)
        m_crBack = ::GetNearestColor(screen, m_crBack);
    ::ReleaseDC(nullptr, screen);
    if (m_crBack != g_classBack) {
        g_classBack = m_crBack;
        g_className.Empty();
    }
    return 1;
}

// Runs twice while opening: first without a window, when GetDC on a null handle yields the screen
// and the metrics serve to size the frame, then again on the window's own context. Each run
// replaces both fonts and sets the cell size anew.
void COutView::SetupFont()
{
    HDC dc = ::GetDC(m_hWnd);
    m_font.DeleteObject();
    if (m_nCodeSet == 4) {
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(SYSTEM_FIXED_FONT));
        SIZE w{};
        ::GetTextExtentPoint32W(dc, L"W", 1, &w);
        ::SelectObject(dc, old);
        // The font copies height and width of a "W" in the system fixed font, with a light weight
        // of 300, and the language is forced to 1 whatever the profile says.
        m_font.CreateFont(w.cy, w.cx, 0, 0, 300, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, FIXED_PITCH, nullptr);
        m_font.GetLogFont(&m_logFont);
        m_bFontEnable = 1;
        m_nLanguage = 1;
    } else {
        m_bFontEnable = 0;
        if (Setting(kDisplay, L"FontEnable", 0)) {
            LPBYTE data = nullptr;
            UINT bytes = 0;
            // A stored font counts only if its size is exactly that of LOGFONTW. Otherwise
            // m_bFontEnable stays 0 and the fixed fonts are used.
            if (GetPavixApp()->GetProfileBinary(kDisplay, L"LogFontW", &data, &bytes) && bytes == sizeof(LOGFONTW)) {
                memcpy(&m_logFont, data, sizeof(LOGFONTW));
                m_bFontEnable = m_font.CreateFontIndirect(&m_logFont) ? 1 : 0;
            }
            // GetProfileBinary hands over an array the caller must free, also when its size was
            // refused; for null the delete does nothing.
            delete[] data;
        }
    }
    m_fixedFont.DeleteObject();
    // Where the system code page is not Shift-JIS, a font with that character set is made in the
    // size and weight of the system fixed font.
    if (!m_bFontEnable && ::GetACP() != viewertext::kShiftJisPage) {
        HGDIOBJ stock = ::SelectObject(dc, ::GetStockObject(SYSTEM_FIXED_FONT));
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, stock);
        m_fixedFont.CreateFont(metrics.tmHeight, metrics.tmAveCharWidth, 0, 0, metrics.tmWeight, 0, 0, 0,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FIXED_PITCH | FF_MODERN, nullptr);
    }
    HGDIOBJ old = SelectViewFont(dc);
    ::GetTextExtentPoint32W(dc, L"W", 1, &m_sizeChar);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Both sizes are divisors in the geometry code, hence the minimum of 1. A height of 16 with a
    // line gap of -20 would otherwise give -4.
    m_cxChar = std::max<int>(m_sizeChar.cx, 1);
    m_cyLine = m_cyLine2 = std::max<int>(m_sizeChar.cy + m_nLineGap, 1);
}

BOOL COutView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class gets no background brush, so the system does not fill the window itself. The name
    // stays in the global string because cs.lpszClass points into it.
    if (g_className.IsEmpty())
        g_className = AfxRegisterWndClass(kClassStyle, ::LoadCursorW(nullptr, IDC_ARROW), nullptr,
                                          ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_PAVIX)));
    cs.lpszClass = g_className;
    return TRUE;
}

void COutView::ComputeWindowRect(RECT& rect)
{
    int ncx = ::GetSystemMetrics(SM_CXVSCROLL) + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE));
    int ncy = ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYMENU) +
              2 * ::GetSystemMetrics(SM_CYEDGE);
    RECT area{};
    // With no saved rectangle the window takes 100 columns, else 80, else what fits. With 8-pixel
    // cells, a work area 800 wide and ncx 40, 100 columns need 840, so 80 are used and the window
    // is 680 wide.
    if (::IsRectEmpty(&m_rcWindow)) {
        GetDesktopWorkArea(&area);
        int width = area.right - area.left, height = area.bottom - area.top;
        int columns = 100 * m_cxChar + ncx <= width ? 100
                      : 80 * m_cxChar + ncx <= width ? 80
                                                     : std::max((width - ncx) / m_cxChar, 1);
        int lines = std::max((height - ncy) / m_cyLine, 1);
        rect = {area.left, area.top, area.left + columns * m_cxChar + ncx, area.top + lines * m_cyLine + ncy};
        return;
    }
    rect = m_rcWindow;
    GetMonitorWorkArea(POINT{rect.left, rect.top}, &area);
    // Moves a range into the area and cuts it only if it is too long. In an area of 0 to 1000, 900
    // to 1300 becomes 600 to 1000, while -100 to 1200 is first shifted to 0 to 1300 and then cut
    // to 0 to 1000.
    auto fit = [](LONG& low, LONG& high, LONG areaLow, LONG areaHigh) {
        if (low < areaLow) {
            high += areaLow - low;
            low = areaLow;
        }
        if (high > areaHigh) {
            if (high - low <= areaHigh - areaLow) {
                low -= high - areaHigh;
                high = areaHigh;
            } else {
                low = areaLow;
                high = areaHigh;
            }
        }
    };
    fit(rect.left, rect.right, area.left, area.right);
    fit(rect.top, rect.bottom, area.top, area.bottom);
    // Rounds the client area down to whole cells: a width of 1003 with ncx 40 and 8-pixel cells
    // holds 120 columns and becomes 1000.
    int columns = std::max<int>((rect.right - rect.left - ncx) / m_cxChar, 1);
    int rows = std::max<int>((rect.bottom - rect.top - ncy) / m_cyLine, 1);
    rect.right = rect.left + columns * m_cxChar + ncx;
    rect.bottom = rect.top + rows * m_cyLine + ncy;
    // The same three rows are left out in ComputeGeometry, which later sets the value again from
    // the real client area.
    m_nLinesPerPage = std::max(rows - 3, 0);
}

void COutView::SetTitlePositions()
{
    // Below 80 columns the positions stay at what the formula gives for 79 (34 and 58), so they do
    // not move left or turn negative in a narrow window.
    if (m_nColumns < 80) {
        m_xClock = 34 * m_cxChar;
        m_xPosition = 58 * m_cxChar;
    } else {
        m_xClock = (m_nColumns - 45) * m_cxChar;
        m_xPosition = (m_nColumns - 21) * m_cxChar;
    }
}

void COutView::ComputeKeyRects()
{
    // Any language other than 1 uses the first set of key names.
    int language = m_nLanguage == 1 ? 1 : 0;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_bFontEnable ? static_cast<HGDIOBJ>(static_cast<HFONT>(m_font))
                                                   : ::GetStockObject(SYSTEM_FIXED_FONT));
    // On the key-guide line as it is painted, at the client's bottom: the rows above it end
    // higher when the client height is no whole number of lines.
    int top = m_rcClient.bottom - m_cyLine;
    for (int i = 0; i < 6; ++i) {
        SIZE name{}, label{};
        const KeyGuideEntry& entry = KeyGuide(language, i);
        ::GetTextExtentPoint32W(dc, entry.name, lstrlenW(entry.name), &name);
        ::GetTextExtentPoint32W(dc, entry.label, lstrlenW(entry.label), &label);
        int left = entry.keyColumn * m_cxChar;
        // The first five entries are narrowed by two columns, the sixth keeps its full width. With
        // 8-pixel cells, a name of 16 and a label of 80 give 80 pixels, or 96 for the sixth.
        int width = name.cx + label.cx - (i < 5 ? 2 * m_cxChar : 0);
        m_rcKeys[i] = {left, top, left + width, top + m_cyLine};
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

void COutView::ComputeGeometry()
{
    ::GetClientRect(m_hWnd, &m_rcClient);
    // A client 600 high with lines of 16 gives (600 - 32) / 16 = 35 rows and 34 lines per page. A
    // minimised window comes out negative here and is raised to 0 below.
    LONGLONG rows = (m_rcClient.bottom - 2 * m_cyLine) / m_cyLine;
    m_nLinesPerPage = std::max<LONGLONG>(rows - 1, 0);
    m_cxTab = m_nTabColumn * m_cxChar;
    // Needed by SetTitlePositions and ResizeColWidths below, just as ComputeKeyRects needs the
    // client rectangle read above.
    m_nColumns = std::max<int>(m_rcClient.right / m_cxChar, 1);
    SetTitlePositions();
    ComputeKeyRects();
    // Starts below the title row and is one row taller than a page: with 34 lines of 16 it runs
    // from 16 to 576.
    m_rcText = {0, m_cyLine, m_rcClient.right, m_cyLine * static_cast<int>(m_nLinesPerPage + 2)};
    ResizeColWidths();
}

void COutView::ResizeColWidths()
{
    if (!m_bFontEnable)
        return;
    // Old widths are not carried over. The array depends on m_nColumns, so it is rebuilt with each
    // new geometry, three entries longer than the columns and filled with the plain cell width.
    delete[] m_pColWidths;
    m_pColWidths = new int[m_nColumns + 3];
    std::fill(m_pColWidths, m_pColWidths + m_nColumns + 3, m_cxChar);
}

void COutView::TakeOverBackImage()
{
    CPavixApp* app = GetPavixApp();
    int enable = Setting(kBackImage, L"Enable", -1);
    // With no setting of its own the viewer looks at the host's list view picture and copies it to
    // its profile if it is enabled and the file exists. Otherwise nothing is written, and the next
    // opening asks the host again.
    if (enable == -1) {
        enable = 0;
        CString hostPath;
        ReadHostProfileString(hostPath, L"ListView\\BackImage", L"PathName", L"");
        if (ReadHostProfileInt(L"ListView\\BackImage", L"Enable", 0) && !hostPath.IsEmpty() &&
            ::GetFileAttributesW(hostPath) != INVALID_FILE_ATTRIBUTES) {
            app->WriteProfileInt(kBackImage, L"Enable", 1);
            app->WriteProfileString(kBackImage, L"PathName", hostPath);
            enable = 1;
        }
    }
    m_bBackImage = 0;
    CString path = app->GetProfileString(kBackImage, L"PathName", L"");
    if (!enable || path.IsEmpty())
        return;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    if (!ExtractPicture2(path, &bitmap, &palette, &size, Setting(kBackImage, L"Brightness", 0)))
        return;
    // The viewer owns the new bitmap and deletes the one it replaces. The palette is replaced only
    // when the picture brought one.
    if (m_bmpBack)
        ::DeleteObject(m_bmpBack);
    m_bmpBack = bitmap;
    if (palette) {
        if (m_palBack)
            ::DeleteObject(m_palBack);
        m_palBack = palette;
    }
    m_sizeBack = size;
    // A picture switches transparency and scroll type 1 on, over the values LoadSettings read.
    m_bBackImage = m_bTransParency = m_nScrollType = 1;
}

INT_PTR COutView::Open(HWND parent, LPCWSTR path)
{
    // While the count is above zero, PostNcDestroy marks the object instead of deleting it, so
    // OpenSteps can still use its members after the window has gone. The outermost call then
    // deletes it and returns 0, after which the pointer is invalid; the object must therefore come
    // from new.
    ++m_nBusy;
    INT_PTR result = OpenSteps(parent, path);
    if (--m_nBusy == 0 && m_bDeletePending) {
        delete this;
        return 0;
    }
    return result;
}

INT_PTR COutView::OpenSteps(HWND parent, LPCWSTR path)
{
    m_strPath = path ? path : L"";
    LoadSettings();
    m_rcWindow = *GetPavixApp()->GetSavedWindowRect();
    SetupFont();
    RECT rect;
    ComputeWindowRect(rect);
    // An estimate from the outer width, for the title positions until ComputeGeometry measures the
    // client area.
    m_nColumns = std::max<int>((rect.right - rect.left) / m_cxChar, 1);
    SetTitlePositions();
    CString title;
    title.Format(L"Pavix2008 - %s", NamePart(m_strPath));
    m_hParent = parent;
    m_strTitleLine.Format(m_nLanguage == 1 ? L" View file [%s] " : L" ファイルの表示 [%s] ", NamePart(m_strPath));
    TakeOverBackImage();
    if (!Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL, rect, CWnd::FromHandle(parent),
                MAKEINTRESOURCEW(IDR_TEXT_VIEWER))) {
        // Creation can fail before there is a window whose destruction would set this flag;
        // without it Open would not free the object.
        m_bDeletePending = 1;
        return 0;
    }
    ShowWindow(SW_SHOW);
    SetupFont();
    if (m_bDispCrCode)
        m_bmpCrMark = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_cyLine < 20 ? IDB_CR_MARK_SMALL : IDB_CR_MARK_LARGE));
    ComputeGeometry();
    TextViewerWindows().push_back(this);

    if (!ListWhenArchive(m_strPath)) {
        BOOL loaded = m_bMultiThreadLoad ? StartLoader(m_strPath) : LoadFileDirect(m_strPath);
        // The window may be closed while loading runs. The object is still there because Open
        // holds the busy count, but no more window work may follow.
        if (!::IsWindow(m_hWnd))
            return 0;
        // A failed load closes the viewer unless a character is pending; that one is delivered
        // below in place of laying out the text.
        if (!loaded && !m_nPendingChar) {
            DestroyWindow();
            return 0;
        }
    }
    m_nTimer = SetTimer(kClockTimer, 1000, nullptr);
    if (m_nPendingChar) {
        DeliverPendingChar();
    } else if (!LayoutText()) {
        if (!::IsWindow(m_hWnd))
            return 0;
        if (!m_nPendingChar) {
            // Loading may still be under way when the layout fails, so it is cancelled before the
            // window is destroyed.
            CancelAndDrain();
            DestroyWindow();
            return 0;
        }
        DeliverPendingChar();
    }
    if (!::IsWindow(m_hWnd))
        return 0;
    // Reached only by a viewer that opened fully; DestroyWindow takes it out again.
    OpenViewers().push_back(this);
    return reinterpret_cast<INT_PTR>(m_hWnd);
}

void COutView::StopLoader()
{
    if (!m_pLoader)
        return;
    m_bCancelLoad = 1;
    HANDLE thread = m_pLoader->m_hThread;
    // The loader sets the caption: sent messages are served while it ends. In the unload
    // notification a thread cannot end, so only its done flag is awaited there.
    bool unloading = LibraryUnloading();
    for (;;) {
        if (unloading && m_bLoadDone.load(std::memory_order_acquire))
            break;
        // Normally the wait lasts until the thread ends or a sent message arrives. During
        // unloading it wakes every 10 ms to look at the done flag.
        DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, unloading ? 10 : INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
        // Peeking delivers the waiting sent messages and removes nothing from the queue. Without
        // it the loader, blocked in a send to this thread, and this wait would hold each other up
        // for good.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The loader object is deleted only once its thread has really ended. After a wait broken off
    // by the done flag or a failure it may still be in use, so it is merely let go.
    if (::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0)
        delete m_pLoader;
    m_pLoader = nullptr;
}

BOOL COutView::DestroyWindow()
{
    // Stopped while the window still exists, since the loader sends it caption changes.
    StopLoader();
    auto& open = OpenViewers();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    return CFrameWnd::DestroyWindow();
}

void COutView::PostNcDestroy()
{
    // After handing the file to another program the focus stays with that program.
    if (m_hParent && ::IsWindow(m_hParent) && !m_bToolLaunched) {
        if (::IsIconic(m_hParent))
            ::ShowWindow(m_hParent, SW_RESTORE);
        else
            ::SetFocus(m_hParent);
    }
    auto& windows = TextViewerWindows();
    // The last viewer to close leaves its rectangle for the next one to open; while others remain,
    // nothing is saved.
    if (windows.size() == 1 && windows[0] == this) {
        *GetPavixApp()->GetSavedWindowRect() = m_rcWindow;
        windows.clear();
    } else {
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    }
    // A viewer destroyed while its own loop runs is freed when the loop has returned.
    if (m_nBusy)
        m_bDeletePending = 1;
    else
        delete this;
}
