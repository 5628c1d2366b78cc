// The folder tree window: construction, images, creation and placement, choosing and
// closing, and the stored rectangle.
#include "KeltoTreeWnd.h"

#include "ColorTable.h"
#include "DocumentHost.h"
#include "HelperApp.h"
#include "KeltoTreeFileWnd.h"
#include "NetworkApi.h"
#include "PathForms.h"
#include "RecycleBin.h"
#include "ShellResources.h"
#include "SystemServices.h"
#include "TreeWindowResource.h"
#include "VersionTests.h"

#include <shellapi.h>

#include <algorithm>

// Carries the picker from construction to closing. The constructor reads the settings and builds
// the image list, and CreateTreeWindow may first ask for a drive, then creates the frame at its
// stored or a centred rectangle. The rows are built inside that creation, through PreCreateWindow,
// so folder, hide mask, owner and callback have to be set beforehand. The file list popup comes
// last and follows the cursor through RefreshFileList. Choose hands the path to the callback, and
// DestroyWindow gives the disabled parent back its input. The drive probe, the chooser and the
// window class are shared by all tree windows.
IMPLEMENT_DYNAMIC(CKeltoTreeWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CKeltoTreeWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_VSCROLL()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_CLOSE()
    ON_MESSAGE(CKeltoTreeWnd::kRaiseFileListMessage, &CKeltoTreeWnd::OnRaiseFileList)
END_MESSAGE_MAP()

namespace {

ITreeDriveProbe g_treeDefaultProbe;
// Never null: it points at the default probe unless another is installed. An installed probe stays
// the property of whoever installed it.
ITreeDriveProbe* g_treeProbe = &g_treeDefaultProbe;
TreeDriveChooser g_treeDriveChooser;

// Made by the first window that opens and reused by later ones, so the brush keeps the background
// colour read at that moment.
CString g_treeWndClass;
HBRUSH g_treeWndBrush = nullptr;

// The shell icon numbers whose user overrides replace images 0 to 16 (0: none).
constexpr int kTreeIconOverrides[] = {4, 5, 319, 0, 7, 8, 9, 10, 12, 13, 32, 29, 172, 0, 16, 18, 19};

// The closed and open folder (numbers 4 and 5 of the shell's icons) as the shell draws any
// folder, which follows the user's own choice of them, where a position in the shell's
// library would name another icon on a shell that orders its icons otherwise.
HICON TreeFolderStockIcon(int number)
{
    // Other numbers give null, which sends BuildImages on to the shell's override for that number.
    if (number != 4 && number != 5)
        return nullptr;
    SHFILEINFOW info{};
    const UINT open = number == 5 ? SHGFI_OPENICON : 0;
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the directory attribute alone, so no
    // folder of this name has to exist.
    if (!::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                          SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON | open))
        return nullptr;
    // The caller owns the icon and must destroy it.
    return info.hIcon;
}

int TreeProfileInt(LPCWSTR section, LPCWSTR key, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, key, fallback) : fallback;
}

void TreeWriteProfileInt(LPCWSTR section, LPCWSTR key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, key, value);
}

HICON TreeSmallShellIcon(int index)
{
    // Stays null when the library has no icon at this index, which the callers test for.
    HICON small = nullptr;
    ::ExtractIconExW(L"shell32.dll", index, nullptr, &small, 1);
    return small;
}

}  // namespace

ITreeDriveProbe& TreeDriveProbe() { return *g_treeProbe; }

ITreeDriveProbe* SetTreeDriveProbe(ITreeDriveProbe* probe)
{
    // The default probe is reported as null, so the result can be passed straight back in:
    // installing one probe returns null, and installing that null brings the default back.
    ITreeDriveProbe* old = g_treeProbe == &g_treeDefaultProbe ? nullptr : g_treeProbe;
    g_treeProbe = probe ? probe : &g_treeDefaultProbe;
    return old;
}

TreeDriveChooser SetTreeDriveChooser(TreeDriveChooser chooser)
{
    TreeDriveChooser old = std::move(g_treeDriveChooser);
    g_treeDriveChooser = std::move(chooser);
    return old;
}

