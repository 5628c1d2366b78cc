/*
 * Fills two dialog trees with network places and hands the chosen path back in m_strPath. Both
 * load lazily: an item that may have children gets one dummy child, and the first expansion
 * deletes it and calls the picker's FillLevel. The enumeration picker keeps a level number as item
 * data and rebuilds paths from item texts. The shell picker keeps a tagNetBrowseItem record there
 * and works with shell folders and identifier lists, which are released as items are deleted.
 * Selecting an item enables or disables OK, and each OnOK checks the selection again before it
 * closes the dialog.
 */
#include "DlgNethood.h"

#include "NetSearch.h"
#include "NetworkResource.h"
#include "PathForms.h"
#include "ShellLinks.h"
#include "ShellResources.h"
#include "ThemeTests.h"
#include "VersionTests.h"
#include "VolumeInfo.h"

#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CNetBrowseDialog, CDialog)
IMPLEMENT_DYNAMIC(CDlgNethood, CNetBrowseDialog)
IMPLEMENT_DYNAMIC(CNetWorkComputer, CNetBrowseDialog)

BEGIN_MESSAGE_MAP(CNetBrowseDialog, CDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgNethood, CNetBrowseDialog)
    ON_NOTIFY(TVN_ITEMEXPANDEDW, IDC_NET_NETHOOD_TREE, &CDlgNethood::OnItemExpanded)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_NET_NETHOOD_TREE, &CDlgNethood::OnSelChanged)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNetWorkComputer, CNetBrowseDialog)
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_NOTIFY(TVN_ITEMEXPANDINGW, IDC_NET_COMPUTER_TREE, &CNetWorkComputer::OnItemExpanding)
    ON_NOTIFY(TVN_ITEMEXPANDEDW, IDC_NET_COMPUTER_TREE, &CNetWorkComputer::OnItemExpanded)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_NET_COMPUTER_TREE, &CNetWorkComputer::OnSelChanged)
    ON_NOTIFY(TVN_DELETEITEMW, IDC_NET_COMPUTER_TREE, &CNetWorkComputer::OnDeleteItem)
    ON_NOTIFY(NM_RCLICK, IDC_NET_COMPUTER_TREE, &CNetWorkComputer::OnRightClick)
END_MESSAGE_MAP()

namespace {

// Text of the dummy child that gives an unread item its expand button. Real folders cannot be
// mistaken for it, because the directory scan in CDlgNethood::FillLevel skips "." and "..".
constexpr wchar_t kPlaceholder[] = L".";
// Both ends of the id range handed to the shell's context menu, 200 ids in all. OnCommand swallows
// the same range, so the dialog's own command ids must stay outside it.
constexpr UINT kFirstMenuId = 32801;
constexpr UINT kLastMenuId = 33000;
constexpr int kFindChars = 300;

// Explorer's look for a tree on Vista or later.
void ExplorerTree(CTreeCtrl& tree)
{
    if (!IsWindowsVistaOrLater())
        return;
    tree.ModifyStyle(0, TVS_TRACKSELECT);
    // The last argument is the mask of styles to change, so other extended styles keep their
    // state.
    TreeView_SetExtendedStyle(tree.m_hWnd, TVS_EX_DOUBLEBUFFER | TVS_EX_FADEINOUTEXPANDOS,
                              TVS_EX_DOUBLEBUFFER | TVS_EX_FADEINOUTEXPANDOS);
    SetExplorerTheme(tree.m_hWnd);
}

// A null item, as GetChildItem gives for an item without children, counts as no placeholder.
bool IsPlaceholder(const CTreeCtrl& tree, HTREEITEM item) { return item && tree.GetItemText(item) == kPlaceholder; }

// Asks the folder for an item's name in the form the flags select. A null folder or a failed call
// gives an empty string, and the text is limited to MAX_PATH characters including the terminator.
CString StrRetText(IShellFolder* folder, LPCITEMIDLIST pidl, SHGDNF flags)
{
    STRRET name = {};
    wchar_t text[MAX_PATH] = {};
    // StrRetToBufW also frees the string the folder may have allocated inside the STRRET, so
    // nothing is left to release here.
    if (folder && SUCCEEDED(folder->GetDisplayNameOf(pidl, flags, &name)))
        StrRetToBufW(&name, pidl, text, MAX_PATH);
    return text;
}

}  // namespace

