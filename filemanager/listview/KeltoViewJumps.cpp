// The jumps of the "移動" menu to the system's special folders, and the list's small
// commands: eject, initial search, the sort bar, the picture-viewer options, large icons
// and the palette change.
#include "KeltoView.h"

#include "AppProfile.h"
#include "ChgDrive.h"
#include "CommandIds.h"
#include "DeviceProbes.h"
#include "KeyAssign.h"
#include "ListViewServices.h"
#include "PathNames.h"
#include "VersionTests.h"

#include <shlobj.h>

namespace {

// What enables a jump's menu item.
enum JumpCondition : int { kJumpAlways, kJumpShell5, kJumpAvailable, kJumpFileSystemPath, kJumpVista };
// Where a jump goes: a special folder, or a folder the system names by a call.
enum JumpTarget : int { kJumpSpecial, kJumpTemp, kJumpWindows, kJumpSystem, kJumpKnown };

// csidl has a meaning for kJumpSpecial alone; the other targets leave it at 0. An entry with
// kJumpAvailable or kJumpFileSystemPath also needs its csidl in g_jumpAvailable or g_jumpHasPath,
// or it stays disabled.
struct JumpEntry {
    UINT id;
    JumpTarget target;
    int csidl;
    wchar_t letter;  // 0: the menu keeps its own text
    JumpCondition condition;
};

// FOLDERID_PublicDownloads.
constexpr GUID kJumpPublicDownloads = {0x3D644C9B, 0x1FB8, 0x4F30, {0x9B, 0x45, 0xF6, 0x70, 0x23, 0x5F, 0x79, 0xC0}};

constexpr JumpEntry kJumps[] = {
    {ID_GO_DESKTOP, kJumpSpecial, CSIDL_DESKTOPDIRECTORY, 0, kJumpAlways},
    {ID_GO_TEMP, kJumpTemp, 0, 0, kJumpAlways},
    {ID_GO_MY_DOCUMENTS, kJumpSpecial, CSIDL_PERSONAL, L'M', kJumpAlways},
    {ID_GO_WINDOWS, kJumpWindows, 0, 0, kJumpAlways},
    {ID_GO_SYSTEM, kJumpSystem, 0, 0, kJumpAlways},
    {ID_GO_FAVORITES, kJumpSpecial, CSIDL_FAVORITES, 0, kJumpAlways},
    {ID_GO_START_MENU, kJumpSpecial, CSIDL_STARTMENU, 0, kJumpAlways},
    {ID_GO_STARTUP, kJumpSpecial, CSIDL_STARTUP, 0, kJumpAlways},
    {ID_GO_MY_PICTURES, kJumpSpecial, CSIDL_MYPICTURES, L'P', kJumpShell5},
    {ID_GO_RECENT, kJumpSpecial, CSIDL_RECENT, L'R', kJumpAlways},
    {ID_GO_SEND_TO, kJumpSpecial, CSIDL_SENDTO, 0, kJumpAlways},
    {ID_GO_PROGRAMS, kJumpSpecial, CSIDL_PROGRAMS, 0, kJumpAlways},
    {ID_GO_PROGRAM_FILES, kJumpSpecial, CSIDL_PROGRAM_FILES, 0, kJumpShell5},
    {ID_GO_MY_MUSIC, kJumpSpecial, CSIDL_MYMUSIC, L'K', kJumpAvailable},
    {ID_GO_MY_VIDEOS, kJumpSpecial, CSIDL_MYVIDEO, L'V', kJumpAvailable},
    {ID_GO_COMMON_DOCUMENTS, kJumpSpecial, CSIDL_COMMON_DOCUMENTS, L'D', kJumpFileSystemPath},
    {ID_GO_COMMON_START_MENU, kJumpSpecial, CSIDL_COMMON_STARTMENU, 0, kJumpFileSystemPath},
    {ID_GO_COMMON_DESKTOP, kJumpSpecial, CSIDL_COMMON_DESKTOPDIRECTORY, 0, kJumpFileSystemPath},
    {ID_GO_APPDATA_LOCAL, kJumpSpecial, CSIDL_LOCAL_APPDATA, 0, kJumpAlways},
    {ID_GO_APPDATA_ROAMING, kJumpSpecial, CSIDL_APPDATA, 0, kJumpAlways},
    {ID_GO_COMMON_PICTURES, kJumpSpecial, CSIDL_COMMON_PICTURES, L'P', kJumpAvailable},
    {ID_GO_COMMON_VIDEOS, kJumpSpecial, CSIDL_COMMON_VIDEO, L'V', kJumpAvailable},
    {ID_GO_COMMON_MUSIC, kJumpSpecial, CSIDL_COMMON_MUSIC, L'M', kJumpAvailable},
    {ID_GO_PUBLIC_DOWNLOADS, kJumpKnown, 0, L'O', kJumpVista},
};
// A row added to or taken from the table needs this count changed too.
static_assert(sizeof kJumps / sizeof kJumps[0] == 24, "the menu's 24 jumps");

const JumpEntry* FindJump(UINT id)
{
    for (const JumpEntry& entry : kJumps)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Settled on first need and kept for the life of the process: -1 unknown, 0 no, 1 yes.
struct JumpCache {
    int csidl;
    int answer;
};
JumpCache g_jumpAvailable[] = {{CSIDL_MYMUSIC, -1},
                               {CSIDL_MYVIDEO, -1},
                               {CSIDL_COMMON_PICTURES, -1},
                               {CSIDL_COMMON_MUSIC, -1},
                               {CSIDL_COMMON_VIDEO, -1}};
JumpCache g_jumpHasPath[] = {{CSIDL_COMMON_DOCUMENTS, -1}, {CSIDL_COMMON_STARTMENU, -1}, {CSIDL_COMMON_DESKTOPDIRECTORY, -1}};
int g_jumpVista = -1;

bool JumpIsVista()
{
    if (g_jumpVista < 0)
        g_jumpVista = IsWindowsVistaOrLater() ? 1 : 0;
    return g_jumpVista == 1;
}

bool JumpHasPath(int csidl)
{
    for (JumpCache& entry : g_jumpHasPath)
        if (entry.csidl == csidl) {
            // A failed lookup is kept as "no", just like a folder without a path, so the shell is
            // asked once per folder. HasFileSystemPath frees the ID, which is why it is not freed
            // here.
            if (entry.answer < 0) {
                LPITEMIDLIST id = nullptr;
                entry.answer = SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, csidl, &id)) && id &&
                                       CKeltoView::HasFileSystemPath(id)
                                   ? 1
                                   : 0;
            }
            return entry.answer == 1;
        }
    return false;
}

