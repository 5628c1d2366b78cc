#include "DlgNethood.h"
#include "DlgSelectDomain.h"

#include "ControlReaders.h"
#include "FakeNetwork.h"
#include "NetworkResource.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

namespace {

HWND Tree(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void Select(HWND tree, HTREEITEM item) { TreeView_SelectItem(tree, item); }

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

bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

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
    EXPECT_EQ(shownPath, L"\\\\FS1\\Docs\\");
    EXPECT_STREQ(dialog.m_strPath, L"\\\\FS1\\Docs\\");
    EXPECT_EQ(net.OpenEnumerations(), 0u);
}

TEST(DlgNethood, TheWholeNetworkByWorkgroupAndAFailedSearchLeavesTheLevelEmpty)
{
    FakeNetwork net;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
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
    CNetWorkComputer dialog;
    size_t items = 0;
    ktest::WindowSpec spec;
    spec.caption = L"ネットワーク コンピュータ";
    INT_PTR result = ktest::RunWhenShown(
        spec,
        [&](HWND d) {
            HWND tree = Tree(d, IDC_NET_COMPUTER_TREE);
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

TEST(CDlgSelectDomain, ListsTheWorkgroupsAndOkNeedsASelection)
{
    FakeNetwork net;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              FakeNetwork::Container(L"CORP", RESOURCEDISPLAYTYPE_DOMAIN)};
    CDlgSelectDomain dialog;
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
            ktest::PressButton(d, IDOK);
            openAfterOk = IsWindow(d) && IsWindowVisible(d);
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
