/*
 * Covers how a CKeltoDoc fills its entry list from disk folders and shell folders, and what a
 * later read keeps. The tests open a folder with ChangeFolder or OpenShellFolder, change the disk
 * or the marks, then call RereadFolder or Reload and compare m_allItems, m_shownItems and the
 * totals. Entries are new objects after a re-read, so marks and measured widths have to be carried
 * over by name. Shell id lists also run through the tests: the document takes over the absolute id
 * it is opened with, while ids handed out by GetSelectionItemIds belong to the caller.
 */
#include "DocumentTestSupport.h"

#include "ComRef.h"
#include "FakeNetwork.h"

#include <algorithm>

namespace {

using FolderReading = DocumentTest;

// Sets the mark and the plain count only. The totals for marked files, folders and bytes are left
// alone, so when a test finds them right after a re-read, the read itself has worked them out.
void MarkEntry(CKeltoDoc& document, CFileObject* item)
{
    ASSERT_NE(item, nullptr);
    item->m_marked = TRUE;
    ++document.m_markedCount;
}

TEST_F(FolderReading, ARereadKeepsTheMarksOfTheEntriesThatRemainByExactName)
{
    AppTestFolder folder(L"reread");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 3));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"B.txt", 5));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"gone.txt", 9));
    folder.MakeFolders(L"d");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    for (LPCWSTR name : {L"a.txt", L"B.txt", L"gone.txt", L"d"})
        MarkEntry(document, Shown(name));

    // Through another name: a rename that changes only the case may not reach the disk.
    ASSERT_TRUE(MoveFileW((folder / L"B.txt").c_str(), (folder / L"renaming").c_str()));
    ASSERT_TRUE(MoveFileW((folder / L"renaming").c_str(), (folder / L"b.txt").c_str()));
    // This file was marked, so its mark and its 9 bytes must vanish from the totals along with it.
    ASSERT_TRUE(DeleteFileW((folder / L"gone.txt").c_str()));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"c.txt", 1));
    // The return value counts the parent entry, while m_entryCount leaves it out: 5 here against 4
    // below.
    EXPECT_EQ(document.RereadFolder(), 5);

    ASSERT_EQ(ShownNames(), (std::vector<std::wstring>{L"..", L"d", L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_TRUE(Shown(L"a.txt")->m_marked);
    EXPECT_TRUE(Shown(L"d")->m_marked);
    // Names are matched by exact case, so the mark on B.txt does not pass to b.txt. That leaves
    // a.txt and d marked: one file of 3 bytes and one folder.
    EXPECT_FALSE(Shown(L"b.txt")->m_marked);
    EXPECT_FALSE(Shown(L"c.txt")->m_marked);
    EXPECT_EQ(document.m_markedCount, 2);
    EXPECT_EQ(document.m_markedFiles, 1);
    EXPECT_EQ(document.m_markedFolders, 1);
    EXPECT_EQ(document.m_markedBytes, 3u);
    EXPECT_EQ(document.m_entryCount, 4);
    // All shown files count, marked or not: 3 + 5 + 1 = 9.
    EXPECT_EQ(document.m_shownBytes, 9u);
    EXPECT_FALSE(document.m_isRoot);
}

// A folder of more entries than are made in one batch: every entry in the order the folder
// lists them, each at its own index, and a re-read hands each earlier entry's measured widths
// and marks to the new entry of its name.
TEST_F(FolderReading, ABigFolderIsMadeInTheOrderListedAndARereadFindsEachEarlierEntry)
{
    AppTestFolder folder(L"big");
    // 7919 and 2500 have no common factor, so each number from 0 to 2499 comes up exactly once, in
    // scattered order: i = 1 gives 419, i = 2 gives 838. Creation order therefore differs from
    // name order.
    for (int i = 0; i < 2500; ++i)
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / (L"f" + std::to_wstring(i * 7919 % 2500) + L".dat"), 0));
    std::vector<std::wstring> listed;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder / L"*.*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Only "." is skipped. The parent entry stays in, so the expected list has 2501 names, the
    // same set the document makes.
    do
        if (wcscmp(found.cFileName, L".") != 0)
            listed.emplace_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);

    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    // Collects the names in array order and checks on the way that each entry's m_listIndex equals
    // its place in the array.
    auto inReadingOrder = [&] {
        std::vector<std::wstring> names;
        for (INT_PTR i = 0; i < document.m_allItems.GetSize(); ++i) {
            EXPECT_EQ(document.m_allItems[i]->m_listIndex, i);
            names.emplace_back(document.m_allItems[i]->GetName());
        }
        return names;
    };
    EXPECT_EQ(inReadingOrder(), listed);
    for (CFileObject* item : document.m_allItems) {
        // Each entry gets a width equal to its own index. The folder does not change before the
        // re-read, so a width that differs from the new index would have come from another entry.
        item->m_widthsFont = 7;
        item->m_textWidths[0] = static_cast<int>(item->m_listIndex);
    }
    MarkEntry(document, Shown(L"f1234.dat"));
    EXPECT_EQ(document.RereadFolder(), static_cast<INT_PTR>(listed.size()));
    EXPECT_EQ(inReadingOrder(), listed);
    int handedOver = 0;
    // Each comparison adds 1 when both the font number and the width came across, so the sum has
    // to reach the full list.
    for (CFileObject* item : document.m_allItems)
        handedOver += item->m_widthsFont == 7 && item->m_textWidths[0] == item->m_listIndex;
    EXPECT_EQ(handedOver, static_cast<int>(listed.size()));
    EXPECT_TRUE(Shown(L"f1234.dat")->m_marked);
    EXPECT_EQ(document.m_markedCount, 1);
}

