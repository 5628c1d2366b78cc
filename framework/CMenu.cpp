/*
 * Wraps menu handles and keeps a map from attached handles to their objects, guarded by one mutex.
 * Attach adds the entry and Detach removes it; creation, loading and destruction go through these
 * two, so the map follows ownership. FromHandle looks there first and otherwise returns a
 * temporary wrapper that is not registered. FindMenuOfItem searches the attached menus and their
 * submenus for a command.
 */
#include "CMenu.h"

#include "CWnd.h"
#include "ModuleState.h"
#include "TempObjects.h"

#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

std::mutex g_lock;
std::unordered_map<HMENU, CMenu*>& Menus()
{
    static std::unordered_map<HMENU, CMenu*> map;
    return map;
}

// Compares ids only and does not check for the owner-drawn style. An invalid menu has a count of
// -1, so the loop does not run. Items that open a submenu report the id -1 and are followed
// through their handle. Starting from depth 0, the limit lets the search reach depth 8, nine
// levels in all.
bool HoldsItem(HMENU menu, UINT id, int depth)
{
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (::GetMenuItemID(menu, i) == id)
            return true;
        if (HMENU sub = ::GetSubMenu(menu, i); sub && depth < 8 && HoldsItem(sub, id, depth + 1))
            return true;
    }
    return false;
}

}  // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    return this ? m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    if (CMenu* own = FromHandlePermanent(menu))
        return own;
    return fw::TempObject<CMenu, HMENU>(
        menu, [](CMenu* m, HMENU h) { m->m_hMenu = h; }, [](CMenu* m) { m->m_hMenu = nullptr; });
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : it->second;
}

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    std::lock_guard<std::mutex> guard(g_lock);
    Menus()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu) {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = Menus().find(menu);
        // Attaching the same handle to a second object overwrites the entry; this check keeps the
        // first object's Detach from removing the second's registration.
        if (it != Menus().end() && it->second == this)
            Menus().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT id)
{
    return LoadMenu(MAKEINTRESOURCEW(id));
}

BOOL CMenu::LoadMenu(LPCTSTR name)
{
    return Attach(::LoadMenuW(AfxGetResourceHandle(), name));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    // With a null buffer the call returns the length without the terminator: a text of 4
    // characters gives 4, so 5 are reserved. A result of 0 stands for an empty text and for a
    // missing item alike.
    int n = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
    if (n <= 0) {
        text.Empty();
        return 0;
    }
    ::GetMenuStringW(m_hMenu, item, text.GetBuffer(n + 1), n + 1, flags);
    text.ReleaseBuffer();
    return text.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner->GetSafeHwnd(), rect);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params)
{
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner->GetSafeHwnd(), params);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

namespace fw {

CMenu* FindMenuOfItem(UINT id)
{
    // The mutex is not recursive, so FromHandle and FromHandlePermanent must not be called while
    // it is held; HoldsItem therefore works on raw handles. The map is unordered, so when several
    // attached menus hold the id, which one is returned is not fixed.
    std::lock_guard<std::mutex> guard(g_lock);
    for (auto& [menu, object] : Menus())
        if (HoldsItem(menu, id, 0))
            return object;
    return nullptr;
}

// Returns the attached object when there is one, and a temporary wrapper only otherwise.
CMenu* TempMenu(HMENU menu)
{
    return CMenu::FromHandle(menu);
}

}  // namespace fw
