// The images beside the items of the frame's menus: on Windows Vista or later 32-bit
// bitmaps made from the command bar's icons and the shell's special-folder icons, before
// Vista owner-drawn images painted from the same image lists.
#pragma once
#include "Framework.h"

#include "MenuIcons.h"

#include <map>

class CMainToolBar;

class CMenuImages {
public:
    CMenuImages() = default;
    ~CMenuImages();
    CMenuImages(const CMenuImages&) = delete;
    CMenuImages& operator=(const CMenuImages&) = delete;

    void SetCommandBar(CMainToolBar* bar) { m_pBar = bar; }
    void SetOwner(HWND owner) { m_owner = owner; }

    // Gives the popup's items their images; the frame calls it after the framework's own
    // WM_INITMENUPOPUP handling.
    void OnInitMenuPopup(HMENU popup);
    // WM_MEASUREITEM and WM_DRAWITEM of menu items; the frame's framework handling runs
    // afterwards in every case.
    void OnMeasureItem(LPMEASUREITEMSTRUCT item);
    void OnDrawItem(LPDRAWITEMSTRUCT item);

    // 0 for the open command, else the command bar's image index (33246 as 33207), or -1.
    int GetCommandImageIndex(UINT id) const;
    // The system image list once a special folder's icon was found (first call for a table
    // command fills the map); null otherwise.
    HIMAGELIST GetSpecialFolderImages(UINT id);
    // The system image index of a special-folder command, or -1.
    int GetSpecialFolderIndex(UINT id) const;
    // The cached bitmap of a command, or null.
    HBITMAP CachedBitmap(UINT id) const;

private:
    HBITMAP MakeBitmap(UINT id);

    CMainToolBar* m_pBar = nullptr;
    HWND m_owner = nullptr;
    MenuIconPainter m_painter{};
    std::map<UINT, HBITMAP> m_bitmaps;  // owned for the frame's lifetime
    HIMAGELIST m_systemImages = nullptr;
    std::map<UINT, int> m_specialIcons;
};