CNetBrowseDialog::CNetBrowseDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// The image list goes with its own member; the system's is only attached to the tree.
CNetBrowseDialog::~CNetBrowseDialog() = default;

// ---- The neighbourhood through the network enumeration

CDlgNethood::CDlgNethood(CWnd* parent) : CNetBrowseDialog(IDD_NETHOOD, parent) {}

// The level stored as item data drives everything later: what FillLevel enumerates, where
// GetItemPath stops and whether OK is allowed. Placeholders carry kTop, but they are deleted
// before their data matters.
HTREEITEM CDlgNethood::AddItem(HTREEITEM parent, LPCWSTR text, int image, int selectedImage, int level)
{
    HTREEITEM item = m_tree.InsertItem(text, image, selectedImage, parent);
    if (item)
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(level));
    return item;
}

// Builds the two root items. "Entire Network" gets only a placeholder and is read on expansion,
// while "Computers Near Me" is searched and filled here, before the dialog appears.
BOOL CDlgNethood::OnInitDialog()
{
    CNetBrowseDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_NET_NETHOOD_TREE, this);
    // The load order fixes the image indexes used by the AddItem calls: 0 server, 1 share, 2 and 3
    // folder normal and selected, 4 workgroup and nearby root, 5 entire network. A share icon that
    // fails to load is replaced by the folder icon so that the later indexes do not shift.
    if (m_images.Create(16, 16, ImageListColorFlagOf(GetShellIconBpp()) | ILC_MASK, 3, 1)) {
        HICON share = LoadShellResourceIcon(172, 16, 16);
        for (HICON icon : {LoadShellResourceIcon(16, 16, 16), share ? share : LoadShellResourceIcon(4, 16, 16),
                           LoadShellResourceIcon(4, 16, 16), LoadShellResourceIcon(5, 16, 16),
                           LoadShellResourceIcon(19, 16, 16), LoadShellResourceIcon(14, 16, 16)})
            m_images.Add(icon);
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    }
    HTREEITEM entire = AddItem(TVI_ROOT, L"Entire Network", 5, 5, kTop);
    AddItem(entire, kPlaceholder, 2, 2, kTop);
    ExplorerTree(m_tree);
    HTREEITEM nearby = AddItem(TVI_ROOT, L"Computers Near Me", 4, 4, kTop);
    CStringArray computers;
    (new CNetSearch(this))->Search(computers, nullptr);
    for (INT_PTR i = 0; i < computers.GetSize(); ++i) {
        // Only names that start with two backslashes are taken, and the item text drops them:
        // "\\SRV1" becomes "SRV1". GetItemPath puts them back.
        const CString& name = computers[i];
        if (name.GetLength() < 2 || name[0] != L'\\' || name[1] != L'\\')
            continue;
        if (HTREEITEM server = AddItem(nearby, name.Mid(2), 0, 0, kServer))
            AddItem(server, kPlaceholder, 2, 2, kTop);
    }
    m_tree.SortChildren(nearby);
    m_tree.Expand(nearby, TVE_EXPAND);
    // Selecting the root runs OnSelChanged, which disables OK because this item is not at share
    // level.
    m_tree.SelectItem(nearby);
    return TRUE;
}

