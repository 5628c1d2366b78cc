/*
 * Fills a popup with the Send-To folder's items and the drives that can take files, and drops
 * files on the chosen one. A viewer attaches a popup and calls Prepare, which puts in a
 * placeholder; Rebuild loads the lists and swaps the placeholder for the items; SendFileTo turns a
 * command id back into an item. Names, item ids, bitmaps and icon indexes are parallel lists,
 * indexed by the command id minus m_nFirstId. Send-To items come first, and m_nSendToItems is the
 * index of the first drive.
 */
#include "SendToMenu.h"

#include "ViewerPaths.h"

#include <ntddscsi.h>
#include <shellapi.h>
#include <winioctl.h>

#include <algorithm>
#include <cwchar>

namespace {

SendToDriveTypeProc g_driveTypeSeam = nullptr;
SendToWritableProc g_writableSeam = nullptr;
SendToDropTargetProc g_dropTargetSeam = nullptr;
DWORD g_sendToVersion = 0;

constexpr wchar_t kSendToPlaceholder[] = L"送る(&T)";

UINT SendToDriveType(LPCWSTR root)
{
    return g_driveTypeSeam ? g_driveTypeSeam(root) : ::GetDriveTypeW(root);
}

BOOL SendToWritable(int drive)
{
    return g_writableSeam ? g_writableSeam(drive) : IsWritableOpticalDrive(drive);
}

BOOL SendToOnVista()
{
    return g_sendToVersion ? g_sendToVersion >= 0x60000 : IsVistaOrLater();
}

DWORD SendToWindowsVersion()
{
    if (g_sendToVersion)
        return g_sendToVersion;
    // Three values are enough, because DecideSendToIconDepth compares only with 0x50001 and
    // 0x60000.
    return IsVistaOrLater() ? 0x60000 : IsXPOrLater() ? 0x50001 : 0x50000;
}

UINT SendToColorFlag(int depth)
{
    switch (depth) {
    case 8: return ILC_COLOR8;
    case 16: return ILC_COLOR16;
    case 24: return ILC_COLOR24;
    case 32: return ILC_COLOR32;
    default: return ILC_COLOR4;
    }
}

CString SendToDisplayName(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF flags)
{
    STRRET name{};
    wchar_t text[MAX_PATH] = {};
    // StrRetToBufW also frees a string that the folder allocated. On failure the name is empty,
    // but the caller still gets an entry, which keeps the lists parallel.
    if (FAILED(folder->GetDisplayNameOf(item, flags, &name)) || FAILED(::StrRetToBufW(&name, item, text, MAX_PATH)))
        return CString();
    return CString(text);
}

IShellFolder* SendToBindFolder(LPCITEMIDLIST pidl)
{
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)))
        return nullptr;
    IShellFolder* folder = nullptr;
    // An empty id list stands for the desktop itself, which is already at hand. The extra
    // reference makes up for the Release below, so in both branches the caller owns one reference.
    if (!pidl || !pidl->mkid.cb) {
        folder = desktop;
        folder->AddRef();
    } else if (FAILED(desktop->BindToObject(pidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) {
        folder = nullptr;
    }
    desktop->Release();
    return folder;
}

IShellFolder* SendToSpecialFolder(int csidl)
{
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &pidl)))
        return nullptr;
    IShellFolder* folder = SendToBindFolder(pidl);
    ::CoTaskMemFree(pidl);
    return folder;
}

}  // namespace

void SetSendToSeams(SendToDriveTypeProc driveType, SendToWritableProc writable, SendToDropTargetProc dropTarget)
{
    g_driveTypeSeam = driveType;
    g_writableSeam = writable;
    g_dropTargetSeam = dropTarget;
}

void SetSendToWindowsVersion(DWORD version)
{
    g_sendToVersion = version;
}