TEST_F(FolderReading, TagClearReloadClearsEveryMark)
{
    // With this setting a re-read drops marks even for files that are still there, where the
    // default behaviour would keep the mark on a.txt.
    SetProfileInt(L"ListView", L"TagClearReload", 1);
    AppTestFolder folder(L"clearmarks");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 3));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    MarkEntry(document, Shown(L"a.txt"));
    document.RereadFolder();
    EXPECT_FALSE(Shown(L"a.txt")->m_marked);
    EXPECT_EQ(document.m_markedCount, 0);
}

TEST_F(FolderReading, AFolderThatBecameEmptyLeavesOnlyTheParentEntry)
{
    AppTestFolder folder(L"emptied");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 3));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    MarkEntry(document, Shown(L"a.txt"));
    ASSERT_TRUE(DeleteFileW((folder / L"a.txt").c_str()));
    document.RereadFolder();
    // The parent entry stays in the shown list but is not part of m_entryCount, hence one name and
    // a count of 0.
    EXPECT_EQ(ShownNames(), std::vector<std::wstring>{L".."});
    EXPECT_EQ(document.m_entryCount, 0);
    EXPECT_EQ(document.m_markedCount, 0);
    EXPECT_EQ(document.m_shownBytes, 0u);
}

// Lists a pattern as a read does.
class ListingDoc : public CKeltoDoc {
public:
    using CKeltoDoc::ListFolder;
};

TEST_F(FolderReading, AParentEntryIsMadeWhenTheFolderDoesNotListOne)
{
    AppTestFolder folder(L"synthetic");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"one.txt"));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"two.dat"));
    ListingDoc document;
    // The document lives on the stack, so MFC must not delete it when it closes.
    document.m_bAutoDelete = FALSE;

    // A pattern that leaves ".." out, as some file systems do for every folder.
    document.ListFolder((folder / L"*.txt").c_str(), FALSE);
    ASSERT_EQ(document.m_allItems.GetSize(), 2);
    CFileObject* parent = document.m_allItems[0];
    EXPECT_STREQ(parent->GetName(), L"..");
    EXPECT_TRUE(parent->m_isParentEntry);
    EXPECT_TRUE(parent->IsFolder());
    // The made entry stands first in the array but takes the index after the listed ones: one.txt
    // is 0, the parent 1. Place and m_listIndex therefore differ here, unlike in a folder that
    // lists its own parent entry.
    EXPECT_EQ(parent->m_listIndex, 1);
    EXPECT_STREQ(parent->m_findData.cAlternateFileName, L"");
    EXPECT_STREQ(document.m_allItems[1]->GetName(), L"one.txt");
    EXPECT_EQ(document.m_allItems[1]->m_listIndex, 0);
    // Empties the list, so the next size check counts the entries of one listing only.
    document.FreeItems();

    // A folder that lists nothing still gets one; at a root there is none.
    document.ListFolder((folder / L"*.none").c_str(), FALSE);
    ASSERT_EQ(document.m_allItems.GetSize(), 1);
    EXPECT_TRUE(document.m_allItems[0]->m_isParentEntry);
    document.FreeItems();
    // The second argument says that the folder is a root, which has no parent to offer.
    document.ListFolder((folder / L"*.none").c_str(), TRUE);
    EXPECT_EQ(document.m_allItems.GetSize(), 0);

    // Nor for a folder that cannot be found.
    document.ListFolder((folder / L"missing\\*.*").c_str(), FALSE);
    // A pattern without matches and a missing folder both fail in FindFirstFileW, but with
    // different errors. Only the first still gets a parent entry.
    EXPECT_EQ(document.m_allItems.GetSize(), 0);
}