// Collects item texts from the item up to its server and joins them from the server down. The walk
// stops at the first level below kServer, so workgroup and root names never enter the path. For
// example SRV1, pub, docs, old gives "\\SRV1\pub\docs\old", while SRV1 and pub alone give
// "\\SRV1\pub\" with a trailing backslash.
CString CDlgNethood::GetItemPath(HTREEITEM item) const
{
    CStringArray parts;
    for (HTREEITEM at = item; at; at = m_tree.GetParentItem(at)) {
        if (static_cast<int>(m_tree.GetItemData(at)) < kServer)
            break;
        parts.InsertAt(0, m_tree.GetItemText(at));
    }
    CString path;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        if (i == 0)
            path.Format(L"\\\\%s\\", parts[i].GetString());
        else if (i == 1)
            path += parts[i] + L"\\";
        else if (i == 2)
            path += parts[i];
        else
            path += L"\\" + parts[i];
    }
    return path;
}

// Adds the children of one item, choosing the source by its level: workgroups under a root,
// servers under a workgroup, shares under a server and directories under a share or folder. The
// caller removes the placeholder first and sorts afterwards.
void CDlgNethood::FillLevel(HTREEITEM item, int level)
{
    CStringArray found;
    if (level == kTop || level == kDomain) {
        CString domain = level == kDomain ? m_tree.GetItemText(item) : CString();
        (new CNetSearch(this))->EnumerateDomainServers(found, level == kDomain ? domain.GetString() : nullptr, FALSE);
        for (INT_PTR i = 0; i < found.GetSize(); ++i) {
            // Workgroup names are kept whole, while server names lose their two leading
            // backslashes, as in OnInitDialog.
            CString text = level == kTop ? found[i] : found[i].Mid(2);
            if (HTREEITEM child = level == kTop ? AddItem(item, text, 4, 4, kDomain) : AddItem(item, text, 0, 0, kServer))
                AddItem(child, kPlaceholder, 2, 2, kTop);
        }
        return;
    }
    if (level == kServer) {
        // The path of a server item ends in a backslash, so "\\SRV1\" is cut to "\\SRV1" before
        // the search.
        CString server = GetItemPath(item);
        while (!server.IsEmpty() && (server.Right(1) == L"\\" || server.Right(1) == L"/"))
            server = server.Left(server.GetLength() - 1);
        (new CNetSearch(this))->Search(found, server);
        CString own = m_tree.GetItemText(item);
        for (INT_PTR i = 0; i < found.GetSize(); ++i) {
            const CString& name = found[i];
            if (name.GetLength() < 3 || name[0] != L'\\' || name[1] != L'\\')
                continue;
            // Splits a found name into server and share. In "\\SRV1\pub" the search from index 2
            // finds the backslash at 6, so the server is the 4 characters from 2 and the share is
            // the rest, "pub". Names of other servers and names without a share part are dropped.
            int serverEnd = name.Find(L'\\', 2);
            if (serverEnd < 0 || name.Mid(2, serverEnd - 2).CompareNoCase(own) != 0)
                continue;
            CString share = name.Mid(serverEnd + 1);
            int shareEnd = share.Find(L'\\');
            if (shareEnd >= 0)
                share = share.Left(shareEnd);
            if (share.IsEmpty())
                continue;
            if (HTREEITEM child = AddItem(item, share, 1, 1, kShare))
                AddItem(child, kPlaceholder, 2, 2, kTop);
        }
        return;
    }
    // A share path already ends in a backslash and a folder path does not, so both become the form
    // "\\SRV1\pub\*.*". A mask longer than kFindChars leaves the item without children.
    CString mask = GetItemPath(item);
    if (mask.Right(1) != L"\\")
        mask += L"\\";
    mask += L"*.*";
    if (mask.GetLength() > kFindChars)
        return;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(mask, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || lstrcmpW(data.cFileName, L".") == 0 ||
            lstrcmpW(data.cFileName, L"..") == 0)
            continue;
        // Folders get level kShare at any depth, so they can be chosen with OK and are expanded by
        // this same directory scan.
        if (HTREEITEM child = AddItem(item, data.cFileName, 2, 3, kShare))
            AddItem(child, kPlaceholder, 2, 3, kTop);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

void CDlgNethood::OnItemExpanded(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
    HTREEITEM item = view->itemNew.hItem;
    if (!(view->action & TVE_EXPAND) || !item)
        return;
    // Only an item whose first child is still the placeholder is read. Once filled it is not
    // enumerated again, and an item that turned out empty has no child left to expand.
    HTREEITEM first = m_tree.GetChildItem(item);
    if (!IsPlaceholder(m_tree, first))
        return;
    CWaitCursor wait;
    // Redraw stays off while children are added and sorted. Any early return added between here
    // and the matching call would leave the tree frozen.
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteItem(first);
    FillLevel(item, static_cast<int>(m_tree.GetItemData(item)));
    m_tree.SortChildren(item);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

void CDlgNethood::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
    const bool share = item && static_cast<int>(m_tree.GetItemData(item)) == kShare;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(share);
    CString path = item ? GetItemPath(item) : CString();
    // Roots and workgroups have an empty path, so their item text is shown instead.
    SetDlgItemText(IDC_NET_PATH, path.IsEmpty() && item ? m_tree.GetItemText(item) : path);
}

// Repeats the level check because Enter can bring the command here without a click on the button.
// A share is returned with a trailing backslash, a deeper folder without one.
void CDlgNethood::OnOK()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item || static_cast<int>(m_tree.GetItemData(item)) != kShare)
        return;
    m_strPath = GetItemPath(item);
    EndDialog(IDOK);
}

