/*
 * Keeps a splitter's panes below an information band and handles the band's clicks, tooltips,
 * shell menus, clock and drive watch. The link between the two is m_boxHeight: ApplyBoxHeight
 * derives it from the switches and the cell size, and GetInsideRect takes it off the top of the
 * client area. A change of switch or font therefore updates the height before RecalcLayout, which
 * ends by refreshing the field rectangles that the context menu tests against. The setters also
 * work before the window exists, storing their values and leaving out the drawing. SetFolder
 * redraws what depends on the folder and starts or stops the drive watch, which OnTimer then
 * drives.
 */
#include "SplitterText.h"

#include "ApplicationResource.h"
#include "ColorTable.h"
#include "DpiScale.h"
#include "DocumentHost.h"
#include "FreeSpace.h"
#include "KeltoDoc.h"
#include "PathForms.h"
#include "ShellMenu.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterText, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterText, CSplitterWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CSplitterText::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CSplitterText::OnToolTipText)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kInfoView[] = L"InfoView";
constexpr int kFolderChars = 512;

// Without an application object the fallback comes back, so the pane can be built without a
// running application.
int ProfileInt(LPCWSTR entry, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kInfoView, entry, fallback)) : fallback;
}

void WriteProfileInt(LPCWSTR entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kInfoView, entry, value);
}

void StockFixedFont(LOGFONTW& font)
{
    ::GetObjectW(::GetStockObject(SYSTEM_FIXED_FONT), sizeof font, &font);
}

}  // namespace

// The constructor reads this one, so a replacement has to be set before the splitter is created.
std::function<std::vector<unsigned long long>()> CSplitterText::s_fixedDriveTotals;
std::function<unsigned long long(LPCWSTR root)> CSplitterText::s_watchedFreeSpace;

namespace {

unsigned long long WatchedFreeSpace(LPCWSTR root)
{
    return CSplitterText::s_watchedFreeSpace ? CSplitterText::s_watchedFreeSpace(root) : GetFreeSpace(root);
}

}  // namespace

std::vector<unsigned long long> CSplitterText::ReadFixedDriveTotals()
{
    std::vector<unsigned long long> totals;
    DWORD drives = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drives & (1u << letter)))
            continue;
        wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', 0};
        if (::GetDriveTypeW(root) != DRIVE_FIXED)
            continue;
        ULARGE_INTEGER available{}, total{}, free{};
        // A drive that gives no size still adds an entry, so the list keeps one value for each
        // fixed drive.
        totals.push_back(::GetDiskFreeSpaceExW(root, &available, &total, &free) ? total.QuadPart : 0);
    }
    return totals;
}

// The order matters: the font is settled first, MeasureCell then takes the cell from it, and the
// heights below are built from m_ch.
CSplitterText::CSplitterText()
{
    SetLabelStyle(ProfileInt(L"Language", 0) ? 1 : 0);
    StockFixedFont(m_font);
    if (CWinApp* app = AfxGetApp(); app && ProfileInt(L"FontEnable", 0)) {
        LPBYTE data = nullptr;
        UINT bytes = 0;
        // A stored value of another size than LOGFONTW is ignored, as copying it would leave the
        // structure partly filled or overrun it.
        if (app->GetProfileBinary(kInfoView, L"DisplayFontW", &data, &bytes) && bytes == sizeof m_font) {
            memcpy(&m_font, data, sizeof m_font);
            m_bOwnFont = m_ownFont.CreateFontIndirect(&m_font);
        }
        // GetProfileBinary allocates the buffer and leaves it to the caller; after a failed read
        // the pointer is still null, which delete[] accepts.
        delete[] data;
    }
    // The stored font may have been copied into m_font before its creation failed, so the fixed
    // font's description is put back to match what PaneFont returns.
    if (!m_bOwnFont)
        StockFixedFont(m_font);
    MeasureCell();
    m_bClockDispSec = ProfileInt(L"ClockDispSec", 1) != 0;
    m_bDispAttributes = ProfileInt(L"DispAttributes", 1) != 0;
    m_guideHeight = m_ch;
    // The same height as ApplyBoxHeight gives with box and guide on: for m_ch = 16 it is 8 + 96 +
    // Scaled(4).
    m_boxHeight = m_ch / 2 + 6 * m_ch + Scaled(4);
    m_firstRow = 2;
    m_cxSplitter = m_cySplitter = Scaled(4);
    m_cxBorderShare = m_cyBorderShare = 1;
    m_cxSplitterGap = m_cySplitterGap = Scaled(6);
    m_cxBorder = m_cyBorder = 1;
    HDC screen = ::GetDC(nullptr);
    m_bHighColor = ::GetDeviceCaps(screen, BITSPIXEL) > 8;
    ::ReleaseDC(nullptr, screen);
    m_version.LoadString(IDS_VERSION_TEXT);
    m_sizeDigitClass = infopane::SizeDigitClass(s_fixedDriveTotals ? s_fixedDriveTotals() : ReadFixedDriveTotals());
}