// Used by the drive keys too.
BOOL RunTreeDriveChooser(CWnd* parent, int current, int& chosen)
{
    // Without a chooser this looks like a cancelled choice and leaves chosen untouched.
    // CreateTreeWindow therefore asks HasTreeDriveChooser first, or it would give up opening.
    return g_treeDriveChooser ? g_treeDriveChooser(parent, current, chosen) : FALSE;
}

BOOL HasTreeDriveChooser() { return static_cast<bool>(g_treeDriveChooser); }

// Moves the rectangle before it cuts anything, so a window that fits keeps its size. In an area
// from 0 to 1000, a window from 900 to 1300 moves by -300 to 600 to 1000.
CRect FitTreeWindowRect(CRect rect, const CRect& area)
{
    if (rect.left < area.left)
        rect.OffsetRect(area.left - rect.left, 0);
    if (rect.right > area.right)
        rect.OffsetRect(area.right - rect.right, 0);
    if (rect.top < area.top)
        rect.OffsetRect(0, area.top - rect.top);
    if (rect.bottom > area.bottom)
        rect.OffsetRect(0, area.bottom - rect.bottom);
    // Moving cannot help a window wider than the area. In an area from 0 to 1000, -100 to 1100
    // moves to 0 to 1200, then to -200 to 1000, and is cut here to 0 to 1000.
    if (rect.Width() > area.Width()) {
        rect.left = area.left;
        rect.right = area.right;
    }
    if (rect.Height() > area.Height()) {
        rect.top = area.top;
        rect.bottom = area.bottom;
    }
    return rect;
}

CKeltoTreeWnd::CKeltoTreeWnd()
{
    m_sysWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_sysWindow = ::GetSysColor(COLOR_WINDOW);
    m_sysHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Has to be set before Color is used, which reads through this pointer without a test.
    m_pColors = TreeWindowColors();
    BuildImages();
    SetupFont();
    m_bProbeFloppy = TreeProfileInt(kSection, L"GetFDDType", 1);
    m_bShowNetwork = TreeProfileInt(kSection, L"ShowNetwork", 1);
    m_nMarkingMode = TreeProfileInt(kSection, L"IconOverlayShared", 0);
    m_bWrapAround = TreeProfileInt(L"ListView", L"CorsorRapAround", 0);
    m_bDiamond = TreeProfileInt(L"Parameter", L"DiamondCursor", 0);
    // The flag is shared beyond this window, so constructing a tree sets the name order for every
    // user of it. A stored value other than 1 counts as 0.
    TreeNameOrderFlag() = TreeProfileInt(L"Parameter", L"SortStyle", 0) == 1 ? 1 : 0;
    TreeSharedFolders().RemoveAll();
    // Only the starting value: OpenTreePicker replaces it after construction.
    m_dwHideMask = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
}

CKeltoTreeWnd::~CKeltoTreeWnd()
{
    TreeSharedFolders().RemoveAll();
    if (m_hIcons)
        ImageList_Destroy(m_hIcons);
    if (m_hBoxes)
        ImageList_Destroy(m_hBoxes);
}