bool JumpEnabled(const JumpEntry& entry)
{
    switch (entry.condition) {
    case kJumpShell5:
        return GetShell32VersionPacked() >= 0x50000;
    case kJumpAvailable:
        // Gives the menu the same cached answer that OnJumpCommand checks before it jumps.
        return CKeltoView::IsSpecialFolderAvailable(entry.csidl) != FALSE;
    case kJumpFileSystemPath:
        return JumpHasPath(entry.csidl);
    case kJumpVista:
        return JumpIsVista();
    default:
        return true;
    }
}

CString JumpMenuTextNone(int, const GUID*, wchar_t)
{
    // An empty text tells OnUpdateJumpCommand to leave the menu item as it is.
    return CString();
}

CKeltoView::FolderMenuTextSource g_jumpMenuText = &JumpMenuTextNone;

BOOL JumpChooseEjectDrive(CWnd* owner, DWORD drives, int initial, int& chosen)
{
    CChgDrive chooser(owner);
    chooser.m_bListMode = 1;
    chooser.m_dwDriveMask = drives;
    chooser.m_nCurrentDrive = initial;
    chooser.m_pszCaption = L"メディアの取り出し";
    // chosen is written on OK alone; after a cancel the caller's value stands.
    if (chooser.DoModal() != IDOK)
        return FALSE;
    chosen = chooser.m_nChosenDrive;
    return TRUE;
}

// A folder the system names into a buffer of `size` characters, normalised as typed paths are.
using JumpPathCall = UINT (*)(LPWSTR buffer, UINT size);

UINT JumpTempPath(LPWSTR buffer, UINT size)
{
    // GetTempPathW takes the size first, the two calls below take the buffer first. The wrappers
    // give all three one signature, so OnJumpCommand can treat them alike.
    return ::GetTempPathW(size, buffer);
}

