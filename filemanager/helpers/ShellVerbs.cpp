/*
 * Runs shell verbs on paths and on the Recycle Bin without keeping a menu object. Each call binds
 * the items to a folder, gets their IContextMenu, has it fill a temporary popup, finds a command
 * id there by verb name, default item or user choice, and invokes the id's offset. The popup must
 * be filled first, because that is when the handler assigns its commands to ids.
 * GetShellDataObject shares only the first step and asks for an IDataObject instead.
 */
#include "ShellVerbs.h"

#include "ExactAnsi.h"

#include "ShellBinding.h"
#include "ShellMenu.h"

#include <string>

namespace {

// The first id must not be 0: separators normally have id 0, and TrackPopupMenu returns 0 when
// nothing was chosen. An offset is the id minus this value, so id 1 is offset 0.
constexpr UINT kFirstVerbId = 1;
constexpr UINT kLastVerbId = 32767;

// Releases what it holds on each way out of a function. The & operator hands out the slot without
// releasing its content, so use it only on an empty pointer.
template <class T>
struct VerbComPtr {
    T* p = nullptr;
    ~VerbComPtr()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Its users declare it after the context menu pointer, so the popup is destroyed before the
// context menu that filled it is released.
struct PopupMenu {
    HMENU menu = ::CreatePopupMenu();
    ~PopupMenu()
    {
        if (menu)
            ::DestroyMenu(menu);
    }
};

HRESULT InvokeOffset(IContextMenu* context, HWND owner, UINT offset, int show)
{
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = show;
    return context->InvokeCommand(&info);
}

// The Recycle Bin's context menu, queried into the popup.
bool RecycleBinMenu(HWND owner, VerbComPtr<IContextMenu>& context, PopupMenu& popup)
{
    if (!popup.menu)
        return false;
    PIDLIST_ABSOLUTE bin = nullptr;
    if (FAILED(SHGetFolderLocation(owner, CSIDL_BITBUCKET, nullptr, 0, &bin)) || !bin)
        return false;
    VerbComPtr<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    HRESULT hr = SHBindToParent(bin, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child);
    if (SUCCEEDED(hr))
        hr = parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&context));
    // child points into this id list, so the list can be freed only after the last use of child.
    CoTaskMemFree(bin);
    if (FAILED(hr) || !context)
        return false;
    return SUCCEEDED(context->QueryContextMenu(popup.menu, 0, kFirstVerbId, kLastVerbId, CMF_NORMAL));
}

}  // namespace

// The returned reference belongs to the caller, who releases it; the folder and child ids used to
// get it are freed here.
IDataObject* GetShellDataObject(HWND owner, const CStringList& paths)
{
    VerbComPtr<IShellFolder> folder;
    CChildItemIds items;
    if (!ParsePathItems(owner, paths, MAX_PATH, &folder, items))
        return nullptr;
    IDataObject* data = nullptr;
    if (FAILED(folder->GetUIObjectOf(owner, items.GetCount(), items.GetArray(), IID_IDataObject, nullptr,
                                     reinterpret_cast<void**>(&data))))
        return nullptr;
    return data;
}

BOOL InvokeVerbOnPaths(HWND owner, LPCSTR verb, const CStringList& paths)
{
    VerbComPtr<IShellFolder> folder;
    CChildItemIds items;
    if (!ParsePathItems(owner, paths, MAX_PATH, &folder, items))
        return FALSE;
    VerbComPtr<IContextMenu> context;
    if (FAILED(folder->GetUIObjectOf(owner, items.GetCount(), items.GetArray(), IID_IContextMenu, nullptr,
                                     reinterpret_cast<void**>(&context))) ||
        !context)
        return FALSE;
    PopupMenu popup;
    if (!popup.menu || FAILED(context->QueryContextMenu(popup.menu, 0, kFirstVerbId, kLastVerbId, CMF_NORMAL)))
        return FALSE;
    // The popup is never shown; it only gives FindVerb the ids to ask about. The first id must be
    // the one passed to QueryContextMenu, or the offset would name another command.
    int offset = CShellMenu::FindVerb(context.p, popup.menu, kFirstVerbId, verb);
    if (offset < 0)
        return FALSE;
    return SUCCEEDED(InvokeOffset(context.p, owner, static_cast<UINT>(offset), SW_SHOWNORMAL));
}

