// The file list's navigation, marking and display commands, the availability of its
// commands with their menu texts, and the Ctrl+arrow keys that go to the folder tree.
#include "ListViewTestSupport.h"

#include "CMenu.h"
#include "CommandIds.h"
#include "LeftView.h"

#include <algorithm>

namespace {

// No view is made in a common SetUp: the tests call MakeView themselves, once the folders, key
// table or settings they need are in place.
class ListNavigate : public ListViewTest {
protected:
    void Command(UINT id)
    {
        view->SendMessage(WM_COMMAND, id, 0);
        PumpMessages();
    }
    // The command as the frame gets it: only an enabled command runs.
    void PostedCommand(UINT id)
    {
        frame->PostMessage(WM_COMMAND, id, 0);
        PumpMessages();
    }
    // The check state is written when a pointer is given, so one call can answer for both the
    // availability and the mark of a command.
    BOOL Enabled(UINT id, int* check = nullptr)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, FALSE);
        if (check)
            *check = ui.m_nCheck;
        return ui.m_bEnabled;
    }
    std::vector<std::wstring> MarkedNames() const
    {
        std::vector<std::wstring> names;
        for (INT_PTR i = 0; i < doc->m_shownItems.GetSize(); ++i)
            if (doc->IsItemMarked(i))
                names.push_back(doc->GetItemName(i));
        // Sorted, so the comparison doesn't hang on the order in which the list shows folders and
        // files.
        std::sort(names.begin(), names.end());
        return names;
    }
    void WriteJumpList(const std::string& bytes)
    {
        // Points the view's services at the test's own file. Calling this again replaces the
        // contents, and the next jump has to work with the new list.
        services.runList = jumpFile;
        ktest::WriteBytes(jumpFile, bytes);
    }
    static std::string Utf8(const std::wstring& text)
    {
        // The length -1 makes the size include the closing null, which is why one byte is taken
        // off at the end. An empty text gives size 1 and ends as an empty string.
        int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
        bytes.pop_back();
        return bytes;
    }

    ListTestFolder places{L"navigate"};
    // Built from places, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    std::wstring jumpFile = places / L"Kelto2kW.JMP";
};

