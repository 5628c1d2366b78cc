/*
 * Runs a numbered launch bar whose buttons stand for the entries of a page folder on disk, one of
 * four pages at a time. LoadPage fills m_paths from the stored order, SyncWithFolder squares it
 * with the folder, and RebuildButtons makes buttons whose command id is m_nFirstId plus the index
 * in that list. Drops, drags and the control's own customising change the list or the buttons and
 * then rebuild. A change notification polled by a timer brings in changes made outside, and
 * m_bBusy holds that poll off while a menu, drag or rebuild is under way.
 */
#include "AppToolBar.h"

#include "DpiScale.h"
#include "DragSource.h"
#include "FsWrappers.h"
#include "LaunchPageOrder.h"
#include "ListViewServices.h"
#include "ShellLinks.h"
#include "ShellMenu.h"
#include "ShellResources.h"
#include "ShellVerbs.h"
#include "SystemServices.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNAMIC(CAppToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CAppToolBar, CToolBar)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLaunchBarSection[] = L"LaunchBar";
constexpr UINT kPollMs = 3000;
constexpr int kIconPixels[3] = {16, 24, 32};

// The chosen icon size as drawn on this screen.
int IconPixels(int size)
{
    return Scaled(kIconPixels[size]);
}

// A button around an icon of `pixels`.
CSize ButtonAround(int pixels)
{
    // Where nothing is scaled, a 16 pixel icon gets a button 24 wide and 23 high.
    return CSize(pixels + Scaled(8), pixels + Scaled(7));
}

// One setting shared by the bars of the process; an empty text means that the per-user folder is
// used.
std::wstring& DataFolderOverride()
{
    static std::wstring folder;
    return folder;
}

CAppToolBar::Launcher& LauncherSlot()
{
    static CAppToolBar::Launcher launcher;
    return launcher;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFile(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring NameOf(const std::wstring& path)
{
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Every entry of the folder but "." and "..", in the order the file system gives them.
std::vector<std::wstring> ListFolder(const std::wstring& folder, bool filesOnly)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // A folder that is missing or cannot be read gives an empty list, the same as an empty folder.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (filesOnly && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

HIMAGELIST CreateImages(int pixels)
{
    UINT depth = GetImageListColorFlag();
    HIMAGELIST images = ImageList_Create(pixels, pixels, depth | ILC_MASK, 4, 1);
    if (images && depth >= ILC_COLOR16)
        ImageList_SetBkColor(images, GetSysColor(COLOR_BTNFACE));
    return images;
}

// The shortcut's name as the shell shows it and its large and small icons.
bool GetShortcutIconAndName(const std::wstring& path, std::wstring& name, HICON& large, HICON& small)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON | SHGFI_DISPLAYNAME))
        return false;
    large = info.hIcon;
    name = info.szDisplayName;
    SHFILEINFOW smallInfo{};
    if (!SHGetFileInfoW(path.c_str(), 0, &smallInfo, sizeof smallInfo, SHGFI_ICON | SHGFI_SMALLICON)) {
        DestroyIcon(large);
        return false;
    }
    small = smallInfo.hIcon;
    return true;
}

BOOL WriteShortcut(LPCWSTR target, LPCWSTR linkFile, LPCWSTR description, LPCWSTR workingFolder)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return FALSE;
    return CreateShellLink(target, linkFile, description, workingFolder, 0, 0, link);
}

// A shortcut to a shell item, which may be a folder outside the file system.
bool WriteItemShortcut(PCIDLIST_ABSOLUTE item, const std::wstring& linkFile)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    IPersistFile* file = nullptr;
    // The link is set by item list and not by path, because things such as the control panel have
    // no path to name them.
    if (SUCCEEDED(link->SetIDList(item)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

// The shell's name of an item made fit to be one file name in the page folder: the name is
// outside input and may not climb out of the page or carry characters no file name has.
std::wstring LaunchLinkName(const wchar_t* display)
{
    std::wstring name;
    for (const wchar_t* c = display; *c; ++c)
        if (!wcschr(L"\\/:*?\"<>|", *c) && *c >= L' ')
            name += *c;
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    return name;
}

bool HasExeExtension(const std::wstring& path)
{
    return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".exe") == 0;
}

}  // namespace

CAppToolBar::CAppToolBar() = default;

CAppToolBar::~CAppToolBar()
{
    CloseNotification();
    // A toolbar control does not free the image lists set on it, so they are destroyed here.
    for (HIMAGELIST& images : m_images)
        if (images)
            ImageList_Destroy(images);
}

void CAppToolBar::SetDataFolder(LPCWSTR folder) { DataFolderOverride() = folder ? folder : L""; }

void CAppToolBar::SetLauncher(Launcher launcher) { LauncherSlot() = std::move(launcher); }