UINT JumpWindowsPath(LPWSTR buffer, UINT size)
{
    return ::GetWindowsDirectoryW(buffer, size);
}

UINT JumpSystemPath(LPWSTR buffer, UINT size)
{
    return ::GetSystemDirectoryW(buffer, size);
}

}  // namespace

CKeltoView::FolderMenuTextSource CKeltoView::SetFolderMenuTextSource(FolderMenuTextSource source)
{
    FolderMenuTextSource previous = g_jumpMenuText;
    // Null puts the empty source back, so the pointer can be called without a test. The previous
    // source is returned for restoring.
    g_jumpMenuText = source ? source : &JumpMenuTextNone;
    return previous;
}

void CKeltoView::JumpToFolder(LPCWSTR path)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || !path || !*path)
        return;
    // Comes before the folder changes, while the view still shows the old one. A null or empty
    // path ends above, so nothing is prepared for a jump that does not take place.
    PrepareFolderChange();
    doc->ChangeFolder(path, FALSE);
}

void CKeltoView::JumpToSpecialFolder(int csidl)
{
    LPITEMIDLIST id = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(m_hWnd, csidl, &id)) || !id)
        return;
    wchar_t path[MAX_PATH] = {};
    // Special folders without a place in the file system have no path, and the jump then quietly
    // does nothing. The ID is freed before the jump, since the path is already copied.
    const BOOL hasPath = ::SHGetPathFromIDListW(id, path);
    ::CoTaskMemFree(id);
    if (hasPath && path[0])
        JumpToFolder(path);
}

void CKeltoView::JumpToKnownFolder(REFGUID id)
{
    if (!JumpIsVista())
        return;
    using KnownFolderPath = HRESULT(WINAPI*)(REFGUID, DWORD, HANDLE, PWSTR*);
    // Looked up at run time because shell32 has this function from Vista on; a direct import would
    // keep the program from starting on older systems. The lookup is done once and a null result
    // is kept as well.
    static KnownFolderPath knownFolderPath = [] {
        HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
        return shell ? reinterpret_cast<KnownFolderPath>(::GetProcAddress(shell, "SHGetKnownFolderPath")) : nullptr;
    }();
    PWSTR path = nullptr;
    if (!knownFolderPath || FAILED(knownFolderPath(id, 0, nullptr, &path)) || !path) {
        ::CoTaskMemFree(path);
        return;
    }
    // Copied first, because the buffer belongs to the shell's allocator and is freed before the
    // jump.
    CString folder = path;
    ::CoTaskMemFree(path);
    JumpToFolder(folder);
}

BOOL CKeltoView::IsSpecialFolderAvailable(int csidl)
{
    for (JumpCache& entry : g_jumpAvailable)
        if (entry.csidl == csidl) {
            if (entry.answer < 0) {
                wchar_t path[MAX_PATH] = {};
                // The call carries no create flag, so asking does not make a missing folder. A
                // csidl that is not in the table falls out of the loop and gives FALSE.
                entry.answer = SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? 1 : 0;
            }
            return entry.answer == 1;
        }
    return FALSE;
}

BOOL CKeltoView::HasFileSystemPath(LPITEMIDLIST id)
{
    if (!id)
        return FALSE;
    // Takes over the ID and frees it on the way out; the caller must not use or free it
    // afterwards.
    wchar_t path[MAX_PATH] = {};
    const BOOL has = ::SHGetPathFromIDListW(id, path) && path[0];
    ::CoTaskMemFree(id);
    return has;
}

