/*
 * Takes a CKeltoDoc through real folders on disk and checks what a change of folder does to its
 * path, list, marks, sort and history. AppTestFolder makes the folders, ChangeFolder or OpenItem
 * moves the document, and the fixture's `view` and `host` record what the views and the main
 * window were told. Most tests enter a starting folder first and clear view.updates, so that only
 * the step under test is counted. The current directory, the copy flag and the static tree path
 * are shared by the whole process, not owned by one document.
 */
#include "DocumentTestSupport.h"

#include "FsWrappers.h"

namespace {

FILETIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // Takes local wall-clock time, because the document's date and time texts are expected in
    // local time while files store UTC. The zero is the day of the week, which the conversion
    // ignores.
    SYSTEMTIME local{year, month, 0, day, hour, minute, second, 0};
    FILETIME localTime{}, utc{};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

CString CurrentDirectory()
{
    // Zeroed first, so that a call which writes nothing yields an empty string and not stray
    // memory.
    wchar_t current[1024] = {};
    GetCurrentDirectoryW(1024, current);
    return current;
}

using FolderChange = DocumentTest;

TEST_F(FolderChange, EnteringAFolderReadsExactlyItsEntries)
{
    AppTestFolder folder(L"enter");
    FILETIME written = LocalTime(2022, 5, 6, 7, 8, 9);
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 10, &written));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"h.dat", 300));
    SetFileAttributesW((folder / L"h.dat").c_str(), FILE_ATTRIBUTE_HIDDEN);
    folder.MakeFolders(L"dir");
    CKeltoDoc& document = MakeDocument();

    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    EXPECT_STREQ(document.GetPathName(), folder.c_str());
    EXPECT_STREQ(CurrentDirectory(), folder.c_str());
    // The title is the last path component, the text after the final backslash.
    EXPECT_STREQ(document.GetTitle(), folder.Path().substr(folder.Path().rfind(L'\\') + 1).c_str());
    // ".." first, folders before files, hidden files before plain ones.
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"..", L"dir", L"h.dat", L"a.txt"}));
    // m_allItems includes "..", m_entryCount does not: 4 against 3. The bytes shown are 10 + 300 =
    // 310.
    EXPECT_EQ(document.m_allItems.GetSize(), 4);
    EXPECT_EQ(document.m_entryCount, 3);
    EXPECT_EQ(document.m_shownBytes, 310u);

    CFileObject* a = Shown(L"a.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSize(), 10u);
    EXPECT_EQ(CompareFileTime(&a->m_findData.ftLastWriteTime, &written), 0);
    // Sized for the exact text plus its terminator: ten characters for the date, eight for the
    // time.
    wchar_t date[11], time[9];
    EXPECT_STREQ(a->GetDateText(date, 1), L"2022/05/06");
    EXPECT_STREQ(a->GetTimeText(time, 1), L"07:08:09");
    EXPECT_TRUE(Shown(L"h.dat")->m_findData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Shown(L"dir")->IsFolder());
    EXPECT_TRUE(Shown(L"..")->m_isParentEntry);

    // The views were told once, the main window was given the document and the folder.
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    EXPECT_EQ(view.updates[0].value, 0);
    EXPECT_EQ(host.currentDocument, &document);
    ASSERT_EQ(host.frameFolders.size(), 1u);
    EXPECT_EQ(host.frameFolders[0].path, folder.Path());
    EXPECT_FALSE(host.frameFolders[0].isVirtual);
    EXPECT_EQ(host.infoPaneRefreshes, 0);
    EXPECT_TRUE(document.m_volumeLabelKnown);
    // The first folder entered becomes history entry 0, and m_historyPosition is the index of the
    // entry in use.
    ASSERT_EQ(document.m_history.GetSize(), 1);
    EXPECT_STREQ(document.m_history[0], folder.c_str());
    EXPECT_EQ(document.m_historyPosition, 0);
}