void CKeltoTreeWnd::BuildImages()
{
    int depth = GetShellIconBpp();
    // An unexpected colour depth is handled as 4 bits and so takes the low-colour branch below.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        depth = 4;
    HINSTANCE resources = AfxGetResourceHandle();
    if (depth <= 8) {
        m_hIcons = ImageList_LoadImageW(resources, MAKEINTRESOURCEW(IDB_TREE_WINDOW_IMAGES), 16, 8, 0x808000,
                                        IMAGE_BITMAP, LR_CREATEDIBSECTION);
        HICON empty = nullptr, full = nullptr;
        if (m_hIcons && GetRecycleBinIcons(&empty, &full) && empty)
            ImageList_ReplaceIcon(m_hIcons, 10, empty);
        // The image list holds its own copy of the picture, so both icons are freed here. The full
        // bin's icon is not used at all.
        if (empty)
            ::DestroyIcon(empty);
        if (full)
            ::DestroyIcon(full);
        m_nSharedImage = 0;
    } else {
        // From XP on the list is 32-bit whatever the screen depth; before that it matches the
        // screen.
        UINT flags = IsWindowsXPOrLater() ? ILC_COLOR32
                     : depth == 16        ? ILC_COLOR16
                     : depth == 24        ? ILC_COLOR24
                                          : ILC_COLOR32;
        // The 50 is only reserved room: the list still counts zero images until the strip is
        // added.
        m_hIcons = ImageList_Create(16, 16, flags | ILC_MASK, 50, 20);
        if (HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(resources, MAKEINTRESOURCEW(IDB_TREE_WINDOW_IMAGES),
                                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
            // A COLORREF is laid out as 0x00BBGGRR, so 0x808000 means blue 128, green 128, red 0.
            // Pixels of that teal become transparent.
            ImageList_AddMasked(m_hIcons, strip, 0x808000);
            ::DeleteObject(strip);
        }
        // The mask colour is blue 1, not pure black, so black pixels in the strip stay visible.
        m_hBoxes = ImageList_LoadImageW(resources, MAKEINTRESOURCEW(IDB_TREE_WINDOW_BOXES), 9, 1, 0x010000,
                                        IMAGE_BITMAP, LR_CREATEDIBSECTION);
        m_bBoxGlyphs = m_hBoxes ? 1 : 0;
        for (int i = 0; i < static_cast<int>(std::size(kTreeIconOverrides)); ++i) {
            HICON small = TreeFolderStockIcon(kTreeIconOverrides[i]);
            // The stock folder icon comes first, then the user's override. A 0 in the table is
            // never looked up: entry 0 holds 4 and replaces image 0 with the closed folder, while
            // entry 3 holds 0 and leaves image 3 as the strip has it.
            if (!small &&
                (!kTreeIconOverrides[i] || !GetShellIconOverride(kTreeIconOverrides[i], nullptr, &small) || !small))
                continue;
            if (i < ImageList_GetImageCount(m_hIcons))
                ImageList_ReplaceIcon(m_hIcons, i, small);
            else
                ImageList_AddIcon(m_hIcons, small);
            ::DestroyIcon(small);
        }
        if (IsWindowsXPOrLater()) {
            if (HICON zip = TreeSmallShellIcon(229)) {
                // The result is the new image's index, or -1 on failure, which is also the field's
                // value when there is no such icon.
                m_nZipImage = ImageList_AddIcon(m_hIcons, zip);
                ::DestroyIcon(zip);
            }
            if (HICON mo = TreeSmallShellIcon(300)) {
                m_nMoImage = ImageList_AddIcon(m_hIcons, mo);
                ::DestroyIcon(mo);
            }
        }
        HICON shared = TreeSmallShellIcon(171);
        // If neither icon can be loaded, m_nSharedImage keeps its initial 0.
        if (!shared)
            shared = TreeSmallShellIcon(3);
        if (shared) {
            m_nSharedImage = ImageList_AddIcon(m_hIcons, shared);
            ::DestroyIcon(shared);
        }
        IShellFolder* desktop = nullptr;
        HICON large = nullptr, small = nullptr;
        // On any failure m_nComputerImage stays at its initial 14, an image of the strip.
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && GetMyComputerIcons(nullptr, &large, &small, desktop) && small)
            m_nComputerImage = ImageList_AddIcon(m_hIcons, small);
        if (large)
            ::DestroyIcon(large);
        if (small)
            ::DestroyIcon(small);
    }
    if (m_hIcons) {
        ImageList_SetBkColor(m_hIcons, CLR_NONE);
        // Images 11 and 13 become overlays 1 and 2. Overlay numbers start at 1 and are what
        // drawing code passes, not the image index.
        ImageList_SetOverlayImage(m_hIcons, 11, 1);
        ImageList_SetOverlayImage(m_hIcons, 13, 2);
    }
}

HWND CKeltoTreeWnd::OpenTreePicker(CWnd* parent, LPCWSTR folder, CWnd* owner, TreeFolderCallback callback,
                                   DWORD hideMask)
{
    // Nobody keeps this pointer for deletion: an MFC frame deletes itself once its window is gone,
    // and CreateTreeWindow deletes it when the drive choice is cancelled.
    auto* tree = new CKeltoTreeWnd;
    tree->m_dwHideMask = hideMask;
    tree->m_strFolder = folder ? folder : L"";
    tree->m_pOwner = owner;
    tree->m_pfnCallback = callback;
    return tree->CreateTreeWindow(parent);
}