std::vector<std::wstring> g_titles;

// Keeps a copy of each title set on the window and then passes the message on, so the window
// really has that title and it can be read back.
LRESULT CALLBACK TitleRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_titles.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(FolderReading, TheMainWindowsTitleSaysSoWhileAFolderIsRead)
{
    WNDCLASSW type{};
    type.lpfnWndProc = TitleRecorder;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"KeltoTitleRecorder";
    RegisterClassW(&type);
    HWND window = CreateWindowW(L"KeltoTitleRecorder", L"Kelto", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                type.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // The document reaches the window through the host, so this has to be set before the folder is
    // opened.
    host.mainWindow = window;
    g_titles.clear();
    AppTestFolder folder(L"title");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    // Exactly two changes: the reading text, then the title the window had before.
    EXPECT_EQ(g_titles, (std::vector<std::wstring>{L"読み込み中...", L"Kelto"}));
    // Detached before the window is destroyed, so that no later read sends a title to a handle
    // that is gone.
    host.mainWindow = nullptr;
    DestroyWindow(window);
}

TEST_F(FolderReading, FreeingEmptiesEverything)
{
    AppTestFolder folder(L"free");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 3));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    MarkEntry(document, Shown(L"a.txt"));
    // Asked for its side effect: the call creates m_folderItemId, which gives FreeItems an id to
    // release as well.
    ComRef<IShellFolder> shell(document.GetFolderShellFolder(nullptr));
    ASSERT_NE(document.m_folderItemId, nullptr);
    document.FreeItems();
    EXPECT_TRUE(document.m_allItems.IsEmpty());
    EXPECT_TRUE(document.m_shownItems.IsEmpty());
    EXPECT_EQ(document.m_folderItemId, nullptr);
    EXPECT_EQ(document.m_entryCount, 0);
    EXPECT_EQ(document.m_markedCount, 0);
    EXPECT_EQ(document.m_shownBytes, 0u);
}

// The shell folder of CSIDL `folder` with its absolute id.
struct SpecialFolder {
    explicit SpecialFolder(int csidl)
    {
        ComRef<IShellFolder> desktop;
        SHGetDesktopFolder(desktop.Out());
        SHGetSpecialFolderLocation(nullptr, csidl, &id);
        // The desktop is the root of the shell's namespace and its id list is empty, so there is
        // nothing to bind to; the desktop interface itself is the folder.
        if (csidl == CSIDL_DESKTOP)
            folder = std::move(desktop);
        else
            desktop->BindToObject(id, nullptr, IID_IShellFolder, folder.OutVoid());
    }
    LPITEMIDLIST id = nullptr;  // handed to the document
    ComRef<IShellFolder> folder;
};

// The shown entries are in the order of the folder's CompareIDs.
void ExpectShellOrder(CKeltoDoc& document, IShellFolder* folder)
{
    // Comparing neighbours is enough, because the order carries over from one pair to the next.
    for (INT_PTR i = 1; i < document.m_shownItems.GetSize(); ++i) {
        HRESULT order = folder->CompareIDs(0, document.m_shownItems[i - 1]->m_relativeId,
                                           document.m_shownItems[i]->m_relativeId);
        // CompareIDs returns its result as a signed 16-bit number in the code part of the HRESULT.
        // Without the cast to short, a negative result such as 0xFFFF would read as 65535 instead
        // of -1.
        EXPECT_LE(static_cast<short>(HRESULT_CODE(order)), 0)
            << document.m_shownItems[i - 1]->GetName() << " / " << document.m_shownItems[i]->GetName();
    }
}