std::wstring CAppToolBar::CutDisplayName(std::wstring name)
{
    // Cuts at the first of these endings that is found and takes what follows with it.
    // "notepad.exe - ショートカット.lnk" becomes "notepad.exe" here and "notepad" in the next step.
    for (LPCWSTR suffix : {L" - ショートカット", L"へのショートカット", L"へのｼｮｰﾄｶｯﾄ"}) {
        std::size_t at = name.find(suffix);
        if (at != std::wstring::npos) {
            name.resize(at);
            break;
        }
    }
    std::size_t exe = name.find(L".exe");
    if (exe != std::wstring::npos)
        name.resize(exe);
    // Where the shell shows extensions, a shortcut's own one says nothing.
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".lnk") == 0)
        name.resize(name.size() - 4);
    return name;
}

// Gives, for bar 1, the root folder plus "Quick Launch-1"; its pages are "Page1" to "Page4" inside
// it, next to order files such as "PagelistW-2.dat". An empty result means that there is no
// per-user folder. PageFolder and OrderFile pass the empty text on, and their callers then leave
// the disk alone.
std::wstring CAppToolBar::BarFolder() const
{
    std::wstring root = DataFolderOverride();
    if (root.empty()) {
        wchar_t buffer[MAX_PATH] = {};
        if (!GetAppDataFolder(buffer, MAX_PATH))
            return {};
        root = buffer;
        CreateDirectoryW(root.c_str(), nullptr);
    }
    if (root.back() != L'\\')
        root += L'\\';
    return root + L"Quick Launch-" + std::to_wstring(m_nBar);
}

std::wstring CAppToolBar::PageFolder(int page) const
{
    std::wstring bar = BarFolder();
    return bar.empty() ? bar : bar + L"\\Page" + std::to_wstring(page);
}

std::wstring CAppToolBar::OrderFile(int page) const
{
    std::wstring bar = BarFolder();
    return bar.empty() ? bar : bar + L"\\PagelistW-" + std::to_wstring(page) + L".dat";
}

// Creates the window and loads the path list, but makes no buttons: these come with the first
// RebuildButtons, for instance through Refresh. The ids from firstId to lastId must be free for
// this bar, as a button's id is worked out from its place in the list.
BOOL CAppToolBar::CreateBar(CFrameWnd* frame, BOOL rebar, UINT firstId, UINT lastId, int barNumber, UINT windowId)
{
    m_nFirstId = firstId;
    m_nLastId = lastId;
    m_nBar = barNumber;
    m_bReBar = rebar;
    // In a band the bar keeps to one row: wrapped rows would hide all but the first button.
    DWORD controlStyle = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | (rebar ? 0 : TBSTYLE_WRAPABLE);
    DWORD style = WS_CHILD | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | (barNumber == 1 ? WS_VISIBLE : 0);
    if (!rebar)
        style |= CBRS_GRIPPER | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC;
    if (!CreateEx(frame, controlStyle, style, CRect(0, 0, 0, 0), windowId))
        return FALSE;
    ModifyStyle(0, CCS_ADJUSTABLE);
    CWinApp* app = AfxGetApp();
    std::wstring key = L"ActivePage-" + std::to_wstring(barNumber);
    // The stored number may be anything, so it is brought into 1 to 4 before it becomes part of a
    // folder name.
    m_nActivePage = std::clamp(static_cast<int>(app->GetProfileInt(kLaunchBarSection, key.c_str(), 1)), 1, 4);
    // The icon size is read from the profile only for a bar outside a rebar, matching SetIconSize,
    // which writes it under the same condition.
    if (!rebar) {
        key = L"IconSize-" + std::to_wstring(barNumber);
        m_nIconSize = std::clamp(static_cast<int>(app->GetProfileInt(kLaunchBarSection, key.c_str(), 0)), 0, 2);
    }
    LoadPage(false);
    // The drop target gets the address of m_paths and callbacks that use this bar, so it sees the
    // list as it is at each moment.
    m_drop.SetBar(
        this, firstId, &m_paths,
        [this](int position, IDataObject* data, DWORD effect, POINT screen) {
            return CreateShortcutsFromDrop(position, data, effect, screen);
        },
        [this](int from, int to) { MoveButton(from, to); });
    m_drop.SetFolder(PageFolder(m_nActivePage));
    m_drop.Register(this);
    OpenNotification();
    SetWindowText((L"クイック ランチャ - " + std::to_wstring(barNumber)).c_str());
    return TRUE;
}

// Watches the active page's folder, without its subfolders, and starts the timer that polls the
// handle. The old handle and timer go first, so it can be called again after a page change. When
// the folder cannot be watched, no timer is started. The bar number is part of the timer id.
void CAppToolBar::OpenNotification()
{
    CloseNotification();
    std::wstring folder = PageFolder(m_nActivePage);
    if (!folder.empty())
        m_hChange = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE);
    if (m_hChange != INVALID_HANDLE_VALUE && m_hWnd)
        SetTimer(m_nBar + 4010, kPollMs, nullptr);
}

