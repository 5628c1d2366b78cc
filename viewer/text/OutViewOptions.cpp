// The text viewer's options sheet and its small dialogs: the quote prefix and the quick
// key help. After OK the options are written to the profile and applied to this window.
#include "DlgAddLetter.h"
#include "DlgPavixHelp.h"
#include "OutView.h"
#include "DisplayAreas.h"
#include "PagePavix.h"
#include "PavixApp.h"
#include "PavixExports.h"
#include "ViewerPaths.h"
#include "resource.h"

namespace {

// These section names, like the value names used below, are the keys of the saved settings;
// renaming one loses what users have stored under it.
constexpr wchar_t kOptionsParameter[] = L"Parameter";
constexpr wchar_t kOptionsColor[] = L"Color";
constexpr wchar_t kOptionsDisplay[] = L"Display";
constexpr wchar_t kOptionsBackImage[] = L"BackImage";

// Returns a pointer into path, not a copy. "C:\docs\a.txt" gives "a.txt", while a path ending in a
// separator is returned whole rather than as an empty name.
LPCWSTR OptionsNamePart(LPCWSTR path)
{
    LPCWSTR slash = FindLastPathSeparator(path);
    return slash && slash[1] ? slash + 1 : path;
}

// The sheet opens at the page that was active last in this process.
int g_lastOptionsPage = 0;

// The order is shared with kColorValues and the member tables in GetStyleColors and
// ApplyOptionPages. A colour added or moved in one must be changed in all four, or colours are
// shown and saved under the wrong name.
constexpr const wchar_t* kColorNames[CPagePavixStyle::kColors] = {
    L"文字色", L"背景色", L"タイトル", L"時刻表示", L"罫線", L"ファンクションテキスト",
    L"ファンクションコード（前景）", L"ファンクションコード（背景）", L"改行文字色", L"アンダーライン"};
constexpr const wchar_t* kColorValues[CPagePavixStyle::kColors] = {
    L"Text", L"Back", L"Title", L"Clock", L"Frame", L"FuncText", L"FuncCodeFG", L"FuncCodeBG", L"Return", L"UnderLine"};

}  // namespace

// Fills both arrays in the shared colour order; each must have room for CPagePavixStyle::kColors
// entries.
void COutView::GetStyleColors(COLORREF* colors, CString* names)
{
    const COLORREF* members[CPagePavixStyle::kColors] = {&m_crText,     &m_crBack,     &m_crTitle,     &m_crClock,
                                                         &m_crFrame,    &m_crFuncText, &m_crFuncCodeFG, &m_crFuncCodeBG,
                                                         &m_crReturn,   &m_crUnderLine};
    for (int i = 0; i < CPagePavixStyle::kColors; ++i) {
        colors[i] = *members[i];
        names[i] = kColorNames[i];
    }
}

// The path and brightness come from the profile, but the result is the live m_bBackImage. A
// remembered path can thus be returned while no picture is shown.
BOOL COutView::GetBackImageSettings(CString& path, int& brightness)
{
    CPavixApp* app = GetPavixApp();
    path = app->GetProfileString(kOptionsBackImage, L"PathName", L"");
    // Without a path a stored brightness has no meaning, so 0 is returned.
    brightness = path.IsEmpty() ? 0 : static_cast<int>(app->GetProfileInt(kOptionsBackImage, L"Brightness", 0));
    return m_bBackImage;
}

