/*
 * Wraps the shell's context menu in a CMenu and runs its commands. The create functions lead to
 * one build: paths are parsed into a folder and child ids, these give an IContextMenu, and
 * BuildFromContextMenu takes it over and lets it fill a new popup. The invoke functions then work
 * on the stored interface pointers and id range, turning a command id or verb name into the offset
 * that the shell expects. While the menu is open, its messages go to the extension through
 * HandleMenuMsg.
 */
#include "ShellMenu.h"

#include "ShellBinding.h"
#include "VersionTests.h"

IMPLEMENT_DYNCREATE(CShellMenu, CMenu)

namespace {

// Names of a path list are parsed up to this many characters.
constexpr int kMenuNameChars = 512;

// MAKEINTRESOURCEA passes the offset as a number in place of a verb string; it counts from 0 at
// the first id given to QueryContextMenu.
HRESULT InvokeOffset(IContextMenu* context, HWND owner, UINT offset)
{
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return context->InvokeCommand(&info);
}

}  // namespace

CShellMenu::~CShellMenu() { Release(); }

BOOL CShellMenu::CreateFromFolder(HWND owner, IShellFolder* folder, UINT count, PCUITEMID_CHILD_ARRAY items)
{
    if (!folder || !count || !items)
        return FALSE;
    IContextMenu* context = nullptr;
    if (FAILED(folder->GetUIObjectOf(owner, count, items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&context))) ||
        !context)
        return FALSE;
    return BuildFromContextMenu(context);
}

BOOL CShellMenu::CreateFromPaths(HWND owner, const CStringList& paths, BOOL keepDefault)
{
    IShellFolder* folder = nullptr;
    CChildItemIds items;
    if (!ParsePathItems(owner, paths, kMenuNameChars, &folder, items))
        return FALSE;
    BOOL built = CreateFromFolder(owner, folder, items.GetCount(), items.GetArray());
    folder->Release();
    // Item -1 clears the default, after which InvokeDefault finds none and returns FALSE.
    if (built && !keepDefault)
        ::SetMenuDefaultItem(m_hMenu, static_cast<UINT>(-1), TRUE);
    return built;
}

BOOL CShellMenu::CreateForDrive(HWND owner, int drive)
{
    if (drive < 0 || drive > 25)
        return FALSE;
    wchar_t root[] = L"A:\\";
    root[0] = static_cast<wchar_t>(L'A' + drive);
    CStringList paths;
    paths.AddTail(root);
    return CreateFromPaths(owner, paths, FALSE);
}

BOOL CShellMenu::BuildFromContextMenu(IContextMenu* menu)
{
    if (!menu)
        return FALSE;
    // Ownership passes here, so both failures below call Release, which frees the context menu
    // too.
    m_contextMenu = menu;
    if (IsComctl32AtLeast471() &&
        SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&m_contextMenu3))) &&
        m_contextMenu3) {
        // One reference serves both pointers. In the other branch m_contextMenu2 holds a reference
        // of its own.
        m_contextMenu2 = m_contextMenu3;
    } else {
        m_contextMenu3 = nullptr;
        if (FAILED(menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&m_contextMenu2))))
            m_contextMenu2 = nullptr;
    }
    if (!CreatePopupMenu()) {
        Release();
        return FALSE;
    }
    HRESULT hr = Invoker()->QueryContextMenu(m_hMenu, 0, kShellMenuFirstId, kShellMenuLastId, CMF_NORMAL);
    if (FAILED(hr)) {
        Release();
        return FALSE;
    }
    m_firstId = kShellMenuFirstId;
    m_lastId = kShellMenuLastId;
    return TRUE;
}

BOOL CShellMenu::InvokeCommand(HWND owner, UINT id)
{
    if (!m_contextMenu || id < m_firstId || id > m_lastId)
        return FALSE;
    // Id 32803 minus the first id 32801 gives offset 2.
    return SUCCEEDED(InvokeOffset(Invoker(), owner, id - m_firstId));
}