CSplitterText::~CSplitterText()
{
    FreeShellMenu();
    StopDriveWatch();
}

// Measures on a screen device context, so no window is needed. The old font goes back in before
// the release, because a font must not be deleted while it is still selected.
void CSplitterText::MeasureCell()
{
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, PaneFont());
    SIZE cell{};
    ::GetTextExtentPoint32W(screen, L"W", 1, &cell);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // At least 1, so a failed measurement cannot make the cell, and all positions multiplied from
    // it, collapse to zero.
    m_cw = std::max<int>(cell.cx, 1);
    m_ch = std::max<int>(cell.cy, 1);
}

void CSplitterText::SetInitialSwitches(BOOL tree, BOOL box, BOOL guide)
{
    m_bTreeShown = tree;
    m_bInfoBox = box;
    m_bKeyGuide = guide;
    ApplyBoxHeight();
}

// Only works out numbers; a caller with a live window must run RecalcLayout afterwards. For m_ch =
// 16 the band is 8 + 80 + 16 + Scaled(4) with the guide, 88 + Scaled(4) without it, and 0 with the
// box off, which gives the whole height to the panes.
void CSplitterText::ApplyBoxHeight()
{
    m_guideHeight = m_bKeyGuide ? m_ch : 0;
    m_firstRow = m_bKeyGuide ? 2 : 1;
    m_boxHeight = m_bInfoBox ? m_ch / 2 + 5 * m_ch + m_guideHeight + Scaled(4) : 0;
}

// The handle stays owned by m_ownFont or by the system, so callers must not delete it, nor keep it
// across SetInfoFont, which destroys the own font.
HFONT CSplitterText::PaneFont() const
{
    return m_bOwnFont ? static_cast<HFONT>(m_ownFont.m_hObject) : static_cast<HFONT>(::GetStockObject(SYSTEM_FIXED_FONT));
}

COLORREF CSplitterText::Color(int slot) const
{
    ColorTable* table = DocumentHost().GetColorTable();
    return (table ? *table : kDefaultColorTable).colors[slot];
}

// Any value but 0 counts as 1. The title width is kept because CurrentLayout needs it. Nothing is
// redrawn here, and the key rectangles follow the new words only when MeasureKeyGuide runs again.
void CSplitterText::SetLabelStyle(int style)
{
    m_labelStyle = style ? 1 : 0;
    m_labels = &infopane::Labels(m_labelStyle == 1);
    m_pathTitleCells = infopane::CellLength(m_labels->sections[1]);
}

void CSplitterText::SetClockDispSec(BOOL on)
{
    m_bClockDispSec = on;
    // The width is simply larger than a client area and gets clipped; the height limits the redraw
    // to the band.
    if (m_hWnd)
        RedrawWindow(CRect(0, 0, 32767, m_boxHeight + 1), nullptr, RDW_INVALIDATE);
}