void CAppToolBar::CloseNotification()
{
    if (m_hWnd)
        KillTimer(m_nBar + 4010);
    if (m_hChange != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(m_hChange);
    m_hChange = INVALID_HANDLE_VALUE;
}

// Makes the active page's folder and its default shortcuts when the folder is missing or when
// forced; otherwise it reads the stored order into m_paths. The defaults are written to disk only
// and do not enter m_paths here: SyncWithFolder finds them in the folder.
void CAppToolBar::LoadPage(bool force)
{
    std::wstring folder = PageFolder(m_nActivePage);
    if (folder.empty())
        return;
    if (force || !Exists(folder)) {
        // CreateDirectoryW makes one level at a time, so the bar's folder has to exist before the
        // page's folder.
        CreateDirectoryW(BarFolder().c_str(), nullptr);
        if (!Exists(folder) && !CreateDirectoryW(folder.c_str(), nullptr))
            return;
        CreateDefaults(folder);
    } else {
        LoadPageOrder(m_nActivePage, m_paths);
    }
    m_drop.SetFolder(folder);
}

void CAppToolBar::CreateDefaults(const std::wstring& folder)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring link = folder + L"\\Kelto2008 x64 Edition.lnk";
    if (!Exists(link))
        WriteShortcut(program, link.c_str(), L"Kelto2008 x64 Edition", nullptr);
    if (m_nActivePage == 1)
        CreatePageOneDefaults(folder);
}

void CAppToolBar::CreatePageOneDefaults(const std::wstring& folder)
{
    for (int kind : {kToolArchiver, kToolTextEditor, kToolBinaryEditor, kToolTextViewer, kToolPictureViewer}) {
        // A tool without a program, or whose program is no existing .exe file, gets no shortcut.
        std::wstring program = static_cast<LPCWSTR>(ListViewServices().GetToolProgram(kind));
        if (!HasExeExtension(program) || !IsFile(program))
            continue;
        if (kind == kToolPictureViewer && _wcsicmp(NameOf(program).c_str(), L"IEXPLORE.EXE") == 0)
            continue;
        CreateShortcutInFolder(folder.c_str(), program.c_str(), TRUE);
    }
    // The shell items below go to the first bar alone; the tool shortcuts above are made for page
    // 1 of other bars too.
    if (m_nBar != 1)
        return;
    struct Special {
        int folder;
        LPCWSTR name;
    };
    for (const Special& special : {Special{CSIDL_INTERNET, L"Internet Explorer.lnk"},
                                   Special{CSIDL_DRIVES, L"マイ コンピュータ.lnk"},
                                   Special{CSIDL_CONTROLS, L"コントロール パネル.lnk"},
                                   Special{CSIDL_PERSONAL, L"マイ ドキュメント.lnk"}}) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(m_hWnd, special.folder, &item)) || !item)
            continue;
        std::wstring link = folder + L"\\" + special.name;
        if (!Exists(link))
            WriteItemShortcut(item, link);
        // The shell allocated the item list, and freeing it is up to the caller.
        CoTaskMemFree(item);
    }
}

// Reads a page's stored order and keeps what is still in the folder. A line "D:\Old\Page1\A.lnk"
// counts as "A.lnk" and becomes this page's own path if such a file is there. When the order file
// cannot be read, the list is left as it was, so a caller that wants an empty list must clear it
// first.
void CAppToolBar::LoadPageOrder(int page, std::vector<std::wstring>& list) const
{
    std::wstring folder = PageFolder(page);
    if (folder.empty())
        return;
    std::vector<std::wstring> present = ListFolder(folder, true);
    std::vector<std::wstring> stored;
    if (!ReadPageOrderFile(OrderFile(page).c_str(), stored))
        return;
    list.clear();
    for (const std::wstring& text : stored) {
        // Only a name that is really in the page folder counts, whatever folder the file names.
        std::size_t slash = text.find_last_of(L"\\/");
        if (slash == std::wstring::npos)
            continue;
        std::wstring name = text.substr(slash + 1);
        if (name.empty() || name == L"." || name == L"..")
            continue;
        auto match = std::find_if(present.begin(), present.end(), [&](const std::wstring& p) { return SameText(p, name); });
        if (match == present.end())
            continue;
        std::wstring path = folder + L"\\" + *match;
        // A name that has been used is taken out of the candidates, so a line that occurs twice in
        // the file gives one entry.
        present.erase(match);
        if (IsFile(path))
            list.push_back(path);
    }
}

// Writes the order as the buttons stand, not as m_paths has it, so the window and its buttons must
// still exist. Entries without a button are not written; SyncWithFolder finds them in the folder
// again and puts them at the end.
void CAppToolBar::SavePageOrder()
{
    std::wstring file = OrderFile(m_nActivePage);
    if (file.empty() || !m_hWnd)
        return;
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), std::wstring()), m_paths.end());
    std::vector<std::wstring> order;
    for (std::size_t index : ButtonPathIndexes())
        order.push_back(m_paths[index]);
    WritePageOrderFile(file.c_str(), order);
}

// Drops entries whose file is gone and appends those found in the folder but not yet listed, so
// that known entries keep their order and new ones come last. Subfolders are taken in here too,
// though LoadPageOrder keeps files only; after a reload they therefore stand at the end. Returns
// the number of entries.
int CAppToolBar::SyncWithFolder()
{
    for (std::size_t i = m_paths.size(); i-- > 0;)
        if (!Exists(m_paths[i]))
            m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(i));
    std::wstring folder = PageFolder(m_nActivePage);
    if (folder.empty())
        return static_cast<int>(m_paths.size());
    // An empty page gets its defaults written, and the next round lists them. The limit of three
    // rounds ends the loop where no shortcut can be created.
    for (int round = 0; round < 3; ++round) {
        for (const std::wstring& name : ListFolder(folder, false)) {
            std::wstring path = folder + L"\\" + name;
            if (std::none_of(m_paths.begin(), m_paths.end(), [&](const std::wstring& p) { return SameText(p, path); }))
                m_paths.push_back(path);
        }
        if (!m_paths.empty())
            break;
        LoadPage(true);
    }
    return static_cast<int>(m_paths.size());
}