// ---- The shell's network folder

CNetWorkComputer::CNetWorkComputer(CWnd* parent) : CNetBrowseDialog(IDD_NET_WORK_COMPUTER, parent) {}

namespace {

// The caller owns the returned list and frees it with CoTaskMemFree; null means the folder could
// not be located.
LPITEMIDLIST ShellNetworkFolder(HWND owner)
{
    LPITEMIDLIST network = nullptr;
    if (FAILED(::SHGetFolderLocation(owner, CSIDL_NETWORK, nullptr, 0, &network)))
        return nullptr;
    return network;
}

// One source shared by all dialogs, created on first use. A function-local static avoids depending
// on the initialization order of globals.
CNetWorkComputer::RootSource& TheRootSource()
{
    static CNetWorkComputer::RootSource source = ShellNetworkFolder;
    return source;
}

}  // namespace

// An empty source restores the shell's own folder, so the stored function can always be called.
// The previous source is copied out before it is overwritten and can be passed back to undo the
// change.
CNetWorkComputer::RootSource CNetWorkComputer::SetRootSource(RootSource source)
{
    RootSource previous = TheRootSource();
    TheRootSource() = source ? std::move(source) : RootSource(ShellNetworkFolder);
    return previous;
}

// Placeholders are inserted without item data, so they give null just as a null item does. Callers
// must test the result.
tagNetBrowseItem* CNetWorkComputer::Record(HTREEITEM item) const
{
    return item ? reinterpret_cast<tagNetBrowseItem*>(m_tree.GetItemData(item)) : nullptr;
}

// Looks the index up in the system image list, and the first successful call attaches that list to
// the tree. It therefore has to run before the item using the index is inserted. The list belongs
// to the system and is never destroyed here.
int CNetWorkComputer::GetIcon(LPCITEMIDLIST absolute, BOOL open)
{
    SHFILEINFOW info = {};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;
    if (open)
        flags |= SHGFI_OPENICON;
    auto images = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info, flags));
    // SHGFI_ICON makes the shell create an icon that the caller owns; only its index is needed.
    if (info.hIcon)
        ::DestroyIcon(info.hIcon);
    if (!images)
        return 0;
    if (!m_bSysImagesAttached) {
        TreeView_SetImageList(m_tree.m_hWnd, images, TVSIL_NORMAL);
        TreeView_SetImageList(m_tree.m_hWnd, images, TVSIL_STATE);
        m_bSysImagesAttached = 1;
    }
    return info.iIcon;
}