// A missing key, a missing value and text that is no number all give the default, 32 from Vista on
// and 4 before. "8" stays 8 everywhere, and other values below 16 give 4. From 0x50001 on, "16" is
// raised to 32; on 0x50000 "24" stays 24, while "20" falls back to 4.
int DecideSendToIconDepth(LPCWSTR stored, BOOL keyOpened, DWORD windowsVersion)
{
    const bool vista = windowsVersion >= 0x60000;
    if (!keyOpened)
        return vista ? 32 : 4;
    const int value = stored ? _wtoi(stored) : 0;
    if (value == 0)
        return vista ? 32 : 4;
    if (value < 16)
        return value == 8 ? 8 : 4;
    if (windowsVersion >= 0x50001)
        return 32;
    return value == 16 || value == 24 || value == 32 ? value : 4;
}

// The folder comes from the first path alone, and the other paths are looked up in it by name, so
// the files must share that folder. The caller releases the returned object.
IDataObject* GetFilesDataObject(HWND owner, const CStringArray& paths)
{
    if (paths.GetSize() == 0)
        return nullptr;
    CString first = paths[0];
    int slash = first.ReverseFind(L'\\');
    if (slash < 0)
        return nullptr;
    IShellFolder* folder = nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)))
        return nullptr;
    if (slash + 1 == first.GetLength()) {
        // A drive root lives in the drives folder, anything else ending in a separator in
        // the network folder.
        const bool root = first.GetLength() == 3 && first[1] == L':';
        folder = SendToSpecialFolder(root ? CSIDL_DRIVES : CSIDL_NETWORK);
    } else {
        // The separator stays for a drive root, because "C:" alone would mean the drive's current
        // folder: C:\a.txt gives C:\, while C:\dir\a.txt gives C:\dir.
        CString parent = first.Left(slash == 2 && first[1] == L':' ? slash + 1 : slash);
        LPITEMIDLIST pidl = nullptr;
        if (SUCCEEDED(desktop->ParseDisplayName(owner, nullptr, parent.GetBuffer(), nullptr, &pidl, nullptr))) {
            folder = SendToBindFolder(pidl);
            ::CoTaskMemFree(pidl);
        }
        parent.ReleaseBuffer();
    }
    desktop->Release();
    if (!folder)
        return nullptr;
    std::vector<LPITEMIDLIST> items;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CString path = paths[i];
        int at = path.ReverseFind(L'\\');
        // A path that ends in a separator, such as C:\, has no last part and is looked up whole.
        CString name = at >= 0 && at + 1 < path.GetLength() ? path.Mid(at + 1) : path;
        LPITEMIDLIST item = nullptr;
        const HRESULT parsed = folder->ParseDisplayName(owner, nullptr, name.GetBuffer(), nullptr, &item, nullptr);
        name.ReleaseBuffer();
        // The first name that cannot be parsed ends the list; the object then covers the names
        // before it, and with none the result is null.
        if (FAILED(parsed) || !item)
            break;
        items.push_back(item);
    }
    IDataObject* data = nullptr;
    if (!items.empty() &&
        FAILED(folder->GetUIObjectOf(owner, static_cast<UINT>(items.size()), const_cast<LPCITEMIDLIST*>(items.data()),
                                     IID_IDataObject, nullptr, reinterpret_cast<void**>(&data))))
        data = nullptr;
    // The ids and the folder are released on success and failure alike; the data object does not
    // depend on them.
    for (LPITEMIDLIST item : items)
        ::CoTaskMemFree(item);
    folder->Release();
    return data;
}