infopane::Layout CSplitterText::CurrentLayout() const
{
    // Stays empty without a window, so the layout is then computed for a width of 0.
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    infopane::LayoutInput in;
    in.clientWidth = client.Width();
    in.cw = m_cw;
    in.ch = m_ch;
    in.guide = m_bKeyGuide != FALSE;
    in.english = m_labelStyle == 1;
    in.dispAttributes = m_bDispAttributes != FALSE;
    in.sizeDigitClass = m_sizeDigitClass;
    in.clockSeconds = m_bClockDispSec != FALSE;
    in.versionCells = infopane::CellLength(m_version);
    in.pathTitleCells = m_pathTitleCells;
    // Both values start from the defaults of LayoutInput and are replaced by their scaled form.
    in.edge = Scaled(in.edge);
    in.boxGap = Scaled(in.boxGap);
    return infopane::ComputeLayout(in);
}

// Switches.

void CSplitterText::ShowInfoBox(BOOL show)
{
    // Both sides are reduced to true or false first, as a BOOL may hold any nonzero value for on.
    if ((show != FALSE) == (m_bInfoBox != FALSE))
        return;
    m_bInfoBox = show;
    ApplyBoxHeight();
    if (!m_hWnd)
        return;
    RecalcLayout();
    if (m_bKeyGuide)
        MeasureKeyGuide();
    Invalidate();
    // A hidden box has no free space to show; the next SetFolder with the box visible starts the
    // watch again.
    if (!show)
        StopDriveWatch();
}

void CSplitterText::ShowKeyGuide(BOOL show)
{
    // The guide is part of the box, so its switch cannot be changed while the box is hidden.
    if (!m_bInfoBox || (show != FALSE) == (m_bKeyGuide != FALSE))
        return;
    m_bKeyGuide = show;
    ApplyBoxHeight();
    if (!m_hWnd)
        return;
    RecalcLayout();
    MeasureKeyGuide();
    Invalidate();
    // The next folder change starts the watch again.
    if (!show)
        StopDriveWatch();
}

void CSplitterText::ShowTreePane(BOOL show)
{
    if ((show != FALSE) == (m_bTreeShown != FALSE))
        return;
    m_bTreeShown = show;
    if (!m_hWnd)
        return;
    if (CWnd* tree = GetPane(0, 0))
        tree->ShowWindow(show ? SW_SHOW : SW_HIDE);
    RecalcLayout();
    Invalidate();
    // The list becomes the active pane in both directions, so that a tree being hidden does not
    // stay active.
    SetActivePane(0, 1);
}

void CSplitterText::RecalcInfoLayout()
{
    if (!m_bInfoBox || !m_hWnd)
        return;
    infopane::Layout l = CurrentLayout();
    // Kept for OnContextMenu, which finds the field under the mouse from these rectangles without
    // computing the layout again.
    m_pathField = l.pathField;
    m_nameField = l.nameField;
    m_volumeField = l.volumeField;
    m_maskField = l.maskField;
    CRect client;
    GetClientRect(&client);
    // The fields depend on the width, so a change of height alone does not repaint the band.
    if (client.Width() != m_paintedRect.Width())
        RedrawWindow(CRect(0, 0, client.Width(), m_boxHeight + 1), nullptr, RDW_INVALIDATE | RDW_NOERASE);
}