TEST_F(FolderChange, GoingUpEntersTheParentWhereTheFolderOneCameFromIsListed)
{
    AppTestFolder folder(L"up");
    std::wstring child = folder.MakeFolders(L"child");
    ASSERT_TRUE(AppTestFolder::MakeFile(child + L"\\inner.txt"));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(child.c_str(), FALSE));
    // OpenItem takes an index into the shown list, so the step up below depends on ".." standing
    // at 0.
    ASSERT_EQ(document.m_shownItems[0]->GetName(), std::wstring(L".."));

    view.updates.clear();
    document.OpenItem(0);
    EXPECT_STREQ(document.GetPathName(), folder.c_str());
    // With TRUE a full path is accepted and its entry found in the current list; with FALSE the
    // tests pass a bare name. The result indexes m_shownItems and can go straight to OpenItem.
    INT_PTR came = document.FindItemByName(child.c_str(), TRUE);
    ASSERT_GE(came, 0);
    EXPECT_STREQ(document.m_shownItems[came]->GetName(), L"child");
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    // The update carries 0, not the index of the folder one came from; that index has to be looked
    // up as above.
    EXPECT_EQ(view.updates[0].value, 0);

    // And down again through the entry.
    document.OpenItem(came);
    EXPECT_STREQ(document.GetPathName(), child.c_str());
    EXPECT_NE(Shown(L"inner.txt"), nullptr);

    // Indices outside the list do nothing.
    document.OpenItem(99);
    document.OpenItem(-1);
    EXPECT_STREQ(document.GetPathName(), child.c_str());
}

TEST_F(FolderChange, ARootHasNoParentEntry)
{
    CKeltoDoc& document = MakeDocument();
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // Three characters are drive letter, colon and backslash. The backslash must stay, since "C:"
    // alone means the current directory of that drive.
    std::wstring root(windows, 3);
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    EXPECT_TRUE(document.m_isRoot);
    // Drives are numbered from 0 for A, so C is 2.
    EXPECT_EQ(document.m_currentDrive, towupper(root[0]) - L'A');
    EXPECT_FALSE(document.m_shownItems.IsEmpty());
    for (CFileObject* item : document.m_shownItems)
        EXPECT_FALSE(item->m_isParentEntry) << item->GetName();
}

// The parent of the current folder, as OpenItem computes it for "..".
class ParentDoc : public CKeltoDoc {
public:
    using CKeltoDoc::ParentOfCurrent;
};

TEST_F(FolderChange, TheParentOfEveryPathForm)
{
    const std::pair<LPCWSTR, LPCWSTR> cases[] = {
        {L"C:\\work", L"C:\\"},
        {L"C:\\work\\sub", L"C:\\work"},
        {L"\\\\server\\share\\dir", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\dir\\deeper", L"\\\\server\\share\\dir"},
        {L"\\\\?\\UNC\\server\\share\\dir\\deeper", L"\\\\server\\share\\dir"},
        {L"\\\\?\\C:\\work\\sub", L"C:\\work"},
    };
    ParentDoc document;
    // This document lives on the stack, so MFC must not delete it when it closes.
    document.m_bAutoDelete = FALSE;
    for (const auto& [path, parent] : cases) {
        // Setting the member directly avoids reading a folder, so none of these paths has to
        // exist.
        document.m_strPathName = path;
        EXPECT_STREQ(document.ParentOfCurrent(L".."), parent) << path;
    }
}

TEST_F(FolderChange, TheCurrentFolderIsReloadedKeepingMarksAndCursorByName)
{
    AppTestFolder folder(L"same");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"b.txt", 5));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"c.txt", 7));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    CFileObject* b = Shown(L"b.txt");
    b->m_marked = TRUE;
    document.m_cursor = document.FindItemByName(L"b.txt", FALSE);
    ASSERT_EQ(document.m_cursor, 1);

    // The new file sorts before b.txt and pushes it from index 1 to 2. A cursor kept by index
    // would now point at a.txt.
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 1));
    view.updates.clear();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), TRUE));
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"..", L"a.txt", L"b.txt", L"c.txt"}));
    // Looked up again by name, since `b` points to an object from before the reload and need not
    // be in the list any more.
    EXPECT_TRUE(Shown(L"b.txt")->m_marked);
    EXPECT_EQ(document.m_markedCount, 1);
    EXPECT_EQ(document.m_markedBytes, 5u);
    EXPECT_EQ(document.m_cursor, 2);
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    // The update passes the restored cursor position, whereas entering another folder passes 0.
    EXPECT_EQ(view.updates[0].value, 2);
    // Reloading the folder one is already in adds no history entry.
    EXPECT_EQ(document.m_history.GetSize(), 1);

    // Without the flag the folder is read afresh.
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    EXPECT_FALSE(Shown(L"b.txt")->m_marked);
}

