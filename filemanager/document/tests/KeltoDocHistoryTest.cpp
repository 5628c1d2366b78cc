/*
 * Checks how a CKeltoDoc remembers visited folders and how the back, forward, recent, drive,
 * reload, web and command prompt actions use that memory. The tests open real temporary folders
 * with ChangeFolder, send command ids through OnCmdMsg as a menu would, and compare the path name
 * with m_history and m_historyPosition. The position is the index of the current entry: Back
 * lowers it, Forward raises it, and opening a new folder cuts off whatever lies after it. Several
 * tests write document fields such as m_busyCount or m_driveFolders directly, just before the step
 * they influence.
 */
#include "DocumentTestSupport.h"

#include "DocumentCommands.h"

namespace {

using History = DocumentTest;

// Copies the history into plain strings, so that one comparison covers its length, order and
// content.
std::vector<std::wstring> Visited(CKeltoDoc& document)
{
    std::vector<std::wstring> paths;
    for (const CString& path : document.m_history)
        paths.emplace_back(path.GetString());
    return paths;
}

// Sends a menu update through the document's own routing. m_bEnableChanged is required as well, so
// an id that no handler enabled or disabled counts as not offered, whatever m_bEnabled started as.
bool Enabled(CKeltoDoc& document, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    document.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

// A TRUE answer means only that some handler took the id, not that anything moved. A step with
// nowhere to go still passes here, so the callers check the path or the position afterwards.
void Command(CKeltoDoc& document, UINT id)
{
    EXPECT_TRUE(document.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
}

TEST_F(History, BackThenANewFolderDropsTheForwardPart)
{
    AppTestFolder root(L"history");
    const std::wstring a = root.MakeFolders(L"A"), b = root.MakeFolders(L"B"), c = root.MakeFolders(L"C"),
                       d = root.MakeFolders(L"D");
    CKeltoDoc& document = MakeDocument();
    for (const std::wstring& path : {a, b, c})
        ASSERT_TRUE(document.ChangeFolder(path.c_str(), FALSE));
    ASSERT_TRUE(document.ChangeFolder(c.c_str(), FALSE));  // the same folder again: kept once
    EXPECT_EQ(Visited(document), (std::vector<std::wstring>{a, b, c}));
    EXPECT_TRUE(Enabled(document, kCmdBack1));
    EXPECT_FALSE(Enabled(document, kCmdForward1));

    Command(document, kCmdBack1 + 2);  // three steps from position 2: nothing
    EXPECT_EQ(document.m_historyPosition, 2);
    // kCmdBack1 + n goes back n + 1 steps: from position 2 this id goes two steps, past b, to a at
    // position 0.
    Command(document, kCmdBack1 + 1);
    EXPECT_STREQ(document.GetPathName(), a.c_str());
    EXPECT_EQ(document.m_historyPosition, 0);
    EXPECT_FALSE(Enabled(document, kCmdBack1));
    EXPECT_TRUE(Enabled(document, kCmdForward1));
    CArray<LPCWSTR, LPCWSTR> forward;
    EXPECT_FALSE(document.GetForwardList(forward));
    ASSERT_EQ(forward.GetSize(), 2);
    // The list runs outwards from the current position: index 0 is the folder one step ahead (b),
    // index 1 the one two steps ahead (c).
    EXPECT_STREQ(forward[0], b.c_str());
    EXPECT_STREQ(forward[1], c.c_str());
    Command(document, kCmdForward1);
    EXPECT_STREQ(document.GetPathName(), b.c_str());
    CArray<LPCWSTR, LPCWSTR> back;
    document.GetBackList(back);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_STREQ(back[0], a.c_str());
    // Returns to position 0, so that both b and c lie ahead. Opening d then has two entries to
    // drop, which leaves {a, d} with the position on d.
    Command(document, kCmdBack1);

    ASSERT_TRUE(document.ChangeFolder(d.c_str(), FALSE));
    EXPECT_EQ(Visited(document), (std::vector<std::wstring>{a, d}));
    EXPECT_EQ(document.m_historyPosition, 1);
    EXPECT_FALSE(Enabled(document, kCmdForward1));

    // Busy or in web mode neither way is offered.
    document.m_busyCount = 1;
    // The position is 1 and a lies behind it, so the history alone would allow Back; only the busy
    // count turns it off.
    EXPECT_FALSE(Enabled(document, kCmdBack1));
    document.m_busyCount = 0;
    document.SetWebMode(TRUE);
    EXPECT_FALSE(Enabled(document, kCmdBack1));
    document.SetWebMode(FALSE);
    EXPECT_TRUE(Enabled(document, kCmdBack1));
}

// The history is capped at ten. Eleven folders F0 to F10 push out F0, so F1 to F10 sit at indices
// 0 to 9 and the position is on F10.
TEST_F(History, KeepsTheLastTenAndSkipsFoldersThatWentAway)
{
    AppTestFolder root(L"historyten");
    std::vector<std::wstring> folders;
    for (int i = 0; i < 11; ++i)
        folders.push_back(root.MakeFolders(L"F" + std::to_wstring(i)));
    CKeltoDoc& document = MakeDocument();
    for (const std::wstring& path : folders)
        ASSERT_TRUE(document.ChangeFolder(path.c_str(), FALSE));
    EXPECT_EQ(Visited(document), std::vector<std::wstring>(folders.begin() + 1, folders.end()));
    EXPECT_EQ(document.m_historyPosition, 9);

    // folders[9] is the entry just before the current one. Back finds it gone, drops it from the
    // history and goes on to F8 within the same command, so nine entries remain.
    ASSERT_TRUE(RemoveDirectoryW(folders[9].c_str()));
    Command(document, kCmdBack1);
    EXPECT_STREQ(document.GetPathName(), folders[8].c_str());
    EXPECT_EQ(document.m_history.GetSize(), 9);
}

// The position may move only once the folder change has succeeded. Were it lowered first, the
// refused Back would leave it at 0 while b is still open, and the next Back would have no step
// left to take.
TEST_F(History, ARefusedChangeLeavesThePositionWhereItWas)
{
    AppTestFolder root(L"historyrefused");
    const std::wstring a = root.MakeFolders(L"A"), b = root.MakeFolders(L"B");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(a.c_str(), FALSE));
    ASSERT_TRUE(document.ChangeFolder(b.c_str(), FALSE));
    g_copyInProgress = true;
    Command(document, kCmdBack1);
    // The flag is a global, so it is cleared before the checks; otherwise the second Back and
    // later tests would be refused too.
    g_copyInProgress = false;
    EXPECT_STREQ(document.GetPathName(), b.c_str());
    EXPECT_EQ(document.m_historyPosition, 1);
    // Back still goes one step, and forward comes back.
    Command(document, kCmdBack1);
    EXPECT_STREQ(document.GetPathName(), a.c_str());
    Command(document, kCmdForward1);
    EXPECT_STREQ(document.GetPathName(), b.c_str());
    EXPECT_EQ(Visited(document), (std::vector<std::wstring>{a, b}));
}

TEST_F(History, RecentFoldersAndTheLinkedTree)
{
    AppTestFolder root(L"historytree");
    const std::wstring a = root.MakeFolders(L"A"), b = root.MakeFolders(L"B");
    CKeltoDoc& document = MakeDocument();
    document.OpenRecentFolder(a.c_str());
    EXPECT_STREQ(document.GetPathName(), a.c_str());
    {
        // A recent folder that is gone: the system's text, the folder stays.
        CMessageBoxAnswers answers;
        document.OpenRecentFolder((root / L"gone").c_str());
        EXPECT_STREQ(document.GetPathName(), a.c_str());
        // The failed folder is not entered in the history either, so a remains the only entry.
        EXPECT_EQ(document.m_history.GetSize(), 1);
    }

    struct Tree {
        std::vector<std::wstring> asked;
        // Records the request without navigating. That is why the document's path does not change
        // in the steps that go through the tree.
        static void GoTo(void* context, LPCWSTR path) { static_cast<Tree*>(context)->asked.push_back(path); }
    } tree;
    document.SetNavigateMode(TRUE);
    // Switching the link on leaves no current entry, which -1 stands for. The test then fills the
    // history and the position by hand.
    EXPECT_EQ(document.m_historyPosition, -1);
    document.m_pfnTreeGoToPath = &Tree::GoTo;
    document.m_pTreeContext = &tree;
    // Linked, the history holds the tree's own paths, and the paths of folders too deep for
    // the tree, which the document enters itself.
    const std::wstring treeA = L"デスクトップ\\A";
    document.m_history.Add(treeA.c_str());
    document.m_history.Add(b.c_str());
    document.m_historyPosition = 1;
    // The entry at position 0 is a tree path, so it goes to the tree callback. The position moves
    // to 0 at once, while the path stays at a because this tree only records.
    Command(document, kCmdBack1);
    // While linked, a recent folder is passed to the tree as well, even though b is a disk path,
    // and the history position stays at 0.
    document.OpenRecentFolder(b.c_str());
    EXPECT_EQ(tree.asked, (std::vector<std::wstring>{treeA, b}));
    EXPECT_EQ(document.m_historyPosition, 0);
    EXPECT_STREQ(document.GetPathName(), a.c_str());
    CArray<LPCWSTR, LPCWSTR> back;
    // TRUE although position 0 has nothing behind it, while the unlinked GetForwardList in the
    // first test gave FALSE with two entries. The answer therefore does not say whether the list
    // has entries.
    EXPECT_TRUE(document.GetBackList(back));
    // This entry is a disk path, so the document opens it itself and the tree still has only its
    // two requests.
    Command(document, kCmdForward1);
    EXPECT_STREQ(document.GetPathName(), b.c_str());
    EXPECT_EQ(document.m_historyPosition, 1);
    EXPECT_EQ(tree.asked.size(), 2u);
}

TEST_F(History, ReloadKeepsTheCursorOnItsEntry)
{
    AppTestFolder root(L"reload");
    for (LPCWSTR name : {L"a.txt", L"b.txt", L"c.txt"})
        ASSERT_TRUE(AppTestFolder::MakeFile(root / name));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    document.m_cursor = document.FindItemByName(L"b.txt", FALSE);
    // Removing a.txt moves b.txt up by one index, so the cursor has to follow the name and not the
    // number.
    ASSERT_TRUE(DeleteFileW((root / L"a.txt").c_str()));
    view.updates.clear();
    document.Reload();
    EXPECT_STREQ(document.GetItemName(-1), L"b.txt");
    ASSERT_FALSE(view.updates.empty());
    EXPECT_EQ(view.updates.back().value, document.m_cursor);

    // The cursor entry went: the same index, or the new last entry.
    const INT64 at = document.m_cursor;
    // With b.txt gone, c.txt takes over its index, and the cursor stays on that number.
    ASSERT_TRUE(DeleteFileW((root / L"b.txt").c_str()));
    document.Reload();
    EXPECT_EQ(document.m_cursor, at);
    document.m_cursor = document.FindItemByName(L"c.txt", FALSE);
    // Now the cursor's index lies past the end of the shorter list, so it is pulled back to the
    // last entry.
    ASSERT_TRUE(DeleteFileW((root / L"c.txt").c_str()));
    document.Reload();
    EXPECT_EQ(document.m_cursor, document.m_shownItems.GetSize() - 1);
}

TEST_F(History, DriveCommandsUseTheLastFolderOfTheDrive)
{
    AppTestFolder root(L"drives");
    const std::wstring inside = root.MakeFolders(L"inside");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(inside.c_str(), FALSE));
    // Drives are numbered from 0 for A, so C is 2. The same number indexes m_driveFolders and is
    // added to kCmdDriveA.
    const int drive = towupper(inside[0]) - L'A';
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    // Set by hand after moving to the parent folder, so arriving in inside can come only from the
    // remembered folder.
    document.m_driveFolders[drive] = inside.c_str();
    Command(document, kCmdDriveA + drive);
    EXPECT_STREQ(document.GetPathName(), inside.c_str());

    CTestCmdUI ui;
    ui.m_nID = kCmdDriveA + drive;
    document.OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
    // The modulo wraps Z round to A, so the neighbouring id always belongs to a drive letter.
    ui.m_nID = kCmdDriveA + (drive + 1) % 26;
    document.OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 0);