// Computes the rectangles that OnLButtonDown tests and TrackKey follows. The left edge is a cell
// column, but the width is measured text: with m_cw = 8, column 10, a key name 16 wide and a word
// 32 wide, the key spans 80 to 128. It has to run again after a change of font.
void CSplitterText::MeasureKeyGuide()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, PaneFont());
    for (int i = 0; i < infopane::kGuideKeys; ++i) {
        const infopane::GuideKey& key = infopane::kGuideKeyTable[i];
        LPCWSTR word = m_labelStyle == 1 ? key.englishWord : key.japaneseWord;
        int column = m_labelStyle == 1 ? key.englishColumn : key.japaneseColumn;
        SIZE name{}, rest{};
        ::GetTextExtentPoint32W(dc.m_hDC, key.key, lstrlenW(key.key), &name);
        ::GetTextExtentPoint32W(dc.m_hDC, word, lstrlenW(word), &rest);
        int left = column * m_cw;
        m_keyRects[i] = CRect(left, 0, left + name.cx + rest.cx, m_ch);
    }
    ::SelectObject(dc.m_hDC, old);
}

void CSplitterText::SetInfoFont(const LOGFONTW* font)
{
    // Fixedsys is the system's fixed font by name, so choosing it counts as having no own font.
    bool own = font && font->lfFaceName[0] && _wcsicmp(font->lfFaceName, L"Fixedsys") != 0;
    // The old font has to go first, because a CFont that still holds a handle cannot take a new
    // one.
    m_ownFont.DeleteObject();
    m_bOwnFont = FALSE;
    if (own) {
        m_font = *font;
        m_bOwnFont = m_ownFont.CreateFontIndirect(&m_font);
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileBinary(kInfoView, L"DisplayFontW", reinterpret_cast<LPBYTE>(&m_font), sizeof m_font);
    }
    // Keeps GetInfoFont in step with the font really in use, also when the creation failed.
    if (!m_bOwnFont)
        StockFixedFont(m_font);
    WriteProfileInt(L"FontEnable", own ? 1 : 0);
    // Cell, then box height, then layout: each step uses the result of the one before.
    MeasureCell();
    ApplyBoxHeight();
    if (m_hWnd && m_bInfoBox) {
        RecalcLayout();
        MeasureKeyGuide();
        Invalidate();
    }
}

void CSplitterText::GetInfoFont(LOGFONTW& font) const
{
    font = m_font;
}

void CSplitterText::SetFolder(LPCWSTR path)
{
    // Null counts as an empty path, and anything beyond 512 characters is cut off.
    m_folder = CString(path ? path : L"").Left(kFolderChars);
    // A folder without a full path counts as virtual: it gets no drive watch, and no shell menu on
    // the path and volume fields.
    m_bVirtual = !IsFullPath(m_folder);
    // The folder has been stored by now, so a hidden box or a missing window only skips the
    // drawing and the watch.
    if (!m_bInfoBox || !m_hWnd)
        return;
    DrawOnClient(&CSplitterText::DrawFolderSection);
    DrawOnClient(&CSplitterText::DrawFreeSpace);
    DrawOnClient(&CSplitterText::DrawMarkSection);
    if (!m_bVirtual)
        StartDriveWatch(m_folder);
    else
        StopDriveWatch();
}

void CSplitterText::UpdateMarkInfo()
{
    if (m_bInfoBox && m_hWnd && m_pDocument)
        DrawOnClient(&CSplitterText::DrawMarkSection);
}

void CSplitterText::UpdateFileInfo()
{
    if (m_bInfoBox && m_hWnd && m_pDocument)
        DrawOnClient(&CSplitterText::DrawFileSection);
}

// Splitter geometry: the band above, half a cell on the left and 6 pixels on the right.

void CSplitterText::GetInsideRect(CRect& rect) const
{
    // Example: a client area of 800 by 600 with a band of 108, m_cw = 8 and borders of 1 gives
    // left 5, top 109, right 793 and bottom 599.
    GetClientRect(&rect);
    rect.top += m_boxHeight;
    rect.left += m_cw / 2;
    rect.right -= 6;
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
    // A window smaller than the band and margins would give a negative size, so the rectangle is
    // closed to zero height or width instead.
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    if (rect.right < rect.left)
        rect.right = rect.left;
}