void CAppToolBar::ApplyImageList()
{
    CToolBarCtrl& control = GetToolBarCtrl();
    control.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images[m_nIconSize]));
    int pixels = IconPixels(m_nIconSize);
    control.SetBitmapSize(CSize(pixels, pixels));
}

// Brings the buttons in line with m_paths, replacing them in place from the left and removing the
// surplus at the end. An entry without an icon gets no button but keeps its index: if entry 1 of 0
// to 2 fails, the bar shows ids first+0 and first+2 side by side. m_bBusy ends as false whatever
// it was before, so callers that hold it restore their own value.
void CAppToolBar::RebuildButtons()
{
    if (!m_hWnd)
        return;
    m_bBusy = true;
    SetRedraw(FALSE);
    bool first = !m_bBuilt;
    if (first) {
        // The three sizes are filled together on each rebuild, so SetIconSize can switch lists
        // without asking the shell for icons again.
        for (int k = 0; k < 3; ++k)
            m_images[k] = CreateImages(IconPixels(k));
        ApplyImageList();
        m_bBuilt = true;
    }
    CToolBarCtrl& control = GetToolBarCtrl();
    int before = control.GetButtonCount();
    SyncWithFolder();
    // Sized after SyncWithFolder, which may change the number of entries; both lists run parallel
    // to m_paths.
    m_names.assign(m_paths.size(), std::wstring());
    m_buttoned.assign(m_paths.size(), false);
    int made = 0;
    // Entries past the last command id stay in m_paths without a button.
    for (std::size_t i = 0; i < m_paths.size() && m_nFirstId + i <= m_nLastId; ++i) {
        std::wstring name;
        HICON large = nullptr, small = nullptr;
        if (!GetShortcutIconAndName(m_paths[i], name, large, small))
            continue;
        int index = static_cast<int>(i);
        for (int k = 0; k < 3; ++k) {
            HICON icon = k == 0 ? small : large;
            // The three lists get the same steps and so stay equally long. An image is replaced
            // where one exists at this index and appended otherwise. With entry 1 iconless on a
            // first build, entry 2 finds one image and is appended at 1; the button then uses
            // image 1 while its id still follows the entry's index 2.
            if (index < ImageList_GetImageCount(m_images[k]))
                ImageList_ReplaceIcon(m_images[k], index, icon);
            else
                index = ImageList_ReplaceIcon(m_images[k], -1, icon);
        }
        DestroyIcon(large);
        DestroyIcon(small);
        m_names[i] = CutDisplayName(name);
        if (control.GetButtonCount() > made)
            control.DeleteButton(made);
        TBBUTTON button{};
        button.iBitmap = index;
        button.idCommand = static_cast<int>(m_nFirstId + i);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON;
        button.dwData = i;
        button.iString = -1;
        control.InsertButton(made, &button);
        // Tells OnToolBarChange and AdoptBarOrder that a missing button was taken off, and not
        // merely never made.
        m_buttoned[i] = true;
        ++made;
    }
    while (control.GetButtonCount() > made)
        control.DeleteButton(control.GetButtonCount() - 1);
    control.SetButtonSize(ButtonAround(IconPixels(m_nIconSize)));
    SetRedraw(TRUE);
    FitButtonsInRow(made);
    control.AutoSize();
    if (!first || before != made)
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
    Invalidate();
    m_bBusy = false;
}

void CAppToolBar::FitButtonsInRow(int count)
{
    // The bar's band follows the number of buttons once the bar is in it.
    if (!m_bReBar || count <= 0)
        return;
    CSize button = GetToolBarCtrl().GetButtonSize();
    int width = count * button.cx;
    HWND rebar = ::GetParent(m_hWnd);
    wchar_t className[32] = {};
    // The bar may not sit in a rebar yet; there is no band to size then.
    if (!rebar || !::GetClassNameW(rebar, className, 32) || _wcsicmp(className, REBARCLASSNAMEW) != 0)
        return;
    UINT bands = static_cast<UINT>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
    for (UINT i = 0; i < bands; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
        if (!::SendMessageW(rebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info)) || info.hwndChild != m_hWnd)
            continue;
        // The band grows (or shrinks) with the bar's buttons.
        if (info.cxIdeal != static_cast<UINT>(width + 4)) {
            info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE;
            info.cxMinChild = static_cast<UINT>(button.cx);
            info.cxIdeal = static_cast<UINT>(width + 4);
            info.cx = info.cxIdeal + 14;
            ::SendMessageW(rebar, RB_SETBANDINFOW, i, reinterpret_cast<LPARAM>(&info));
        }
        break;
    }
}

