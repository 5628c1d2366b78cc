/*
 * Gives menu items a picture, looking first in the command bar's images and then among the shell's
 * special-folder icons. OnInitMenuPopup decides per item: from Vista on it attaches a bitmap,
 * which MakeBitmap creates and m_bitmaps keeps; before that it marks the item for drawing, and
 * OnMeasureItem and OnDrawItem do the rest. The special-folder lookup is lazy:
 * GetSpecialFolderImages fills m_systemImages and m_specialIcons together, so it has to run before
 * GetSpecialFolderIndex can find anything.
 */
#include "MenuImages.h"

#include "DpiScale.h"
#include "MainToolBar.h"
#include "VersionTests.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

struct SpecialFolder {
    UINT command;
    int folder;
};

// Searched in this order; the commands only lend their icons here.
constexpr SpecialFolder kSpecialFolders[] = {
    {33420, CSIDL_DRIVES},          {33419, CSIDL_NETHOOD},          {33372, CSIDL_PERSONAL},
    {33398, CSIDL_MYPICTURES},      {33404, CSIDL_MYVIDEO},          {33403, CSIDL_MYMUSIC},
    {33370, CSIDL_DESKTOP},         {33375, CSIDL_FAVORITES},        {33396, CSIDL_COMMON_STARTMENU},
    {33397, CSIDL_STARTUP},         {33401, CSIDL_PROGRAMS},         {33424, CSIDL_LOCAL_APPDATA},
    {33430, CSIDL_APPDATA},         {33399, CSIDL_RECENT},           {33400, CSIDL_SENDTO},
    {33431, CSIDL_COMMON_PICTURES}, {33433, CSIDL_COMMON_MUSIC},     {33432, CSIDL_COMMON_VIDEO},
    {33411, CSIDL_COMMON_DOCUMENTS}, {33412, CSIDL_COMMON_STARTMENU}, {33413, CSIDL_COMMON_DESKTOPDIRECTORY}};

constexpr UINT kViewStyleFirst = 59408;
constexpr UINT kViewStyleLast = 59413;

bool InTable(UINT id)
{
    for (const SpecialFolder& row : kSpecialFolders)
        if (row.command == id)
            return true;
    return false;
}

}  // namespace

CMenuImages::~CMenuImages()
{
    // Menu items refer to these bitmaps by handle, so they are kept until here. m_systemImages is
    // left alone: it is the shell's own list, shared by the process.
    for (auto& [id, bitmap] : m_bitmaps)
        ::DeleteObject(bitmap);
    ReleaseMenuIconPainter(&m_painter);
}

int CMenuImages::GetCommandImageIndex(UINT id) const
{
    if (id == ID_FILE_OPEN)
        return 0;
    return m_pBar ? m_pBar->GetCommandImage(id) : -1;
}

HIMAGELIST CMenuImages::GetSpecialFolderImages(UINT id)
{
    // Once the list is known it is returned for every id, in the table or not. A non-null result
    // therefore does not mean that id has an icon; callers also check GetSpecialFolderIndex.
    if (m_systemImages)
        return m_systemImages;
    if (!InTable(id))
        return nullptr;
    // One pass looks up every row, not just the one for id, so asking for 33419 also stores the
    // icon of 33420. If no row yields a list, m_systemImages stays null and the next table command
    // tries again.
    for (const SpecialFolder& row : kSpecialFolders) {
        LPITEMIDLIST folder = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(m_owner, row.folder, &folder)) || !folder)
            continue;  // a folder the system does not have
        SHFILEINFOW info{};
        auto list = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
            reinterpret_cast<LPCWSTR>(folder), 0, &info, sizeof info,
            SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON));
        if (list) {
            if (!m_systemImages)
                m_systemImages = list;
            m_specialIcons[row.command] = info.iIcon;
        }
        if (info.hIcon)
            ::DestroyIcon(info.hIcon);
        ::CoTaskMemFree(folder);
    }
    return m_systemImages;
}

int CMenuImages::GetSpecialFolderIndex(UINT id) const
{
    auto found = m_specialIcons.find(id);
    return found == m_specialIcons.end() ? -1 : found->second;
}

HBITMAP CMenuImages::CachedBitmap(UINT id) const
{
    auto found = m_bitmaps.find(id);
    return found == m_bitmaps.end() ? nullptr : found->second;
}