BOOL CShellMenu::InvokeDefault(HWND owner)
{
    if (!m_contextMenu || !m_hMenu)
        return FALSE;
    UINT id = ::GetMenuDefaultItem(m_hMenu, FALSE, 0);
    if (id == static_cast<UINT>(-1) || id < m_firstId || id > m_lastId)
        return FALSE;
    UINT offset = id - m_firstId;
    // The extended structure carries the verb in both forms, and CMIC_MASK_UNICODE marks the wide
    // members as valid. It begins with the layout of CMINVOKECOMMANDINFO and cbSize tells the two
    // apart, which is what the cast below relies on.
    CMINVOKECOMMANDINFOEX info = {};
    info.cbSize = sizeof info;
    info.fMask = CMIC_MASK_UNICODE;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.lpVerbW = MAKEINTRESOURCEW(offset);
    info.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(Invoker()->InvokeCommand(reinterpret_cast<LPCMINVOKECOMMANDINFO>(&info)));
}

int CShellMenu::FindVerb(IContextMenu* context, HMENU menu, UINT firstId, LPCSTR verb)
{
    if (!context || !menu || !verb || !*verb)
        return -1;
    int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        UINT id = ::GetMenuItemID(menu, position);
        // Separators normally have id 0 and submenus answer -1, so commands inside submenus are
        // not found. An id below firstId would wrap around in the subtraction.
        if (id == 0 || id == static_cast<UINT>(-1) || static_cast<int>(id) < 0 || id < firstId)
            continue;
        char name[80] = {};
        if (FAILED(context->GetCommandString(id - firstId, GCS_VERBA, nullptr, name, sizeof name)))
            continue;
        name[sizeof name - 1] = 0;
        if (name[0] && lstrcmpiA(name, verb) == 0)
            return static_cast<int>(id - firstId);
    }
    return -1;
}

int CShellMenu::FindVerb(LPCSTR verb) const { return FindVerb(Invoker(), m_hMenu, m_firstId, verb); }

BOOL CShellMenu::InvokeVerb(HWND owner, LPCSTR verb)
{
    if (!m_contextMenu)
        return FALSE;
    int offset = FindVerb(verb);
    if (offset < 0)
        return FALSE;
    return SUCCEEDED(InvokeOffset(Invoker(), owner, static_cast<UINT>(offset)));
}

BOOL CShellMenu::HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT answer = 0;
    if (m_contextMenu3 && SUCCEEDED(m_contextMenu3->HandleMenuMsg2(message, wParam, lParam, &answer))) {
        if (result)
            *result = answer;
        return TRUE;
    }
    // WM_MENUCHAR needs an answer that HandleMenuMsg has no way to return, so it is left to
    // IContextMenu3 alone. A handled WM_MEASUREITEM or WM_DRAWITEM is answered with TRUE, as
    // Windows expects.
    if (m_contextMenu2 && message != WM_MENUCHAR && SUCCEEDED(m_contextMenu2->HandleMenuMsg(message, wParam, lParam))) {
        if (result)
            *result = message == WM_MEASUREITEM || message == WM_DRAWITEM ? TRUE : 0;
        return TRUE;
    }
    return FALSE;
}

void CShellMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (m_contextMenu2)
        m_contextMenu2->HandleMenuMsg(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item));
}

void CShellMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (m_contextMenu2)
        m_contextMenu2->HandleMenuMsg(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(item));
}

// Each pointer is cleared as it is freed, so the destructor can run this again after an explicit
// call.
void CShellMenu::Release()
{
    // m_contextMenu2 is the same reference here; clearing it makes the next block skip a second
    // release.
    if (m_contextMenu3) {
        m_contextMenu3->Release();
        m_contextMenu3 = nullptr;
        m_contextMenu2 = nullptr;
    }
    if (m_contextMenu2) {
        m_contextMenu2->Release();
        m_contextMenu2 = nullptr;
    }
    if (m_contextMenu) {
        m_contextMenu->Release();
        m_contextMenu = nullptr;
    }
    if (m_hMenu)
        DestroyMenu();
    m_firstId = m_lastId = 0;
}