// Turns the background picture off, or loads a new one and saves its settings. Enabling with a
// missing path or file leaves the present picture alone.
void COutView::ApplyBackImage(BOOL enable, LPCWSTR path, int brightness)
{
    CPavixApp* app = GetPavixApp();
    if (!enable) {
        if (m_bBackImage) {
            m_bBackImage = 0;
            if (m_bmpBack)
                ::DeleteObject(m_bmpBack);
            if (m_palBack)
                ::DeleteObject(m_palBack);
            // The handles are cleared after deletion so that a later call does not delete them
            // again.
            m_bmpBack = nullptr;
            m_palBack = nullptr;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
    } else if (path && FileExists(path)) {
        CWaitCursor wait;
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        SIZE size{};
        // The new picture is loaded into locals first, and the old bitmap and palette are deleted
        // only once that has worked.
        if (ExtractPicture2(path, &bitmap, &palette, &size, brightness)) {
            if (m_bmpBack)
                ::DeleteObject(m_bmpBack);
            if (m_palBack)
                ::DeleteObject(m_palBack);
            m_bmpBack = bitmap;
            m_palBack = palette;
            m_sizeBack = size;
            m_bBackImage = 1;
            app->WriteProfileString(kOptionsBackImage, L"PathName", path);
            app->WriteProfileInt(kOptionsBackImage, L"Brightness", brightness);
            // Text has to be drawn transparently for the picture to show behind it. A scroll type
            // other than 0 makes OnVScroll redraw the rows instead of shifting the pixels, which
            // would carry the picture along.
            m_bTransParency = 1;
            m_nScrollType = 1;
        } else {
            m_bBackImage = 0;
        }
    }
    // Saves the resulting state, not the request: after a failed load 0 is written even though
    // enable was set.
    app->WriteProfileInt(kOptionsBackImage, L"Enable", m_bBackImage);
}

// Replaces bitmap with the resource's mark scaled to the present character size. The old bitmap is
// deleted first, and the handle is left null if the resource cannot be loaded.
void COutView::MakeCrMarkBitmap(UINT resource, HBITMAP& bitmap)
{
    if (bitmap)
        ::DeleteObject(bitmap);
    bitmap = nullptr;
    HBITMAP source = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resource));
    if (!source)
        return;
    BITMAP info{};
    ::GetObjectW(source, sizeof info, &info);
    // The mark is two cells wide; a height of at least 1 keeps the bitmap valid.
    const int width = 2 * m_cxChar, height = std::max<int>(m_sizeChar.cy, 1);
    // Taking the planes and bit depth from the source keeps the copy in the same format.
    bitmap = ::CreateBitmap(width, height, info.bmPlanes, info.bmBitsPixel, nullptr);
    if (bitmap) {
        HDC screen = ::GetDC(nullptr);
        HDC target = ::CreateCompatibleDC(screen);
        HDC from = ::CreateCompatibleDC(screen);
        // The previous objects are kept so that both bitmaps can be taken out of the DCs again;
        // GDI does not delete a bitmap that is still selected.
        HGDIOBJ oldTarget = ::SelectObject(target, bitmap);
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        RECT all{0, 0, width, height};
        ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The mark stays square and is centred vertically on white. For a 20 by 24 bitmap the side
        // is 20 and the top (24 - 20) / 2 = 2.
        const int side = std::min(width, height);
        ::StretchBlt(target, 0, (height - side) / 2, side, side, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(target, oldTarget);
        ::DeleteDC(from);
        ::DeleteDC(target);
        ::ReleaseDC(nullptr, screen);
    }
    ::DeleteObject(source);
}

