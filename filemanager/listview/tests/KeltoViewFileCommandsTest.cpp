/*
 * Runs the list view's copy, move, paste and delete commands on real folders, then checks both the
 * disk and the list. A test fills its folders, makes a view whose frame is the application's main
 * window, opens a folder and picks items by mark or cursor. The command then goes in as
 * WM_COMMAND. Dialogs are answered by scoped objects, which have to exist before the command is
 * sent because it runs to its end inside that call. Results that may arrive later are polled while
 * messages are pumped, so that posted reloads get through.
 */
#include "ListViewTestSupport.h"

#include "ClipboardFiles.h"
#include "CommandIds.h"
#include "Readiness.h"
#include "WindowSearch.h"

#include <algorithm>

namespace {

BOOL Exists(const std::wstring& path)
{
    // Holds for folders as well as files. A path whose attributes can't be read for whatever
    // reason counts as absent.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits for a background copy's result.
BOOL WaitFor(const std::function<bool()>& done, DWORD ms = 10000)
{
    // The condition is tested before the clock, so one that already holds succeeds without
    // pumping. The unsigned difference stays right when GetTickCount wraps around.
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return FALSE;
        PumpMessages(20);
    }
    return TRUE;
}

// Ends the delete question with a button: IDOK deletes for good, IDCANCEL keeps.
std::function<void(HWND)> AnswerDeleteQuestion(int button)
{
    // The button is captured by value because the function runs later, once the dialog is up.
    return [button](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); };
}

// The tests' copy dialog: OK with the given target.
class TargetPrompt {
public:
    // The prompt captures this, so the object must stay in place until the command is done.
    // m_previous is declared last: seen and asked are therefore initialized before the prompt is
    // installed.
    explicit TargetPrompt(std::wstring target)
        : m_previous(CKeltoView::SetCopyOptionsPrompt([this, target](CWnd*, CKeltoView::CopyOptions& options) {
              // Copied before the target is filled in, so seen keeps what the view offered and not
              // the test's answer.
              seen = options;
              ++asked;
              options.target = target.c_str();
              return TRUE;
          }))
    {
    }
    ~TargetPrompt() { CKeltoView::SetCopyOptionsPrompt(m_previous); }
    CKeltoView::CopyOptions seen;
    int asked = 0;

private:
    CKeltoView::CopyOptionsPrompt m_previous;
};

class FileCommandsTest : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        m_previousMain = AfxGetApp()->m_pMainWnd;
    }
    void TearDown() override
    {
        // Put back before the base teardown, so the application doesn't keep pointing at the
        // test's frame while that runs.
        AfxGetApp()->m_pMainWnd = m_previousMain;
        ListViewTest::TearDown();
    }
    void MakeMainView()
    {
        MakeView();
        AfxGetApp()->m_pMainWnd = frame;  // the engines post their reload to the main window
    }
    void Command(UINT id)
    {
        // SendMessage returns after the handler has run. The pump then delivers what the handler
        // posted.
        view->SendMessage(WM_COMMAND, id, 0);
        PumpMessages();
    }
    // The name has to be in the open list: IndexOf gives a negative index for a missing one, and
    // it is passed on as it is.
    void Mark(LPCWSTR name) { doc->SetItemMark(static_cast<INT_PTR>(IndexOf(name)), TRUE); }
    BOOL Enabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        // With FALSE, a command that has no update handler is not disabled on that account, so a
        // disabled state comes from a handler.
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }

    CWnd* m_previousMain = nullptr;
};

TEST_F(FileCommandsTest, CopyingMarkedFilesReachesTheTargetInBothThreadModes)
{
    for (int multiThread : {0, 1}) {
        SCOPED_TRACE(multiThread);
        ListTestFolder source(L"copysrc");
        ListTestFolder target(L"copydst");
        source.AddFile(L"one.txt", 100);
        source.AddFile(L"two.txt", 200);
        source.AddFile(L"left.txt");
        WriteListProfileInt(L"FileCopy", L"MultiThread", multiThread);
        MakeMainView();
        Open(source.Path());
        Mark(L"one.txt");
        Mark(L"two.txt");
        TargetPrompt prompt(target.Path());
        Command(ID_FILE_COPY);
        // One question covers both marked files.
        EXPECT_EQ(prompt.asked, 1);
        EXPECT_FALSE(prompt.seen.foldersInvolved);
        EXPECT_TRUE(WaitFor([&] { return Exists(target / L"one.txt") && Exists(target / L"two.txt"); }));
        EXPECT_FALSE(Exists(target / L"left.txt"));
        EXPECT_TRUE(Exists(source / L"one.txt"));  // a copy keeps the sources
        // A target name can exist before its copy is complete, so the round waits for the document
        // to come to rest before the view and the folders go away.
        WaitFor([&] { return doc->m_backgroundCopies == 0 && doc->m_busyCount == 0; });
        DestroyView();
    }
}