// A folder under `base` whose full path has exactly `length` characters.
std::wstring FolderOfLength(const AppTestFolder& base, const std::wstring& first, size_t length)
{
    std::wstring path = base / first;
    // Each pass adds 51 characters, a backslash and 50 letters, which keeps every name far below
    // the file system's limit of 255. With 200 to go it leaves 149, then 98, and stops. `length`
    // must not be less than the starting path, as the unsigned difference would wrap.
    while (length - path.size() > 101)
        path += L"\\" + std::wstring(50, L'd');
    // At most 101 characters are left, so the last name has at most 100. A single one cannot be a
    // new component, since a backslash needs a name after it, so it lengthens the last name
    // instead.
    size_t remaining = length - path.size();
    if (remaining == 1)
        path += L'd';
    else if (remaining >= 2)
        path += L"\\" + std::wstring(remaining - 1, L'd');
    // MakeFolders is given the path relative to the base; the + 1 skips the backslash between
    // them.
    base.MakeFolders(path.substr(base.Path().size() + 1));
    return path;
}

TEST_F(FolderChange, PathsLongerThan260CharactersAskFirst)
{
    AppTestFolder folder(L"long");
    // Different first names keep the two chains apart; otherwise both would run through the same
    // folders of d's.
    std::wstring exact = FolderOfLength(folder, L"x", 260);
    std::wstring longer = FolderOfLength(folder, L"y", 261);
    ASSERT_EQ(exact.size(), 260u);
    ASSERT_EQ(longer.size(), 261u);
    ASSERT_TRUE(AppTestFolder::MakeFile(longer + L"\\deep.txt", 3));
    folder.MakeFolders(longer.substr(folder.Path().size() + 1) + L"\\deeper");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));

    {
        // The queued answer stands in for the user's click. After No the old path and list must
        // still be there, which the entry "x" of the starting folder shows.
        CMessageBoxAnswers answers({IDNO});
        EXPECT_FALSE(document.ChangeFolder(longer.c_str(), FALSE));
        ASSERT_EQ(answers.GetCount(), 1u);
        auto shown = answers.GetShown();
        EXPECT_STREQ(shown[0].text,
                     L"パス名の長さが 260文字を超えるフォルダへ移動しようとしています。\n\n処理を続行しますか？。");
        // MB_DEFBUTTON2 makes No the default, so pressing Enter does not start the move.
        EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_STREQ(document.GetPathName(), folder.c_str());
        EXPECT_NE(Shown(L"x"), nullptr);
    }
    {
        CMessageBoxAnswers answers({IDYES});
        // One Yes is enough for the whole change, and files below the long path are then listed
        // with their sizes.
        EXPECT_TRUE(document.ChangeFolder(longer.c_str(), FALSE));
        EXPECT_EQ(answers.GetCount(), 1u);
        EXPECT_STREQ(document.GetPathName(), longer.c_str());
        ASSERT_NE(Shown(L"deep.txt"), nullptr);
        EXPECT_EQ(Shown(L"deep.txt")->GetSize(), 3u);
        EXPECT_NE(Shown(L".."), nullptr);
    }
    {
        // Within the long area, down and up again, nothing more is asked.
        CMessageBoxAnswers answers;
        EXPECT_TRUE(document.ChangeFolder((longer + L"\\deeper").c_str(), FALSE));
        EXPECT_STREQ(document.GetPathName(), (longer + L"\\deeper").c_str());
        EXPECT_TRUE(document.ChangeFolder(longer.c_str(), FALSE));
        EXPECT_EQ(answers.GetCount(), 0u);
    }
    {
        CMessageBoxAnswers answers;
        // Leaving the long area for a path of exactly 260 characters asks nothing; the question is
        // about more than 260.
        EXPECT_TRUE(document.ChangeFolder(exact.c_str(), FALSE));
        EXPECT_EQ(answers.GetCount(), 0u);
        EXPECT_STREQ(document.GetPathName(), exact.c_str());
    }
}