void CSplitterText::RecalcLayout()
{
    // Layout can be asked for before the panes are created; there are no rows then, and GetPane
    // must not be called.
    if (!m_hWnd || m_nRows == 0)
        return;
    CWnd* tree = GetPane(0, 0);
    CWnd* list = GetPane(0, 1);
    // The base class lays out both panes through the overridden GetInsideRect, which is what keeps
    // them below the band.
    if (m_bTreeShown || !list) {
        CSplitterWnd::RecalcLayout();
    } else {
        // The list alone fills the inside; the tree keeps its width for when it comes back.
        CRect inside;
        GetInsideRect(inside);
        if (tree)
            tree->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        list->SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Invalidate(FALSE);
    }
    RecalcInfoLayout();
}

// The base class starts a drag from this answer, so noHit for the band and for a hidden tree
// prevents dragging a bar where none is drawn.
int CSplitterText::HitTest(CPoint point) const
{
    if (!m_bTreeShown)
        return noHit;
    CRect inside;
    GetInsideRect(inside);
    if (point.y < inside.top)
        return noHit;
    return CSplitterWnd::HitTest(point);
}

void CSplitterText::DrawAllSplitBars(CDC* dc, int cxInside, int cyInside)
{
    if (m_bTreeShown)
        CSplitterWnd::DrawAllSplitBars(dc, cxInside, cyInside);
}

void CSplitterText::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect)
{
    // The base class passes no device context when it only wants the area redrawn later.
    if (!dc) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    if (type != splitBorder) {
        dc->FillSolidRect(&rect, Color(kColorSlotFileInfoBack));
        return;
    }
    // Draws the left, top and right edges and leaves the bottom open. LineTo leaves out its end
    // point, so the last line aims at rect.bottom to reach the pixel row above it.
    CPen pen(PS_SOLID, 1, Color(kColorSlotFrame));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.left, rect.top);
    dc->LineTo(rect.right - 1, rect.top);
    dc->LineTo(rect.right - 1, rect.bottom);
    // The pen is destroyed at the end of this method and must not still be selected then.
    dc->SelectObject(old);
}

// Window.

int CSplitterText::OnCreate(LPCREATESTRUCT cs)
{
    if (CSplitterWnd::OnCreate(cs) == -1)
        return -1;
    SetTimer(kClockTimer, kClockPeriod, nullptr);
    ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    // A tooltip that cannot be created does not stop the window: SetTool and PreTranslateMessage
    // check its handle before using it.
    if (m_toolTip.Create(this, TTS_NOPREFIX | TTS_ALWAYSTIP)) {
        m_toolTip.SetMaxTipWidth(400);
        CRect margin(4, 4, 4, 4);
        m_toolTip.SetMargin(&margin);
    }
    // A new tooltip control has no tools yet, so SetTool must add each one again instead of
    // updating it.
    m_pathToolAdded = m_nameToolAdded = m_volumeToolAdded = m_maskToolAdded = FALSE;
    MeasureKeyGuide();
    return 0;
}

void CSplitterText::OnDestroy()
{
    // The timers belong to the window, so they are stopped while its handle is still valid.
    StopDriveWatch();
    KillTimer(kClockTimer);
    CSplitterWnd::OnDestroy();
}

void CSplitterText::OnTimer(UINT_PTR id)
{
    if (id == kClockTimer)
        DrawClock();
    else if (id == kDriveWatchTimer && m_watchActive)
        DriveWatchTick();
    else
        CSplitterWnd::OnTimer(id);
}

BOOL CSplitterText::PreTranslateMessage(MSG* msg)
{
    // The tools are rectangles inside this window, not windows of their own, so the tooltip learns
    // of the mouse only through the messages relayed here.
    if (m_toolTip.m_hWnd && msg->hwnd == m_hWnd &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP))
        m_toolTip.RelayEvent(msg);
    return CSplitterWnd::PreTranslateMessage(msg);
}

// Guidance keys.

