/*
 * Opens the dialogs that choose a computer, a folder or a domain and works their trees and lists
 * by window messages. Each test puts the source of the data in place first, a FakeNetwork or a
 * NetworkRootAt over the shell's folders, and then passes a step to ktest::RunWhenShown, which
 * runs it while DoModal holds the thread. The steps copy what they see into local variables,
 * because the controls are gone when DoModal returns; the checks follow after that. Results such
 * as m_strPath are read from the dialog object, which outlives its window.
 */
#include "DlgNethood.h"
#include "DlgSelectDomain.h"

#include "ControlReaders.h"
#include "FakeNetwork.h"
#include "NetworkResource.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

HWND Tree(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The tree sends its selection notifications before this returns, so the state of OK can be read
// directly afterwards.
void Select(HWND tree, HTREEITEM item) { TreeView_SelectItem(tree, item); }

// Gives the texts in the order shown. It does not expand the parent, so it sees just the children
// that have been added by then.
std::vector<std::wstring> Children(HWND tree, HTREEITEM parent)
{
    std::vector<std::wstring> texts;
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[300] = {};
        TVITEMW info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = 300;
        TreeView_GetItem(tree, &info);
        texts.push_back(text);
    }
    return texts;
}

// The first child whose text holds this text.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::wstring& part)
{
    HTREEITEM item = TreeView_GetChild(tree, parent);
    // Item and text advance together, since Children lists the siblings in the same order.
    for (const std::wstring& text : Children(tree, parent)) {
        if (text.find(part) != std::wstring::npos)
            return item;
        item = TreeView_GetNextSibling(tree, item);
    }
    return nullptr;
}

bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