HWND CKeltoTreeWnd::CreateTreeWindow(CWnd* parent)
{
    if (!TreeProfileInt(L"Parameter", L"SkipSelectDrive", 1) && HasTreeDriveChooser()) {
        // Drives count from 0 for A, so "d:\work" gives 3 and an empty folder gives 2, drive C.
        int current = m_strFolder.IsEmpty() ? 2 : (towupper(m_strFolder[0]) - L'A');
        int chosen = current;
        if (!RunTreeDriveChooser(parent, current, chosen)) {
            // No window exists yet, so the frame's own deletion would never come. The caller must
            // not touch the object after a null result.
            delete this;
            return nullptr;
        }
        LPCWSTR last = HelperApp().GetDriveLastFolder(chosen);
        m_strFolder = last ? last : L"";
    }
    // Collected before Create, because the rows are built during that call.
    if (m_nMarkingMode == 1) {
        TreeSharedFolders().RemoveAll();
        NetworkApi().ListDiskShares(TreeSharedFolders(), nullptr);
    }
    if (g_treeWndClass.IsEmpty()) {
        if (!g_treeWndBrush)
            g_treeWndBrush = ::CreateSolidBrush(Color(kColorSlotPopupBack));
        g_treeWndClass = AfxRegisterWndClass(0x204B, ::LoadCursorW(nullptr, IDC_ARROW), g_treeWndBrush,
                                             ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128)));
    }
    CRect rect(TreeProfileInt(kSection, L"Left", 0), TreeProfileInt(kSection, L"Top", 0),
               TreeProfileInt(kSection, L"Right", 0), TreeProfileInt(kSection, L"Bottom", 0));
    // Missing settings read as four zeros, an empty rectangle, and the window is centred at 640 by
    // 480. On a 1920 by 1080 desktop that is left 640, top 300, right 1280, bottom 780.
    if (rect.IsRectEmpty()) {
        CRect desktop;
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        const int left = desktop.left + (desktop.Width() - 640) / 2, top = desktop.top + (desktop.Height() - 480) / 2;
        rect.SetRect(left, top, left + 640, top + 480);
    } else {
        CRect area;
        // The top left corner decides which monitor's work area the stored rectangle is fitted
        // into.
        GetWorkAreaAtPoint(rect.TopLeft(), &area);
        rect = FitTreeWindowRect(rect, area);
    }
    if (!Create(g_treeWndClass, L"KeltoTree", 0x80EC0000, rect, parent))
        return nullptr;  // the frame deleted itself with its failed window
    UpdateScrollBar();
    // The rebuild ran before the window had a page, so its scrolling is void.
    m_nTop = 0;
    // Centres the cursor's row, held between 0 and the last full page. With 45 rows and 20 per
    // page, cursor 30 gives top 20, and cursor 43 would give 33 but stops at 25.
    if (m_nCursor >= m_nPerPage)
        m_nTop = std::max<INT64>(0, std::min(m_nCursor - m_nPerPage / 2, m_nRows - m_nPerPage));
    UpdateScrollBar();
    ShowWindow(SW_SHOW);
    UpdateWindow();
    // The popup comes after the tree is shown, so that it stands in front of it.
    m_pFileWnd = new CKeltoTreeFileWnd;
    if (m_pFileWnd->Create(this)) {
        // Handed over before the first RefreshFileList, so that the first listing already has it.
        m_pFileWnd->m_dwHideMask = m_dwHideMask;
        RefreshFileList();
    } else {
        m_pFileWnd = nullptr;
    }
    // Done only after creation succeeded, so a failed window never leaves the parent disabled.
    // DestroyWindow undoes it through m_pDisabledOwner.
    if (parent && parent->m_hWnd) {
        m_pDisabledOwner = parent;
        parent->EnableWindow(FALSE);
    }
    if (::GetFocus() != m_hWnd)
        SetFocus();
    return m_hWnd;
}

BOOL CKeltoTreeWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // MFC calls this before the window exists, so m_hWnd is still null while the rows are built,
    // and they are ready for the first size and paint messages.
    Rebuild();
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The frame's own clipping would keep the name editor's area from being painted over.
    cs.style &= ~WS_CLIPCHILDREN;
    return TRUE;
}