void CAppToolBar::Refresh()
{
    RebuildButtons();
    if (m_hWnd)
        UpdateWindow();
}

void CAppToolBar::SetActivePage(int page)
{
    if (page < 1 || page > 4 || page == m_nActivePage)
        return;
    CloseNotification();
    // Must come before the buttons are deleted and before m_nActivePage changes: the order is read
    // from the buttons and the file name is made from the page number.
    SavePageOrder();
    if (m_hWnd) {
        CToolBarCtrl& control = GetToolBarCtrl();
        for (int i = control.GetButtonCount(); i-- > 0;)
            control.DeleteButton(i);
    }
    // LoadPage leaves the list untouched for a new page or an unreadable order file, so the old
    // page's entries would otherwise stay until their files vanish.
    m_paths.clear();
    m_nActivePage = page;
    LoadPage(false);
    RebuildButtons();
    OpenNotification();
    std::wstring key = L"ActivePage-" + std::to_wstring(m_nBar);
    AfxGetApp()->WriteProfileInt(kLaunchBarSection, key.c_str(), page);
}

void CAppToolBar::SetIconSize(int index)
{
    if (index < 0 || index > 2 || index == m_nIconSize)
        return;
    m_nIconSize = index;
    // Before the first build there are no image lists to switch; RebuildButtons then applies the
    // stored index.
    if (m_bBuilt && m_hWnd) {
        ApplyImageList();
        GetToolBarCtrl().SetButtonSize(ButtonAround(IconPixels(index)));
        GetToolBarCtrl().AutoSize();
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
    }
    if (!m_bReBar) {
        std::wstring key = L"IconSize-" + std::to_wstring(m_nBar);
        AfxGetApp()->WriteProfileInt(kLaunchBarSection, key.c_str(), index);
    }
}

// The pointer leads into m_paths and is good only until that list changes. An id outside the list
// gives null.
LPCWSTR CAppToolBar::GetButtonPath(UINT id) const
{
    if (id < m_nFirstId)
        return nullptr;
    std::size_t index = id - m_nFirstId;
    return index < m_paths.size() ? m_paths[index].c_str() : nullptr;
}

LPCWSTR CAppToolBar::GetToolTipText(UINT id)
{
    if (id < m_nFirstId || id > m_nLastId)
        return nullptr;
    std::size_t index = id - m_nFirstId;
    // A name that does not fit the buffer gets no tip, because wcscpy_s treats a text that is too
    // long as an error and does not shorten it.
    if (index >= m_names.size() || m_names[index].size() >= std::size(m_szTip))
        return nullptr;
    wcscpy_s(m_szTip, m_names[index].c_str());
    return m_szTip;
}

BOOL CAppToolBar::LaunchButton(HWND owner, UINT id)
{
    LPCWSTR path = GetButtonPath(id);
    return path ? LaunchPath(owner, path) : FALSE;
}

