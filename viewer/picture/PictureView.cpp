/*
 * Opens a picture, archive member, clipboard image or media file in its own frame window, then
 * paints it and keeps the caption in step. OpenPicture runs the sequence: detect the format, read
 * the settings, load, register the window class, create the frame and start playback. A view
 * deletes itself, directly while it has no window and through PostNcDestroy afterwards, so it must
 * come from the heap and may be gone when a step fails. The open views share one list, which
 * places each new window by the last one and tells the final one to save the position.
 */
#include "PictureView.h"

#include "DisplayAreas.h"
#include "HostProfile.h"
#include "PictureHostCallbacks.h"
#include "ViewGeometry.h"
#include "ViewerPaths.h"
#include "resource.h"

#include <algorithm>

// The views with a window, in the order they were opened; the list does not own them. The last
// entry sets where the next window goes, and a view must leave the list before its memory goes.
std::vector<CPictureView*> g_pictureViews;
// Empty until the first view registers the class, and later views reuse the name.
CString g_pictureViewClass;
// The window class paints its background with this brush, so it has to live as long as windows of
// that class can exist.
HBRUSH g_pictureViewBrush = nullptr;

namespace {

constexpr wchar_t kGraphics[] = L"Graphics";
constexpr wchar_t kPictureFrame[] = L"Picture Frame";
// CS_DBLCLKS is what makes Windows send the double clicks the message map handles; the two redraw
// styles repaint the whole client area when its size changes.
constexpr UINT kClassStyle = CS_BYTEALIGNWINDOW | CS_CLASSDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
// Media files open in this content area until the media window knows its size.
constexpr int kMediaWidth = 400, kMediaHeight = 200;

// Gives the fallback when there is no application object. The profile call returns an unsigned
// value, and the cast brings back negatives such as a window left of -200 on a second screen.
int Setting(LPCWSTR section, LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, name, fallback)) : fallback;
}

void WriteSetting(LPCWSTR section, LPCWSTR name, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, name, value);
}

// Must run before a frame is created, since Create needs the class name. The colour is read once,
// so a changed setting does not reach a class already registered.
void RegisterViewerClass()
{
    if (!g_pictureViewClass.IsEmpty())
        return;
    const int color = ReadHostProfileInt(L"Color", L"ViewBackGndColor", 0x400000);
    // A COLORREF keeps blue in its high byte, so the default 0x400000 is a dark blue. A setting of
    // -1 is no colour value and gives black.
    g_pictureViewBrush = ::CreateSolidBrush(color == -1 ? RGB(0, 0, 0) : static_cast<COLORREF>(color));
    g_pictureViewClass = AfxRegisterWndClass(kClassStyle, ::LoadCursorW(nullptr, IDC_ARROW), g_pictureViewBrush,
                                             ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_PAVIX)));
}

// Climbs until a window has no parent; null gives null. GetParent also returns the owner of a
// popup, so the climb can lead from a dialog to the window that owns it.
HWND TopLevelOf(HWND window)
{
    while (window) {
        HWND parent = ::GetParent(window);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}

// The result points into the argument and lives no longer than it does. A path without a separator
// is returned whole.
LPCWSTR NamePart(LPCWSTR path)
{
    LPCWSTR slash = FindLastPathSeparator(path);
    return slash ? slash + 1 : path;
}

}  // namespace

IMPLEMENT_DYNCREATE(CPictureView, CFrameWnd)