// Loads the three pages from the settings. ApplyOptionPages is its counterpart, so each conversion
// made here must be undone there.
void COutView::FillOptionPages(CPagePavixOpt& opt, CPagePavixStyle& style, CPagePavixOther& other)
{
    CPavixApp* app = GetPavixApp();
    opt.m_nScrollMode = m_nScrollMode;
    opt.m_nScrollCount = m_nScrollCount;
    opt.m_nShiftControl = m_bShiftControl;
    opt.m_nSpaceAction = m_nSpaceAction;
    opt.m_nMessageType = m_nMessageType;
    // The page holds the opposite of the member: 0 stands for on. ApplyOptionPages inverts it
    // back.
    opt.m_nEnterEdit = !m_bEnterEdit;
    opt.m_nWheelMouse = m_bWheelMouse;
    opt.m_nWheelLines = m_nWheelLines;
    const int tab = static_cast<int>(app->GetProfileInt(kOptionsParameter, L"TabColumn", 4));
    // The page stores a choice, not a width: 2 becomes 0, 4 becomes 1, and any other width becomes
    // 2, which is turned back into 8.
    opt.m_nTabColumn = tab == 2 ? 0 : tab == 4 ? 1 : 2;

    GetStyleColors(style.m_colors, style.m_strNames);
    // The colour mixer starts on entry 0, the text colour.
    style.m_nRed = GetRValue(style.m_colors[0]);
    style.m_nGreen = GetGValue(style.m_colors[0]);
    style.m_nBlue = GetBValue(style.m_colors[0]);
    style.m_bDoubleLine = m_bDoubleLine;
    // The next three values are read from the profile and may differ from the members in force;
    // ApplyOptionPages, for one, can set m_bTransParency to 0 without saving it.
    style.m_nLanguage = static_cast<int>(app->GetProfileInt(kOptionsParameter, L"Language", 0));
    style.m_bUnderLine = static_cast<int>(app->GetProfileInt(kOptionsParameter, L"UnderLine", 0));
    style.m_bTransParency = static_cast<int>(app->GetProfileInt(kOptionsParameter, L"TransParency", 1));
    style.m_bDispCrCode = m_bDispCrCode;
    // With no font of the user's own, the system fixed font is put in m_logFont so that the page
    // starts from a real font.
    if (!m_bFontEnable)
        ::GetObjectW(::GetStockObject(SYSTEM_FIXED_FONT), sizeof(LOGFONTW), &m_logFont);
    style.m_logFont = m_logFont;
    style.m_nLineGap = m_nLineGap;
    style.m_bBackImage = GetBackImageSettings(style.m_strBackImage, style.m_nBrightness);

    other.m_nScrollWait = m_nScrollWait;
    other.m_nMaxReadSize = m_nMaxReadSize;
    other.m_bMultiThreadLoad = m_bMultiThreadLoad;
    other.m_bArchiveDirect = m_bArchiveDirect;
    other.m_nScrollType = m_nScrollType;
    other.m_bMultiCode = m_bMultiCode;
}

