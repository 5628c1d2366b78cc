/*
 * Keeps a toolbar in step with the drives present and shows each drive's shell icon and name.
 * CreateBar reads the settings and makes the window, but adds no buttons; those come from
 * RebuildButtons, reached through Refresh or the timer. Button positions, image list slots and
 * m_labels run in parallel, while the command id alone tells which drive a button stands for.
 * Questions about drives and running copies go through g_probes, shared by all bars. Drags are
 * handed to m_drop, which is also used to find the button for the context menu.
 */
#include "DriveToolBar.h"

#include "DpiScale.h"
#include "DeviceProbes.h"
#include "FileOpsHost.h"
#include "ShellMenu.h"
#include "ShellResources.h"
#include "VersionTests.h"

#include <shellapi.h>

namespace {

constexpr wchar_t kDriveBarSection[] = L"DriveBar";
// A removable drive whose floppy kind says 3.5 inches.
constexpr UINT kFloppy35Inch = 350;

// These wrappers give the system functions the plain signature and calling convention that the
// probe table's pointers need.
DWORD SystemLogicalDrives()
{
    return ::GetLogicalDrives();
}

UINT SystemDriveType(LPCWSTR root)
{
    return ::GetDriveTypeW(root);
}

BOOL SystemCopyRunning()
{
    // No mutex means no copy. Otherwise a wait of zero length tests it without blocking, and a
    // timeout shows that another thread holds it.
    HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, FileOpsHost().GetCopyMutexName());
    if (!mutex)
        return FALSE;
    DWORD wait = ::WaitForSingleObject(mutex, 0);
    // Both results make this thread the owner, an abandoned mutex included, so it must be released
    // at once or the test itself would look like a running copy.
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    return wait == WAIT_TIMEOUT;
}

// The floppy kind and the media test are the shared device probes.
const DriveBarProbes kSystemProbes = {SystemLogicalDrives, SystemDriveType,   GetFloppyDriveKind,
                                      IsDriveMediaReady,   SystemCopyRunning, GetOpticalDriveKindName};
// Holds the caller's table by address, so a table passed to SetProbes must stay alive while it is
// set.
const DriveBarProbes* g_probes = &kSystemProbes;

// A small shell icon by stock id or shell icon number, else the shell library's resource.
HICON ShellDriveIcon(BOOL stock, SHSTOCKICONID stockId, int number, BOOL* owned)
{
    *owned = TRUE;
    // Tries the stock icon, then the icon set for that shell number, then the shell library's
    // resource. The first two hand over an icon the caller must destroy; the last does not, which
    // is what owned reports.
    if (stock) {
        SHSTOCKICONINFO info{};
        info.cbSize = sizeof info;
        if (IsWindowsVistaOrLater() && GetStockIconInfo(stockId, SHGSI_ICON | SHGSI_SMALLICON, &info) == S_OK &&
            info.hIcon)
            return info.hIcon;
        HICON small = nullptr;
        if (GetShellIconOverride(number, nullptr, &small) && small)
            return small;
    }
    *owned = FALSE;
    return LoadShellResourceIcon(static_cast<UINT>(number), Scaled(16), Scaled(16));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDriveToolBar, CToolBar)
    ON_WM_TIMER()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CDriveToolBar::SetProbes(const DriveBarProbes* probes)
{
    g_probes = probes ? probes : &kSystemProbes;
}

const DriveBarProbes& CDriveToolBar::Probes()
{
    return *g_probes;
}

CDriveToolBar::CDriveToolBar()
{
    // An unknown version counts as 0.0, which turns button marking off and gives the bar its
    // 2-pixel borders.
    if (FAILED(GetComctl32Version(&m_comctlMajor, &m_comctlMinor)))
        m_comctlMajor = m_comctlMinor = 0;
}

CDriveToolBar::~CDriveToolBar() = default;

BOOL CDriveToolBar::CreateBar(CFrameWnd* frame, BOOL rebar)
{
    CWinApp* app = AfxGetApp();
    m_nStyleList = static_cast<int>(app->GetProfileInt(kDriveBarSection, L"StyleList", 0));
    m_dwEnableDrive = static_cast<DWORD>(app->GetProfileInt(kDriveBarSection, L"EnableDrive", kAllDrives));
    DWORD control = TBSTYLE_FLAT | TBSTYLE_WRAPABLE;
    if (IsWindowsXPOrLater())
        control |= TBSTYLE_TRANSPARENT;
    if (m_nStyleList == 0)
        control |= TBSTYLE_LIST;
    // Inside a rebar the bar is visible at once and has no gripper or border of its own. Otherwise
    // it starts hidden and carries the styles for docking.
    DWORD style = rebar ? (WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS)
                        : (WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC);
    CRect borders = m_comctlMajor < 6 ? CRect(2, 2, 2, 2) : CRect(0, 0, 0, 0);
    if (!CreateEx(frame, control, style, borders, kBarId))
        return FALSE;
    // Marking needs common controls 4.71 or later; m_drop searches the button rectangles on older
    // ones. Registering needs the window, so it follows CreateEx.
    m_drop.SetOwner(this, m_comctlMajor > 4 || (m_comctlMajor == 4 && m_comctlMinor >= 71));
    m_drop.Register(this);
    SetWindowText(L"ドライブ バー");
    if (CWnd* tips = GetToolBarCtrl().GetToolTips()) {
        RECT margins{2, 2, 2, 2};
        tips->SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margins));
    }
    return TRUE;
}