TEST_F(FolderChange, AFolderThatCannotBeEnteredShowsTheSystemTextAndChangesNothing)
{
    AppTestFolder folder(L"refused");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"kept.txt"));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    CFileObject* kept = Shown(L"kept.txt");
    view.updates.clear();

    std::wstring missing = folder / L"missing";
    CMessageBoxAnswers answers;
    EXPECT_FALSE(document.ChangeFolder(missing.c_str(), FALSE));
    ASSERT_EQ(answers.GetCount(), 1u);
    auto shown = answers.GetShown();
    std::wstring text = shown[0].text.GetString();
    // rfind with start position 0 tests for a prefix: the message begins with the path and a blank
    // line. The system's wording depends on the Windows language, so only the presence of some
    // text after it is checked.
    EXPECT_EQ(text.rfind(missing + L"\n\n", 0), 0u) << text;
    EXPECT_GT(text.size(), missing.size() + 3);
    EXPECT_TRUE(shown[0].type & MB_ICONEXCLAMATION);
    EXPECT_STREQ(document.GetPathName(), folder.c_str());
    // The same pointer, not just an equal name, shows that the list was never rebuilt.
    EXPECT_EQ(Shown(L"kept.txt"), kept);
    EXPECT_TRUE(view.updates.empty());
}

TEST_F(FolderChange, NothingChangesWhileACopyRuns)
{
    AppTestFolder folder(L"copying");
    std::wstring child = folder.MakeFolders(L"child");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    // A global flag that later tests in the process would see as well. It is cleared before the
    // last check, and nothing between may leave the test early, as a failing ASSERT would.
    g_copyInProgress = true;
    EXPECT_FALSE(document.ChangeFolder(child.c_str(), FALSE));
    // OpenItem returns nothing to test, so its refusal shows only in the path that stays the same.
    document.OpenItem(document.FindItemByName(L"child", FALSE));
    g_copyInProgress = false;
    EXPECT_STREQ(document.GetPathName(), folder.c_str());
}