TEST_F(ListNavigate, AJumpListIsReadLineByLineWithoutTrailingSeparatorsOrEmptyLines)
{
    // The byte-order mark stands in a literal of its own because the C of "C:" is a hex digit and
    // would otherwise be read as part of the last escape. Roots are the exception to the trimming:
    // "D:\" and "E:/" keep their separator, as without it they would name the drive's current
    // folder.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> folders;
    } cases[] = {
        {"lines with CR LF after a byte-order mark", "\xEF\xBB\xBF" "C:\\one\r\nC:\\two\r\n", {L"C:\\one", L"C:\\two"}},
        {"trailing separators go, a root keeps its own", "C:\\one\\\nD:\\\nC:\\two/\nE:/\n",
         {L"C:\\one", L"D:\\", L"C:\\two", L"E:/"}},
        {"empty lines are skipped", "\n\r\nC:\\one\n\n", {L"C:\\one"}},
        {"UTF-8 names and a last line without its line feed", "C:\\\xE8\xB3\x87\xE6\x96\x99\nC:\\last",
         {L"C:\\資料", L"C:\\last"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        ktest::WriteBytes(jumpFile, c.bytes);
        CStringArray folders;
        // An empty file was still read, so it answers TRUE with no folders; a file that doesn't
        // exist answers FALSE.
        EXPECT_TRUE(CKeltoView::ReadJumpList(jumpFile.c_str(), folders)) << c.what;
        std::vector<std::wstring> read;
        for (INT_PTR i = 0; i < folders.GetSize(); ++i)
            read.push_back(static_cast<LPCWSTR>(folders[i]));
        EXPECT_EQ(read, c.folders) << c.what;
    }
    CStringArray none;
    EXPECT_FALSE(CKeltoView::ReadJumpList((places / L"none.JMP").c_str(), none));
}

TEST_F(ListNavigate, TheCycleGoesToTheNextReachableJumpFolderAndWraps)
{
    const std::wstring a = places.AddFolder(L"一"), b = places.AddFolder(L"二");
    // Never created, so the cycle finds it in the list but can't reach it.
    const std::wstring gone = places / L"ない";
    // The missing folder stands between the two real ones, with a trailing backslash, so going
    // from the first to the last has to pass over it.
    WriteJumpList(Utf8(a + L"\r\n" + gone + L"\\\r\n" + b + L"\r\n"));
    MakeView();
    struct Step {
        const char* what;
        std::wstring from, to;
    } steps[] = {
        {"the unreachable entry is skipped", a, b},
        {"from the last entry to the first", b, a},
        {"from a folder not in the list to the first reachable", places.Path(), a},
    };
    for (const Step& s : steps) {
        // The step begins in its own folder, because the cycle looks for the current folder in the
        // list and goes on from there. From the last entry it wraps to the first, and from a
        // folder that isn't listed it starts at the top.
        Open(s.from);
        Command(ID_GO_PATROL);
        EXPECT_EQ(FolderOfDocument(), s.to) << s.what;
    }
    // From a folder not in the list, the last entry counts too.
    WriteJumpList(Utf8(gone + L"\r\n" + b + L"\r\n"));
    // The first entry is missing and the second is the last, so a search that stopped one short
    // would stay where it is.
    Open(places.Path());
    Command(ID_GO_PATROL);
    EXPECT_EQ(FolderOfDocument(), b);
    // With the other entries unreachable the folder stays.
    WriteJumpList(Utf8(gone + L"\r\n" + a + L"\r\n" + places / L"もない" + L"\r\n"));
    // The current folder stands between two unreachable ones. The search goes round once and finds
    // nothing else, so it must end there and not loop.
    Open(a);
    Command(ID_GO_PATROL);
    EXPECT_EQ(FolderOfDocument(), a);
    // The "/" key runs it.
    WriteJumpList(Utf8(a + L"\r\n" + b + L"\r\n"));
    Key(VK_OEM_2);
    EXPECT_EQ(FolderOfDocument(), b);
    // In navigate mode it goes to the home folder instead.
    WriteListProfileInt(L"Parameter", L"NavigateMode", 1);
    // The setting takes effect without a new view, so it can't be fixed when the view is made. The
    // jump list still holds another reachable folder, and the home folder wins over it.
    AfxGetApp()->WriteProfileString(L"Parameter", L"HomeFolder", places.Path().c_str());
    Command(ID_GO_PATROL);
    EXPECT_EQ(FolderOfDocument(), places.Path());
}

TEST_F(ListNavigate, TheRootCommandGoesToTheDriveRootAndIsOffThere)
{
    MakeView();
    Open(places.AddFolder(L"下"));
    EXPECT_TRUE(Enabled(ID_GO_ROOT_FOLDER));
    view->SetCursor(1, TRUE, FALSE);
    PostedCommand(ID_GO_ROOT_FOLDER);
    // The first three characters are the drive root, such as "C:\"; the test folder therefore has
    // to lie on a drive with a letter.
    EXPECT_EQ(FolderOfDocument(), places.Path().substr(0, 3));
    EXPECT_TRUE(doc->m_isRoot);
    EXPECT_FALSE(Enabled(ID_GO_ROOT_FOLDER));
}

TEST_F(ListNavigate, MarkingCommandsMarkFilesOrAllClearAndInvertButNeverTheParentEntry)
{
    places.AddFile(L"a.txt");
    places.AddFile(L"b.txt");
    places.AddFolder(L"c");
    MakeView();
    Open(places.Path());
    const std::vector<std::wstring> files{L"a.txt", L"b.txt"}, all{L"a.txt", L"b.txt", L"c"};
    Command(ID_EDIT_SELECT_ALL_FILES);
    EXPECT_EQ(MarkedNames(), files);
    // The files marked before make this call a clearing one, and nothing is marked in the same
    // step; the second call then marks everything.
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    EXPECT_EQ(MarkedNames(), std::vector<std::wstring>{}) << "with marks it clears them";
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    EXPECT_EQ(MarkedNames(), all);
    // Leaves b.txt and c marked, so inverting has to give a.txt alone. Entry 0 was unmarked as
    // well and must not be turned on.
    doc->SetItemMark(static_cast<INT_PTR>(IndexOf(L"a.txt")), FALSE);
    Command(ID_EDIT_INVERT_SELECTION);
    EXPECT_EQ(MarkedNames(), std::vector<std::wstring>{L"a.txt"});
    EXPECT_FALSE(doc->IsItemMarked(0));
    // The Home key of the fixed key table marks the files, Shift+Home everything.
    services.keys = std::make_unique<CKeyAssign>();
    services.keys->SetDefaults();
    // a.txt is still marked from the inversion, so the command clears here, and the Home key that
    // follows starts from no marks.
    Command(ID_EDIT_SELECT_ALL_FILES);  // clears
    Key(VK_HOME);
    EXPECT_EQ(MarkedNames(), files);
    // A command posted while the document is busy does nothing.
    Command(ID_EDIT_SELECT_ALL_FILES);
    // The count is raised while the command waits in the queue and is handled, then lowered. The
    // same command works right after, which shows that the busy state alone had held it back.
    doc->m_busyCount = 1;
    PostedCommand(ID_EDIT_SELECT_ALL_OBJECTS);
    doc->m_busyCount = 0;
    EXPECT_EQ(MarkedNames(), std::vector<std::wstring>{});
    PostedCommand(ID_EDIT_SELECT_ALL_OBJECTS);
    EXPECT_EQ(MarkedNames(), all);
    services.keys.reset();
}

TEST_F(ListNavigate, DateKindsAndDisplayModesAreChoicesWithTheirChecks)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    ASSERT_TRUE(view->HasDateColumn()) << "the first mode shows dates";
    int check = -1;
    Command(ID_VIEW_DATE_CREATED);
    EXPECT_EQ(view->GetDateKind(), 0);
    EXPECT_TRUE(Enabled(ID_VIEW_DATE_CREATED, &check));
    EXPECT_EQ(check, 1);
    Enabled(ID_VIEW_DATE_ACCESSED, &check);
    EXPECT_EQ(check, 0);
    // Three kinds follow one another, 0, 1, 2: two steps from 0 reach 2, and the third returns to
    // 0.
    Command(ID_VIEW_DATE_MODE);
    Command(ID_VIEW_DATE_MODE);
    EXPECT_EQ(view->GetDateKind(), 2);
    Command(ID_VIEW_DATE_MODE);
    EXPECT_EQ(view->GetDateKind(), 0);

    Command(ID_VIEW_MODE4);
    EXPECT_EQ(view->GetDisplayMode(), 4);
    EXPECT_FALSE(view->HasDateColumn());
    EXPECT_TRUE(Enabled(ID_VIEW_MODE4, &check));
    EXPECT_EQ(check, 1);
    // A mode without a date column: the date commands are off and change nothing.
    const int kind = view->GetDateKind();
    EXPECT_FALSE(Enabled(ID_VIEW_DATE_MODE));
    EXPECT_FALSE(Enabled(ID_VIEW_DATE_ACCESSED));
    // Sent although the commands are off; the kind must be unchanged, so that it still holds when
    // a mode with dates returns.
    Command(ID_VIEW_DATE_MODE);
    Command(ID_VIEW_DATE_ACCESSED);
    EXPECT_EQ(view->GetDateKind(), kind);
    // The mode in force again does not repaint.
    view->UpdateWindow();
    Command(ID_VIEW_MODE4);
    EXPECT_FALSE(::GetUpdateRect(view->m_hWnd, nullptr, FALSE));
    Command(ID_VIEW_MODE_AUTO);
    // Automatic is a mode of its own, with number 9, and takes the check mark from the numbered
    // modes.
    EXPECT_EQ(view->GetDisplayMode(), 9);
    Enabled(ID_VIEW_MODE_AUTO, &check);
    EXPECT_EQ(check, 1);
    Enabled(ID_VIEW_MODE1, &check);
    EXPECT_EQ(check, 0);
    doc->m_webMode = TRUE;
    EXPECT_FALSE(Enabled(ID_VIEW_MODE1));
    doc->m_webMode = FALSE;
}