BOOL InvokeDefaultVerbOnPath(HWND owner, LPCWSTR path, LPCWSTR workingFolder)
{
    if (!path)
        return FALSE;
    CStringList paths;
    paths.AddTail(path);
    VerbComPtr<IShellFolder> folder;
    CChildItemIds items;
    if (!ParsePathItems(owner, paths, kBindPathChars, &folder, items))
        return FALSE;
    VerbComPtr<IContextMenu> context;
    if (FAILED(folder->GetUIObjectOf(owner, 1, items.GetArray(), IID_IContextMenu, nullptr,
                                     reinterpret_cast<void**>(&context))) ||
        !context)
        return FALSE;
    PopupMenu popup;
    // CMF_DEFAULTONLY tells the handlers that only the default command is wanted, so they can
    // leave out the rest.
    if (!popup.menu || FAILED(context->QueryContextMenu(popup.menu, 0, kFirstVerbId, kLastVerbId, CMF_DEFAULTONLY)))
        return FALSE;
    UINT id = ::GetMenuDefaultItem(popup.menu, FALSE, 0);
    if (id == static_cast<UINT>(-1) || id < kFirstVerbId)
        return FALSE;
    if (!workingFolder || !*workingFolder)
        return SUCCEEDED(InvokeOffset(context.p, owner, id - kFirstVerbId, SW_SHOW));
    // Held in a local variable because info points at folder strings inside the object, which must
    // last until InvokeCommand returns.
    CVerbInvocation invocation(owner, id - kFirstVerbId, SW_SHOW, workingFolder);
    return SUCCEEDED(context->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&invocation.info)));
}

// Fills info for one call. The wide verb and folder go in beside the 8-bit ones, and
// CMIC_MASK_UNICODE marks them as valid. With no folder the constructor returns before setting
// either folder pointer.
CVerbInvocation::CVerbInvocation(HWND owner, UINT offset, int show, LPCWSTR workingFolder)
    : m_folder(workingFolder ? workingFolder : L"")
{
    info.cbSize = sizeof info;
    info.fMask = CMIC_MASK_UNICODE;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.lpVerbW = MAKEINTRESOURCEW(offset);
    info.nShow = show;
    if (m_folder.empty())
        return;
    info.lpDirectoryW = m_folder.c_str();
    // A handler that reads only the 8-bit folder gets the folder itself or its short name,
    // or none (it then starts in the current folder): never a best-fit look-alike, which
    // under code page 932 turns U+00A5 into a backslash and so names another folder.
    if (!ToExactAnsi(m_folder.c_str(), m_folderAnsi)) {
        wchar_t shortName[MAX_PATH];
        // The result is 0 on failure and the needed size when the buffer is too small; in both
        // cases the handler gets no 8-bit folder, only the wide one.
        DWORD length = GetShortPathNameW(m_folder.c_str(), shortName, MAX_PATH);
        if (length == 0 || length >= MAX_PATH || !ToExactAnsi(shortName, m_folderAnsi))
            m_folderAnsi.Empty();
    }
    info.lpDirectory = m_folderAnsi.IsEmpty() ? nullptr : m_folderAnsi.GetString();
}

// The first item with the verb decides. With invoke FALSE nothing is run and the result tells
// whether the verb is present and enabled; a greyed or disabled item gives FALSE in both modes.
BOOL InvokeRecycleBinVerb(HWND owner, BOOL invoke, LPCSTR verb)
{
    if (!verb || !*verb)
        return FALSE;
    VerbComPtr<IContextMenu> context;
    PopupMenu popup;
    if (!RecycleBinMenu(owner, context, popup))
        return FALSE;
    int count = ::GetMenuItemCount(popup.menu);
    for (int position = 0; position < count; ++position) {
        UINT id = ::GetMenuItemID(popup.menu, position);
        if (id == 0 || id == static_cast<UINT>(-1) || id < kFirstVerbId)
            continue;
        char name[128] = {};
        if (FAILED(context->GetCommandString(id - kFirstVerbId, GCS_VERBA, nullptr, name, sizeof name)))
            continue;
        name[sizeof name - 1] = 0;
        if (static_cast<unsigned char>(name[0]) >= 0x80 || lstrcmpiA(name, verb) != 0)
            continue;
        UINT state = ::GetMenuState(popup.menu, position, MF_BYPOSITION);
        if (state & (MF_GRAYED | MF_DISABLED))
            return FALSE;
        if (!invoke)
            return TRUE;
        return SUCCEEDED(InvokeOffset(context.p, owner, id - kFirstVerbId, SW_SHOWNORMAL));
    }
    return FALSE;
}

BOOL ShowRecycleBinMenu(HWND window, POINT point)
{
    VerbComPtr<IContextMenu> context;
    PopupMenu popup;
    if (!RecycleBinMenu(window, context, popup))
        return FALSE;
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND to the window. A cancelled
    // menu returns 0, so FALSE can also mean that the user chose nothing.
    UINT id = ::TrackPopupMenu(popup.menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0,
                               window, nullptr);
    if (id < kFirstVerbId)
        return FALSE;
    return SUCCEEDED(InvokeOffset(context.p, window, id - kFirstVerbId, SW_SHOWNORMAL));
}