// Takes over the pages after OK, saves them and updates the window. The order matters: the members
// are set before the number table reads them, and a changed font ends the method early.
void COutView::ApplyOptionPages(const CPagePavixOpt& opt, const CPagePavixStyle& style, const CPagePavixOther& other)
{
    CPavixApp* app = GetPavixApp();
    m_nScrollMode = opt.m_nScrollMode;
    m_nScrollCount = opt.m_nScrollCount;
    m_bShiftControl = opt.m_nShiftControl;
    m_nSpaceAction = opt.m_nSpaceAction;
    m_nMessageType = opt.m_nMessageType;
    m_bEnterEdit = !opt.m_nEnterEdit;
    m_bWheelMouse = opt.m_nWheelMouse;
    m_nWheelLines = opt.m_nWheelLines;
    // Undoes the choice made in FillOptionPages: 0 gives 2, 1 gives 4, anything else 8. The width
    // goes to the profile and to no member here.
    const int tab = opt.m_nTabColumn == 0 ? 2 : opt.m_nTabColumn == 1 ? 4 : 8;
    m_nScrollWait = other.m_nScrollWait;
    m_nMaxReadSize = other.m_nMaxReadSize;
    m_bMultiThreadLoad = other.m_bMultiThreadLoad;
    m_bArchiveDirect = other.m_bArchiveDirect;
    m_nScrollType = other.m_nScrollType;
    m_bMultiCode = other.m_bMultiCode;
    m_bDoubleLine = style.m_bDoubleLine;
    // The old underline is erased while the flag still has its old value, and a new one is drawn
    // after the flag has changed.
    if (m_bUnderLine != style.m_bUnderLine) {
        ClientDraw draw(this);
        if (m_bUnderLine)
            DrawUnderline(draw.dc, FALSE);
        m_bUnderLine = style.m_bUnderLine;
        if (m_bUnderLine)
            DrawUnderline(draw.dc, TRUE);
    }
    if (style.m_bTransParency != m_bTransParency) {
        // In this branch the member is forced to 0 and the saved value stays as it was.
        if (IsHighColorDisplay()) {
            m_bTransParency = 0;
        } else {
            m_bTransParency = style.m_bTransParency;
            app->WriteProfileInt(kOptionsParameter, L"TransParency", m_bTransParency);
        }
    }
    // The values are copied when the table is built, so it has to stand after the assignments
    // above. A new numeric option needs a row here to be saved.
    const struct {
        LPCWSTR name;
        int value;
    } numbers[] = {
        {L"UnderLine", m_bUnderLine},         {L"DoubleLine", m_bDoubleLine},     {L"ScrollMode", m_nScrollMode},
        {L"ScrollType", m_nScrollType},       {L"ScrollCount", m_nScrollCount},   {L"ShiftControl", m_bShiftControl},
        {L"SpaceAction", m_nSpaceAction},     {L"ScrollWait", m_nScrollWait},     {L"MaxReadSize", m_nMaxReadSize},
        {L"Multi-thread Load", m_bMultiThreadLoad}, {L"Archive-Direct", m_bArchiveDirect}, {L"EnterEdit", m_bEnterEdit},
        {L"TabColumn", tab},                  {L"WheelMouse", m_bWheelMouse},     {L"WheelLines", m_nWheelLines},
        {L"MultiCode", m_bMultiCode},
    };
    for (const auto& n : numbers)
        app->WriteProfileInt(kOptionsParameter, n.name, n.value);
    app->WriteProfileInt(L"Search", L"MessageType", m_nMessageType);

    if (style.m_bDispCrCode != m_bDispCrCode) {
        m_bDispCrCode = style.m_bDispCrCode;
        // An existing mark bitmap is reused; one is made only when the display is switched on
        // without it.
        if (m_bDispCrCode && !m_bmpCrMark)
            MakeCrMarkBitmap(m_cyLine < 20 ? IDB_CR_MARK_SMALL : IDB_CR_MARK_LARGE, m_bmpCrMark);
        app->WriteProfileInt(kOptionsParameter, L"DispCrCode", m_bDispCrCode);
    }
    if (style.m_nLanguage != m_nLanguage) {
        m_nLanguage = style.m_nLanguage;
        // The title's wording depends on the language, so it is rebuilt from the file name at
        // once.
        m_strTitleLine.Format(m_nLanguage == 1 ? L" View file [%s] " : L" ファイルの表示 [%s] ", OptionsNamePart(m_strPath));
        app->WriteProfileInt(kOptionsParameter, L"Language", m_nLanguage);
    }
    // Must keep the order of kColorValues, which supplies the profile name for the same index.
    COLORREF* members[CPagePavixStyle::kColors] = {&m_crText,     &m_crBack,     &m_crTitle,     &m_crClock,
                                                   &m_crFrame,    &m_crFuncText, &m_crFuncCodeFG, &m_crFuncCodeBG,
                                                   &m_crReturn,   &m_crUnderLine};
    for (int i = 0; i < CPagePavixStyle::kColors; ++i) {
        *members[i] = style.m_colors[i];
        app->WriteProfileInt(kOptionsColor, kColorValues[i], static_cast<int>(style.m_colors[i]));
    }
    // The picture first: the font step reloads the file and ends the command, and a
    // picture chosen in the same sheet would otherwise be lost.
    if (style.m_bBackImageChanged)
        ApplyBackImage(style.m_bBackImage, style.m_strBackImage, style.m_nBrightness);
    // Measuring is put off so that a new line gap and a new font in the same sheet cost one pass;
    // the font branch does its own.
    bool remeasure = false;
    if (style.m_nLineGap != m_nLineGap) {
        m_nLineGap = style.m_nLineGap;
        app->WriteProfileInt(kOptionsParameter, L"LineGap", m_nLineGap);
        remeasure = true;
    }
    if (style.m_bFontChanged) {
        // Choosing FixedSys, in any letter case, means going back to the built-in font: FontEnable
        // becomes 0 and the font saved earlier is left in the profile.
        const bool fixedSys = lstrcmpiW(style.m_logFont.lfFaceName, L"FixedSys") == 0;
        if (!fixedSys)
            app->WriteProfileBinary(kOptionsDisplay, L"LogFontW", reinterpret_cast<LPBYTE>(const_cast<LOGFONTW*>(&style.m_logFont)),
                                    sizeof(LOGFONTW));
        app->WriteProfileInt(kOptionsDisplay, L"FontEnable", fixedSys ? 0 : 1);
        // m_logFont is not set here, so the choice is passed on through the profile and must be
        // written before this call.
        RemeasureCell();
        ShowFile(m_strPath);
        return;
    }
    if (remeasure) {
        RemeasureCell();
        UpdateScrollBar();
    }
    // The key guide's texts depend on the language, so the button areas used for mouse hits are
    // computed again before repainting.
    ComputeKeyRects();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The font chosen again and everything that hangs on the character cell.
void COutView::RemeasureCell()
{
    // The font comes first because the mark bitmap is sized from the character cell; the geometry
    // follows last.
    SetupFont();
    if (m_bDispCrCode)
        MakeCrMarkBitmap(m_cyLine < 20 ? IDB_CR_MARK_SMALL : IDB_CR_MARK_LARGE, m_bmpCrMark);
    ComputeGeometry();
}

// Does nothing without lines or while a layout is running, since applying the options can
// remeasure the text or reload the file.
void COutView::OnOptions()
{
    if (m_nLineCount <= 0 || m_bLayoutRunning)
        return;
    CPropertySheet sheet(L"オプション - テキスト ビューア", this, static_cast<UINT>(g_lastOptionsPage));
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Each page gets its number and the address of g_lastOptionsPage, through which the sheet can
    // reopen at the page used last.
    CPagePavixOpt opt(0, &g_lastOptionsPage);
    CPagePavixStyle style(1, &g_lastOptionsPage);
    // This page keeps a pointer into style, so style has to be declared before it and outlive it.
    CPagePavixOther other(2, &g_lastOptionsPage, &style.m_bBackImage);
    FillOptionPages(opt, style, other);
    sheet.AddPage(&opt);
    sheet.AddPage(&style);
    sheet.AddPage(&other);
    // The modal sheet runs a message loop, during which the viewer may have been closed; nothing
    // is applied to a window that has gone.
    if (sheet.DoModal() != IDOK || !::IsWindow(m_hWnd))
        return;
    ApplyOptionPages(opt, style, other);
}

// An empty prefix counts as a cancel, so the previous one stays. The prefix belongs to the
// application, and MakeClipboardText reads it from there when quoting.
void COutView::OnQuoteSettings()
{
    CPavixApp* app = GetPavixApp();
    CDlgAddLetter dialog(this);
    dialog.m_strPrefix = app->m_strPrefix;
    if (dialog.DoModal() != IDOK || dialog.m_strPrefix.IsEmpty())
        return;
    app->SetPrefix(dialog.m_strPrefix);
}

// Which key searches and which tags depends on m_nSpaceAction: with 0, Space repeats the search
// and the Ctrl combination tags; otherwise they swap.
void COutView::OnQuickHelp()
{
    static const wchar_t kSearch[] = L"前回の検索文字列を前回検索した方向に再検索します。";
    static const wchar_t kTag[] = L"現在のﾌｧｲﾙにﾀｸﾞを付けて次ﾌｧｲﾙを表示します。";
    CDlgPavixHelp dialog(this);
    const bool searchOnSpace = m_nSpaceAction == 0;
    CString shown, other;
    // The key names are padded to the same width so that the two lines align. The search line goes
    // to m_strShiftSpace in both cases; only the key named in it changes.
    shown.Format(searchOnSpace ? L"Space     ： %s" : L"Ctrl+Spape： %s", kSearch);
    other.Format(searchOnSpace ? L"Ctrl+Spape： %s" : L"Space     ： %s", kTag);
    dialog.m_strShiftSpace = shown;
    dialog.m_strSpace = other;
    dialog.DoModal();
}