TEST_F(ListNavigate, TheSelectionRulesFollowTheCursorTheMarksAndTheFolderKind)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    ASSERT_TRUE(doc->IsParentEntry(0));
    // The parent entry is no object for these commands, so with the cursor on it and no marks
    // there is nothing to copy, cut or delete.
    view->SetCursor(0, TRUE, FALSE);
    for (UINT id : {ID_FILE_COPY, ID_EDIT_CUT, ID_EDIT_COPY, ID_FILE_DELETE})
        EXPECT_FALSE(Enabled(id)) << id << " on \"..\" with no mark";
    // The cursor stays on "..": the mark alone makes the selection, so marks count before the
    // cursor.
    doc->SetItemMark(static_cast<INT_PTR>(IndexOf(L"a.txt")), TRUE);
    for (UINT id : {ID_FILE_COPY, ID_EDIT_CUT, ID_EDIT_COPY, ID_FILE_DELETE})
        EXPECT_TRUE(Enabled(id)) << id << " with a marked file";
    // The flags are set by hand to change the kind of folder and nothing else; the marked file
    // stays, so a command going off is due to the flag. Each flag is taken back before the next
    // one is tried.
    doc->m_isShellFolder = TRUE;
    EXPECT_FALSE(Enabled(ID_FILE_COPY)) << "no copy to a folder from a virtual folder";
    EXPECT_TRUE(Enabled(ID_FILE_DELETE));
    EXPECT_FALSE(Enabled(ID_GO_PATROL));
    doc->m_isShellFolder = FALSE;
    doc->m_webMode = TRUE;
    EXPECT_FALSE(Enabled(ID_FILE_DELETE));
    EXPECT_TRUE(Enabled(ID_GO_ROOT_FOLDER)) << "the root command stays on in the web viewer";
    doc->m_webMode = FALSE;
}