void CSplitterText::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_bInfoBox && m_bKeyGuide) {
        for (int key = 0; key < infopane::kGuideKeys; ++key) {
            if (!m_keyRects[key].PtInRect(point))
                continue;
            // Only a release inside the key sends its command, and it is posted so that it runs
            // after this click has been handled. A press on a key never reaches the base class,
            // whether or not it is completed.
            if (TrackKey(key)) {
                CWnd* frame = GetParentFrame();
                HWND target = frame ? frame->m_hWnd : ::GetParent(m_hWnd);
                ::PostMessageW(target, WM_COMMAND, infopane::kGuideKeyTable[key].command, 0);
            }
            return;
        }
    }
    CSplitterWnd::OnLButtonDown(flags, point);
}

// Runs its own message loop until the button is released, and reports whether that happened inside
// the key. The key is drawn pressed while the mouse is over it and raised once it leaves, and is
// always drawn raised at the end.
BOOL CSplitterText::TrackKey(int key)
{
    const CRect& rect = m_keyRects[key];
    SetCapture();
    bool inside = true;
    {
        CClientDC dc(this);
        DrawKey(dc, key, true);
    }
    BOOL released = FALSE;
    for (;;) {
        // A lost capture, or a move that shows the button up, ends the tracking.
        if (::GetCapture() != m_hWnd)
            break;
        MSG msg;
        // Only mouse messages are taken out, so other posted messages wait until the tracking
        // ends. The wait is limited to 200 ms so that a lost capture is noticed even when the
        // mouse rests.
        if (!::PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_MOUSE | QS_SENDMESSAGE);
            continue;
        }
        // Clicks meant for other windows are dropped; a move is kept, as it may show that the
        // button is already up.
        if (msg.hwnd != m_hWnd && msg.message != WM_MOUSEMOVE)
            continue;
        // The macros keep the sign, which matters because captured positions left of or above the
        // window are negative.
        CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        if (msg.hwnd != m_hWnd) {
            ::MapWindowPoints(msg.hwnd, m_hWnd, &at, 1);
        }
        bool now = rect.PtInRect(at) != FALSE;
        if (msg.message == WM_LBUTTONUP) {
            released = now;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            if (!(msg.wParam & MK_LBUTTON))
                break;
            if (now != inside) {
                inside = now;
                CClientDC dc(this);
                DrawKey(dc, key, inside);
            }
        }
    }
    // Released only if still held, since another window may have taken the capture in the
    // meantime.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CClientDC dc(this);
    DrawKey(dc, key, false);
    return released;
}

// Tooltips.

void CSplitterText::SetTool(UINT id, BOOL& added, const infopane::PixelRect& field, LPCWSTR text)
{
    if (!m_toolTip.m_hWnd)
        return;
    CRect rect(field.left, field.top, field.right, field.bottom);
    if (!added) {
        // The result is stored, so a tool that could not be added is tried again at the next call.
        added = m_toolTip.AddTool(this, text, &rect, id);
        return;
    }
    m_toolTip.SetToolRect(this, id, &rect);
    // A callback tool keeps no text of its own; OnToolTipText is asked whenever the tip is about
    // to show.
    if (text != LPSTR_TEXTCALLBACK)
        m_toolTip.UpdateTipText(text, this, id);
}