// The icon is destroyed here whether it came from the bar or the system list, while the bitmap
// belongs to m_bitmaps. A failure is not stored, so the search is repeated when the popup opens
// again.
HBITMAP CMenuImages::MakeBitmap(UINT id)
{
    HICON icon = m_pBar ? m_pBar->GetCommandIcon(id) : nullptr;
    if (!icon) {
        if (HIMAGELIST system = GetSpecialFolderImages(id)) {
            int index = GetSpecialFolderIndex(id);
            if (index >= 0)
                icon = ImageList_GetIcon(system, index, ILD_NORMAL);
        }
    }
    if (!icon)
        return nullptr;
    InitMenuIconPainter(&m_painter);
    HBITMAP bitmap = IconToMenuBitmap(&m_painter, icon);
    ::DestroyIcon(icon);
    if (bitmap)
        m_bitmaps[id] = bitmap;
    return bitmap;
}

void CMenuImages::OnInitMenuPopup(HMENU popup)
{
    int count = ::GetMenuItemCount(popup);
    bool vista = IsWindowsVistaOrLater();
    bool any = false;
    for (int i = 0; i < count; ++i) {
        UINT id = ::GetMenuItemID(popup, i);
        if (id == 0 || id == static_cast<UINT>(-1) || (id >= kViewStyleFirst && id <= kViewStyleLast))
            continue;  // separators, submenus and the framework's view-style commands
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_BITMAP;
        if (vista) {
            HBITMAP bitmap = CachedBitmap(id);
            if (!bitmap)
                bitmap = MakeBitmap(id);
            if (!bitmap)
                continue;
            item.hbmpItem = bitmap;
        } else {
            bool drawn = GetCommandImageIndex(id) >= 0 || (GetSpecialFolderImages(id) && GetSpecialFolderIndex(id) >= 0);
            if (!drawn)
                continue;
            // With HBMMENU_CALLBACK the system asks the menu's owner for the picture through
            // WM_MEASUREITEM and WM_DRAWITEM.
            item.hbmpItem = HBMMENU_CALLBACK;
        }
        if (::SetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &item))
            any = true;
    }
    if (any) {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_STYLE;
        ::GetMenuInfo(popup, &info);
        // MNS_CHECKORBMP puts check marks and pictures in one column; MNS_NOCHECK would remove
        // that column, so it is cleared. The other style bits are read first and kept.
        info.dwStyle = (info.dwStyle | MNS_CHECKORBMP) & ~MNS_NOCHECK;
        ::SetMenuInfo(popup, &info);
    }
}

void CMenuImages::OnMeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (item->CtlType != ODT_MENU)
        return;
    item->itemWidth = Scaled(22);
    item->itemHeight = Scaled(18);
}

void CMenuImages::OnDrawItem(LPDRAWITEMSTRUCT item)
{
    if (item->CtlType != ODT_MENU)
        return;
    HIMAGELIST images = nullptr;
    int index = GetCommandImageIndex(item->itemID);
    if (index >= 0 && m_pBar && m_pBar->GetSafeHwnd())
        images = reinterpret_cast<HIMAGELIST>(m_pBar->SendMessage(TB_GETIMAGELIST));
    // Index and list are replaced as a pair, since an index of the bar's list would pick an
    // unrelated picture from the system list. This also covers the open command, whose index is 0
    // even without a bar.
    if (!images) {
        images = GetSpecialFolderImages(item->itemID);
        index = images ? GetSpecialFolderIndex(item->itemID) : -1;
    }
    if (!images || index < 0)
        return;
    RECT r = item->rcItem;
    // Both lists are used elsewhere too, so the background colour is changed for this drawing and
    // put back at the end.
    COLORREF background = ImageList_SetBkColor(images, CLR_NONE);
    IMAGELISTDRAWPARAMS draw{};
    draw.cbSize = sizeof draw;
    draw.himl = images;
    draw.i = index;
    draw.hdcDst = item->hDC;
    // The bar's pictures are as large as this screen's DPI makes them.
    int width = 16, height = 16;
    ImageList_GetIconSize(images, &width, &height);
    draw.x = r.left + Scaled(4);
    // Centres the picture in the row: top 10, bottom 28 and height 16 give 10 + (18 - 16) / 2 =
    // 11.
    draw.y = r.top + (r.bottom - r.top - height) / 2;
    draw.cx = width;
    draw.cy = height;
    draw.rgbBk = CLR_NONE;
    draw.rgbFg = CLR_DEFAULT;
    if (item->itemState & ODS_DISABLED) {
        draw.fState = ILS_SATURATE;
        draw.dwRop = SRCCOPY;
        draw.fStyle = ILD_NORMAL;
    } else {
        draw.fStyle = ILD_NORMAL;
    }
    ImageList_DrawIndirect(&draw);
    ImageList_SetBkColor(images, background);
}