BOOL IsWritableOpticalDrive(int drive)
{
    wchar_t device[] = L"\\\\.\\A:";
    // The letter is the fifth character, so drive 3 opens \\.\D:.
    device[4] = static_cast<wchar_t>(L'A' + drive);
    // The pass-through request below needs a handle with both read and write access. A drive that
    // cannot be opened this way counts as not writable.
    HANDLE file = ::CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    BYTE descriptorBytes[512] = {};
    DWORD got = 0;
    BOOL result = 0;
    // The returned length is checked before the descriptor is read, and only a device of the
    // expected type gets the SCSI command.
    if (::DeviceIoControl(file, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, descriptorBytes,
                          sizeof descriptorBytes, &got, nullptr) &&
        got >= sizeof(STORAGE_DEVICE_DESCRIPTOR) &&
        reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(descriptorBytes)->DeviceType == 5) {
        // The sense bytes lie behind the request in one structure, since SenseInfoOffset counts
        // from the start of the request. That is why the whole structure is passed as both input
        // and output.
        struct {
            SCSI_PASS_THROUGH_DIRECT spt;
            BYTE sense[24];
        } command{};
        // Zeroed, so a capability byte that the drive does not deliver reads as not writable.
        BYTE data[192] = {};
        command.spt.Length = sizeof command.spt;
        command.spt.PathId = 0;
        command.spt.TargetId = 1;
        command.spt.Lun = 0;
        command.spt.CdbLength = 6;
        command.spt.SenseInfoLength = sizeof command.sense;
        command.spt.DataIn = SCSI_IOCTL_DATA_IN;
        command.spt.DataTransferLength = sizeof data;
        // In seconds; it limits how long a drive that does not answer can hold up the menu.
        command.spt.TimeOutValue = 2;
        command.spt.DataBuffer = data;
        command.spt.SenseInfoOffset = offsetof(decltype(command), sense);
        const BYTE cdb[6] = {0x1A, 0x08, 0x2A, 0x00, 0xC0, 0x00};
        memcpy(command.spt.Cdb, cdb, sizeof cdb);
        // The page follows the 4-byte mode header; its byte 3 holds the write capabilities.
        if (::DeviceIoControl(file, IOCTL_SCSI_PASS_THROUGH_DIRECT, &command, sizeof command, &command, sizeof command,
                              &got, nullptr) &&
            data[4 + 3] != 0)
            result = 1;
    }
    ::CloseHandle(file);
    return result;
}

CSendToMenu::CSendToMenu() = default;

// CMenu's destructor would destroy a menu that is still attached, so the handle has to be detached
// before it runs.
CSendToMenu::~CSendToMenu()
{
    FreeLists();
    if (m_hChange != INVALID_HANDLE_VALUE)
        ::FindCloseChangeNotification(m_hChange);
    // The popup belongs to the viewer's context menu.
    Detach();
}

// Empties the parallel lists together, so no index can point into lists of different loads. The
// change notification and the image list stay; Rebuild deals with those.
void CSendToMenu::FreeLists()
{
    for (LPITEMIDLIST item : m_arItems)
        ::CoTaskMemFree(item);
    m_arItems.clear();
    for (HBITMAP bitmap : m_arBitmaps)
        if (bitmap)
            ::DeleteObject(bitmap);
    m_arBitmaps.clear();
    m_arIcons.clear();
    m_arNames.clear();
    m_nSendToItems = 0;
    if (m_pSendTo)
        m_pSendTo->Release();
    if (m_pDrives)
        m_pDrives->Release();
    m_pSendTo = m_pDrives = nullptr;
}