BOOL CSplitterText::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    if (header->idFrom != kNameTool)
        return FALSE;
    *result = 0;
    // The text is built in a member because the request may keep a pointer to it after this method
    // returns.
    m_itemTip.Empty();
    if (m_pDocument) {
        LPCWSTR name = m_pDocument->GetItemName(-1);
        if (name && lstrcmpW(name, L"..") != 0)
            if (LPCWSTR info = m_pDocument->GetItemInfoText(-1, m_nameShortened, TRUE))
                m_itemTip = info;
    }
    if (header->code == TTN_NEEDTEXTW) {
        auto* request = reinterpret_cast<NMTTDISPINFOW*>(header);
        // szText holds 80 characters with the closing zero. Texts of up to 77 are copied into it,
        // and from 78 on the request points at the member instead.
        if (m_itemTip.GetLength() >= 78) {
            request->lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_itemTip));
        } else {
            lstrcpynW(request->szText, m_itemTip, static_cast<int>(std::size(request->szText)));
            request->lpszText = request->szText;
        }
    } else {
        auto* request = reinterpret_cast<NMTTDISPINFOA*>(header);
        // The length of -1 makes the count include the closing zero, so bytes is the full buffer
        // size.
        int bytes = ::WideCharToMultiByte(CP_ACP, 0, m_itemTip, -1, nullptr, 0, nullptr, nullptr);
        m_itemTipAnsi.Empty();
        if (bytes > 0) {
            LPSTR buffer = m_itemTipAnsi.GetBuffer(bytes);
            ::WideCharToMultiByte(CP_ACP, 0, m_itemTip, -1, buffer, bytes, nullptr, nullptr);
            m_itemTipAnsi.ReleaseBuffer();
        }
        if (m_itemTipAnsi.GetLength() >= 78) {
            request->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_itemTipAnsi));
        } else {
            lstrcpynA(request->szText, m_itemTipAnsi, static_cast<int>(std::size(request->szText)));
            request->lpszText = request->szText;
        }
    }
    return TRUE;
}

// Shell menus of the fields.

void CSplitterText::OnContextMenu(CWnd*, CPoint point)
{
    CPoint at = point;
    ScreenToClient(&at);
    auto inField = [&](const infopane::PixelRect& r) {
        // The right and bottom edges do not belong to the field, and with the box hidden no field
        // is hit, whatever rectangles were kept.
        return m_bInfoBox && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
    };
    BOOL web = m_pDocument && m_pDocument->m_webMode;
    if (inField(m_pathField)) {
        if (!m_bVirtual && !m_folder.IsEmpty())
            ShowFieldMenu(m_folder);
    } else if (inField(m_nameField)) {
        if (!web && m_pDocument && m_pDocument->m_shownItems.GetSize() > 0) {
            CFileObject* item = m_pDocument->GetItem(-1);
            if (item && !item->m_isShellItem) {
                CString path;
                m_pDocument->GetItemPath(path, -1);
                if (!path.IsEmpty() && path.GetLength() <= kFolderChars)
                    ShowFieldMenu(path);
            }
        }
    } else if (inField(m_volumeField)) {
        if (!web && !m_bVirtual) {
            CString root;
            // A folder such as C:\Data\x gives C:\, and a UNC folder is cut after the server name.
            if (HasDriveLetter(m_folder)) {
                root = m_folder.Left(2) + L"\\";
            } else if (IsUncPath(m_folder)) {
                int end = m_folder.Find(L'\\', 2);
                root = end > 0 ? m_folder.Left(end + 1) : m_folder;
            }
            if (!root.IsEmpty())
                ShowFieldMenu(root);
        }
    }
}

void CSplitterText::ShowFieldMenu(LPCWSTR path)
{
    // At most one shell menu exists at a time, as m_pShellMenu is the only pointer to it.
    FreeShellMenu();
    auto* menu = new CShellMenu;
    CStringList paths;
    paths.AddTail(path);
    if (!menu->CreateFromPaths(m_hWnd, paths, FALSE)) {
        delete menu;
        return;
    }
    // Set before the menu opens, because TrackPopupMenu sends its popup, measure and draw messages
    // while it runs and the handlers below pass them on through this pointer.
    m_pShellMenu = menu;
    POINT cursor;
    ::GetCursorPos(&cursor);
    UINT command = ::TrackPopupMenu(menu->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, 0, m_hWnd,
                                    nullptr);
    // A cancelled menu returns 0, which lies outside the range. The pointer is checked again
    // because messages handled while the menu was open may have freed it.
    if (m_pShellMenu && command >= kFirstMenuCommand && command <= kLastMenuCommand)
        m_pShellMenu->InvokeCommand(m_hWnd, command);
    FreeShellMenu();
}