BOOL CNetWorkComputer::OnInitDialog()
{
    CNetBrowseDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_NET_COMPUTER_TREE, this);
    ExplorerTree(m_tree);
    // Nothing is chosen until a file-system item is selected.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    LPITEMIDLIST network = TheRootSource()(m_hWnd);
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    if (!network)
        return TRUE;
    // If either step fails, the list and any desktop reference are released here, because no tree
    // item exists yet to own them.
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop ||
        FAILED(desktop->BindToObject(network, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) {
        if (desktop)
            desktop->Release();
        ::CoTaskMemFree(network);
        return TRUE;
    }
    // The record takes over the folder and the list, which OnDeleteItem releases. The desktop is
    // only borrowed by the record, so OnDestroy gives it back.
    auto* record = new tagNetBrowseItem{folder, desktop, network};
    CString text = StrRetText(desktop, network, SHGDN_INFOLDER);
    int image = GetIcon(network, FALSE);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = reinterpret_cast<LPARAM>(record);
    HTREEITEM top = m_tree.InsertItem(&insert);
    if (!top) {
        folder->Release();
        desktop->Release();
        ::CoTaskMemFree(network);
        delete record;
        return TRUE;
    }
    // The desktop stays with the dialog as the top item's parent.
    FillLevel(folder, top);
    m_tree.Expand(top, TVE_EXPAND);
    return TRUE;
}

// Builds the list from the desktop down to child by joining the records' lists from the root item
// to parent. With root N, parent S and child F the result is N+S+F. The caller frees it with
// ILFree.
LPITEMIDLIST CNetWorkComputer::AbsoluteList(HTREEITEM parent, LPCITEMIDLIST child) const
{
    CArray<HTREEITEM, HTREEITEM> chain;
    for (HTREEITEM at = parent; at; at = m_tree.GetParentItem(at))
        chain.InsertAt(0, at);
    LPITEMIDLIST absolute = nullptr;
    for (INT_PTR i = 0; i < chain.GetSize(); ++i) {
        tagNetBrowseItem* record = Record(chain[i]);
        if (!record || !record->pidl)
            continue;
        // ILCombine allocates a new list each time and accepts a null first part, so the first
        // round simply copies the root's list.
        LPITEMIDLIST longer = ::ILCombine(absolute, record->pidl);
        ::ILFree(absolute);
        absolute = longer;
    }
    LPITEMIDLIST whole = ::ILCombine(absolute, child);
    ::ILFree(absolute);
    return whole;
}