void CDriveToolBar::SetListStyle(int styleList)
{
    // Only the member and the window style change here: the buttons are not rebuilt and the
    // setting is not saved.
    m_nStyleList = styleList;
    DWORD style = static_cast<DWORD>(GetToolBarCtrl().GetStyle());
    style = styleList == 0 ? (style | TBSTYLE_LIST) : (style & ~static_cast<DWORD>(TBSTYLE_LIST));
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
}

HICON CDriveToolBar::DriveIcon(int drive, const CString& root, CString& label, BOOL* owned)
{
    UINT type = g_probes->driveType(root);
    if (type == DRIVE_REMOVABLE) {
        // Kinds 0 and 1 stay removable; a floppy format or a plain removable kind replaces
        // the type, and of those only the 3.5-inch drive has a picture and name of its own.
        const int kind = g_probes->floppyKind(drive + 1);
        if (kind > 1)
            type = static_cast<UINT>(kind);
    }
    if (type == kFloppy35Inch) {
        label.Format(L"3.5 インチ FD (%c:)", L'A' + drive);
        return ShellDriveIcon(m_bStockIcons, SIID_DRIVE35, 7, owned);
    }
    // From Windows XP on, an optical drive gets this label when it holds a medium, such as "DVD-R
    // ドライブ (D:)"; an empty one falls through to the shell's name and icon. Before XP the medium is
    // not asked about.
    if (type == DRIVE_CDROM && (!IsWindowsXPOrLater() || g_probes->mediaReady(drive))) {
        LPCWSTR kind = (g_probes->opticalKindName ? g_probes->opticalKindName : GetOpticalDriveKindName)(drive);
        label.Format(L"%s ドライブ (%c:)", kind && kind[0] ? kind : L"CD", L'A' + drive);
        return ShellDriveIcon(m_bStockIcons, SIID_DRIVECD, 12, owned);
    }
    // The shell's icon belongs to the caller. If the call fails, the icon stays null and the label
    // becomes the root, such as "E:\".
    SHFILEINFOW info{};
    *owned = TRUE;
    if (::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME))
        label = info.szDisplayName;
    if (label.IsEmpty())
        label.Format(L"%c:\\", L'A' + drive);
    return info.hIcon;
}