TEST_F(FolderChange, ASortFileOrdersItsFolder)
{
    struct Case {
        // Content of the sort file: the key on the first line, the direction on the second. The
        // direction is reversed against m_sortDirection: 0 in the file gives 1 (descending), 1
        // gives 0 (ascending).
        const char* sortFile;
        int key;
        int direction;
        std::vector<std::wstring> order;
    };
    // The sort file is hidden, so its group puts it first in either direction.
    const Case cases[] = {
        {"3\r\n0\r\n", kSortSize, 1, {L"..", L"~~~KZQ32.SRT", L"big", L"mid", L"small"}},
        {"3\r\n1\r\n", kSortSize, 0, {L"..", L"~~~KZQ32.SRT", L"small", L"mid", L"big"}},
        {"7\r\n0\r\n", kSortName, 1, {L"..", L"~~~KZQ32.SRT", L"small", L"mid", L"big"}},
        {"  \r\nx\r\n 0\r\n 5", kSortName, 0, {L"..", L"~~~KZQ32.SRT", L"big", L"mid", L"small"}},
    };
    for (const Case& c : cases) {
        AppTestFolder folder(L"sortfile");
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"big", 300));
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"mid", 200));
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"small", 100));
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"~~~KZQ32.SRT", 0, nullptr, c.sortFile));
        SetFileAttributesW((folder / L"~~~KZQ32.SRT").c_str(), FILE_ATTRIBUTE_HIDDEN);
        CKeltoDoc& document = MakeDocument();
        ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
        EXPECT_EQ(document.m_sortKey, c.key) << c.sortFile;
        EXPECT_EQ(document.m_sortDirection, c.direction) << c.sortFile;
        EXPECT_TRUE(document.m_sortFromFile);
        EXPECT_EQ(ShownNames(), c.order) << c.sortFile;
        // Releases this pass's document while its folder still exists, as `folder` is destroyed
        // only at the end of the block. `document` must not be used after this.
        doc.reset();
    }
}

// The sort file is found in the folder's listing by either case; in a big folder the entries
// are made for the sort in force before it, and its sort still orders them all.
TEST_F(FolderChange, ASortFileInAnyCaseOrdersABigFolderSortedOtherwiseBefore)
{
    const struct {
        const wchar_t* name;
        int files;
    } cases[] = {{L"~~~kzq32.srt", 3}, {L"~~~KZQ32.SRT", 1500}};
    for (const auto& c : cases) {
        AppTestFolder folder(L"sortfile-big");
        for (int i = 0; i < c.files; ++i) {
            wchar_t name[16];
            // Four digits with leading zeros make the order by text equal the order by number, so
            // f0999 comes before f1000.
            swprintf(name, 16, L"f%04d", i);
            // Sizes fall as the names rise, so the order by size is the names' reversed.
            ASSERT_TRUE(AppTestFolder::MakeFile(folder / name, static_cast<DWORD>(c.files - i)));
        }
        // Key 0 is the name and direction 0 means descending; bare line feeds are read as well as
        // CR LF.
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / c.name, 0, nullptr, "0\n0\n"));
        CKeltoDoc& document = MakeDocument();
        // Differs from the sort file in both key and direction, so the checks after the change
        // show that both were replaced.
        document.m_sortKey = kSortSize;
        document.m_sortDirection = 0;
        ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
        EXPECT_EQ(document.m_sortKey, kSortName) << c.name;
        EXPECT_EQ(document.m_sortDirection, 1) << c.name;
        std::vector<std::wstring> names = ShownNames();
        std::vector<std::wstring> files(names.begin(), names.end());
        // Drops ".." and the sort file itself, neither of which starts with f, so that only the
        // numbered files are counted and compared.
        files.erase(std::remove_if(files.begin(), files.end(), [](const std::wstring& n) { return n[0] != L'f'; }),
                    files.end());
        ASSERT_EQ(files.size(), static_cast<size_t>(c.files)) << c.name;
        EXPECT_TRUE(std::is_sorted(files.begin(), files.end(), std::greater<>())) << c.name;
        doc.reset();
    }
}

