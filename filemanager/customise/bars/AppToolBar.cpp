#include "AppToolBar.h"

#include "LaunchPageOrder.h"
#include "ShellLinks.h"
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

}  // namespace

CAppToolBar::CAppToolBar() = default;

CAppToolBar::~CAppToolBar()
{
    CloseNotification();
    for (HIMAGELIST& images : m_images)
        if (images)
            ImageList_Destroy(images);
}

void CAppToolBar::SetDataFolder(LPCWSTR folder) { DataFolderOverride() = folder ? folder : L""; }

void CAppToolBar::SetLauncher(Launcher launcher) { LauncherSlot() = std::move(launcher); }

std::wstring CAppToolBar::CutDisplayName(std::wstring name)
{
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

BOOL CAppToolBar::CreateBar(CFrameWnd* frame, BOOL rebar, UINT firstId, UINT lastId, int barNumber, UINT windowId)
{
    m_nFirstId = firstId;
    m_nLastId = lastId;
    m_nBar = barNumber;
    m_bReBar = rebar;
    DWORD controlStyle = TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TRANSPARENT;
    DWORD style = WS_CHILD | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | (barNumber == 1 ? WS_VISIBLE : 0);
    if (!rebar)
        style |= CBRS_GRIPPER | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC;
    if (!CreateEx(frame, controlStyle, style, CRect(0, 0, 0, 0), windowId))
        return FALSE;
    ModifyStyle(0, CCS_ADJUSTABLE);
    CWinApp* app = AfxGetApp();
    std::wstring key = L"ActivePage-" + std::to_wstring(barNumber);
    m_nActivePage = std::clamp(static_cast<int>(app->GetProfileInt(kLaunchBarSection, key.c_str(), 1)), 1, 4);
    if (!rebar) {
        key = L"IconSize-" + std::to_wstring(barNumber);
        m_nIconSize = std::clamp(static_cast<int>(app->GetProfileInt(kLaunchBarSection, key.c_str(), 0)), 0, 2);
    }
    LoadPage(false);
    OpenNotification();
    SetWindowText((L"クイック ランチャ - " + std::to_wstring(barNumber)).c_str());
    return TRUE;
}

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

void CAppToolBar::LoadPage(bool force)
{
    std::wstring folder = PageFolder(m_nActivePage);
    if (folder.empty())
        return;
    if (force || !Exists(folder)) {
        CreateDirectoryW(BarFolder().c_str(), nullptr);
        if (!Exists(folder) && !CreateDirectoryW(folder.c_str(), nullptr))
            return;
        CreateDefaults(folder);
        return;
    }
    LoadPageOrder(m_nActivePage, m_paths);
}

void CAppToolBar::CreateDefaults(const std::wstring& folder)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring link = folder + L"\\Kelto2008 x64 Edition.lnk";
    if (!Exists(link))
        WriteShortcut(program, link.c_str(), L"Kelto2008 x64 Edition", nullptr);
}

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
        present.erase(match);
        if (IsFile(path))
            list.push_back(path);
    }
}

void CAppToolBar::SavePageOrder()
{
    std::wstring file = OrderFile(m_nActivePage);
    if (file.empty() || !m_hWnd)
        return;
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), std::wstring()), m_paths.end());
    std::vector<std::wstring> order;
    CToolBarCtrl& control = GetToolBarCtrl();
    for (int i = 0, count = control.GetButtonCount(); i < count; ++i) {
        TBBUTTON button{};
        if (!control.GetButton(i, &button) || button.idCommand < static_cast<int>(m_nFirstId))
            continue;
        std::size_t index = static_cast<std::size_t>(button.idCommand) - m_nFirstId;
        if (index < m_paths.size())
            order.push_back(m_paths[index]);
    }
    WritePageOrderFile(file.c_str(), order);
}

int CAppToolBar::SyncWithFolder()
{
    for (std::size_t i = m_paths.size(); i-- > 0;)
        if (!Exists(m_paths[i]))
            m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(i));
    std::wstring folder = PageFolder(m_nActivePage);
    if (folder.empty())
        return static_cast<int>(m_paths.size());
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
    int pixels = kIconPixels[m_nIconSize];
    control.SetBitmapSize(CSize(pixels, pixels));
}