BOOL CDriveToolBar::RebuildButtons()
{
    CToolBarCtrl& control = GetToolBarCtrl();
    SetRedraw(FALSE);
    if (!m_bStringsAdded) {
        // Three characters per drive, "A:" and its terminator, and one more zero for the double
        // null that ends the list. The strings go in once, because a toolbar cannot take them out
        // again; a failed attempt is repeated at the next rebuild.
        wchar_t pool[26 * 3 + 1] = {};
        for (int i = 0; i < 26; ++i) {
            pool[i * 3] = static_cast<wchar_t>(L'A' + i);
            pool[i * 3 + 1] = L':';
        }
        int first = control.AddStrings(pool);
        if (first >= 0) {
            m_nFirstString = first;
            m_bStringsAdded = TRUE;
        }
    }
    // Created once and reused, so the colour depth found at the first rebuild also settles whether
    // stock icons are used.
    if (!m_images.GetSafeHandle()) {
        int bpp = GetShellIconBpp();
        m_bStockIcons = bpp == 16 || bpp == 24 || bpp == 32;
        m_images.Create(Scaled(16), Scaled(16), ImageListColorFlagOf(bpp) | ILC_MASK, 8, 4);
        m_images.SetBkColor(bpp >= 16 ? ::GetSysColor(COLOR_BTNFACE) : CLR_NONE);
        control.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.GetSafeHandle()));
    }
    // With A, C and D present (1 + 4 + 8 = 13) and A not allowed, 12 remains: C becomes button 0
    // and D button 1.
    DWORD present = m_dwEnableDrive & g_probes->logicalDrives();
    int button = 0;
    m_labels.resize(0);
    for (int drive = 0; drive < 26; ++drive) {
        if (!(present & (1u << drive)))
            continue;
        CString root;
        root.Format(L"%c:\\", L'A' + drive);
        CString label;
        BOOL owned = FALSE;
        HICON icon = DriveIcon(drive, root, label, &owned);
        int image = button;
        // Slots left from an earlier rebuild are overwritten in place, and the list grows only
        // when there are more buttons than before.
        if (button < m_images.GetImageCount())
            m_images.Replace(button, icon);
        else
            image = m_images.Add(icon);
        // The image list holds its own copy of the picture, so an owned icon can go now.
        if (icon && owned)
            ::DestroyIcon(icon);
        m_labels.push_back(label);
        UINT id = kFirstId + static_cast<UINT>(drive);
        // A button with the right id and slot stays. Its picture may still be new, since the slot
        // was just replaced, and the Invalidate at the end shows it.
        TBBUTTON old{};
        if (button < control.GetButtonCount() && control.GetButton(button, &old) &&
            static_cast<UINT>(old.idCommand) == id && old.iBitmap == image) {
            ++button;
            continue;
        }
        // When D goes from C, D, E, the button at position 1 is deleted and a new E inserted
        // there. The old E moves to position 2, where the loop below removes it as surplus.
        if (button < control.GetButtonCount())
            control.DeleteButton(button);
        TBBUTTON added{};
        added.iBitmap = image;
        added.idCommand = static_cast<int>(id);
        added.fsState = TBSTATE_ENABLED;
        added.fsStyle = BTNS_BUTTON;
        added.iString = m_bStringsAdded ? m_nFirstString + drive : -1;
        control.InsertButton(button, &added);
        ++button;
    }
    while (control.GetButtonCount() > button)
        control.DeleteButton(button);
    // All buttons get the size of the widest and tallest one.
    CSize largest(0, 0);
    for (int i = 0; i < button; ++i) {
        CRect rect;
        control.GetItemRect(i, &rect);
        largest.cx = std::max<LONG>(largest.cx, rect.Width());
        largest.cy = std::max<LONG>(largest.cy, rect.Height());
    }
    if (button > 0)
        control.SetButtonSize(largest);
    SetRedraw(TRUE);
    control.AutoSize();
    Invalidate();
    return TRUE;
}

void CDriveToolBar::RebuildAndLayOut()
{
    // The frame is laid out again only when the number of buttons changes, as a swap of drives
    // leaves the count alone.
    int before = GetCount();
    RebuildButtons();
    if (GetCount() != before) {
        GetToolBarCtrl().AutoSize();
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
        UpdateWindow();
    }
}

void CDriveToolBar::Refresh(BOOL delayed)
{
    // A copy in progress would wait on the drives it works on: try again later.
    if (delayed || g_probes->copyRunning()) {
        // Setting the same timer id again restarts it, so a burst of delayed calls ends in one
        // rebuild, 2 seconds after the last.
        SetTimer(kTimerId, kTimerDelay, nullptr);
        return;
    }
    RebuildAndLayOut();
}

void CDriveToolBar::OnTimer(UINT_PTR id)
{
    if (id != kTimerId) {
        CToolBar::OnTimer(id);
        return;
    }
    if (g_probes->copyRunning())
        return;  // the timer stays armed
    // Stopped before the rebuild, which makes the timer fire once per request unless a copy keeps
    // it waiting.
    KillTimer(kTimerId);
    RebuildAndLayOut();
}

LPCWSTR CDriveToolBar::GetToolTipText(UINT id)
{
    if (id < kFirstId || id > kLastId || !m_hWnd)
        return nullptr;
    int index = CommandToIndex(id);
    // Labels are indexed by position, so the id is turned into one first. Texts of 80 characters
    // or more give null, as m_tip holds 79 and the terminator; the pointer returned is overwritten
    // by the next call.
    if (index < 0 || index >= static_cast<int>(m_labels.size()) || m_labels[index].GetLength() >= 80)
        return nullptr;
    lstrcpynW(m_tip, m_labels[index], 80);
    return m_tip;
}

void CDriveToolBar::OnContextMenu(CWnd* wnd, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    // The point arrives in screen coordinates, while HitButton expects client ones. A point on no
    // button goes to the default handling.
    int index = m_drop.HitButton(client);
    if (index < 0) {
        Default();
        return;
    }
    CRect rect;
    GetItemRect(index, &rect);
    ClientToScreen(&rect);
    CShellMenu menu;
    if (!menu.CreateForDrive(m_hWnd, static_cast<int>(GetItemID(index) - kFirstId)))
        return;
    // TPM_RETURNCMD hands back the chosen id instead of posting a command. A cancelled menu gives
    // 0, which lies outside the range tested next, so only the release follows.
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_RIGHTBUTTON, rect.left,
                                                     rect.bottom, 0, m_hWnd, nullptr));
    if (chosen >= kShellMenuFirstId && chosen <= kShellMenuLastId)
        menu.InvokeCommand(m_hWnd, chosen);
    menu.Release();
    (void)wnd;
}