void CSplitterText::FreeShellMenu()
{
    if (!m_pShellMenu)
        return;
    CShellMenu* menu = m_pShellMenu;
    // Cleared before the release, so that a message arriving during it is no longer passed to the
    // menu being freed.
    m_pShellMenu = nullptr;
    menu->Release();
    delete menu;
}

BOOL CSplitterText::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // The ids from 32801 to 33000 belong to the shell menu only while one is open; otherwise the
    // base class gets them.
    if (m_pShellMenu && id >= kFirstMenuCommand && id <= kLastMenuCommand) {
        m_pShellMenu->InvokeCommand(m_hWnd, id);
        FreeShellMenu();
        return TRUE;
    }
    return CSplitterWnd::OnCommand(wParam, lParam);
}

void CSplitterText::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    if (m_pShellMenu)
        m_pShellMenu->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup ? popup->m_hMenu : nullptr),
                                    MAKELPARAM(index, sysMenu));
    else
        CSplitterWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CSplitterText::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // The base class draws the item when there is no shell menu or the menu did not handle the
    // message.
    if (!m_pShellMenu || !m_pShellMenu->HandleMenuMsg(WM_DRAWITEM, static_cast<WPARAM>(id),
                                                      reinterpret_cast<LPARAM>(item)))
        CSplitterWnd::OnDrawItem(id, item);
}

void CSplitterText::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (!m_pShellMenu || !m_pShellMenu->HandleMenuMsg(WM_MEASUREITEM, static_cast<WPARAM>(id),
                                                      reinterpret_cast<LPARAM>(item)))
        CSplitterWnd::OnMeasureItem(id, item);
}

// The drive watch: the free space of the folder's drive, asked at every tick of timer 101.
// No notification of the whole drive: on a system drive it fires many times a minute, and its
// open handle keeps a removable drive from being taken out.

void CSplitterText::StartDriveWatch(LPCWSTR path)
{
    // Stopping first clears the old root, count and timer. It also empties m_watchRoot before path
    // is read, so path must not point into that string.
    StopDriveWatch();
    CString root;
    GetRootPath(root, path);
    // Without a root the watch simply stays off.
    if (root.IsEmpty())
        return;
    m_watchRoot = root;
    // The starting value for comparison, so a tick redraws only when the space has changed since.
    m_watchedFree = WatchedFreeSpace(root);
    m_pollLimit = infopane::DrivePollLimit(IsUncPath(root) || ::GetDriveTypeW(root) == DRIVE_REMOTE);
    SetTimer(kDriveWatchTimer, kDriveWatchPeriod, nullptr);
    m_watchActive = TRUE;
}

void CSplitterText::StopDriveWatch()
{
    m_pollCount = 0;
    // The timer needs a window, but the rest is reset in any case, which lets the destructor call
    // this too.
    if (m_hWnd)
        KillTimer(kDriveWatchTimer);
    m_watchRoot.Empty();
    m_pollLimit = infopane::kLocalPollLimit;
    m_watchActive = FALSE;
}

void CSplitterText::DriveWatchTick()
{
    if (!m_bInfoBox || m_watchRoot.IsEmpty())
        return;
    const ULONGLONG free = WatchedFreeSpace(m_watchRoot);
    // Redrawing only on a change avoids needless drawing at every tick.
    if (free != m_watchedFree) {
        m_watchedFree = free;
        ++m_freeSpaceRedraws;
        DrawOnClient(&CSplitterText::DrawFreeSpace);
    }
    // With a limit of 3, the first two ticks return here and the third goes on to restart the
    // watch.
    if (++m_pollCount < m_pollLimit)
        return;
    // The restart finds the root from the current folder again, chooses the limit anew and sets
    // the count back to 0.
    StartDriveWatch(m_folder);
}