void CSendToMenu::CreateImageList()
{
    // Rebuild calls this again after a folder change, and Create needs an object without a list.
    m_images.DeleteImageList();
    HKEY key = nullptr;
    wchar_t text[16] = {};
    // One character is held back, so the zeroed buffer stays terminated even when the stored
    // string has no terminator.
    DWORD size = sizeof text - sizeof(wchar_t), type = 0;
    BOOL opened = ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop\\WindowMetrics", 0, KEY_READ, &key) ==
                  ERROR_SUCCESS;
    BOOL read = FALSE;
    if (opened) {
        read = ::RegQueryValueExW(key, L"Shell Icon BPP", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                   ERROR_SUCCESS &&
               type == REG_SZ;
        ::RegCloseKey(key);
    }
    const int depth = DecideSendToIconDepth(read ? text : nullptr, opened, SendToWindowsVersion());
    m_images.Create(16, 16, SendToColorFlag(depth) | ILC_MASK, 10, 20);
}

int CSendToMenu::Prepare(CWnd* owner, UINT firstId, UINT lastId)
{
    m_pOwner = owner;
    m_nFirstId = firstId;
    m_nLastId = lastId;
    // The image list is made once and kept for later popups; from Vista on the items carry bitmaps
    // and need none.
    if (!SendToOnVista() && !m_images.GetSafeHandle())
        CreateImageList();
    ::AppendMenuW(m_hMenu, MF_OWNERDRAW, 0, kSendToPlaceholder);
    // A new popup has to be filled even when the lists are still loaded from an earlier one.
    m_bFilled = FALSE;
    return 1;
}

// Works in three steps: drop stale lists, load missing ones, fill the popup. The first opening
// loads and fills, a second opening of the same popup changes nothing, and a new popup is filled
// from the kept lists. After a change in the folder, loading and filling both run again.
void CSendToMenu::Rebuild()
{
    if (m_hChange != INVALID_HANDLE_VALUE) {
        // A zero timeout only polls, so opening the menu never waits here.
        if (::WaitForSingleObject(m_hChange, 0) == WAIT_OBJECT_0) {
            ::FindCloseChangeNotification(m_hChange);
            // LoadSendToItems stores a new handle in this member, so the old one must be closed
            // and forgotten first.
            m_hChange = INVALID_HANDLE_VALUE;
            if (m_bFilled) {
                const int count = ::GetMenuItemCount(m_hMenu);
                // The ids run on from m_nFirstId, and deleting by id does not shift the remaining
                // ones as deleting by position would. The placeholder then brings the popup back
                // to its state after Prepare.
                for (int i = 0; i < count; ++i)
                    ::DeleteMenu(m_hMenu, m_nFirstId + static_cast<UINT>(i), MF_BYCOMMAND);
                ::AppendMenuW(m_hMenu, MF_OWNERDRAW, 0, kSendToPlaceholder);
                m_bFilled = FALSE;
            }
            FreeLists();
            if (m_images.GetSafeHandle())
                m_images.Remove(-1);
            if (!SendToOnVista())
                CreateImageList();
            m_bBuilt = FALSE;
        } else {
            ::FindNextChangeNotification(m_hChange);
        }
    }
    if (!m_bBuilt) {
        LoadSendToItems();
        LoadDrives();
    }
    // The placeholder went in with id 0, so deleting command 0 removes it.
    if (!m_bFilled) {
        ::DeleteMenu(m_hMenu, 0, MF_BYCOMMAND);
        MENUINFO info{sizeof info, MIM_STYLE};
        ::GetMenuInfo(m_hMenu, &info);
        // Check marks and bitmaps share one column, which MNS_NOCHECK would take away; the other
        // style bits are kept.
        info.dwStyle = (info.dwStyle | MNS_CHECKORBMP) & ~static_cast<DWORD>(MNS_NOCHECK);
        ::SetMenuInfo(m_hMenu, &info);
        const BOOL vista = SendToOnVista();
        // Items past the id range stay in the lists but get no command: ids 100 to 109 show at
        // most ten.
        for (size_t i = 0; i < m_arNames.size() && m_nFirstId + i <= m_nLastId; ++i) {
            MENUITEMINFOW item{sizeof item};
            item.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
            item.wID = m_nFirstId + static_cast<UINT>(i);
            item.dwTypeData = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_arNames[i]));
            if (vista)
                item.hbmpItem = i < m_arBitmaps.size() ? m_arBitmaps[i] : nullptr;
            else
                item.hbmpItem = HBMMENU_CALLBACK;
            ::InsertMenuItemW(m_hMenu, static_cast<UINT>(i), TRUE, &item);
        }
        m_bFilled = TRUE;
    }
    // Set even when nothing was found, so empty lists also stay until a folder change is seen.
    m_bBuilt = TRUE;
}