// The fake network mixes in entries that must not appear: a domain among the computers, and a
// share of another server under FS1. Names are given unsorted to show that the tree sorts them.
TEST(DlgNethood, ComputersSharesAndFoldersWithOkOnlyOnSharesAndFolders)
{
    FakeNetwork net;
    net.tree[L""] = {FakeNetwork::Container(L"\\\\ZETA", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\FS1", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"not a server", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Pub"), FakeNetwork::Share(L"\\\\OTHER\\Stray"),
                            FakeNetwork::Share(L"\\\\fs1\\Docs\\deeper")};
    CDlgNethood dialog;
    std::vector<std::wstring> computers, shares;
    // The starting values are the opposite of what is expected, so a step that does not get that
    // far fails the checks.
    bool okOnTop = true, okOnServer = true, okOnShare = false;
    std::wstring shownPath;
    ktest::WindowSpec spec;
    spec.caption = L"近くのコンピュータ";
    INT_PTR result = ktest::RunWhenShown(
        spec,
        [&](HWND d) {
            HWND tree = Tree(d, IDC_NET_NETHOOD_TREE);
            HTREEITEM nearby = ktest::FindTreeItem(tree, {L"Computers Near Me"});
            computers = Children(tree, nearby);
            okOnTop = OkEnabled(d);
            HTREEITEM server = ktest::FindTreeItem(tree, {L"Computers Near Me", L"FS1"});
            Select(tree, server);
            okOnServer = OkEnabled(d);
            // The tree sends its expansion notifications before this returns, so children the
            // dialog adds in answer are there for the next line.
            TreeView_Expand(tree, server, TVE_EXPAND);
            shares = Children(tree, server);
            Select(tree, ktest::FindTreeItem(tree, {L"Computers Near Me", L"FS1", L"Docs"}));
            okOnShare = OkEnabled(d);
            shownPath = ktest::ItemText(d, IDC_NET_PATH);
            SaveWindowPicture(d, L"nethood");
            ktest::PressButton(d, IDOK);
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(computers, (std::vector<std::wstring>{L"FS1", L"ZETA"}));
    EXPECT_FALSE(okOnTop);
    EXPECT_FALSE(okOnServer);
    // Another server's share is not shown under this one.
    EXPECT_EQ(shares, (std::vector<std::wstring>{L"Docs", L"Pub"}));
    EXPECT_TRUE(okOnShare);
    // The path takes the server name as the network spelled it and ends with a backslash.
    EXPECT_EQ(shownPath, L"\\\\FS1\\Docs\\");
    EXPECT_STREQ(dialog.m_strPath, L"\\\\FS1\\Docs\\");
    // Each enumeration the dialog's searches opened has been closed again.
    EXPECT_EQ(net.OpenEnumerations(), 0u);
}

TEST(DlgNethood, TheWholeNetworkByWorkgroupAndAFailedSearchLeavesTheLevelEmpty)
{
    FakeNetwork net;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    // The keys are in upper case while the entry above is in mixed case. EMPTY gets no key of its
    // own, so a search below it has nothing to find.
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              FakeNetwork::Container(L"EMPTY", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"WORKGROUP"] = {FakeNetwork::Container(L"\\\\W2", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\W1", RESOURCEDISPLAYTYPE_SERVER)};
    CDlgNethood dialog;
    std::vector<std::wstring> groups, computers, empty;
    ktest::WindowSpec spec;
    spec.caption = L"近くのコンピュータ";
    INT_PTR result = ktest::RunWhenShown(
        spec,
        [&](HWND d) {
            HWND tree = Tree(d, IDC_NET_NETHOOD_TREE);
            HTREEITEM entire = ktest::FindTreeItem(tree, {L"Entire Network"});
            TreeView_Expand(tree, entire, TVE_EXPAND);
            groups = Children(tree, entire);
            HTREEITEM group = ktest::FindTreeItem(tree, {L"Entire Network", L"WORKGROUP"});
            TreeView_Expand(tree, group, TVE_EXPAND);
            computers = Children(tree, group);
            HTREEITEM none = ktest::FindTreeItem(tree, {L"Entire Network", L"EMPTY"});
            TreeView_Expand(tree, none, TVE_EXPAND);
            empty = Children(tree, none);
            // OK is refused on a workgroup.
            Select(tree, group);
            // The dialog has to stay open after this: if OK had closed it, the result would be
            // IDOK and not IDCANCEL.
            ktest::PressButton(d, IDOK);
            ktest::PressButton(d, IDCANCEL);
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"EMPTY", L"WORKGROUP"}));
    EXPECT_EQ(computers, (std::vector<std::wstring>{L"W1", L"W2"}));
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(dialog.m_strPath, L"");
}

TEST(CNetWorkComputer, OpensOnTheShellsNetworkFolderAndCancelChoosesNothing)
{
    // No NetworkRootAt is set, so the tree starts at the dialog's usual root.
    CNetWorkComputer dialog;
    size_t items = 0;
    ktest::WindowSpec spec;
    spec.caption = L"ネットワーク コンピュータ";
    INT_PTR result = ktest::RunWhenShown(
        spec,
        [&](HWND d) {
            HWND tree = Tree(d, IDC_NET_COMPUTER_TREE);
            // Counts the items of the whole tree, not just those at the top.
            items = TreeView_GetCount(tree);
            SaveWindowPicture(d, L"network-computer");
            ktest::PressButton(d, IDCANCEL);
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_STREQ(dialog.m_strPath, L"");
    // Wine's network folder binds and lists no computer: the top item alone, at most.
    EXPECT_LE(items, 1u);
}

// The dialog's tree rooted at a folder of the disk laid out as the network hood, while it
// lives.
struct NetworkRootAt {
    // The function is called later, when a dialog asks for its root, so it keeps its own copy of
    // the path. Each call makes a new item list.
    explicit NetworkRootAt(std::wstring path)
        : previous(CNetWorkComputer::SetRootSource([path](HWND) { return ::ILCreateFromPathW(path.c_str()); }))
    {
    }
    // Takes a folder the shell knows by number, which may have no path on the disk. It gives null
    // when the shell cannot supply the folder.
    explicit NetworkRootAt(int csidl)
        : previous(CNetWorkComputer::SetRootSource([csidl](HWND owner) {
              LPITEMIDLIST list = nullptr;
              return SUCCEEDED(::SHGetFolderLocation(owner, csidl, nullptr, 0, &list)) ? list : nullptr;
          }))
    {
    }
    ~NetworkRootAt() { CNetWorkComputer::SetRootSource(previous); }
    // Holds the source that was set before, so nested objects must end in the reverse order of
    // their making, as locals do.
    CNetWorkComputer::RootSource previous;
};

// The shell's objects (links, menus, the clipboard) as the program has them: OLE on this
// thread while it lives.
struct OleOnThisThread {
    OleOnThisThread() { EXPECT_HRESULT_SUCCEEDED(OleInitialize(nullptr)); }
    ~OleOnThisThread() { OleUninitialize(); }
};

// A network shortcut as the shell makes one: a folder holding "target.lnk".
void MakeNetworkShortcut(const std::wstring& folder, const std::wstring& target)
{
    // A folder that exists already is accepted, so a shortcut can be put into it.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    IShellLinkW* link = nullptr;
    // A failed ASSERT leaves this function but not the test that called it; the callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link)));
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    // The link gets its path first, since Save writes what it holds at that moment.
    EXPECT_HRESULT_SUCCEEDED(file->Save((folder + L"\\target.lnk").c_str(), TRUE));
    file->Release();
    link->Release();
}

// Runs the network computer dialog with step (dialog, tree) from its loop; its result.
INT_PTR RunComputerDialog(CNetWorkComputer& dialog, const std::function<void(HWND, HWND)>& step)
{
    ktest::WindowSpec spec;
    spec.caption = L"ネットワーク コンピュータ";
    return ktest::RunWhenShown(
        spec, [&](HWND d) { step(d, Tree(d, IDC_NET_COMPUTER_TREE)); }, [&] { return dialog.DoModal(); });
}

// Runs the dialog, selects the top item's child of that text and presses OK; the result
// and the path chosen.
struct ComputerChoice {
    INT_PTR result = 0;
    std::wstring path;
    // Whether OK was enabled once the child was selected.
    bool okOnChild = false;
};
ComputerChoice ChooseComputerChild(LPCWSTR child)
{
    ComputerChoice choice;
    CNetWorkComputer dialog;
    choice.result = RunComputerDialog(dialog, [&](HWND d, HWND tree) {
        // The text may be part of the label, and the first child that holds it is taken.
        HTREEITEM item = ChildNamed(tree, TreeView_GetRoot(tree), child);
        EXPECT_NE(item, nullptr) << ktest::Narrow(child);
        Select(tree, item);
        choice.okOnChild = OkEnabled(d);
        // Pressing a disabled OK would leave the dialog open, so Cancel ends it then and the
        // caller's checks report the failure.
        ktest::PressButton(d, choice.okOnChild ? IDOK : IDCANCEL);
    });
    choice.path = dialog.m_strPath.GetString();
    return choice;
}

// In the user's network-shortcuts folder OK gives a shortcut's target when that is a folder
// one can reach, else the shortcut folder itself.
TEST(CNetWorkComputer, OkResolvesANetworkShortcutToAReachableTarget)
{
    OleOnThisThread ole;
    wchar_t nethood[MAX_PATH] = {};
    // This is the user's real folder of network shortcuts, created if it is not there. The test's
    // own folder is placed inside it because the shortcut rule applies there.
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_NETHOOD | CSIDL_FLAG_CREATE, nullptr, 0, nethood));
    ktest::TempFolder hood(L"網", nethood);
    ktest::TempFolder reachable(L"共有の先");
    ASSERT_NO_FATAL_FAILURE(MakeNetworkShortcut(hood / L"届く共有", reachable.Path()));
    // The target is a name under the reachable folder that is not created, so this shortcut leads
    // nowhere.
    ASSERT_NO_FATAL_FAILURE(MakeNetworkShortcut(hood / L"消えた共有", reachable / L"無い"));
    // A folder without a target.lnk: its own path is expected back.
    hood.MakeFolders(L"普通");
    NetworkRootAt root(hood.Path());

    struct Case {
        LPCWSTR child;
        std::wstring path;
    } cases[] = {
        {L"届く共有", reachable.Path()},
        {L"消えた共有", hood / L"消えた共有"},
        {L"普通", hood / L"普通"},
    };
    // Each case opens a dialog of its own, so no selection carries over from the one before.
    for (const Case& c : cases) {
        ComputerChoice choice = ChooseComputerChild(c.child);
        EXPECT_TRUE(choice.okOnChild) << ktest::Narrow(c.child);
        EXPECT_EQ(choice.result, IDOK) << ktest::Narrow(c.child);
        // Windows paths do not depend on case, so the spelling the shell returns may differ.
        EXPECT_EQ(_wcsicmp(choice.path.c_str(), c.path.c_str()), 0)
            << ktest::Narrow(c.child) << ": " << ktest::Narrow(choice.path);
    }
}

// OK follows the selection: off on an item outside the file system, on for a drive, whose
// root path comes back with its backslash.
TEST(CNetWorkComputer, OkOnlyForFileSystemItems)
{
    // The folder of drives is virtual and has no path, which makes its top item the one on which
    // OK must be off.
    NetworkRootAt root(CSIDL_DRIVES);
    CNetWorkComputer dialog;
    bool okOnTop = true, okOnDrive = false;
    INT_PTR result = RunComputerDialog(dialog, [&](HWND d, HWND tree) {
        HTREEITEM top = TreeView_GetRoot(tree);
        Select(tree, top);
        okOnTop = OkEnabled(d);
        // A drive's label usually holds its name as well, as in "Name (C:)", so a search for part
        // of the text is needed.
        HTREEITEM drive = ChildNamed(tree, top, L"C:");
        ASSERT_NE(drive, nullptr);
        Select(tree, drive);
        okOnDrive = OkEnabled(d);
        // Lets the window work through its messages for half a second before the picture is taken.
        ktest::Pump(500);
        SaveWindowPicture(d, L"network-computer-drives");
        ktest::PressButton(d, IDOK);
    });
    EXPECT_FALSE(okOnTop);
    EXPECT_TRUE(okOnDrive);
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(dialog.m_strPath, L"C:\\");
}

// The shell's menu of an item: by the right button on the item under the pointer and by the
// menu key on the selected one, without a default item; a chosen verb runs on the item.
TEST(CNetWorkComputer, TheContextMenuIsTheShellsMenuOfTheItem)
{
    OleOnThisThread ole;
    ktest::TempFolder place(L"網の場所");
    const std::wstring folder = place.MakeFolders(L"資料");
    NetworkRootAt root(place.Path());
    // Emptied beforehand, so that files found on the clipboard at the end come from the copy verb
    // of this test.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    CNetWorkComputer dialog;
    std::vector<std::wstring> byKey, byButton;
    UINT defaultOfKey = 0, defaultOfButton = 0;
    // The items of a popup menu once it shows; the copy verb chosen by its access key, or
    // the menu closed.
    auto readMenu = [](std::vector<std::wstring>& texts, UINT& byDefault, bool copy) {
        return [&texts, &byDefault, copy](HWND window) {
            // A popup menu's window answers MN_GETHMENU with the menu it displays.
            HMENU open = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
            // GetMenuDefaultItem gives -1 when the menu has no default item. The 0 used when there
            // is no menu keeps that case apart.
            byDefault = open ? ::GetMenuDefaultItem(open, FALSE, 0) : 0;
            wchar_t key = 0;
            for (int i = 0; open && i < ::GetMenuItemCount(open); ++i) {
                wchar_t text[128] = {};
                ::GetMenuStringW(open, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                texts.push_back(text);
                std::wstring item = text;
                const size_t amp = item.find(L'&');
                // The access key is the character after the ampersand: in "&Copy" it stands at 0
                // and the key is C, and in "コピー(&C)" it stands at 4 and the key at 5 is C again.
                // An ampersand at the very end has no character after it and is passed over.
                if ((item.find(L"コピー") != std::wstring::npos || item.find(L"Copy") != std::wstring::npos) &&
                    amp != std::wstring::npos && amp + 1 < item.size())
                    key = item[amp + 1];
            }
            // VkKeyScanW holds the virtual key in its low byte and the shift state in the high
            // one. The message is posted because the menu's own loop takes its keys from the
            // queue. Without a copy item Escape closes the menu, so the test does not hang in it.
            if (copy && key)
                ::PostMessageW(window, WM_KEYDOWN, LOBYTE(::VkKeyScanW(key)), 0);
            else
                ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        };
    };
    RunComputerDialog(dialog, [&](HWND d, HWND tree) {
        HTREEITEM item = TreeView_GetChild(tree, TreeView_GetRoot(tree));
        ASSERT_NE(item, nullptr);
        Select(tree, item);
        {
            // Set up before the message is sent, as SendMessage does not return until the menu has
            // closed. "#32768" is the window class of menus, and the position -1, -1 marks a menu
            // asked for by key.
            ktest::WhenShown menu(ktest::OfThisThread(nullptr, L"#32768"), readMenu(byKey, defaultOfKey, false));
            ::SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), MAKELPARAM(-1, -1));
            EXPECT_TRUE(menu.Ran());
        }
        // The right button on another item than the selected one: the menu is that item's.
        Select(tree, TreeView_GetRoot(tree));
        // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle and then
        // overwrites it with the result. TRUE asks for the rectangle of the text alone, so its
        // centre lies on the label.
        RECT rect{};
        *reinterpret_cast<HTREEITEM*>(&rect) = item;
        ASSERT_TRUE(::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
        POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        POINT screen = centre;
        ::ClientToScreen(tree, &screen);
        // NM_RCLICK carries no position, so the pointer really has to be over the item for the
        // dialog to find it.
        ASSERT_TRUE(ktest::MovePointerTo(screen));
        {
            ktest::WhenShown menu(ktest::OfThisThread(nullptr, L"#32768"),
                                  readMenu(byButton, defaultOfButton, true));
            // Sent by hand in the tree's name; the dialog gets the notification without a mouse
            // button being pressed.
            NMHDR click{tree, IDC_NET_COMPUTER_TREE, static_cast<UINT>(NM_RCLICK)};
            ::SendMessageW(d, WM_NOTIFY, IDC_NET_COMPUTER_TREE, reinterpret_cast<LPARAM>(&click));
            EXPECT_TRUE(menu.Ran());
        }
        ktest::PressButton(d, IDCANCEL);
    });
    EXPECT_FALSE(byKey.empty());
    EXPECT_EQ(byKey, byButton);
    // Both start at 0, so -1 also shows that the menu was really read.
    EXPECT_EQ(defaultOfKey, static_cast<UINT>(-1));
    EXPECT_EQ(defaultOfButton, static_cast<UINT>(-1));
    // The copy verb put the item on the clipboard.
    EXPECT_TRUE(ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "the folder copied"));
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        // The handle belongs to the clipboard, so the name is copied out before the clipboard is
        // closed and the handle is not freed.
        if (HANDLE drop = GetClipboardData(CF_HDROP)) {
            wchar_t name[MAX_PATH] = {};
            DragQueryFileW(static_cast<HDROP>(drop), 0, name, MAX_PATH);
            copied = name;
        }
        CloseClipboard();
    }
    EXPECT_EQ(_wcsicmp(copied.c_str(), folder.c_str()), 0) << ktest::Narrow(copied);
}

// The two groups are given in an order that is not alphabetical, and the list keeps it: WORKGROUP
// is row 0 and CORP row 1.
TEST(CDlgSelectDomain, ListsTheWorkgroupsAndOkNeedsASelection)
{
    FakeNetwork net;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              FakeNetwork::Container(L"CORP", RESOURCEDISPLAYTYPE_DOMAIN)};
    CDlgSelectDomain dialog;
    // Set before DoModal, because the text is copied into the control while the dialog starts.
    dialog.m_strComputer = L"FS9";
    std::wstring computer;
    int count = 0;
    bool openAfterOk = false;
    ktest::WindowSpec spec;
    spec.caption = L"ドメイン・ワークグループの選択";
    INT_PTR result = ktest::RunWhenShown(
        spec,
        [&](HWND d) {
            HWND list = GetDlgItem(d, IDC_NET_DOMAINS);
            computer = ktest::ItemText(d, IDC_NET_COMPUTER_NAME);
            count = ListView_GetItemCount(list);
            SaveWindowPicture(d, L"select-domain");
            // Nothing is selected yet, so this press must leave the window open; the next line
            // records that.
            ktest::PressButton(d, IDOK);
            openAfterOk = IsWindow(d) && IsWindowVisible(d);
            // Row 1 is chosen rather than row 0, so a dialog that simply returned the first name
            // would fail.
            ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ktest::PressButton(d, IDOK);
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(computer, L"FS9");
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(dialog.m_strDomain, L"CORP");
}

}  // namespace