BOOL CAppToolBar::LaunchPath(HWND owner, LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    // The shortcut file itself is opened; its contents never reach a command line of ours.
    if (LauncherSlot())
        return LauncherSlot()(owner, path);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    if (InvokeDefaultVerbOnPath(owner, path, current))
        return TRUE;
    // A shell whose menu offers no default verb (as for some shortcuts) still starts the
    // file by its association; a button that starts nothing says so.
    SHELLEXECUTEINFOW info{sizeof info};
    // The shell is told to show no error box of its own, since the message below reports the
    // failure.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpFile = path;
    info.lpDirectory = current[0] ? current : nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return TRUE;
    // Read at once, as later calls may overwrite the thread's last error.
    const DWORD error = GetLastError();
    CString message;
    message.Format(L"%s\n\nを起動できませんでした。", path);
    wchar_t* reason = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPWSTR>(&reason), 0, nullptr) &&
        reason) {
        message += L"\n";
        message += reason;
        LocalFree(reason);
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Lists a page for showing elsewhere, each path with its name and small icon. The active page is
// taken from the live list, another page from its order file only. The image list passes to the
// caller, who must destroy it. TRUE means that the page has entries; names can still be empty if
// no icon could be had.
BOOL CAppToolBar::GetPageItems(int page, std::vector<std::wstring>& paths, std::vector<std::wstring>& names,
                               HIMAGELIST& images)
{
    paths.clear();
    names.clear();
    images = nullptr;
    std::vector<std::wstring> entries;
    if (page == m_nActivePage)
        entries = m_paths;
    else
        LoadPageOrder(page, entries);
    if (entries.empty())
        return FALSE;
    images = ImageList_Create(Scaled(16), Scaled(16), GetImageListColorFlag() | ILC_MASK, 4, 1);
    for (const std::wstring& path : entries) {
        std::wstring name;
        HICON large = nullptr, small = nullptr;
        if (!GetShortcutIconAndName(path, name, large, small))
            continue;
        ImageList_ReplaceIcon(images, -1, small);
        DestroyIcon(large);
        DestroyIcon(small);
        paths.push_back(path);
        names.push_back(CutDisplayName(name));
    }
    return TRUE;
}

BOOL CAppToolBar::CreateShortcutsFromDrop(int position, IDataObject* data, DWORD effect, POINT point)
{
    (void)effect;
    (void)point;
    bool busy = m_bBusy;
    m_bBusy = true;
    // The folder is not watched while the shortcuts are written, so the bar's own files do not set
    // off a rebuild; Refresh below does that once.
    CloseNotification();
    std::wstring folder = PageFolder(m_nActivePage);
    BOOL made = FALSE;
    if (!folder.empty() && data) {
        // The position becomes an insertion point in m_paths and so must lie between 0 and its
        // size, both included.
        position = std::clamp(position, 0, static_cast<int>(m_paths.size()));
        FORMATETC files = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Real files come as a CF_HDROP list, which is preferred; shell items that have no path
        // are left to the item list form.
        if (data->QueryGetData(&files) == S_OK)
            made = CreateShortcutsFromFiles(position, data, folder);
        else
            made = CreateShortcutsFromItems(position, data, folder);
    }
    if (made)
        Refresh();
    m_bBusy = busy;
    OpenNotification();
    return made;
}

BOOL CAppToolBar::CreateShortcutsFromFiles(int& position, IDataObject* data, const std::wstring& folder)
{
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return FALSE;
    BOOL made = FALSE;
    HDROP drop = static_cast<HDROP>(medium.hGlobal);
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        wchar_t dropped[MAX_PATH * 4] = {};
        if (!DragQueryFileW(drop, i, dropped, static_cast<UINT>(std::size(dropped))))
            continue;
        SHFILEINFOW info{};
        if (!SHGetFileInfoW(dropped, 0, &info, sizeof info, SHGFI_DISPLAYNAME) || !info.szDisplayName[0])
            continue;
        std::wstring display = LaunchLinkName(info.szDisplayName);
        if (display.empty())
            continue;
        std::wstring base = folder + L"\\" + display;
        std::size_t dot = base.find_last_of(L'.');
        std::size_t slash = base.find_last_of(L'\\');
        std::wstring link;
        // The dot counts only after the last backslash, as a folder name may hold one too.
        // "notepad.exe" gives "notepad.lnk", "memo.txt" gives "memo - ショートカット.lnk", and a name
        // without a dot gets the same ending added.
        if (dot != std::wstring::npos && dot > slash) {
            if (_wcsicmp(base.c_str() + dot, L".exe") == 0)
                link = base.substr(0, dot) + L".lnk";
            else
                link = base.substr(0, dot) + L" - ショートカット.lnk";
        } else {
            link = base + L" - ショートカット.lnk";
        }
        if (Exists(link)) {
            // The last four characters are ".lnk". If "memo.lnk" is taken, "memo (2).lnk" is
            // tried, then "memo (3).lnk", until a free name is found.
            std::wstring stem = link.substr(0, link.size() - 4);
            for (int n = 2;; ++n) {
                std::wstring candidate = stem + L" (" + std::to_wstring(n) + L").lnk";
                if (!Exists(candidate)) {
                    link = candidate;
                    break;
                }
            }
        }
        std::wstring working = dropped;
        std::size_t parent = working.find_last_of(L"\\/");
        working = parent == std::wstring::npos ? std::wstring() : working.substr(0, parent);
        // For "C:\tool.exe" the cut leaves "C:", which would mean the current folder of that drive
        // and not its root, so the backslash is put back.
        if (working.size() == 2 && working[1] == L':')
            working += L'\\';
        if (!WriteShortcut(dropped, link.c_str(), nullptr, working.empty() ? nullptr : working.c_str()))
            continue;
        // Listed here at the drop position, so that SyncWithFolder finds the new file already
        // known and does not append it at the end. The step forward keeps several files in the
        // order they were dropped.
        m_paths.insert(m_paths.begin() + position, link);
        ++position;
        made = TRUE;
    }
    ReleaseStgMedium(&medium);
    return made;
}