void CAppToolBar::RebuildButtons()
{
    if (!m_hWnd)
        return;
    m_bBusy = true;
    SetRedraw(FALSE);
    bool first = !m_bBuilt;
    if (first) {
        for (int k = 0; k < 3; ++k)
            m_images[k] = CreateImages(kIconPixels[k]);
        ApplyImageList();
        m_bBuilt = true;
    }
    CToolBarCtrl& control = GetToolBarCtrl();
    int before = control.GetButtonCount();
    SyncWithFolder();
    m_names.assign(m_paths.size(), std::wstring());
    int made = 0;
    for (std::size_t i = 0; i < m_paths.size() && m_nFirstId + i <= m_nLastId; ++i) {
        std::wstring name;
        HICON large = nullptr, small = nullptr;
        if (!GetShortcutIconAndName(m_paths[i], name, large, small))
            continue;
        int index = static_cast<int>(i);
        for (int k = 0; k < 3; ++k) {
            HICON icon = k == 0 ? small : large;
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
        ++made;
    }
    while (control.GetButtonCount() > made)
        control.DeleteButton(control.GetButtonCount() - 1);
    int pixels = kIconPixels[m_nIconSize];
    control.SetButtonSize(CSize(pixels + 8, pixels + 7));
    SetRedraw(TRUE);
    control.AutoSize();
    if (!first || before != made)
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
    Invalidate();
    m_bBusy = false;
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
    SavePageOrder();
    if (m_hWnd) {
        CToolBarCtrl& control = GetToolBarCtrl();
        for (int i = control.GetButtonCount(); i-- > 0;)
            control.DeleteButton(i);
    }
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
    if (m_bBuilt && m_hWnd) {
        ApplyImageList();
        int pixels = kIconPixels[index];
        GetToolBarCtrl().SetButtonSize(CSize(pixels + 8, pixels + 7));
        GetToolBarCtrl().AutoSize();
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
    }
    if (!m_bReBar) {
        std::wstring key = L"IconSize-" + std::to_wstring(m_nBar);
        AfxGetApp()->WriteProfileInt(kLaunchBarSection, key.c_str(), index);
    }
}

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
    return InvokeDefaultVerbOnPath(owner, path, current);
}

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
    images = ImageList_Create(16, 16, GetImageListColorFlag() | ILC_MASK, 4, 1);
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
    CloseNotification();
    std::wstring folder = PageFolder(m_nActivePage);
    BOOL made = FALSE;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!folder.empty() && data && SUCCEEDED(data->GetData(&format, &medium))) {
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        position = std::clamp(position, 0, static_cast<int>(m_paths.size()));
        for (UINT i = 0; i < count; ++i) {
            wchar_t dropped[MAX_PATH * 4] = {};
            if (!DragQueryFileW(drop, i, dropped, static_cast<UINT>(std::size(dropped))))
                continue;
            SHFILEINFOW info{};
            if (!SHGetFileInfoW(dropped, 0, &info, sizeof info, SHGFI_DISPLAYNAME) || !info.szDisplayName[0])
                continue;
            // The shell's name of a dropped item is outside input: it may not climb out of the page.
            std::wstring display = NameOf(info.szDisplayName);
            if (display.empty() || display == L"." || display == L"..")
                continue;
            std::wstring base = folder + L"\\" + display;
            std::size_t dot = base.find_last_of(L'.');
            std::size_t slash = base.find_last_of(L'\\');
            std::wstring link;
            if (dot != std::wstring::npos && dot > slash) {
                if (_wcsicmp(base.c_str() + dot, L".exe") == 0)
                    link = base.substr(0, dot) + L".lnk";
                else
                    link = base.substr(0, dot) + L" - ショートカット.lnk";
            } else {
                link = base + L" - ショートカット.lnk";
            }
            if (Exists(link)) {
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
            if (working.size() == 2 && working[1] == L':')
                working += L'\\';
            if (!WriteShortcut(dropped, link.c_str(), nullptr, working.empty() ? nullptr : working.c_str()))
                continue;
            m_paths.insert(m_paths.begin() + position, link);
            ++position;
            made = TRUE;
        }
        ReleaseStgMedium(&medium);
    }
    if (made)
        Refresh();
    m_bBusy = busy;
    OpenNotification();
    return made;
}

BOOL CAppToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
    case TBN_QUERYINSERT:
        *result = reinterpret_cast<NMTOOLBARW*>(lParam)->tbButton.idCommand != 0;
        return TRUE;
    case TBN_QUERYDELETE:
        *result = TRUE;
        return TRUE;
    case TTN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (LPCWSTR text = GetToolTipText(static_cast<UINT>(header->idFrom))) {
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
    if (m_bBusy)
        return;
    KillTimer(id);
    if (m_hChange != INVALID_HANDLE_VALUE) {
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
    if (GetToolBarCtrl().HitTest(&client) >= 0)
        return;
    m_bBusy = true;
    HMENU menu = CreatePopupMenu();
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
    SavePageOrder();
    CloseNotification();
    CToolBar::OnDestroy();
}