void CKeltoView::OnJumpCommand(UINT id)
{
    const JumpEntry* entry = FindJump(id);
    if (!entry)
        return;
    JumpPathCall call = nullptr;
    UINT size = MAX_PATH;
    switch (entry->target) {
    case kJumpSpecial:
        // A command can arrive without its menu item having been updated, so availability is
        // tested here again. The other conditions are not: JumpToSpecialFolder ends by itself when
        // the folder has no path.
        if (entry->condition != kJumpAvailable || IsSpecialFolderAvailable(entry->csidl))
            JumpToSpecialFolder(entry->csidl);
        return;
    case kJumpKnown:
        JumpToKnownFolder(kJumpPublicDownloads);
        return;
    case kJumpTemp:
        call = &JumpTempPath;
        break;
    case kJumpWindows:
        call = &JumpWindowsPath;
        size = MAX_PATH + 4;
        break;
    case kJumpSystem:
        call = &JumpSystemPath;
        break;
    }
    // Both buffers are as large as the largest size used above. If a larger size is ever set, they
    // have to grow with it.
    wchar_t path[MAX_PATH + 4] = {};
    const UINT length = call(path, size);
    // These calls return 0 on failure and the needed size when the buffer is too small. A length
    // of size or more therefore means that no path was written.
    if (length == 0 || length >= size)
        return;
    wchar_t normal[MAX_PATH + 4] = {};
    if (!NormalizeUserPath(path, normal, size))
        return;
    JumpToFolder(normal);
}

void CKeltoView::OnUpdateJumpCommand(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    const JumpEntry* entry = FindJump(ui->m_nID);
    if (!entry)
        return;
    if (entry->letter) {
        // The known folder is passed by its GUID with 0 as csidl; the null pointer in the other
        // call tells the source to go by the csidl, as 0 is itself a valid one, the desktop.
        CString text = entry->target == kJumpKnown ? g_jumpMenuText(0, &kJumpPublicDownloads, entry->letter)
                                                   : g_jumpMenuText(entry->csidl, nullptr, entry->letter);
        if (!text.IsEmpty())
            ui->SetText(text);
    }
    ui->Enable(JumpEnabled(*entry));
}

DWORD CKeltoView::EjectableDrives(DWORD logicalDrives, int currentDrive, UINT (*driveType)(LPCWSTR root))
{
    DWORD drives = 0;
    for (int drive = 0; drive < 26; ++drive) {
        // Bit 0 stands for A. With drives A, D and E the mask is 0x19; if D is current (3), A is
        // removable and E is a CD drive, the result is 0x11. A current drive of -1 excludes
        // nothing.
        if (!(logicalDrives & (1u << drive)) || drive == currentDrive)
            continue;
        const wchar_t root[4] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', 0};
        const UINT type = driveType(root);
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM)
            drives |= 1u << drive;
    }
    return drives;
}

int CKeltoView::EjectInitialDrive(DWORD drives)
{
    // Starts at 3, drive D, so A to C are not proposed. 0x11 gives 4, drive E; 0x01 gives -1
    // although A is in the mask, and OnEjectMedia then shows no dialog.
    for (int drive = 3; drive < 26; ++drive)
        if (drives & (1u << drive))
            return drive;
    return -1;
}

void CKeltoView::OnEjectMedia()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    const CString& folder = doc->GetPathName();
    // "D:\Work" gives 3. A network path or a shell folder has no drive letter and gives -1.
    const int current = !doc->m_isShellFolder && folder.GetLength() >= 2 && folder[1] == L':'
                            ? static_cast<int>(towupper(folder[0]) - L'A')
                            : -1;
    const DWORD drives = EjectableDrives(::GetLogicalDrives(), current, [](LPCWSTR root) {
        return ::GetDriveTypeW(root);
    });
    const int initial = EjectInitialDrive(drives);
    if (initial < 0)
        return;
    int chosen = -1;
    // The answer is checked against the mask again before it is used as a shift count and a drive.
    // The range test has to stand before the shift, which is undefined for a negative count.
    if (!JumpChooseEjectDrive(this, drives, initial, chosen) || chosen < 0 || chosen >= 26 || chosen == current ||
        !(drives & (1u << chosen)))
        return;
    // The tree lets go of its watch on the drive before the medium goes.
    doc->UpdateAllViews(nullptr, kHintCloseDrive, reinterpret_cast<CObject*>(static_cast<INT_PTR>(chosen)));
    // The list is refreshed only after a successful eject. The command is posted, so it runs after
    // this handler has returned.
    if (EjectDriveMedia(chosen))
        PostToMain(ID_VIEW_REFRESH);
}

void CKeltoView::OnUpdateEjectMedia(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    ui->Enable(TRUE);
}