// Adds one item for each subfolder, hidden ones included, and sorts them in the folder's own
// order. The folder must outlive the new items, since their records keep it as an uncounted parent
// pointer; the parent item's record holds the reference.
void CNetWorkComputer::FillLevel(IShellFolder* folder, HTREEITEM parent)
{
    IEnumIDList* children = nullptr;
    // EnumObjects may answer S_FALSE with no enumerator when there is nothing to list, so only
    // S_OK goes on.
    if (!folder || folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, &children) != S_OK ||
        !children)
        return;
    LPITEMIDLIST child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
        CString text = StrRetText(folder, child, SHGDN_INFOLDER);
        LPITEMIDLIST absolute = AbsoluteList(parent, child);
        int image = GetIcon(absolute, FALSE);
        int open = GetIcon(absolute, TRUE);
        ::ILFree(absolute);
        // The bits set on entry name the attributes wanted, and the folder clears those that do
        // not apply. A failed call counts as none, which means no share overlay and no expand
        // button.
        SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_SHARE;
        LPCITEMIDLIST asked = child;
        if (FAILED(folder->GetAttributesOf(1, &asked, &attributes)))
            attributes = 0;
        // From here the record owns the child list. Its own folder stays null until the item is
        // first expanded.
        auto* record = new tagNetBrowseItem{nullptr, folder, child};
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = const_cast<LPWSTR>(text.GetString());
        insert.item.iImage = image;
        insert.item.iSelectedImage = open;
        insert.item.lParam = reinterpret_cast<LPARAM>(record);
        insert.item.stateMask = TVIS_OVERLAYMASK;
        insert.item.state = (attributes & SFGAO_SHARE) ? INDEXTOOVERLAYMASK(1) : 0;
        HTREEITEM item = m_tree.InsertItem(&insert);
        // Without an item no TVN_DELETEITEM will ever come for this record, so it is freed by
        // hand.
        if (!item) {
            ::CoTaskMemFree(child);
            delete record;
            break;
        }
        if (attributes & SFGAO_HASSUBFOLDER)
            m_tree.InsertItem(kPlaceholder, 0, 0, item);
    }
    children->Release();
    TVSORTCB sort = {};
    sort.hParent = parent;
    sort.lParam = reinterpret_cast<LPARAM>(folder);
    // CompareIDs returns its order in the low 16 bits of the HRESULT as a signed number. The cast
    // to short restores the sign: 0xFFFF becomes -1, whereas the plain code would read as 65535
    // and sort the wrong way.
    sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM data) -> int {
        auto* first = reinterpret_cast<tagNetBrowseItem*>(a);
        auto* second = reinterpret_cast<tagNetBrowseItem*>(b);
        if (!first || !second)
            return 0;
        HRESULT order = reinterpret_cast<IShellFolder*>(data)->CompareIDs(0, first->pidl, second->pidl);
        return static_cast<short>(HRESULT_CODE(order));
    };
    m_tree.SortChildrenCB(&sort);
}

// Stops redrawing before the expansion; OnItemExpanded turns it on again.
void CNetWorkComputer::OnItemExpanding(NMHDR*, LRESULT* result)
{
    m_tree.SetRedraw(FALSE);
    *result = 0;
}

void CNetWorkComputer::OnItemExpanded(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
    HTREEITEM item = view->itemNew.hItem;
    HTREEITEM first = item ? m_tree.GetChildItem(item) : nullptr;
    tagNetBrowseItem* record = Record(item);
    // All conditions sit in one block with no early return, because the redraw switched off in
    // OnItemExpanding must be restored on every path, collapsing included.
    if ((view->action & TVE_EXPAND) && IsPlaceholder(m_tree, first) && record && record->pParentFolder) {
        CWaitCursor wait;
        m_tree.DeleteItem(first);
        // The folder is bound once and kept in the record, which releases it. If binding leaves it
        // null, FillLevel returns at once and the item stays empty.
        if (!record->pFolder)
            record->pParentFolder->BindToObject(record->pidl, nullptr, IID_IShellFolder,
                                                reinterpret_cast<void**>(&record->pFolder));
        FillLevel(record->pFolder, item);
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

// Enables OK only for items that belong to the file system, which OnOK relies on. A UNC path
// without a colon is shown as it is; everything else shows the display name.
void CNetWorkComputer::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
    tagNetBrowseItem* record = Record(item);
    CWnd* ok = GetDlgItem(IDOK);
    if (!record || !record->pParentFolder) {
        if (ok)
            ok->EnableWindow(FALSE);
        return;
    }
    SFGAOF attributes = SFGAO_FILESYSTEM;
    LPCITEMIDLIST asked = record->pidl;
    if (FAILED(record->pParentFolder->GetAttributesOf(1, &asked, &attributes)))
        attributes = 0;
    const bool fileSystem = (attributes & SFGAO_FILESYSTEM) != 0;
    if (ok)
        ok->EnableWindow(fileSystem);
    CString parse = fileSystem ? StrRetText(record->pParentFolder, record->pidl, SHGDN_FORPARSING) : CString();
    if (fileSystem && PathIsUNCW(parse) && parse.Find(L':') < 0)
        SetDlgItemText(IDC_NET_PATH, parse);
    else
        SetDlgItemText(IDC_NET_PATH, StrRetText(record->pParentFolder, record->pidl, SHGDN_INFOLDER));
}

void CNetWorkComputer::OnOK()
{
    // Enter comes here too: only what the selection allows is chosen.
    CWnd* ok = GetDlgItem(IDOK);
    tagNetBrowseItem* record = Record(m_tree.GetSelectedItem());
    if (!record || !record->pParentFolder || (ok && !ok->IsWindowEnabled()))
        return;
    CString path = StrRetText(record->pParentFolder, record->pidl, SHGDN_FORPARSING).Left(MAX_PATH);
    if (IsRootPath(path) && path.Right(1) != L"\\")
        path += L"\\";
    // An item inside the user's network shortcuts folder is a local folder holding target.lnk. The
    // choice is replaced by the shortcut's target only if the link exists, resolves and its target
    // is accessible; otherwise the local path stays.
    wchar_t nethood[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(m_hWnd, CSIDL_NETHOOD, nullptr, 0, nethood)) && nethood[0]) {
        CString prefix = nethood;
        if (prefix.Right(1) != L"\\")
            prefix += L"\\";
        // The prefix ends in a backslash, so a sibling such as "NetHood2" does not match
        // "NetHood\", and the length test leaves out the shortcuts folder itself.
        if (path.GetLength() > prefix.GetLength() && path.Left(prefix.GetLength()).CompareNoCase(prefix) == 0) {
            CString link = path;
            if (link.Right(1) != L"\\")
                link += L"\\";
            link += L"target.lnk";
            CString target, folder;
            if (::GetFileAttributesW(link) != INVALID_FILE_ATTRIBUTES && ResolveShortcut(m_hWnd, link, target, folder) &&
                !target.IsEmpty() && IsFolderAccessible(target, TRUE) == 1)
                path = target;
        }
    }
    m_strPath = path;
    EndDialog(IDOK);
}