BOOL CAppToolBar::CreateShortcutsFromItems(int& position, IDataObject* data, const std::wstring& folder)
{
    static const CLIPFORMAT itemList = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST));
    FORMATETC format = {itemList, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return FALSE;
    BOOL made = FALSE;
    // The block comes from another program: every offset is checked against its size.
    SIZE_T size = GlobalSize(medium.hGlobal);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
    const auto* ida = reinterpret_cast<const CIDA*>(bytes);
    // Gives the item list at offset entry n, or null if it does not lie within the block. The
    // count and entries 0 to n take 4 * (n + 2) bytes, so 8 for the parent and 12 for the first
    // child. An offset must point past those bytes and stay below the size.
    auto itemAt = [&](UINT n) -> PCUIDLIST_RELATIVE {
        SIZE_T table = sizeof(UINT) * (static_cast<SIZE_T>(n) + 2);
        if (table > size)
            return nullptr;
        UINT offset = ida->aoffset[n];
        if (offset < table || offset >= size)
            return nullptr;
        // The item list must end (a zero length) inside the block.
        for (SIZE_T at = offset; at + sizeof(USHORT) <= size;) {
            USHORT length = *reinterpret_cast<const USHORT*>(bytes + at);
            if (length == 0)
                return reinterpret_cast<PCUIDLIST_RELATIVE>(bytes + offset);
            at += length;
        }
        return nullptr;
    };
    PCUIDLIST_RELATIVE parent = bytes && size >= sizeof(UINT) * 2 ? itemAt(0) : nullptr;
    UINT count = parent ? ida->cidl : 0;
    // The count is the sender's word, so the loop also stops at the number of UINTs that the block
    // can hold. Children start at entry 1, as entry 0 is the parent folder.
    for (UINT i = 1; i <= count && i < size / sizeof(UINT); ++i) {
        PCUIDLIST_RELATIVE child = itemAt(i);
        if (!child)
            continue;
        // The children are relative to the parent; joining them makes a new absolute list, freed
        // at the end of the round.
        PIDLIST_ABSOLUTE absolute = ILCombine(reinterpret_cast<PCIDLIST_ABSOLUTE>(parent), child);
        if (!absolute)
            continue;
        SHFILEINFOW info{};
        std::wstring display;
        if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME))
            display = LaunchLinkName(info.szDisplayName);
        if (!display.empty()) {
            std::wstring link = folder + L"\\" + display;
            if (HasExeExtension(link))
                link.resize(link.size() - 4);
            else
                link += L" - ショートカット";
            link += L".lnk";
            // Unlike a dropped file, an item whose shortcut name is taken is passed over and gets
            // no numbered copy.
            if (!Exists(link) && WriteItemShortcut(absolute, link)) {
                m_paths.insert(m_paths.begin() + position, link);
                ++position;
                made = TRUE;
            }
        }
        ILFree(absolute);
    }
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return made;
}

// Gives the m_paths index of each button from left to right, worked out from the command ids.
// Separators, whose id is 0, and ids outside the list are left out. It is valid only while the
// buttons still match m_paths, so it has to be read before the list is changed.
std::vector<std::size_t> CAppToolBar::ButtonPathIndexes()
{
    std::vector<std::size_t> indexes;
    CToolBarCtrl& control = GetToolBarCtrl();
    for (int i = 0, count = control.GetButtonCount(); i < count; ++i) {
        TBBUTTON button{};
        if (!control.GetButton(i, &button) || button.idCommand < static_cast<int>(m_nFirstId))
            continue;
        std::size_t index = static_cast<std::size_t>(button.idCommand) - m_nFirstId;
        if (index < m_paths.size())
            indexes.push_back(index);
    }
    return indexes;
}

// Makes the order on the bar the order of m_paths. With entries A, B, C, D, where C never had a
// button, B was taken off and the bar shows D, A, the result is D, A, C. The ids then no longer
// fit the places, so the buttons are rebuilt.
void CAppToolBar::AdoptBarOrder()
{
    std::vector<std::wstring> ordered;
    std::vector<bool> taken(m_paths.size(), false);
    for (std::size_t index : ButtonPathIndexes())
        if (!taken[index]) {
            ordered.push_back(m_paths[index]);
            taken[index] = true;
        }
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        if (!taken[i] && !(i < m_buttoned.size() && m_buttoned[i]))
            ordered.push_back(m_paths[i]);
    m_paths = std::move(ordered);
    RebuildButtons();
}

void CAppToolBar::MoveButton(int from, int to)
{
    if (!m_hWnd)
        return;
    CToolBarCtrl& control = GetToolBarCtrl();
    int count = control.GetButtonCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    control.MoveButton(from, to);
    AdoptBarOrder();
}

void CAppToolBar::OnToolBarChange()
{
    bool busy = m_bBusy;
    m_bBusy = true;
    CToolBarCtrl& control = GetToolBarCtrl();
    // Goes from the end, so that deleting a button does not shift those still to be looked at. Id
    // 0 marks the separators that customising can add.
    for (int i = control.GetButtonCount(); i-- > 0;) {
        TBBUTTON button{};
        if (control.GetButton(i, &button) && button.idCommand == 0)
            control.DeleteButton(i);
    }
    std::vector<bool> onBar(m_paths.size(), false);
    for (std::size_t index : ButtonPathIndexes())
        onBar[index] = true;
    // Only a shortcut whose button the user took off goes: entries that never had a button
    // (past the last id, or without an icon) are the user's files all the same.
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        if (i < m_buttoned.size() && m_buttoned[i] && !onBar[i] && Exists(m_paths[i]))
            FsDeleteFile(m_paths[i].c_str());
    // Follows the deletions, because the rebuild lists the folder again and would bring back an
    // entry whose file is still there.
    AdoptBarOrder();
    m_bBusy = busy;
}

BOOL CAppToolBar::DragButtonOut(int commandId)
{
    LPCWSTR path = GetButtonPath(static_cast<UINT>(commandId));
    int index = CommandToIndex(static_cast<UINT>(commandId));
    // With Shift held the bar moves its button itself.
    if (!path || index < 0 || GetKeyState(VK_SHIFT) < 0)
        return FALSE;
    m_bBusy = true;
    // Marks the drag as the bar's own, so that a drop on this bar moves the button instead of
    // making another shortcut; it is unset as soon as the drag is over.
    m_drop.SetDraggedButton(index);
    DWORD effect = 0;
    if (DetectDragStart(m_hWnd)) {
        CStringList paths;
        paths.AddTail(path);
        effect = DragPaths(m_hWnd, paths);
    }
    m_drop.SetDraggedButton(-1);
    m_bBusy = false;
    // Without a drag that had an effect, the notification goes on to the base class.
    if (effect == 0 || effect == kNoDragGesture)
        return FALSE;
    GetToolBarCtrl().AutoSize();
    Invalidate();
    return TRUE;
}