    // A remembered folder that is gone gives the root of the drive.
    document.m_driveFolders[drive] = (root / L"gone").c_str();
    const wchar_t driveRoot[] = {inside[0], L':', L'\\', 0};
    EXPECT_STREQ(document.GetDriveLastFolder(drive), driveRoot);

    // A drive that does not exist does nothing.
    int missing = 25;
    // Bit 0 of GetLogicalDrives is A. The search runs from Z downwards and ends at -1 if all 26
    // letters are taken, which the assertion then reports.
    while (missing >= 0 && (GetLogicalDrives() & (1u << missing)))
        --missing;
    ASSERT_GE(missing, 0);
    EXPECT_EQ(document.GetDriveLastFolder(missing), nullptr);
    // The id is still handled, as Command requires, but the folder stays as it was.
    Command(document, kCmdDriveA + missing);
    EXPECT_STREQ(document.GetPathName(), inside.c_str());
    EXPECT_FALSE(document.ChangeDrive(missing));
}

TEST_F(History, WebLocationsOutsideTheFileSystemClearTheCounts)
{
    AppTestFolder root(L"web");
    const std::wstring a = root.MakeFolders(L"A");
    ASSERT_TRUE(AppTestFolder::MakeFile(root / L"f.txt", 3));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(root.c_str(), FALSE));
    document.SetWebMode(TRUE);
    // A location that is a disk path becomes the document's folder, unlike the address below.
    document.OnWebNavigated(a.c_str());
    EXPECT_STREQ(document.GetPathName(), a.c_str());
    view.updates.clear();
    document.OnWebNavigated(L"http://example.invalid/");
    EXPECT_EQ(document.m_entryCount, 0);
    EXPECT_EQ(document.m_shownBytes, 0u);
    // Leaving the file system sends the view a single navigate update, and the pane is told that
    // the location is virtual.
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintNavigate);
    ASSERT_FALSE(host.paneFolders.empty());
    EXPECT_EQ(host.paneFolders.back().path, L"http://example.invalid/");
    EXPECT_TRUE(host.paneFolders.back().isVirtual);
    document.SetWebMode(FALSE);
    EXPECT_TRUE(document.m_webLocation.IsEmpty());
}

TEST_F(History, TheCommandPromptIsOfferedOnlyForDiskFolders)
{
    // No folder is opened here: the command depends on the shell folder flag and the busy count,
    // which are switched one at a time.
    CKeltoDoc& document = MakeDocument();
    EXPECT_TRUE(Enabled(document, kCmdCommandPrompt));
    document.m_isShellFolder = TRUE;
    EXPECT_FALSE(Enabled(document, kCmdCommandPrompt));
    document.m_isShellFolder = FALSE;
    document.m_busyCount = 1;
    EXPECT_FALSE(Enabled(document, kCmdCommandPrompt));
    document.m_busyCount = 0;
    // Without COMSPEC nothing is started.
    wchar_t saved[MAX_PATH] = {};
    // The length is 0 when the variable does not exist, and then it is left unset at the end. The
    // environment belongs to the whole process, so later tests would otherwise miss it.
    DWORD length = GetEnvironmentVariableW(L"COMSPEC", saved, MAX_PATH);
    SetEnvironmentVariableW(L"COMSPEC", nullptr);
    document.OnCommandPrompt();
    if (length)
        SetEnvironmentVariableW(L"COMSPEC", saved);
}

}  // namespace