TEST_F(ListNavigate, MenuItemsShowTheAssignedKeyOrTheControlLetterOrTheHomeText)
{
    services.keys = std::make_unique<CKeyAssign>();
    services.keys->SetDefaults();
    MakeView();
    EXPECT_EQ(MenuTextAfterUpdate(ID_EDIT_SELECT_ALL_FILES, L"ファイルをすべて選択(&A)"),
              L"ファイルをすべて選択(&A)\tCtrl+W");
    EXPECT_EQ(MenuTextAfterUpdate(ID_EDIT_CUT, L"切り取り(&T)"), L"切り取り(&T)\tCtrl+X");
    // The text already has its key after the tab and must not get a second one.
    EXPECT_EQ(MenuTextAfterUpdate(ID_GO_PATROL, L"巡回(&N)\t/"), L"巡回(&N)\t/");

    WriteListProfileInt(L"Parameter", L"DiamondCursor", 1);
    WriteListProfileInt(L"Parameter", L"NavigateMode", 1);
    // The view is made again after both settings are written, so they are in force when the menu
    // texts are asked for.
    MakeView();
    // The other cursor keys change the key shown for the same command: Ctrl+X gives way to
    // Shift+Ctrl+B. The home text replaces just the words and keeps the letter N and the slash.
    EXPECT_EQ(MenuTextAfterUpdate(ID_EDIT_CUT, L"切り取り(&T)"), L"切り取り(&T)\tShift+Ctrl+B");
    EXPECT_EQ(MenuTextAfterUpdate(ID_EDIT_COPY, L"コピー(&C)"), L"コピー(&C)\tShift+B");
    EXPECT_EQ(MenuTextAfterUpdate(ID_EDIT_PASTE, L"貼り付け(&P)"), L"貼り付け(&P)\tShift+C");
    EXPECT_EQ(MenuTextAfterUpdate(ID_GO_PATROL, L"巡回(&N)\t/"), L"ホーム フォルダへ(&N)\t/");
    services.keys.reset();
}

TEST_F(ListNavigate, CtrlArrowsMoveTheActiveFolderTreeAndTheListOtherwise)
{
    const std::wstring sub = places.AddFolder(L"a");
    places.AddFolder(L"b");
    MakeView();
    CCreateContext context;
    context.m_pCurrentDoc = doc.get();
    context.m_pNewViewClass = RUNTIME_CLASS(CLeftView);
    // The tree shares the document with the list but gets the next pane number, as both are
    // children of one frame.
    auto* tree = static_cast<CLeftView*>(frame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(tree, nullptr);
    // CreateView doesn't run the first update, so it is called by hand, before the folder opens
    // and the tree is expected to follow it.
    tree->OnInitialUpdate();
    Open(places.Path());
    PumpMessages();
    ASSERT_EQ(doc->m_pLinkedTree, tree);
    ASSERT_TRUE(tree->IsTreeActive());
    HTREEITEM before = TreeView_GetSelection(tree->m_hWnd);
    ASSERT_NE(before, nullptr);
    view->SetCursor(0, TRUE, FALSE);
    {
        // Ctrl is held for the length of this block and is up again before the messages are
        // pumped.
        HeldKeys ctrl({VK_CONTROL});
        Key(VK_UP);
    }
    PumpMessages();
    EXPECT_NE(TreeView_GetSelection(tree->m_hWnd), before) << "the tree's selection moved";

    // Switching the tree off must also undo its link in the document; that link decides where the
    // Ctrl+arrow keys go.
    tree->ActivateTree(FALSE);
    ASSERT_EQ(doc->m_pLinkedTree, nullptr);
    // Moving the tree's selection may have changed the folder, so the list starts again from a
    // known one with the cursor on entry 0.
    Open(places.Path());
    view->SetCursor(0, TRUE, FALSE);
    // Read after the folder has been opened again, so that a later difference could come from the
    // key alone.
    HTREEITEM selected = TreeView_GetSelection(tree->m_hWnd);
    {
        HeldKeys ctrl({VK_CONTROL});
        Key(VK_DOWN);
    }
    EXPECT_EQ(TreeView_GetSelection(tree->m_hWnd), selected);
    EXPECT_EQ(view->GetCursorIndex(), 1) << "the list's own Down";
}

}  // namespace