// Runs for every item the tree drops, singly or through DeleteAllItems, and frees what the record
// owns. Placeholders arrive with a null record. The parent folder is left alone, so the order in
// which parents and children go does not matter.
void CNetWorkComputer::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* record = reinterpret_cast<tagNetBrowseItem*>(reinterpret_cast<NMTREEVIEWW*>(header)->itemOld.lParam);
    if (!record)
        return;
    ::CoTaskMemFree(record->pidl);
    if (record->pFolder)
        record->pFolder->Release();
    delete record;
}

void CNetWorkComputer::OnDestroy()
{
    // The top item's parent is the desktop folder, which the dialog holds for the tree.
    HTREEITEM top = m_tree.m_hWnd ? m_tree.GetRootItem() : nullptr;
    // The desktop pointer must be read before the items are deleted, since deleting the top item
    // frees the record that holds it.
    tagNetBrowseItem* record = Record(top);
    IShellFolder* desktop = record ? record->pParentFolder : nullptr;
    if (m_tree.m_hWnd) {
        // The tree window still exists during the dialog's WM_DESTROY, so the delete notifications
        // reach OnDeleteItem and the records are freed.
        m_tree.DeleteAllItems();
        if (m_bSysImagesAttached) {
            TreeView_SetImageList(m_tree.m_hWnd, nullptr, TVSIL_NORMAL);
            TreeView_SetImageList(m_tree.m_hWnd, nullptr, TVSIL_STATE);
        }
    }
    if (desktop)
        desktop->Release();
    CNetBrowseDialog::OnDestroy();
}

void CNetWorkComputer::OnRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    // During a right click the tree highlights the item under the cursor without selecting it. If
    // there is no such item, a hit test in client coordinates decides, and empty space gives null,
    // for which no menu opens.
    HTREEITEM item = m_tree.GetDropHilightItem();
    CPoint point;
    ::GetCursorPos(&point);
    if (!item) {
        CPoint client = point;
        m_tree.ScreenToClient(&client);
        item = m_tree.HitTest(client);
    }
    ShowContextMenu(item, point);
}