void CSendToMenu::LoadSendToItems()
{
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_SENDTO, &pidl)) || !pidl)
        return;
    if (m_bFirstUse) {
        SHFILEINFOW info{};
        if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON) &&
            info.hIcon)
            ::DestroyIcon(info.hIcon);
        m_bFirstUse = FALSE;
    }
    wchar_t path[MAX_PATH] = {};
    // The watch starts before the items are read, so a change during the reading shows up at the
    // next Rebuild. If it cannot start, m_hChange holds INVALID_HANDLE_VALUE, which Rebuild takes
    // as no watch.
    if (::SHGetPathFromIDListW(pidl, path) && path[0])
        m_hChange = ::FindFirstChangeNotificationW(path, FALSE,
                                                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                       FILE_NOTIFY_CHANGE_LAST_WRITE);
    m_pSendTo = SendToBindFolder(pidl);
    ::CoTaskMemFree(pidl);
    if (!m_pSendTo)
        return;
    IEnumIDList* items = nullptr;
    if (m_pSendTo->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items) == S_OK && items) {
        LPITEMIDLIST batch[15];
        ULONG got = 0;
        // The last batch may be partial and come with S_FALSE: 20 items arrive as 15 and then 5.
        // The count is reset before each call, so a failing call cannot repeat an old batch.
        while (items->Next(15, batch, &got) == S_OK || got > 0) {
            for (ULONG i = 0; i < got; ++i)
                m_arItems.push_back(batch[i]);
            if (got < 15)
                break;
            got = 0;
        }
        items->Release();
    }
    // Taken before LoadDrives appends to the same list, since it marks the border between the two
    // folders.
    m_nSendToItems = static_cast<int>(m_arItems.size());
    IShellFolder* folder = m_pSendTo;
    // Sorting comes before names and icons are taken, so these follow the final order. CompareIDs
    // puts a signed 16-bit result into the code part, and the cast restores its sign: 0xFFFF
    // becomes -1.
    std::sort(m_arItems.begin(), m_arItems.end(), [folder](LPITEMIDLIST a, LPITEMIDLIST b) {
        return static_cast<short>(HRESULT_CODE(folder->CompareIDs(0, a, b))) < 0;
    });
    for (LPITEMIDLIST item : m_arItems) {
        m_arNames.push_back(SendToDisplayName(m_pSendTo, item, SHGDN_NORMAL));
        TakeIcon(m_pSendTo, item);
    }
}

void CSendToMenu::LoadDrives()
{
    m_pDrives = SendToSpecialFolder(CSIDL_DRIVES);
    if (!m_pDrives)
        return;
    const DWORD mask = ::GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        // Bit 0 is drive A, so a mask of 0x0C means C and D.
        if (!(mask & (1u << d)))
            continue;
        wchar_t root[] = L"A:\\";
        root[0] = static_cast<wchar_t>(L'A' + d);
        const UINT type = SendToDriveType(root);
        // The writing test opens the device, so it runs for optical drives alone.
        if (type != DRIVE_REMOVABLE && !(type == DRIVE_CDROM && SendToWritable(d)))
            continue;
        LPITEMIDLIST item = nullptr;
        if (SUCCEEDED(m_pDrives->ParseDisplayName(nullptr, nullptr, root, nullptr, &item, nullptr)) && item)
            m_arItems.push_back(item);
    }
    // Starts behind the Send-To items, whose names and icons are already there. A drive the shell
    // could not parse is in none of the lists.
    for (size_t i = static_cast<size_t>(m_nSendToItems); i < m_arItems.size(); ++i) {
        m_arNames.push_back(SendToDisplayName(m_pDrives, m_arItems[i], SHGDN_NORMAL));
        TakeIcon(m_pDrives, m_arItems[i]);
    }
}

