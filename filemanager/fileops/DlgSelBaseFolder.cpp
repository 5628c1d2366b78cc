/*
 * Lets the user split a path in two by picking one of its components in a tree. Initialisation
 * cuts the path at its backslashes and builds a single chain of items, each the child of the one
 * before, with the deepest one selected. OK reads the texts back from the tree: from the selection
 * up to the root for the base folder, and down through the children for the remainder. Both
 * results are put together from item texts, so changing what an item shows changes the result too.
 */
#include "DlgSelBaseFolder.h"

#include "FileOpsResource.h"
#include "PathForms.h"
#include "ShellResources.h"
#include "ThemeTests.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <shellapi.h>

#ifndef TVS_EX_DOUBLEBUFFER
#define TVS_EX_DOUBLEBUFFER 0x0004
#endif
#ifndef TVS_EX_FADEINOUTEXPANDOS
#define TVS_EX_FADEINOUTEXPANDOS 0x0040
#endif
#ifndef TVM_SETEXTENDEDSTYLE
#define TVM_SETEXTENDEDSTYLE (TV_FIRST + 44)
#endif

namespace {

// Appends a component with a backslash between, none after one that has it.
void AppendBaseFolderPart(CString& path, const CString& part, bool separatorAfter)
{
    // The root item's text already ends in a backslash: "C:\" and "work" join to "C:\work" without
    // a doubled separator.
    path += part;
    if (separatorAfter && !part.IsEmpty() && part[part.GetLength() - 1] != L'\\')
        path += L'\\';
}

HICON BaseFolderShellIcon(int resource)
{
    // GetModuleHandle adds no reference, so there is nothing to free. The icon is loaded without
    // LR_SHARED and belongs to the caller, who must destroy it.
    HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
    return shell ? static_cast<HICON>(::LoadImageW(shell, MAKEINTRESOURCEW(resource), IMAGE_ICON, 16, 16, 0))
                 : nullptr;
}

}  // namespace

CDlgSelBaseFolder::CDlgSelBaseFolder(CWnd* parent) : CDialog(IDD_SELECT_BASE_FOLDER, parent) {}

CDlgSelBaseFolder::~CDlgSelBaseFolder()
{
    // Icons from SHGetFileInfo belong to the caller. The image list holds copies, so destroying
    // these does not affect it.
    if (m_hRootOpenIcon)
        ::DestroyIcon(m_hRootOpenIcon);
    if (m_hRootIcon)
        ::DestroyIcon(m_hRootIcon);
}

void CDlgSelBaseFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FO_BASE_TREE, m_tree);
}

BOOL CDlgSelBaseFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (IsWindowsVistaOrLater()) {
        m_tree.ModifyStyle(0, TVS_TRACKSELECT);
        m_tree.SendMessage(TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER | TVS_EX_FADEINOUTEXPANDOS,
                           TVS_EX_DOUBLEBUFFER | TVS_EX_FADEINOUTEXPANDOS);
        SetExplorerTheme(m_tree.m_hWnd);
    }
    const int bpp = GetShellIconBpp();
    const UINT depth = bpp == 8 ? ILC_COLOR8 : bpp == 16 ? ILC_COLOR16 : bpp == 24 ? ILC_COLOR24
                                               : bpp == 32 ? ILC_COLOR32 : ILC_COLOR4;
    m_images.Create(16, 16, depth | ILC_MASK, 2, 1);
    // Cut to 299 characters, which leaves room for the terminator in result buffers of kPathChars.
    const CString path = m_pszPath ? CString(m_pszPath).Left(kPathChars - 1) : CString();
    CString root;
    GetRootPath(root, path);
    SHFILEINFOW info{};
    if (::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        m_hRootIcon = info.hIcon;
    if (::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_OPENICON))
        m_hRootOpenIcon = info.hIcon;
    // The order of adding fixes the indexes used below: 0 and 1 are the normal and selected images
    // of the folder items, 2 and 3 those of the root. A stock icon stands in for each one that
    // fails to load, so that the later indexes do not shift.
    for (HICON icon : {BaseFolderShellIcon(4), BaseFolderShellIcon(5)}) {
        m_images.Add(icon ? icon : ::LoadIconW(nullptr, IDI_APPLICATION));
        // Adding copies the image, so the loaded icon can go at once; the shared stock icon must
        // not be destroyed.
        if (icon)
            ::DestroyIcon(icon);
    }
    m_images.Add(m_hRootIcon ? m_hRootIcon : ::LoadIconW(nullptr, IDI_APPLICATION));
    m_images.Add(m_hRootOpenIcon ? m_hRootOpenIcon : ::LoadIconW(nullptr, IDI_APPLICATION));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    // The root with its backslash, then one item a component.
    HTREEITEM parent = TVI_ROOT, item = nullptr;
    int start = 0;
    // "C:\work\src" becomes the items "C:\", "work" and "src". A path without a backslash gets no
    // root item, and its text is inserted at the top level instead.
    const int firstSeparator = path.Find(L'\\');
    if (firstSeparator >= 0) {
        item = m_tree.InsertItem(path.Left(firstSeparator + 1), 2, 3, TVI_ROOT);
        parent = item;
        start = firstSeparator + 1;
    }
    while (start < path.GetLength()) {
        int end = path.Find(L'\\', start);
        if (end < 0)
            end = path.GetLength();
        // An empty component, as between two backslashes in a row, makes no item.
        if (end > start) {
            if (parent != TVI_ROOT)
                m_tree.Expand(parent, TVE_EXPAND);
            item = m_tree.InsertItem(path.Mid(start, end - start), 0, 1, parent);
            // An item can be expanded only once it has a child, so this has to follow the
            // insertion; it keeps the whole chain visible.
            if (parent != TVI_ROOT)
                m_tree.Expand(parent, TVE_EXPAND);
            parent = item;
        }
        start = end + 1;
    }
    // The deepest component starts selected, so pressing OK at once returns the whole chain as
    // base folder and an empty remainder.
    if (item)
        m_tree.SelectItem(item);
    return TRUE;
}

void CDlgSelBaseFolder::OnOK()
{
    m_szBaseFolder[0] = m_szRemainder[0] = L'\0';
    HTREEITEM selected = m_tree.GetSelectedItem();
    CString base, remainder;
    // With nothing selected both results stay empty, and the dialog still ends with IDOK.
    if (selected) {
        CStringArray upward;
        for (HTREEITEM item = selected; item; item = m_tree.GetParentItem(item))
            upward.Add(m_tree.GetItemText(item));
        // The parts were collected from the selection upwards, so they are joined backwards. With
        // "work" selected in C:\work\src\lib the base is "C:\work" and the remainder "src\lib";
        // neither gets a separator after its last part.
        for (INT_PTR i = upward.GetSize() - 1; i >= 0; --i)
            AppendBaseFolderPart(base, upward[i], i > 0);
        // An item has at most one child here, so following the first child reaches everything
        // below the selection.
        for (HTREEITEM item = m_tree.GetChildItem(selected); item; item = m_tree.GetChildItem(item))
            AppendBaseFolderPart(remainder, m_tree.GetItemText(item), m_tree.GetChildItem(item) != nullptr);
    }
    lstrcpynW(m_szBaseFolder, base, kPathChars);
    lstrcpynW(m_szRemainder, remainder, kPathChars);
    EndDialog(IDOK);
}
