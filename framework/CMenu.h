// A menu or popup menu: loading, building, changing items, tracking, and owner-drawn items
// through DrawItem and MeasureItem of a menu object that is attached to it.
#pragma once
#include "CObject.h"
#include "CString.h"

class CWnd;

// The destructor destroys the menu together with its submenus. Once the handle is set as a
// window's menu or inserted as a popup into another menu, that window or menu destroys it, so it
// must be detached here.
class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const;

    static CMenu* PASCAL FromHandle(HMENU menu);
    // Null when no object is attached to the handle; no temporary wrapper is made.
    static CMenu* PASCAL FromHandlePermanent(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu resource loads as a menu bar. To track a shortcut menu from it, take the popup
    // inside, for example with GetSubMenu(0).
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCTSTR name);
    BOOL DestroyMenu();

    // With MF_POPUP the second argument is the submenu's handle instead of a command id. The
    // defaults suit MF_SEPARATOR.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr)
    {
        return ::AppendMenuW(m_hMenu, flags, idOrPopup, text);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr)
    {
        return ::InsertMenuW(m_hMenu, position, flags, idOrPopup, text);
    }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr)
    {
        return ::ModifyMenuW(m_hMenu, position, flags, idOrPopup, text);
    }
    // A submenu survives the removal of its item and must be destroyed separately, while
    // DeleteMenu destroys it along with the item.
    BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    // The caller must fill in cbSize and fMask. The item is a command id unless byPosition is set.
    BOOL InsertMenuItem(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE)
    {
        return ::InsertMenuItemW(m_hMenu, item, byPosition, info);
    }
    BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE)
    {
        return ::SetMenuItemInfoW(m_hMenu, item, byPosition, info);
    }
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE) const
    {
        return ::GetMenuItemInfoW(m_hMenu, item, byPosition, info);
    }

    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    // A missing item gives 0xFFFFFFFF, in which every flag looks set, so compare with that before
    // testing bits.
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    int GetMenuString(UINT item, LPTSTR buffer, int maxChars, UINT flags) const
    {
        return ::GetMenuStringW(m_hMenu, item, buffer, maxChars, flags);
    }
    UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
    UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
    // Checks one item and clears the others from first to last, which must all be in the same
    // menu.
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
    {
        return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
    }
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
    // The menu does not own the bitmaps: they must stay valid while the item uses them, and
    // destroying the menu does not delete them.
    BOOL SetMenuItemBitmaps(UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked)
    {
        return ::SetMenuItemBitmaps(m_hMenu, item, flags, unchecked, checked);
    }

    // With TPM_RETURNCMD the chosen command (0 for none); else nonzero on success.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params);

    // Owner-drawn items of a menu attached to this object.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    // An override has to set itemWidth and itemHeight; the base leaves the structure untouched.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
};

namespace fw {
// The attached menu object that holds an owner-drawn item of this id, else null.
CMenu* FindMenuOfItem(UINT id);
}  // namespace fw