void CNetWorkComputer::OnContextMenu(CWnd*, CPoint point)
{
    ShowContextMenu(m_tree.GetSelectedItem(), point);
}

// Shows the shell's own menu for an item and runs the chosen command. Records without a parent
// folder, and items whose folder offers no menu, are ignored.
void CNetWorkComputer::ShowContextMenu(HTREEITEM item, CPoint point)
{
    tagNetBrowseItem* record = Record(item);
    if (!record || !record->pParentFolder)
        return;
    IContextMenu* menu = nullptr;
    LPCITEMIDLIST asked = record->pidl;
    if (FAILED(record->pParentFolder->GetUIObjectOf(m_hWnd, 1, &asked, IID_IContextMenu, nullptr,
                                                    reinterpret_cast<void**>(&menu))) ||
        !menu)
        return;
    // m_pMenu2 is set only while the popup is in use, so that WindowProc can pass menu messages on
    // to the shell, which fills and draws some submenus itself.
    menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&m_pMenu2));
    HMENU popup = ::CreatePopupMenu();
    if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, kFirstMenuId, kLastMenuId, CMF_NORMAL))) {
        CRect client;
        m_tree.GetClientRect(&client);
        CPoint inside = point;
        m_tree.ScreenToClient(&inside);
        // A menu opened from the keyboard arrives with the point (-1, -1), outside the tree. It is
        // then placed at the centre of the selected item's text.
        if (!client.PtInRect(inside) && item == m_tree.GetSelectedItem()) {
            CRect rect;
            m_tree.GetItemRect(item, &rect, TRUE);
            point = rect.CenterPoint();
            m_tree.ClientToScreen(&point);
        }
        UINT byDefault = ::GetMenuDefaultItem(popup, FALSE, 0);
        if (byDefault != static_cast<UINT>(-1))
            ::SetMenuDefaultItem(popup, static_cast<UINT>(-1), FALSE);
        UINT chosen = ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
        // A cancelled menu returns 0, below the range. Otherwise the command is passed as an
        // offset from the first id: 32801 is verb 0 and 32805 is verb 4.
        if (chosen >= kFirstMenuId && chosen <= kLastMenuId) {
            CMINVOKECOMMANDINFO invoke = {};
            invoke.cbSize = sizeof invoke;
            invoke.hwnd = m_hWnd;
            invoke.lpVerb = MAKEINTRESOURCEA(chosen - kFirstMenuId);
            invoke.nShow = SW_SHOWNORMAL;
            menu->InvokeCommand(&invoke);
        }
    }
    if (popup)
        ::DestroyMenu(popup);
    // Cleared after the command has run, since WindowProc tests this pointer and must not call a
    // released menu.
    if (m_pMenu2) {
        m_pMenu2->Release();
        m_pMenu2 = nullptr;
    }
    menu->Release();
}

BOOL CNetWorkComputer::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The shell menu's own ids are answered by the menu itself.
    UINT id = LOWORD(wParam);
    if (lParam == 0 && id >= kFirstMenuId && id <= kLastMenuId)
        return TRUE;
    return CNetBrowseDialog::OnCommand(wParam, lParam);
}

LRESULT CNetWorkComputer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Lets the open shell menu answer first. A handled WM_INITMENUPOPUP returns 0 and the two
    // owner-draw messages return TRUE; if the menu declines, the message takes the normal route.
    if (m_pMenu2 && (message == WM_INITMENUPOPUP || message == WM_MEASUREITEM || message == WM_DRAWITEM)) {
        if (SUCCEEDED(m_pMenu2->HandleMenuMsg(message, wParam, lParam)))
            return message == WM_INITMENUPOPUP ? 0 : TRUE;
    }
    return CNetBrowseDialog::WindowProc(message, wParam, lParam);
}