void CKeltoView::OnUpdateInitialSearch(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    const ListConditions c = ReadListConditions();
    ui->SetCheck(m_typedSearch ? 1 : 0);
    ui->Enable(HasEntriesBesidesParent() && !c.busy && !c.web);
}

void CKeltoView::OnSortCommand(UINT id)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The command IDs from ID_SORT_BY_NAME to ID_SORT_NONE have to be consecutive and in the order
    // of the sort keys, because the key is their distance from the first. Ascending and descending
    // give direction 0 and 1 in the same way. The half not chosen keeps its present value.
    if (id >= ID_SORT_BY_NAME && id <= ID_SORT_NONE)
        doc->SortItems(static_cast<int>(id - ID_SORT_BY_NAME), doc->m_sortDirection, TRUE);
    else if (id == ID_SORT_ASCENDING || id == ID_SORT_DESCENDING)
        doc->SortItems(doc->m_sortKey, static_cast<int>(id - ID_SORT_ASCENDING), TRUE);
}

void CKeltoView::OnUpdateSortCommand(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    CKeltoDoc* doc = GetDocument();
    const ListConditions c = ReadListConditions();
    ui->Enable(doc && !c.busy && !c.web);
    if (!doc)
        return;
    const UINT id = ui->m_nID;
    // Tests the upper end alone: it relies on being called for sort commands only and on the
    // direction IDs lying above ID_SORT_NONE.
    if (id <= ID_SORT_NONE)
        ui->SetRadio(static_cast<int>(id - ID_SORT_BY_NAME) == doc->m_sortKey);
    else
        ui->SetRadio(static_cast<int>(id - ID_SORT_ASCENDING) == doc->m_sortDirection);
}

void CKeltoView::OnPictureViewerOptions()
{
    if (!m_viewerLibrary)
        return;
    using SetOptions = int(WINAPI*)(CWnd* parent);
    // Looked up by name at each use; a viewer library without this export leaves the command
    // without effect.
    if (auto setOptions = reinterpret_cast<SetOptions>(::GetProcAddress(m_viewerLibrary, "SetGViewOption")))
        setOptions(this);
}

void CKeltoView::OnUpdatePictureViewerOptions(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    const ListConditions c = ReadListConditions();
    ui->Enable(m_viewerLibrary && !c.busy && !c.web);
}

void CKeltoView::OnLargeIcons()
{
    // Any size other than 16 counts as large and goes back to 16. Size and flags are set before
    // the rebuild below, which loads the system list by m_iconSize, and later fetches query with
    // the flags.
    if (m_iconSize != 16) {
        m_iconSize = 16;
        m_fileInfoFlags = SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;
    } else {
        m_iconSize = 32;
        m_fileInfoFlags = SHGFI_ICON;
    }
    m_iconColumnWidth = m_iconsVisible ? IconColumnPixels() : 0;
    if (m_iconsVisible) {
        // Images in a list share one size, so the lists are made anew. The reset comes first: it
        // makes running workers give up and clears indices that would otherwise point into the old
        // lists.
        ResetIconCache();
        BuildImageLists();
        RelayoutIconRows();
    }
    WriteProfileInt(kSection, L"IconSize", m_iconSize);
}

void CKeltoView::OnUpdateLargeIcons(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    ui->Enable(m_iconsVisible);
    ui->SetCheck(m_iconSize != 16 ? 1 : 0);
}

void CKeltoView::OnPaletteChanged(CWnd* focus)
{
    CView::OnPaletteChanged(focus);
    // With the focus here, the view does not answer the palette change, which may be its own;
    // realizing again could set off another round of changes.
    if (!m_hWnd || !m_backImageOn || !m_backPalette || ::GetFocus() == m_hWnd)
        return;
    CClientDC dc(this);
    // Above 8 bits per pixel colours are shown directly, so there is no palette to follow.
    if (dc.GetDeviceCaps(BITSPIXEL) > 8)
        return;
    // Selected as a background palette, so it maps to the colours already present and does not
    // take them from the active window. The old palette goes back before the device context is
    // released.
    HPALETTE old = ::SelectPalette(dc, m_backPalette, TRUE);
    ::RealizePalette(dc);
    ::UpdateColors(dc);
    ::SelectPalette(dc, old, TRUE);
    m_paletteRealizePending = TRUE;
}