// Adds one bitmap and one icon index whatever fails on the way, with null and -1 for an item
// without an icon. Leaving out an entry would shift the icons of all later items.
void CSendToMenu::TakeIcon(IShellFolder* folder, LPCITEMIDLIST item)
{
    HBITMAP bitmap = nullptr;
    int icon = -1;
    IExtractIconW* extract = nullptr;
    if (SUCCEEDED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IExtractIconW, nullptr,
                                        reinterpret_cast<void**>(&extract))) &&
        extract) {
        wchar_t file[MAX_PATH] = {};
        int index = 0;
        UINT flags = 0;
        if (SUCCEEDED(extract->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags))) {
            HICON large = nullptr, small = nullptr;
            // The low word asks for a large icon of 32 pixels, the high word for a small one of
            // 16. Extract can succeed without delivering icons, hence the null tests.
            if (SUCCEEDED(extract->Extract(file, static_cast<UINT>(index), &large, &small, MAKELONG(32, 16)))) {
                if (SendToOnVista())
                    bitmap = m_painter.IconToBitmap(small);
                else if (small && m_images.GetSafeHandle())
                    icon = m_images.Add(small);
                if (large)
                    ::DestroyIcon(large);
                if (small)
                    ::DestroyIcon(small);
            }
        }
        extract->Release();
    }
    m_arBitmaps.push_back(bitmap);
    m_arIcons.push_back(icon);
}

void CSendToMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    // DrawItem's 16-pixel icon gets 4 pixels on each side and 2 above and below.
    item->itemWidth = 24;
    item->itemHeight = 20;
}

void CSendToMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The placeholder's id 0 lies below the range and is not drawn.
    if (item->CtlType != ODT_MENU || item->itemID < m_nFirstId || !m_images.GetSafeHandle())
        return;
    const size_t index = item->itemID - m_nFirstId;
    if (index >= m_arIcons.size() || m_arIcons[index] < 0)
        return;
    const RECT& cell = item->rcItem;
    // Without a background colour the icon's mask lets the menu show through; the old colour is
    // put back after drawing.
    const COLORREF background = m_images.SetBkColor(CLR_NONE);
    ImageList_Draw(m_images, m_arIcons[index], item->hDC, cell.left + 4, cell.top + (cell.bottom - cell.top - 16) / 2,
                   ILD_TRANSPARENT);
    m_images.SetBkColor(background);
}

void CSendToMenu::SendFileTo(UINT id, const CStringArray& paths)
{
    if (m_arItems.empty() || id < m_nFirstId)
        return;
    const size_t index = id - m_nFirstId;
    if (index >= m_arItems.size())
        return;
    HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    IDropTarget* target = nullptr;
    if (g_dropTargetSeam) {
        target = g_dropTargetSeam(static_cast<int>(index), m_arNames[index]);
    } else {
        // An item id has meaning only for the folder it came from. With six Send-To items, index 5
        // goes to that folder and index 6 is the first drive.
        IShellFolder* folder = static_cast<int>(index) < m_nSendToItems ? m_pSendTo : m_pDrives;
        LPCITEMIDLIST item = m_arItems[index];
        if (!folder || FAILED(folder->GetUIObjectOf(owner, 1, &item, IID_IDropTarget, nullptr,
                                                    reinterpret_cast<void**>(&target))))
            target = nullptr;
    }
    if (!target)
        return;
    IDataObject* data = GetFilesDataObject(owner, paths);
    if (!data) {
        target->Release();
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    POINTL at{cursor.x, cursor.y};
    // The effect carries the permitted actions in and the target's choice out, so it is set again
    // before each call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    {
        CWaitCursor wait;
        // Plays a mouse drag in the order a drop target expects: enter, over, drop. When DragOver
        // refuses, DragLeave ends the drag, so the target can let go of what it took on entering.
        if (SUCCEEDED(target->DragEnter(data, MK_LBUTTON, at, &effect)) && effect != DROPEFFECT_NONE) {
            effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
            if (SUCCEEDED(target->DragOver(MK_LBUTTON, at, &effect)) && effect != DROPEFFECT_NONE) {
                effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
                target->Drop(data, MK_LBUTTON, at, &effect);
            } else {
                target->DragLeave();
            }
        }
    }
    data->Release();
    target->Release();
}