int CKeltoTreeWnd::OnCreate(LPCREATESTRUCT cs)
{
    return CFrameWnd::OnCreate(cs) == -1 ? -1 : 0;
}

BOOL CKeltoTreeWnd::DestroyWindow()
{
    // The owner is enabled before the window goes; otherwise Windows would find it disabled and
    // could activate another program's window. Clearing the pointer first makes a second call
    // harmless.
    if (m_pDisabledOwner) {
        CWnd* owner = m_pDisabledOwner;
        m_pDisabledOwner = nullptr;
        if (::IsWindow(owner->m_hWnd))
            owner->EnableWindow(TRUE);
    }
    return CFrameWnd::DestroyWindow();
}

void CKeltoTreeWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
}

void CKeltoTreeWnd::Choose()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize())
        return;
    const CTreeData& node = m_nodes[m_nCursor];
    if (node.m_nKind != kTreeKindFolder)
        return;
    // With no callback, or for a folder row without a path, the window just closes and nothing is
    // reported.
    if (m_pfnCallback && !node.m_strPath.IsEmpty()) {
        // The callback may destroy this window and with it the rows, so it gets a copy. The handle
        // is kept in a local for the same reason: afterwards the object itself may be gone.
        CString path = node.m_strPath;
        RemoveTrailingBackslash(path);
        HWND self = m_hWnd;
        m_pfnCallback(m_pOwner, path);
        if (!::IsWindow(self))
            return;  // the caller closed it already
    }
    DestroyWindow();
}

void CKeltoTreeWnd::SaveWindowRect()
{
    // A minimized window reports a position off the screen, which would be useless as the next
    // start position.
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    TreeWriteProfileInt(kSection, L"Top", rect.top);
    TreeWriteProfileInt(kSection, L"Bottom", rect.bottom);
    TreeWriteProfileInt(kSection, L"Left", rect.left);
    TreeWriteProfileInt(kSection, L"Right", rect.right);
}

void CKeltoTreeWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    // The number of rows per page depends on the height, so the scroll bar is brought up to date
    // with each new size.
    UpdateScrollBar();
    SaveWindowRect();
}

void CKeltoTreeWnd::OnMove(int x, int y)
{
    Default();
    SaveWindowRect();
}

void CKeltoTreeWnd::OnClose()
{
    // A listing pumps messages from inside this object: the close box ends the listing
    // first, and the window closes once it has returned.
    if (m_nBuilding) {
        m_bCloseRequested = TRUE;
        return;
    }
    CFrameWnd::OnClose();
}

void CKeltoTreeWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    // The system raises the tree after this message; the popup follows afterwards.
    if (state != WA_INACTIVE)
        PostMessage(kRaiseFileListMessage, 0, 0);
}

LRESULT CKeltoTreeWnd::OnRaiseFileList(WPARAM, LPARAM)
{
    RaiseFileList();
    return 0;
}

// The popup stays in front of the tree it belongs to, also where the system does not keep
// owned windows above a raised owner.
void CKeltoTreeWnd::RaiseFileList()
{
    // SWP_NOACTIVATE leaves the keyboard focus in the tree while the popup is lifted.
    if (m_pFileWnd && ::IsWindow(m_pFileWnd->m_hWnd))
        ::SetWindowPos(m_pFileWnd->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CKeltoTreeWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

BOOL CKeltoTreeWnd::OnEraseBkgnd(CDC* dc)
{
    return CWnd::OnEraseBkgnd(dc);
}

void CKeltoTreeWnd::RefreshFileList()
{
    // The popup is created after the rows are built, so calls made before that end here.
    if (!m_pFileWnd || !m_pFileWnd->m_hWnd)
        return;
    CString path;
    // A cursor outside the rows leaves the path empty, and the popup is still told, so it does not
    // keep the previous folder.
    if (m_nCursor >= 0 && m_nCursor < m_nodes.GetSize())
        path = m_nodes[m_nCursor].m_strPath;
    m_pFileWnd->ShowFilesOf(path);
    m_pFileWnd->Invalidate(TRUE);
    RaiseFileList();
}

COLORREF CKeltoTreeWnd::Color(int slot) const
{
    return m_pColors->colors[slot];
}