TEST_F(FolderReading, TheComputerIsReadThroughItsShellFolder)
{
    SpecialFolder computer(CSIDL_DRIVES);
    ASSERT_TRUE(computer.folder);
    CKeltoDoc& document = MakeDocument();
    host.readerKind = 1;
    document.OpenShellFolder(nullptr, L"マイ コンピュータ", computer.folder.Get(), computer.id);

    EXPECT_TRUE(document.m_isShellFolder);
    EXPECT_STREQ(document.GetPathName(), L"マイ コンピュータ");
    EXPECT_STREQ(document.GetTitle(), L"マイ コンピュータ");
    EXPECT_STREQ(document.m_volumeLabel, L"仮想 フォルダ");
    // The same pointer, not a copy: the document has taken over the id, so the test does not free
    // it.
    EXPECT_EQ(document.m_folderItemId, computer.id);
    EXPECT_EQ(document.m_currentDrive, -1);
    // A shell folder gets no parent entry, so the count equals the whole list.
    EXPECT_EQ(document.m_entryCount, document.m_allItems.GetSize());
    bool sawC = false;
    for (CFileObject* item : document.m_allItems) {
        EXPECT_EQ(item->m_pParentFolder, nullptr);
        // Entries point at the document's own id and do not hold a copy each.
        EXPECT_EQ(item->m_parentId, computer.id);
        // An entry may have no parsing path, so the pointer is tested before the comparison.
        if (item->m_parsingPath && lstrcmpiW(item->m_parsingPath, L"C:\\") == 0)
            sawC = item->m_isShellItem && item->m_driveType == DRIVE_FIXED;
    }
    EXPECT_TRUE(sawC);
    ExpectShellOrder(document, computer.folder.Get());
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    EXPECT_EQ(view.updates[0].value, 0);
    ASSERT_FALSE(host.paneFolders.empty());
    EXPECT_EQ(host.paneFolders.back().path, L"マイ コンピュータ");
    EXPECT_TRUE(host.paneFolders.back().isVirtual);
    EXPECT_EQ(host.spoken, std::vector<std::wstring>{L"マイ コンピュータ"});

    // A reload enters it again and keeps its id.
    INT_PTR count = document.m_allItems.GetSize();
    view.updates.clear();
    document.Reload();
    EXPECT_EQ(document.m_allItems.GetSize(), count);
    // Only its presence is checked, since entering the folder again may put a different id in
    // place.
    EXPECT_NE(document.m_folderItemId, nullptr);
    EXPECT_TRUE(document.m_isShellFolder);
    ASSERT_FALSE(view.updates.empty());
    EXPECT_EQ(view.updates.back().hint, kHintRebuild);

    // Leaving it for a disk folder makes the document a disk folder again.
    AppTestFolder folder(L"leaveshell");
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    EXPECT_FALSE(document.m_isShellFolder);
    EXPECT_NE(document.m_volumeLabel, L"仮想 フォルダ");
}

TEST_F(FolderReading, TheDesktopIsItsOwnFolder)
{
    SpecialFolder desktop(CSIDL_DESKTOP);
    ASSERT_TRUE(desktop.folder);
    CKeltoDoc& document = MakeDocument();
    document.OpenShellFolder(nullptr, L"デスクトップ", desktop.folder.Get(), desktop.id);
    EXPECT_GT(document.m_allItems.GetSize(), 0);
    // The desktop's id list is empty and cannot be bound like that of other folders, so the
    // document has to give the desktop interface itself. The enumeration below shows that it works
    // as a folder.
    ComRef<IShellFolder> again(document.GetFolderShellFolder(nullptr));
    ASSERT_TRUE(again);
    ComRef<IEnumIDList> items;
    EXPECT_TRUE(SUCCEEDED(again->EnumObjects(nullptr, SHCONTF_FOLDERS, items.Out())));
}

TEST_F(FolderReading, AShellFolderKeepsTheShellsOrderAndFilesKeepTheirSizes)
{
    AppTestFolder folder(L"shellorder");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.bin", 300));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"b.bin", 100));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"c.bin", 200));
    ComRef<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(desktop.Out()), S_OK);
    // ParseDisplayName takes a writable string, hence the local copy of the path.
    std::wstring name = folder.Path();
    LPITEMIDLIST id = nullptr;
    ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &id, nullptr), S_OK);
    ComRef<IShellFolder> shell;
    ASSERT_EQ(desktop->BindToObject(id, nullptr, IID_IShellFolder, shell.OutVoid()), S_OK);

    CKeltoDoc& document = MakeDocument();
    document.m_sortKey = kSortSize;
    document.m_sortDirection = 1;
    document.OpenShellFolder(nullptr, L"shell view", shell.Get(), id);
    // Sorting by size would give b, c, a upwards or a, c, b downwards. The expected a, b, c is
    // neither, so the shell's order has won over the sort key.
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"a.bin", L"b.bin", L"c.bin"}));
    EXPECT_EQ(Shown(L"a.bin")->GetSize(), 300u);
    // Entries that are real files are not flagged as shell items, unlike the C drive in the
    // computer folder, and keep their size and extension.
    EXPECT_FALSE(Shown(L"b.bin")->m_isShellItem);
    EXPECT_STREQ(Shown(L"c.bin")->GetExtension(), L".bin");
    EXPECT_EQ(document.m_entryCount, 3);
}