TEST_F(FileCommandsTest, MovingAFolderOntoItselfIsRefusedAndMoveWaitsWhileBusy)
{
    ListTestFolder source(L"movesrc");
    source.AddFolder(L"Sub");
    source.AddFile(L"Sub\\inner.txt");
    WriteListProfileInt(L"FileCopy", L"MultiThread", 0);
    MakeMainView();
    Open(source.Path());
    Mark(L"Sub");
    {
        // A target inside the moved folder: the check says so and nothing moves.
        CMessageBoxAnswers answers;
        // The target is the marked folder itself. The prompt still gets asked, as the check needs
        // the target it returns.
        TargetPrompt prompt(source / L"Sub");
        Command(ID_FILE_MOVE);
        EXPECT_TRUE(prompt.seen.foldersInvolved);
        EXPECT_EQ(answers.GetCount(), 1u);
        EXPECT_TRUE(Exists(source / L"Sub\\inner.txt"));
    }
    {
        ListTestFolder target(L"movedst");
        TargetPrompt prompt(target.Path());
        // Sets the busy state by hand, without a real background job. The count of zero questions
        // shows that the command gives up before its dialog, not after it.
        doc->m_busyCount = 1;
        Command(ID_FILE_MOVE);  // as from an assigned key: nothing happens
        EXPECT_EQ(prompt.asked, 0);
        EXPECT_FALSE(Enabled(ID_FILE_MOVE));
        doc->m_busyCount = 0;
        EXPECT_TRUE(Enabled(ID_FILE_MOVE));
        // Nothing is marked again here: the choice made at the top has to survive both the refused
        // move and the busy attempt.
        Command(ID_FILE_MOVE);
        // With MultiThread at 0 the disk is checked straight after the command. The list has to be
        // waited for, since its reload is posted.
        EXPECT_TRUE(Exists(target / L"Sub\\inner.txt"));
        EXPECT_FALSE(Exists(source / L"Sub"));
        // The engine's reload reaches the document, which no longer shows the folder.
        EXPECT_TRUE(WaitFor([&] { return IndexOf(L"Sub") < 0; }));
    }
}

TEST_F(FileCommandsTest, CutAndPasteMovesTheFilesAndTheListShowsThem)
{
    ListTestFolder source(L"cutsrc");
    ListTestFolder target(L"cutdst");
    source.AddFile(L"moved.txt");
    WriteListProfileInt(L"FileCopy", L"MultiThread", 0);
    MakeMainView();
    Open(target.Path());
    CStringList paths;
    paths.AddTail((source / L"moved.txt").c_str());
    // DROPEFFECT_MOVE is what makes the paste a move. With the target folder open, the file leaves
    // the source and lands in the folder on show.
    ASSERT_TRUE(SetClipboardPaths(view->m_hWnd, paths, DROPEFFECT_MOVE));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(Exists(target / L"moved.txt"));
    EXPECT_FALSE(Exists(source / L"moved.txt"));
    EXPECT_TRUE(WaitFor([&] { return IndexOf(L"moved.txt") >= 0; }));
}

TEST_F(FileCommandsTest, DeleteAsksFirstAndTakesTheRightEngine)
{
    ListTestFolder folder(L"delete");
    folder.AddFile(L"keep.txt");
    folder.AddFile(L"gone.txt");
    folder.AddFolder(L"Dir");
    folder.AddFile(L"Dir\\inside.txt");
    MakeMainView();
    Open(folder.Path());
    view->SetCursor(IndexOf(L"gone.txt"), TRUE, FALSE);
    {
        // Set up before the command, which does not return while the modal question is open. Ran()
        // then proves that a dialog with this very title came up; the title differs from the one
        // for a file deleted together with a folder.
        ktest::WhenShown answer(ktest::DialogOfThisThread(L"ファイルの削除"), AnswerDeleteQuestion(IDCANCEL));
        Command(ID_FILE_DELETE);
        EXPECT_TRUE(answer.Ran());
        EXPECT_TRUE(Exists(folder / L"gone.txt"));
    }
    {
        ktest::WhenShown answer(ktest::DialogOfThisThread(L"ファイルの削除"), AnswerDeleteQuestion(IDOK));
        Command(ID_FILE_DELETE);
        EXPECT_TRUE(answer.Ran());
        EXPECT_FALSE(Exists(folder / L"gone.txt"));
        EXPECT_TRUE(Exists(folder / L"keep.txt"));
    }
}

TEST_F(FileCommandsTest, DeletingAFileWithAFolderGoesToTheDeleteEngine)
{
    ListTestFolder folder(L"deleteboth");
    folder.AddFile(L"keep.txt");
    folder.AddFolder(L"Dir");
    folder.AddFile(L"Dir\\inside.txt");
    // The engine's own question on a folder with contents is not part of this test.
    WriteListProfileInt(L"RemoveFile", L"QueryRemoveNotEmpty", 0);
    MakeMainView();
    Open(folder.Path());
    // A file together with a folder goes to the delete engine, which removes the folder's
    // contents too.
    Mark(L"keep.txt");
    Mark(L"Dir");
    {
        ktest::WhenShown answer(ktest::DialogOfThisThread(L"削除の確認"), AnswerDeleteQuestion(IDOK));
        Command(ID_FILE_DELETE);
        EXPECT_TRUE(answer.Ran());
        EXPECT_TRUE(WaitFor([&] { return !Exists(folder / L"Dir") && !Exists(folder / L"keep.txt"); }));
    }
}

TEST_F(FileCommandsTest, CommandsOnTheParentEntryAloneAreDisabled)
{
    ListTestFolder folder(L"parentonly");
    folder.AddFile(L"file.txt");
    MakeMainView();
    Open(folder.Path());
    view->SetCursor(0, TRUE, FALSE);  // ".."
    for (UINT id : {ID_FILE_COPY, ID_FILE_DELETE, ID_EDIT_COPY_FILE_INFO})
        EXPECT_FALSE(Enabled(id)) << id;
    // The same commands on an ordinary file of the same view, to show that it was the parent entry
    // that disabled them.
    view->SetCursor(IndexOf(L"file.txt"), TRUE, FALSE);
    for (UINT id : {ID_FILE_COPY, ID_FILE_DELETE, ID_EDIT_COPY_FILE_INFO})
        EXPECT_TRUE(Enabled(id)) << id;
}

}  // namespace
