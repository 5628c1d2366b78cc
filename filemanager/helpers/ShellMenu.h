// The shell's own context menu of items, a folder or a drive, with the items' verbs run by
// command id or by verb name, and owner-drawn items of shell extensions forwarded to their
// IContextMenu2/3.
#pragma once
#include "Framework.h"

#include <shlobj.h>

constexpr UINT kShellMenuFirstId = 32801;
constexpr UINT kShellMenuLastId = 33000;

class CShellMenu : public CMenu {
    DECLARE_DYNCREATE(CShellMenu)
public:
    CShellMenu() = default;
    ~CShellMenu() override;

    // Each create builds a new popup menu; Release the previous one first.
    BOOL CreateFromFolder(HWND owner, IShellFolder* folder, UINT count, PCUITEMID_CHILD_ARRAY items);
    // With keepDefault 0 the menu's bold default item is removed.
    BOOL CreateFromPaths(HWND owner, const CStringList& paths, BOOL keepDefault);
    // The drive's root (0 = A) through the Computer folder, without a default item.
    BOOL CreateForDrive(HWND owner, int drive);
    // The common build on a context menu the caller hands over (this object owns it then,
    // also on failure).
    BOOL BuildFromContextMenu(IContextMenu* menu);

    // A command id of this menu from TrackPopupMenu; ids outside the menu are refused.
    BOOL InvokeCommand(HWND owner, UINT id);
    BOOL InvokeDefault(HWND owner);
    // The verb by name, such as "properties"; FALSE when the menu has none.
    BOOL InvokeVerb(HWND owner, LPCSTR verb);
    // The offset of the first item of the menu whose verb is this one (ignoring case), -1.
    static int FindVerb(IContextMenu* context, HMENU menu, UINT firstId, LPCSTR verb);
    int FindVerb(LPCSTR verb) const;

    // What the owner forwards while the menu is open (WM_INITMENUPOPUP, WM_DRAWITEM,
    // WM_MEASUREITEM, WM_MENUCHAR); FALSE when no extension takes it.
    BOOL HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

    void Release();

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    UINT GetFirstId() const { return m_firstId; }
    UINT GetLastId() const { return m_lastId; }
    IContextMenu* GetContextMenu() const { return m_contextMenu; }
    IContextMenu2* GetContextMenu2() const { return m_contextMenu2; }
    IContextMenu3* GetContextMenu3() const { return m_contextMenu3; }

private:
    IContextMenu* Invoker() const { return m_contextMenu2 ? m_contextMenu2 : m_contextMenu; }

    UINT m_firstId = 0;
    UINT m_lastId = 0;
    IContextMenu* m_contextMenu = nullptr;
    IContextMenu2* m_contextMenu2 = nullptr;  // the same object as m_contextMenu3 when that is there
    IContextMenu3* m_contextMenu3 = nullptr;
};
