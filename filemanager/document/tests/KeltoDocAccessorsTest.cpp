/*
 * Checks the document's lookups by index and by name, and the two calls meant for worker threads.
 * Populate puts made-up entries into the document, so no folder is read. The entries belong to the
 * document and are freed when the list is filled again, which is why the last test lets a thread
 * work on the list while it is being rebuilt.
 */
#include "DocumentTestSupport.h"

#include <thread>

namespace {

using Accessors = DocumentTest;

TEST_F(Accessors, IndicesOutsideTheListGiveTheDefaults)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), Folder(L"sub"), MakeFound(L"a.txt", FILE_ATTRIBUTE_HIDDEN, 4)});
    document.m_cursor = 2;
    // 3 is the first index past the three entries and -2 the first below the special -1. The
    // default for emptiness is TRUE, unlike the other flags.
    for (INT_PTR index : {INT_PTR(3), INT_PTR(-2), INT_PTR(100)}) {
        EXPECT_EQ(document.GetItem(index), nullptr);
        EXPECT_EQ(document.GetItemName(index), nullptr);
        EXPECT_EQ(document.GetItemNameAnsiLength(index), 0);
        EXPECT_EQ(document.GetItemAttributes(index), 0u);
        EXPECT_FALSE(document.IsItemFolder(index));
        EXPECT_TRUE(document.IsItemEmpty(index));
        EXPECT_FALSE(document.IsItemVirtual(index));
        EXPECT_FALSE(document.IsItemMarked(index));
    }
    // -1 is the cursor entry.
    EXPECT_STREQ(document.GetItemName(-1), L"a.txt");
    EXPECT_STREQ(document.GetItemExtension(-1), L".txt");
    EXPECT_TRUE(document.IsItemHidden(-1));
    EXPECT_FALSE(document.IsItemEmpty(-1));
    EXPECT_EQ(document.GetItemNameAnsiLength(-1), 5);
    EXPECT_TRUE(document.IsParentEntry(0));
    // A folder whose size was never counted is empty.
    EXPECT_TRUE(document.IsItemEmpty(1));
    EXPECT_TRUE(document.IsItemFolder(1));
    EXPECT_FALSE(document.IsItemMarked(-1));
    // The answer now comes from the document and not from the entry, so even an index outside the
    // list counts as virtual.
    document.m_isShellFolder = TRUE;
    EXPECT_TRUE(document.IsItemVirtual(7));
}

TEST_F(Accessors, PathsAndNamesOfEntries)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), MakeFound(L"Readme.TXT")});
    document.m_strPathName = L"C:\\dir";
    CString path;
    EXPECT_STREQ(document.GetItemPath(path, 1), L"C:\\dir\\Readme.TXT");
    // The path of ".." is the folder shown, without a name behind it.
    EXPECT_STREQ(document.GetItemPath(path, 0), L"C:\\dir");
    // FALSE compares only the last component, so the foreign folder doesn't matter. With TRUE the
    // folder has to match too, ignoring case, and a bare name finds nothing because it has no
    // folder to compare.
    EXPECT_EQ(document.FindItemByName(L"X:\\other\\readme.txt", FALSE), 1);
    EXPECT_EQ(document.FindItemByName(L"C:\\DIR\\readme.txt", TRUE), 1);
    EXPECT_EQ(document.FindItemByName(L"C:\\other\\readme.txt", TRUE), -1);
    EXPECT_EQ(document.FindItemByName(L"readme.txt", TRUE), -1);
    EXPECT_EQ(document.FindItemByName(nullptr, FALSE), -1);
    // Only A to Z fold.
    Populate({MakeFound(L"ÄBC")});
    EXPECT_EQ(document.FindItemByName(L"äbc", FALSE), -1);
    EXPECT_EQ(document.FindItemByName(L"Äbc", FALSE), 0);
    // Six characters hold five of the path and the terminator; the rest is cut off without an
    // error.
    wchar_t small[6];
    EXPECT_STREQ(document.BuildItemPath(0, small, 6), L"C:\\di");
}

TEST_F(Accessors, AWorkerStoresOnlyIntoTheEntryStillAtItsIndex)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"a"), MakeFound(L"b")});
    CFileObject* first = document.GetItem(0);
    auto setIcon = [](CFileObject& item) { item.m_ownIcon = 5; };
    // The store takes place only when the entry at the index is the very one passed in; first sits
    // at 0, so index 1 is refused and the callback isn't run.
    EXPECT_FALSE(document.StoreIfItemAt(1, first, setIcon));
    EXPECT_TRUE(document.StoreIfItemAt(0, first, setIcon));
    EXPECT_EQ(first->m_ownIcon, 5);
    CString name;
    EXPECT_TRUE(document.CopyItemName(1, name));
    EXPECT_STREQ(name, L"b");
    EXPECT_EQ(document.FindItemIndex(first), 0);

    // A worker holds the entry it was handed on the UI thread; while the list is rebuilt
    // over and over it stores only into live entries and copies names under the lock.
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            document.StoreIfItemAt(0, first, [](CFileObject& entry) { entry.m_systemIcon = 1; });
            CString copy;
            // The result isn't checked, as the list may be empty or half filled at that moment.
            document.CopyItemName(1, copy);
        }
    });
    // Populate frees the old entries, so first is a stale pointer after the first round and the
    // worker may use it only for comparing.
    for (int round = 0; round < 200; ++round)
        Populate({MakeFound(L"a"), MakeFound(L"b")});
    // The worker refers to locals of this test, so it has to be joined before they go.
    stop = true;
    worker.join();
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"a", L"b"}));
}

}  // namespace