TEST_F(FolderChange, TheStoredSortReturnsAfterAFolderWithASortFile)
{
    AppTestFolder folder(L"sortcontinue");
    std::wstring sorted = folder.MakeFolders(L"sorted");
    std::wstring plain = folder.MakeFolders(L"plain");
    std::wstring other = folder.MakeFolders(L"other");
    // Key 2 is the modification time. Folder `sorted` is the only one of the three with a sort
    // file.
    ASSERT_TRUE(AppTestFolder::MakeFile(sorted + L"\\~~~KZQ32.SRT", 0, nullptr, "2\n0\n"));
    CKeltoDoc& document = MakeDocument();

    ASSERT_TRUE(document.ChangeFolder(sorted.c_str(), FALSE));
    EXPECT_EQ(document.m_sortKey, kSortTime);
    // A sort taken from a file ends with its folder: the stored sort, by name ascending, is back
    // and m_sortFromFile is cleared.
    ASSERT_TRUE(document.ChangeFolder(plain.c_str(), FALSE));
    EXPECT_EQ(document.m_sortKey, kSortName);
    EXPECT_EQ(document.m_sortDirection, 0);
    EXPECT_FALSE(document.m_sortFromFile);

    // With SortContinue (the default) a sort chosen by command stays in the next folder.
    document.SortItems(kSortSize, 1, TRUE);
    ASSERT_TRUE(document.ChangeFolder(other.c_str(), FALSE));
    EXPECT_EQ(document.m_sortKey, kSortSize);
    EXPECT_EQ(document.m_sortDirection, 1);

    // Without it the stored sort comes back.
    document.m_sortContinue = FALSE;
    ASSERT_TRUE(document.ChangeFolder(plain.c_str(), FALSE));
    EXPECT_EQ(document.m_sortKey, kSortName);
    EXPECT_EQ(document.m_sortDirection, 0);
}

TEST_F(FolderChange, TheActiveScreenReaderHearsTheFolderAndItsCounts)
{
    AppTestFolder folder(L"reader");
    folder.MakeFolders(L"one");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"f1"));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"f2"));
    std::wstring empty = folder.MakeFolders(L"one\\empty");
    CKeltoDoc& document = MakeDocument();
    host.readerKind = 2;
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    ASSERT_TRUE(document.ChangeFolder(empty.c_str(), FALSE));
    // Each change first stops the speech still running, then speaks the path with the number of
    // folders and files. Without entries only the path is spoken; "..", which an empty folder
    // still lists, does not count.
    EXPECT_EQ(host.spoken, (std::vector<std::wstring>{L"<stop>", folder.Path() + L" 1個のフォルダ 2個のファイル",
                                                       L"<stop>", empty}));
    EXPECT_STREQ(document.GetPathName(), empty.c_str());
    EXPECT_EQ(document.m_entryCount, 0);
}

TEST_F(FolderChange, NavigateModeHandsFolderChangesToTheTree)
{
    AppTestFolder folder(L"navigate");
    std::wstring child = folder.MakeFolders(L"child");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    document.m_navigateMode = TRUE;
    // Static because the callback is a plain function pointer: a lambda converts to one only if it
    // captures nothing, so it cannot reach a local variable. The value is assigned separately so
    // that each run sets it anew.
    static std::wstring treePath;
    treePath = L"tree-path";
    document.m_pfnTreeGetPath = [](CString& path, void*) { path = treePath.c_str(); };
    view.updates.clear();

    // Opening an entry only hands its name to the tree.
    INT_PTR at = document.FindItemByName(L"child", FALSE);
    document.OpenItem(at);
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintNavigate);
    // The update's value is the name's address cast to an integer, so a receiver has to cast it
    // back and read it while the text still exists.
    EXPECT_STREQ(reinterpret_cast<LPCWSTR>(view.updates[0].value), L"child");
    // The document stays where it is; in this mode OpenItem leaves the move to whoever handles
    // kHintNavigate.
    EXPECT_STREQ(document.GetPathName(), folder.c_str());

    // A change of folder tells the tree and records what it reports.
    view.updates.clear();
    ASSERT_TRUE(document.ChangeFolder(child.c_str(), FALSE));
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintNavigate);
    // Here the value is 0, not a name, which tells this update apart from the one OpenItem sends.
    EXPECT_EQ(view.updates[0].value, 0);
    // The history takes the path reported by m_pfnTreeGetPath, not the one passed to ChangeFolder,
    // which is why the callback returns a text unlike any real folder.
    EXPECT_STREQ(document.m_history[static_cast<INT_PTR>(document.m_historyPosition)], L"tree-path");
}

}  // namespace