TEST_F(FolderReading, TheSelectionGivesItsShellIdsWithoutTheParentEntry)
{
    AppTestFolder folder(L"selectionids");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt"));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"b.txt"));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"c.txt"));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    ComRef<IShellFolder> shell(document.GetFolderShellFolder(nullptr));
    ASSERT_TRUE(shell);

    // Turns the ids into names and releases them: the caller owns each returned id. The array is
    // emptied too, so the freed pointers are not met again by the next call.
    auto names = [&](CArray<LPITEMIDLIST, LPITEMIDLIST>& ids) {
        std::vector<std::wstring> found;
        for (LPITEMIDLIST id : ids) {
            STRRET text{};
            wchar_t buffer[MAX_PATH] = {};
            if (SUCCEEDED(shell->GetDisplayNameOf(id, SHGDN_INFOLDER | SHGDN_FORPARSING, &text)))
                StrRetToBufW(&text, id, buffer, MAX_PATH);
            found.emplace_back(buffer);
            CoTaskMemFree(id);
        }
        ids.RemoveAll();
        return found;
    };
    CArray<LPITEMIDLIST, LPITEMIDLIST> ids;
    document.m_cursor = 0;  // ".."
    // With nothing marked the cursor entry is the selection, and the parent entry never yields an
    // id.
    EXPECT_EQ(document.GetSelectionItemIds(nullptr, shell.Get(), ids), 0);
    document.m_cursor = document.FindItemByName(L"b.txt", FALSE);
    EXPECT_EQ(document.GetSelectionItemIds(nullptr, shell.Get(), ids), 1);
    EXPECT_EQ(names(ids), std::vector<std::wstring>{L"b.txt"});

    // Marked out of order, and with the parent entry among them. The ids come back in shown order,
    // a before c, without the parent entry and without b.txt, which only has the cursor.
    MarkEntry(document, Shown(L"c.txt"));
    MarkEntry(document, Shown(L"a.txt"));
    MarkEntry(document, Shown(L".."));
    EXPECT_EQ(document.GetSelectionItemIds(nullptr, shell.Get(), ids), 2);
    EXPECT_EQ(names(ids), (std::vector<std::wstring>{L"a.txt", L"c.txt"}));

    document.FreeItems();
    // With the entries freed there is no selection left, so the answer is 0 although the cursor
    // was set before.
    EXPECT_EQ(document.GetSelectionItemIds(nullptr, shell.Get(), ids), 0);
}

TEST_F(FolderReading, TheFolderShellInterfaceIsParsedOnce)
{
    AppTestFolder folder(L"foldershell");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"x.txt"));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    // Opening a disk folder does not create the id yet; the first request for the shell interface
    // does.
    EXPECT_EQ(document.m_folderItemId, nullptr);
    ComRef<IShellFolder> first(document.GetFolderShellFolder(nullptr));
    ASSERT_TRUE(first);
    LPITEMIDLIST id = document.m_folderItemId;
    ASSERT_NE(id, nullptr);
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListW(id, path));
    EXPECT_STREQ(path, folder.c_str());
    ComRef<IShellFolder> second(document.GetFolderShellFolder(nullptr));
    // An unchanged pointer shows that the second request used the stored id and did not parse the
    // path again.
    EXPECT_EQ(document.m_folderItemId, id);
    ComRef<IEnumIDList> items;
    // The interface built from the stored id must be usable too, so it is asked for the files in
    // the folder.
    ASSERT_EQ(second->EnumObjects(nullptr, SHCONTF_NONFOLDERS, items.Out()), S_OK);
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(items->Next(1, &item, &fetched), S_OK);
    CoTaskMemFree(item);
}

}  // namespace

TEST_F(FolderReading, FoldersSharedByThisComputerAreMarked)
{
    AppTestFolder root(L"shares");
    const std::wstring shared = root.MakeFolders(L"共有");
    root.MakeFolders(L"private");
    // Has to exist before the folder is opened, because the shares are looked up during the read.
    FakeNetwork network;
    network.shareLists[L""] = {shared};
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    ASSERT_NE(Shown(L"共有"), nullptr);
    // m_extraFlags is a set of bits, so only the shared bit is tested and others may be set beside
    // it.
    EXPECT_TRUE(Shown(L"共有")->m_extraFlags & kExtraFlagShared);
    EXPECT_FALSE(Shown(L"private")->m_extraFlags & kExtraFlagShared);
    // The share list is fetched once for the whole read, not once for each of the two folders.
    EXPECT_EQ(network.CountCalls(L"list "), 1u);
}