BEGIN_MESSAGE_MAP(CPictureView, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_COMMAND(kCloseCommand, &CPictureView::OnCloseCommand)
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_COMMAND(kDragSelectCommand, &CPictureView::OnDragSelect)
    ON_UPDATE_COMMAND_UI(kDragSelectCommand, &CPictureView::OnUpdateDragSelect)
    ON_COMMAND(kDragScrollCommand, &CPictureView::OnDragScroll)
    ON_UPDATE_COMMAND_UI(kDragScrollCommand, &CPictureView::OnUpdateDragScroll)
    ON_COMMAND(kCopyCommand, &CPictureView::OnEditCopy)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_COMMAND(kAboutCommand, &CPictureView::OnAbout)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(kOptionsCommand, &CPictureView::OnOptions)
    ON_COMMAND(kOpenInAppCommand, &CPictureView::OpenInApplication)
    ON_WM_SETFOCUS()
    ON_COMMAND(kSaveAsCommand, &CPictureView::SaveAs)
    ON_UPDATE_COMMAND_UI(kSaveAsCommand, &CPictureView::OnUpdateSaveAs)
    ON_UPDATE_COMMAND_UI(kCopyCommand, &CPictureView::OnUpdateSaveAs)
    ON_COMMAND(kInfoCommand, &CPictureView::ShowPictureInfo)
    ON_UPDATE_COMMAND_UI(kInfoCommand, &CPictureView::OnUpdateAlways)
    ON_WM_TIMER()
    ON_COMMAND(kPrintCommand, &CPictureView::OnFilePrint)
    ON_UPDATE_COMMAND_UI(kPrintCommand, &CPictureView::OnUpdateSaveAs)
    ON_COMMAND(kFitWindowCommand, &CPictureView::OnFitWindow)
    ON_UPDATE_COMMAND_UI(kFitWindowCommand, &CPictureView::OnUpdateFitWindow)
    ON_COMMAND(kNextCommand, &CPictureView::OnNextPicture)
    ON_UPDATE_COMMAND_UI(kNextCommand, &CPictureView::OnUpdateStep)
    ON_COMMAND(kPreviousCommand, &CPictureView::OnPreviousPicture)
    ON_UPDATE_COMMAND_UI(kPreviousCommand, &CPictureView::OnUpdateStep)
    ON_COMMAND(kPictureListCommand, &CPictureView::OnPictureList)
    ON_UPDATE_COMMAND_UI(kPictureListCommand, &CPictureView::OnUpdatePictureList)
    ON_MESSAGE(WM_MOVING, &CPictureView::OnMoving)
    ON_COMMAND(kWallpaperCentreCommand, &CPictureView::OnWallpaperCentre)
    ON_UPDATE_COMMAND_UI(kWallpaperCentreCommand, &CPictureView::OnUpdateWallpaper)
    ON_COMMAND(kWallpaperTileCommand, &CPictureView::OnWallpaperTile)
    ON_UPDATE_COMMAND_UI(kWallpaperTileCommand, &CPictureView::OnUpdateWallpaper)
    ON_COMMAND(kResizeCommand, &CPictureView::OnResizePicture)
    ON_UPDATE_COMMAND_UI(kResizeCommand, &CPictureView::OnUpdateResizePicture)
    ON_COMMAND(kZoomInCommand, &CPictureView::OnZoomIn)
    ON_UPDATE_COMMAND_UI(kZoomInCommand, &CPictureView::OnUpdateZoomIn)
    ON_COMMAND(kZoomOutCommand, &CPictureView::OnZoomOut)
    ON_UPDATE_COMMAND_UI(kZoomOutCommand, &CPictureView::OnUpdateZoomOut)
    ON_WM_CHAR()
    ON_COMMAND(kTypedZoomCommand, &CPictureView::OnTypedZoom)
    ON_UPDATE_COMMAND_UI(kTypedZoomCommand, &CPictureView::OnUpdateTypedZoom)
    ON_COMMAND(kPasteCommand, &CPictureView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(kPasteCommand, &CPictureView::OnUpdatePaste)
    ON_COMMAND(kFullScreenCommand, &CPictureView::OnFullScreen)
    ON_UPDATE_COMMAND_UI(kFullScreenCommand, &CPictureView::OnUpdateFullScreen)
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(kZoomToWindowCommand, &CPictureView::OnZoomToWindow)
    ON_UPDATE_COMMAND_UI(kZoomToWindowCommand, &CPictureView::OnUpdateZoomToWindow)
    ON_WM_ERASEBKGND()
    ON_COMMAND(kSlideShowCommand, &CPictureView::OnSlideShow)
    ON_UPDATE_COMMAND_UI(kSlideShowCommand, &CPictureView::OnUpdateSlideShow)
    ON_WM_INITMENUPOPUP()
    ON_WM_DESTROY()
    ON_COMMAND(kSelectionSizeCommand, &CPictureView::OnSelectionSize)
    ON_UPDATE_COMMAND_UI(kSelectionSizeCommand, &CPictureView::OnUpdateSelectionSize)
    ON_COMMAND_RANGE(kFixedZoomFirst, kFixedZoomLast, &CPictureView::OnFixedZoom)
    ON_UPDATE_COMMAND_UI_RANGE(kFixedZoomFirst, kFixedZoomLast, &CPictureView::OnUpdateFixedZoom)
    ON_COMMAND_RANGE(kDepthFirst, kDepth1Command, &CPictureView::OnColorDepth)
    ON_UPDATE_COMMAND_UI_RANGE(kDepthFirst, kDepth1Command, &CPictureView::OnUpdateDepth)
    ON_COMMAND(kRotateLeftCommand, &CPictureView::OnRotateLeft)
    ON_COMMAND(kRotateRightCommand, &CPictureView::OnRotateRight)
    ON_UPDATE_COMMAND_UI_RANGE(kRotateLeftCommand, kRotateRightCommand, &CPictureView::OnUpdateTransform)
    ON_COMMAND(kFlipVerticalCommand, &CPictureView::OnFlipVertical)
    ON_COMMAND(kFlipHorizontalCommand, &CPictureView::OnFlipHorizontal)
    ON_UPDATE_COMMAND_UI_RANGE(kFlipVerticalCommand, kFlipHorizontalCommand, &CPictureView::OnUpdateTransform)
    ON_COMMAND_RANGE(kSendToFirst, kSendToLast, &CPictureView::OnSendTo)
    ON_MESSAGE(WM_USER + 0xCA, &CPictureView::OnMediaNotifySize)
    ON_MESSAGE(WM_USER + 0xC9, &CPictureView::OnMediaNotifyPos)
    ON_WM_CLOSE()
    ON_WM_SIZING()
    ON_COMMAND(kNegativeCommand, &CPictureView::OnNegative)
    ON_UPDATE_COMMAND_UI(kNegativeCommand, &CPictureView::OnUpdateTransform)
    ON_COMMAND(kGreyCommand, &CPictureView::OnGreyscale)
    ON_UPDATE_COMMAND_UI(kGreyCommand, &CPictureView::OnUpdateGrey)
    ON_COMMAND_RANGE(kStretchColorCommand, kStretchLast, &CPictureView::OnStretchMode)
    ON_UPDATE_COMMAND_UI_RANGE(kStretchColorCommand, kStretchLast, &CPictureView::OnUpdateStretchMode)
    ON_MESSAGE(WM_MOUSEHWHEEL, &CPictureView::OnMouseHWheel)
END_MESSAGE_MAP()

CPictureView::CPictureView()
{
    m_nMenuSpacing = Setting(kGraphics, L"MenuSpacing", 11);
}

// Also covers a view deleted before it had a window. After PostNcDestroy both steps find nothing:
// the view has left the list and the menu array is null.
CPictureView::~CPictureView()
{
    g_pictureViews.erase(std::remove(g_pictureViews.begin(), g_pictureViews.end(), this), g_pictureViews.end());
    delete[] m_pMenuItems;
}

// An archive member's name comes first, provided the index is within the list; then a fixed word
// for a picture without a path, and last the file name without its folder.
CString CPictureView::ShownName() const
{
    if (m_archiveMembers.GetSize() && m_nMemberIndex >= 0 && m_nMemberIndex < m_archiveMembers.GetSize())
        return m_archiveMembers[m_nMemberIndex];
    if (m_strPath.IsEmpty())
        return L"untitled";
    return NamePart(m_strPath);
}

// A null name means the clipboard. A null result means the object has already deleted itself, or
// went with its window, so the caller must not use it again.
HWND CPictureView::OpenPicture(HWND owner, LPCWSTR name, HGLOBAL block, DWORD blockSize, DWORD ownerCommand)
{
    m_bBusy = 1;
    m_bAnimating = 0;
    m_archiveMembers.RemoveAll();
    m_memberOffsets.RemoveAll();
    ExtractedMember extracted;
    CString member;
    // On success OpenArchive supplies the member's data and size, and from here on name and block
    // stand for that member instead of the archive file.
    if (name && m_picture.DetectFormat(name, block, blockSize, TRUE) == -1) {
        // A name no reader knows may be an LHA archive: its first picture member is shown.
        if (!OpenArchive(nullptr, name, extracted, &blockSize)) {
            delete this;
            return nullptr;
        }
        member = m_archiveMembers[0];
        name = member;
        block = extracted.block;
    }
    // Has to come before loading: the colour reduction and palette settings read here are
    // arguments of Load.
    ReadPictureSettings();
    // Matches the caption written at creation, so the first paint rewrites it only if the zoom is
    // not 100 or the picture is fitted.
    m_nTitleZoom = 100;
    if (!name) {
        if (!LoadClipboardPicture()) {
            delete this;
            return nullptr;
        }
    } else if (!m_picture.Load(TopLevelOf(owner), name, block, blockSize, m_nDecreaseColor,
                               PaletteSize(), m_bRefSysPalette, 1, 0)) {
        // A decode that failed without a word (a cut or foreign file): the user asked for
        // a picture and learns that none can be shown.
        if (!m_picture.m_bFailureTold) {
            CString text;
            text.Format(L"%s\nを表示できませんでした。\n\n画像が壊れているか、対応していない形式です。", name);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
        delete this;
        return nullptr;
    }
    // The extracted member is freed below: the picture keeps no reference to it.
    if (extracted.block) {
        m_picture.m_hFileBlock = nullptr;
        m_picture.m_dwFileBlockSize = 0;
    }
    SIZE shown{};
    m_picture.GetShownSize(&shown);
    // A media file opens in this area until its media window knows its size.
    const bool media = shown.cx == 0 || shown.cy == 0;
    m_nShownWidth = media ? kMediaWidth : shown.cx;
    m_nShownHeight = media ? kMediaHeight : shown.cy;
    RegisterViewerClass();
    m_nLeftDragMode = 1;
    m_bHScroll = m_bVScroll = 0;
    m_nScrollRangeX = m_nScrollRangeY = 0;
    m_nOwnerCommand = ownerCommand;
    m_hOwner = owner;
    m_strPath = name ? name : L"";
    // The folder of a file on disk is the one the viewer steps through without the host.
    m_folderList.SetCurrentPath(block || !name ? nullptr : name);
    // On failure the object is already gone, so no member may be touched after this.
    if (!CreateViewerWindow(media))
        return nullptr;
    m_bBusy = 0;
    if (IsAnimated()) {
        // The messages that waited may close the window, and the object with it.
        HWND window = m_hWnd;
        // The window handle was copied beforehand because a false result means this object may no
        // longer exist.
        if (!DispatchPending())
            return nullptr;
        StartPlaying();
        return window;
    }
    StartPlaying();
    return m_hWnd;
}

// Mode 0 leaves 20 of 256 palette entries unused, mode 1 leaves 10, and other values use them all.
int CPictureView::PaletteSize() const
{
    return m_nPaletteMode == 0 ? 236 : m_nPaletteMode == 1 ? 246 : 256;
}

// Read anew for each picture opened, so changed settings take effect with the next one.
void CPictureView::ReadPictureSettings()
{
    m_nScrollType = Setting(kGraphics, L"Scroll Type", 1);
    m_nDecreaseColor = Setting(kGraphics, L"Decrease Color", 2);
    m_nPaletteMode = Setting(kGraphics, L"Palette Mode", 2);
    m_bRefSysPalette = Setting(kGraphics, L"RefSysPalette", 1);
    m_bFitToScreen = Setting(kGraphics, L"Fit to Screen", 0);
}

// False means the view no longer exists: it was deleted directly if the frame was not created, or
// through its window if the media could not be opened.
BOOL CPictureView::CreateViewerWindow(bool media)
{
    const viewgeo::FrameMetrics m = SystemFrameMetrics();
    const viewgeo::Screens screens = CurrentScreens();
    viewgeo::Corner corner;
    // The first view goes to the saved corner, or to the desktop's corner when none was saved.
    // Later ones are placed from the current position of the view opened last.
    if (g_pictureViews.empty()) {
        const viewgeo::Rect desktop = viewgeo::DesktopArea(screens);
        const int left = Setting(kPictureFrame, L"Left", desktop.left);
        const int top = Setting(kPictureFrame, L"Top", desktop.top);
        corner = viewgeo::FirstCorner(screens, &left, &top);
    } else {
        CRect last;
        g_pictureViews.back()->GetWindowRect(&last);
        corner = viewgeo::NextCorner(screens, last.left, last.top, m);
    }
    // The frame size and the need for scroll bars are worked out together, and the two flags must
    // reach both the window style and the members, or the scroll state would not match the window.
    const viewgeo::OpenFrame frame =
        viewgeo::ComputeOpenFrame(corner, m_nShownWidth, m_nShownHeight, m_bFitToScreen != 0, m);
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (frame.hbar)
        style |= WS_HSCROLL;
    if (frame.vbar)
        style |= WS_VSCROLL;
    m_bHScroll = frame.hbar;
    m_bVScroll = frame.vbar;

    // Stays empty for a fitted picture with sizes shown: its zoom is not known yet, and OnPaint
    // writes the caption on every paint in that mode.
    CString title;
    if (media || Setting(kGraphics, L"Display Size", 1) == 0) {
        title.Format(L"Pavix2008 - %s", static_cast<LPCWSTR>(ShownName()));
    } else if (!m_bFitToScreen) {
        const bool display = m_picture.m_nDisplayWidth && m_picture.m_nDisplayHeight;
        title.Format(L"Pavix2008 - %s (%dx%d)", static_cast<LPCWSTR>(ShownName()),
                     display ? m_picture.m_nDisplayWidth : m_picture.m_nWidth,
                     display ? m_picture.m_nDisplayHeight : m_picture.m_nHeight);
    }
    const viewgeo::Rect& w = frame.window;
    m_nLeft = w.left;
    m_nTop = w.top;
    // A failed Create may destroy the half-made window and call PostNcDestroy. The flag makes that
    // call return early, so the object is deleted once, below.
    m_bCreating = 1;
    const BOOL created = Create(g_pictureViewClass, title, style, CRect(w.left, w.top, w.right, w.bottom), nullptr,
                                MAKEINTRESOURCEW(IDR_PICTURE_VIEWER), 0);
    m_bCreating = 0;
    if (!created) {
        delete this;
        return FALSE;
    }
    m_picture.m_hOwner = m_hWnd;
    // Added only after the window exists, because the next view to open asks the last entry for
    // its window rectangle.
    g_pictureViews.push_back(this);
    GetClientRect(&m_rcClient);

    if (media) {
        // A file the media window cannot play takes the new window with it.
        if (!m_picture.OpenMedia(m_hWnd, m_strPath)) {
            // The view is in the list and has a window by now, so DestroyWindow leads to
            // PostNcDestroy, which removes and deletes it. A delete here would be a second one.
            DestroyWindow();
            return FALSE;
        }
        SIZE shown{};
        m_picture.GetShownSize(&shown);
        m_nShownWidth = shown.cx;
        m_nShownHeight = shown.cy;
        FitWindowToPicture(shown.cx, shown.cy);
    } else {
        // A small picture's window widens so that its menu bar keeps to one row.
        const int right = MenuBarRight(w.left, w.right, corner.area.right);
        if (right != w.right) {
            SetWindowPos(nullptr, 0, 0, right - w.left, w.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            GetClientRect(&m_rcClient);
        }
        // A client height other than the planned one shows that the menu bar took more or less
        // room than one row. At the bottom of the work area there is no room to grow, so the
        // window stays.
        if (m_rcClient.bottom - m_rcClient.top != frame.contentHeight && w.bottom < corner.area.bottom) {
            // The menu bar wrapped onto more rows than the frame allows for: the window grows by them.
            const int rows = MeasureMenuHeight();
            if (rows > 0) {
                // rows is a height in pixels, not a count. With a bottom of 500, a menu height of
                // 20 and a measured 40, the new bottom is 500 - 20 + 40 + 1 = 521, or the end of
                // the work area if that comes first.
                const int bottom = std::min(w.bottom - m.cyMenu + rows + 1, corner.area.bottom);
                SetWindowPos(nullptr, 0, 0, right - w.left, bottom - w.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            HideScrollBars();
        }
    }
    // Comes after the last size change, so the bars are set for the final client area, and before
    // the window is shown.
    UpdateScrollBars();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPictureView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The sunken edge is added after the base class has filled in the structure.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CPictureView::MeasureMenuHeight() const
{
    HMENU menu = ::GetMenu(m_hWnd);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (count <= 0)
        return 0;
    RECT first{}, last{};
    if (!::GetMenuItemRect(m_hWnd, menu, 0, &first) || !::GetMenuItemRect(m_hWnd, menu, count - 1, &last))
        return 0;
    // The bar wraps left to right, so the last item lies in the lowest row: a first top of 50 and
    // a last bottom of 90 give 40. 0 means it could not be measured, and the caller then keeps the
    // window's height.
    return last.bottom - first.top;
}

void CPictureView::HideScrollBars()
{
    if (m_bHScroll || m_bVScroll)
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    // The flags must follow the real bars, or later code would reckon with bars that are hidden.
    m_bHScroll = m_bVScroll = 0;
}

void CPictureView::UpdateTitle(int zoom)
{
    const CString name = ShownName();
    CString title;
    if (Setting(kGraphics, L"Display Size", 1) == 0) {
        title.Format(L"Pavix2008 - %s", static_cast<LPCWSTR>(name));
    } else {
        int count = static_cast<int>(m_archiveMembers.GetSize());
        // The index counts from 0 and the caption from 1.
        int position = m_nMemberIndex + 1;
        // The folder's count, once known, where the viewer itself steps through the folder.
        if (count == 0 && (!GetPictureHostCallbacks().navigate || m_pSelectDialog)) {
            const LONGLONG known = m_folderList.CountPictures(FALSE);
            if (known > 0) {
                count = static_cast<int>(known);
                position = static_cast<int>(m_folderList.m_nCurrent) + 1;
            }
        }
        // The display size counts only if both values are set; otherwise the stored size is shown.
        const bool display = m_picture.m_nDisplayWidth && m_picture.m_nDisplayHeight;
        const int width = display ? m_picture.m_nDisplayWidth : m_picture.m_nWidth;
        const int height = display ? m_picture.m_nDisplayHeight : m_picture.m_nHeight;
        const bool media = m_picture.m_hMediaWnd != nullptr;
        // A zoom other than 100 takes the place of the size: the third of 12 pictures reads (50%)
        // 3/12 at half size and (640x480) 3/12 at full size. Media at 100 shows neither.
        if (count >= 1) {
            if (zoom != 100)
                title.Format(L"Pavix2008 - %s (%d%%) %d/%d", static_cast<LPCWSTR>(name), zoom, position, count);
            else if (!media)
                title.Format(L"Pavix2008 - %s (%dx%d) %d/%d", static_cast<LPCWSTR>(name), width, height, position,
                             count);
            else
                title.Format(L"Pavix2008 - %s %d/%d", static_cast<LPCWSTR>(name), position, count);
        } else if (zoom == 100 && media) {
            title.Format(L"Pavix2008 - %s", static_cast<LPCWSTR>(name));
        } else if (zoom == 100) {
            title.Format(L"Pavix2008 - %s (%dx%d)", static_cast<LPCWSTR>(name), width, height);
        } else {
            title.Format(L"Pavix2008 - %s (%d%%)", static_cast<LPCWSTR>(name), zoom);
        }
    }
    CString current;
    GetWindowText(current);
    // A fitted picture gets here on every paint, so an unchanged caption is not set again.
    if (current != title)
        SetWindowText(title);
}

// Painting also drives the caption. A fitted picture has it checked on every paint, since resizing
// can change its zoom; otherwise it is rewritten only when the zoom differs from the one last
// shown.
void CPictureView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    m_picture.Draw(dc, POINT{m_nScrollX, m_nScrollY}, m_rcClient, m_bFitToScreen);
    ::EndPaint(m_hWnd, &ps);
    const int zoom = m_picture.GetZoom();
    if (!m_bFitToScreen && zoom == m_nTitleZoom)
        return;
    UpdateTitle(zoom);
    m_nTitleZoom = zoom;
}

void CPictureView::PostNcDestroy()
{
    // A window that failed while being created: the opening deletes the object.
    if (m_bCreating)
        return;
    // Only the last open view saves its position and fit mode, so with several windows the one
    // closed last decides where the next first window opens.
    if (g_pictureViews.size() == 1 && g_pictureViews[0] == this) {
        WriteSetting(kPictureFrame, L"Left", m_nLeft);
        WriteSetting(kPictureFrame, L"Top", m_nTop);
        WriteSetting(kGraphics, L"Fit to Screen", m_bFitToScreen);
        g_pictureViews.clear();
    } else {
        g_pictureViews.erase(std::remove(g_pictureViews.begin(), g_pictureViews.end(), this), g_pictureViews.end());
    }
    delete[] m_pMenuItems;
    // The destructor deletes this array too, so the pointer must be null by then.
    m_pMenuItems = nullptr;
    // The window is gone and this is its last call, so no member may be used after this.
    delete this;
}