BOOL CAppToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
    case TBN_QUERYINSERT:
        *result = reinterpret_cast<NMTOOLBARW*>(lParam)->tbButton.idCommand != 0;
        return TRUE;
    // The toolbar control lets a button be dragged off only if this is answered with TRUE.
    case TBN_QUERYDELETE:
        *result = TRUE;
        return TRUE;
    case TBN_TOOLBARCHANGE:
        OnToolBarChange();
        *result = 0;
        return TRUE;
    case TBN_BEGINDRAG:
        if (DragButtonOut(reinterpret_cast<NMTOOLBARW*>(lParam)->iItem)) {
            *result = TRUE;
            return TRUE;
        }
        break;
    case TBN_ENDDRAG:
        m_bBusy = false;
        break;
    case TTN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (LPCWSTR text = GetToolTipText(static_cast<UINT>(header->idFrom))) {
            // The tip window reads the text after this returns, so it has to lie in the member
            // buffer and not in a local one.
            info->lpszText = const_cast<LPWSTR>(text);
            info->hinst = nullptr;
            *result = 0;
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CToolBar::OnNotify(wParam, lParam, result);
}

void CAppToolBar::OnTimer(UINT_PTR id)
{
    if (id != static_cast<UINT_PTR>(m_nBar + 4010)) {
        CToolBar::OnTimer(id);
        return;
    }
    // The timer is still running here, so the check is only put off to the next tick.
    if (m_bBusy)
        return;
    KillTimer(id);
    if (m_hChange != INVALID_HANDLE_VALUE) {
        // A wait of zero only asks whether the handle is signalled and does not hold up the
        // window. After a change the watch is set up anew once the buttons are rebuilt.
        if (WaitForSingleObject(m_hChange, 0) == WAIT_OBJECT_0) {
            CloseNotification();
            RebuildButtons();
            OpenNotification();
            return;
        }
        if (!FindNextChangeNotification(m_hChange)) {
            OpenNotification();
            return;
        }
    }
    SetTimer(id, kPollMs, nullptr);
}

void CAppToolBar::OnContextMenu(CWnd* wnd, CPoint point)
{
    (void)wnd;
    CPoint client = point;
    ScreenToClient(&client);
    int hit = GetToolBarCtrl().HitTest(&client);
    if (hit >= 0) {
        ShowButtonMenu(hit);
        return;
    }
    m_bBusy = true;
    HMENU menu = CreatePopupMenu();
    // The page numbers serve as the menu ids, so 0 is left to mean that nothing was chosen.
    for (int page = 1; page <= 4; ++page)
        AppendMenuW(menu, MF_STRING, page, (L"ページ " + std::to_wstring(page)).c_str());
    CheckMenuRadioItem(menu, 1, 4, m_nActivePage, MF_BYCOMMAND);
    int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    m_bBusy = false;
    if (chosen)
        SetActivePage(chosen);
}

void CAppToolBar::OnDestroy()
{
    // Reads the order from the buttons, so it has to run while the window still has them.
    SavePageOrder();
    CloseNotification();
    CToolBar::OnDestroy();
}

void CAppToolBar::ShowButtonMenu(int index)
{
    TBBUTTON button{};
    if (!GetToolBarCtrl().GetButton(index, &button))
        return;
    LPCWSTR path = GetButtonPath(static_cast<UINT>(button.idCommand));
    if (!path || !Exists(path))
        return;
    bool busy = m_bBusy;
    // The menu runs a message loop in which the timer goes on ticking. A rebuild there could
    // change m_paths, into which path points, and the button under the menu.
    m_bBusy = true;
    CShellMenu menu;
    CStringList paths;
    paths.AddTail(path);
    if (menu.CreateFromPaths(m_hWnd, paths, TRUE)) {
        CRect rect;
        GetItemRect(index, &rect);
        ClientToScreen(&rect);
        // Lets WindowProc pass the menu's drawing and filling messages to this local object; it is
        // cleared as soon as the menu closes, before the object goes.
        m_shellMenu = &menu;
        UINT chosen = static_cast<UINT>(TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                       rect.left, rect.bottom, 0, m_hWnd, nullptr));
        m_shellMenu = nullptr;
        if (chosen)
            menu.InvokeCommand(m_hWnd, chosen);
        menu.Release();
    }
    m_bBusy = busy;
}

LRESULT CAppToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A shell menu's sub-menus are drawn and filled by the shell's own menu handler.
    if (m_shellMenu && (message == WM_INITMENUPOPUP || message == WM_DRAWITEM || message == WM_MEASUREITEM)) {
        LRESULT result = 0;
        if (m_shellMenu->HandleMenuMsg(message, wParam, lParam, &result))
            return result;
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}
