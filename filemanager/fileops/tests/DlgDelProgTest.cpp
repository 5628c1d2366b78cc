/*
 * Runs the delete engine over real files in a test folder and checks what is left on disk, which
 * questions appeared and what the run returned. Most tests go through the fixture's Delete helper,
 * which builds an engine, lets the test adjust it and then runs the whole job before returning.
 * Dialog and message box answers therefore have to be queued before that call. The stored settings
 * in the fake host and the two static remembered answers steer the questions, so the fixture
 * resets them before each test. A few tests skip the helper and call single engine steps on an
 * engine of their own.
 */
#include "DlgDelProg.h"

#include "DlgDelROnly.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "FsFaultInjector.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

using DeleteOptions = std::function<void(CDlgDelProg&)>;

class DeleteEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The remembered answers are static and outlive the engine that set them. Without this
        // reset, a test that ended with No would change the default button seen by the next one.
        CDlgDelProg::s_lastFolderAnswer = CDlgDelROnly::kYes;
        CDlgDelProg::s_lastFileAnswer = CDlgDelROnly::kYes;
        // With this question off, tests that delete filled folders need no scripted dialog; a test
        // that wants the question sets the value to 1 itself.
        m_host.profile[L"RemoveFile\\QueryRemoveNotEmpty"] = 0;
    }

    // Runs one delete job on entries of the test folder. The options callback is called after the
    // engine is built but before the job starts, so it can set fields or post messages to the
    // engine's window.
    BOOL Delete(const std::vector<std::wstring>& names, const DeleteOptions& options = {})
    {
        // No delete follows here; the tests that build an engine without running DeleteItems
        // finish it with DestroyWindow.
        auto* engine = new CDlgDelProg(&m_main);
        engine->m_pBusy = &m_busy;
        if (options)
            options(*engine);
        // The three arrays run in parallel: index i describes the same entry in each, so all of
        // them must grow together.
        CStringArray list, shortNames;
        CDWordArray attributes;
        for (const std::wstring& name : names) {
            list.Add(name.c_str());
            shortNames.Add(L"");
            // Attributes are taken at this point, so a test has to set read-only or system bits
            // before it calls Delete.
            attributes.Add(Attributes(m_folder / name));
        }
        return engine->DeleteItems(&m_main, m_folder.Path().c_str(), list, shortNames, attributes);
    }

    // Members are built in this order and destroyed in reverse, so the host exists before the main
    // window and outlasts it.
    FakeHost m_host;
    MainWindow m_main;
    TestFolder m_folder{L"delete"};
    int m_busy = 0;
};

TEST_F(DeleteEngineTest, RemovesFilesAndWholeTreesAndAsksForAReload)
{
    MakeSampleTree(m_folder / L"tree");
    WriteFile(m_folder / L"one.txt", "1");
    WriteFile(m_folder / L"stays.txt", "2");
    EXPECT_TRUE(Delete({L"tree", L"one.txt"}));
    EXPECT_FALSE(Exists(m_folder / L"tree"));
    EXPECT_FALSE(Exists(m_folder / L"one.txt"));
    EXPECT_TRUE(Exists(m_folder / L"stays.txt"));
    // The counter starts at 0, so 0 here means that every raise during the run was matched by a
    // lowering.
    EXPECT_EQ(m_busy, 0);
    // Two entries give one reload: it belongs to the run, not to the entry.
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(DeleteEngineTest, TheFolderQuestionAndTheNonEmptyQuestion)
{
    m_host.profile[L"RemoveFile\\QueryRemoveFolder"] = 1;
    m_host.profile[L"RemoveFile\\QueryRemoveNotEmpty"] = 1;
    MakeFolders(m_folder / L"empty");
    MakeFolders(m_folder / L"full");
    WriteFile(m_folder / L"full\\f.txt", "f");
    MakeFolders(m_folder / L"kept");
    DialogScript script;
    std::vector<CString> questions;
    // Builds a handler for one scripted dialog. The button is captured by value because the
    // parameter is gone by the time the dialog opens; the question list is shared by reference so
    // that the order across dialogs is kept.
    auto answer = [&](int button) {
        return [&, button](HWND d) {
            questions.push_back(ItemText(d, IDC_FO_MESSAGE));
            // The second question is the folder question for "full". The dialog is moved aside
            // without resizing or activating it before its owner, the progress window, is
            // captured.
            if (questions.size() == 2) {
                SaveWindowPicture(d, L"delete-query");
                SetWindowPos(d, nullptr, 700, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                SaveWindowPicture(GetWindow(d, GW_OWNER), L"delete-progress");
            }
            Press(d, button);
        };
    };
    // empty: folder question only; full: folder then non-empty question; kept: No.
    script.Then(L"フォルダの削除の確認", answer(IDOK))
        .Then(L"フォルダの削除の確認", answer(IDOK))
        .Then(L"フォルダの削除の確認", answer(IDOK))
        .Then(L"フォルダの削除の確認", answer(IDNO));
    // The run still returns TRUE although "kept" was answered with No: that answer skips one entry
    // and does not stop the job.
    EXPECT_TRUE(Delete({L"empty", L"full", L"kept"}));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(Exists(m_folder / L"empty"));
    EXPECT_FALSE(Exists(m_folder / L"full"));
    EXPECT_TRUE(Exists(m_folder / L"kept"));
    CString folderQuestion, notEmpty;
    folderQuestion.LoadString(IDS_DELETE_FOLDER);
    notEmpty.LoadString(IDS_DELETE_NOT_EMPTY);
    // Both kinds of question share one caption, so only the recorded texts show which was asked
    // and when.
    EXPECT_EQ(questions, (std::vector<CString>{folderQuestion, folderQuestion, notEmpty, folderQuestion}));
}

TEST_F(DeleteEngineTest, WithoutTheNonEmptyQuestionFoldersAreEmptiedDirectly)
{
    m_host.profile[L"RemoveFile\\QueryRemoveNotEmpty"] = 0;
    MakeFolders(m_folder / L"full\\sub");
    WriteFile(m_folder / L"full\\sub\\f.txt", "f");
    DialogScript script;
    EXPECT_TRUE(Delete({L"full"}));
    // No step was scripted, so an empty list of answers shows that the nested folder went without
    // a question.
    EXPECT_TRUE(script.Answered().empty());
    EXPECT_FALSE(Exists(m_folder / L"full"));
}

TEST_F(DeleteEngineTest, FilesOnlyKeepsEveryFolder)
{
    MakeFolders(m_folder / L"a\\b");
    WriteFile(m_folder / L"a\\1.txt", "1");
    WriteFile(m_folder / L"a\\b\\2.txt", "2");
    EXPECT_TRUE(Delete({L"a"}, [](CDlgDelProg& e) { e.m_bFilesOnly = 1; }));
    // Folder b is still listed and 1.txt is not, and a itself has survived to be listed.
    EXPECT_EQ(Listing(m_folder / L"a"), (std::vector<std::string>{"b/"}));
}

TEST_F(DeleteEngineTest, AMaskKeepsOtherFilesAndTheirFolders)
{
    MakeFolders(m_folder / L"f");
    WriteFile(m_folder / L"f\\a.txt", "a");
    WriteFile(m_folder / L"f\\b.doc", "b");
    EXPECT_TRUE(Delete({L"f"}, [](CDlgDelProg& e) { e.SetFileMask(L"*.txt"); }));
    // a.txt matched the mask and went; b.doc did not match, so its folder had to stay as well.
    EXPECT_EQ(Listing(m_folder / L"f"), (std::vector<std::string>{"b.doc = b"}));

    // This engine never runs a job; it only serves to test the mask functions directly.
    auto* engine = new CDlgDelProg(nullptr);
    engine->SetFileMask(L"*.*");
    // The catch-all pattern switches masking off instead of being matched file by file.
    EXPECT_EQ(engine->m_bUseMask, 0);
    engine->SetFileMask(L"*.txt;*.log");
    // A semicolon separates patterns and one match is enough: a.log fails *.txt but passes *.log.
    // The test is made on a full path.
    EXPECT_TRUE(engine->MatchesFileMask(L"C:\\x\\a.log"));
    EXPECT_FALSE(engine->MatchesFileMask(L"C:\\x\\a.doc"));
    engine->DestroyWindow();
}

TEST_F(DeleteEngineTest, AllStopsTheReadOnlyQuestionsButSystemFilesAreStillAsked)
{
    for (LPCWSTR name : {L"r1.txt", L"r2.txt", L"s.sys"})
        WriteFile(m_folder / name, "x");
    SetFileAttributesW((m_folder / L"r1.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((m_folder / L"r2.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((m_folder / L"s.sys").c_str(), FILE_ATTRIBUTE_SYSTEM);
    DialogScript script;
    CString systemQuestion;
    // All is pressed for r1.txt, so r2.txt goes without a dialog. The second scripted step is
    // therefore the one for s.sys, which is why two steps serve three files.
    script.Then(L"ファイルの削除の確認", [](HWND d) { Press(d, IDC_FO_DELETE_ALL); })
        .Then(L"ファイルの削除の確認", [&](HWND d) {
            systemQuestion = ItemText(d, IDC_FO_MESSAGE);
            Press(d, IDNO);
        });
    EXPECT_TRUE(Delete({L"r1.txt", L"r2.txt", L"s.sys"}));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(Exists(m_folder / L"r1.txt"));
    EXPECT_FALSE(Exists(m_folder / L"r2.txt"));
    EXPECT_TRUE(Exists(m_folder / L"s.sys"));
    CString expected;
    expected.LoadString(IDS_DELETE_SYSTEM_FILE);
    EXPECT_STREQ(systemQuestion, expected);
    SetFileAttributesW((m_folder / L"s.sys").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DeleteEngineTest, TheLastEntryOffersOnlyYesAndNo)
{
    m_host.profile[L"RemoveFile\\QueryRemoveFolder"] = 1;
    MakeFolders(m_folder / L"first");
    MakeFolders(m_folder / L"last");
    // Seeds the remembered answer with something other than Yes, so that the first dialog's
    // default button can only come from it.
    CDlgDelProg::s_lastFolderAnswer = CDlgDelROnly::kCancel;
    DialogScript script;
    BOOL allEnabled[2]{}, cancelEnabled[2]{};
    int defaults[2]{};
    int seen = 0;
    // Records the state of one dialog and moves to the next slot. It has to run before Press, and
    // the arrays have room for exactly the two dialogs scripted below.
    auto look = [&](HWND d) {
        allEnabled[seen] = IsWindowEnabled(GetDlgItem(d, IDC_FO_DELETE_ALL));
        cancelEnabled[seen] = IsWindowEnabled(GetDlgItem(d, IDCANCEL));
        // The low word of the DM_GETDEFID result is the button's id; the high word holds a flag.
        defaults[seen] = LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0));
        ++seen;
    };
    script.Then(L"フォルダの削除の確認", [&](HWND d) {
            look(d);
            Press(d, IDOK);
        })
        .Then(L"フォルダの削除の確認", [&](HWND d) {
            look(d);
            Press(d, IDNO);
        });
    EXPECT_TRUE(Delete({L"first", L"last"}));
    EXPECT_TRUE(allEnabled[0]);
    EXPECT_TRUE(cancelEnabled[0]);
    EXPECT_EQ(defaults[0], IDCANCEL);  // the remembered answer
    // "last" is the second of two entries, so All and Cancel have nothing further to act on and
    // are disabled.
    EXPECT_FALSE(allEnabled[1]);
    EXPECT_FALSE(cancelEnabled[1]);
    EXPECT_EQ(defaults[1], IDOK);  // the Yes of the first question is remembered
    EXPECT_FALSE(Exists(m_folder / L"first"));
    EXPECT_TRUE(Exists(m_folder / L"last"));
}

TEST_F(DeleteEngineTest, AbortInAnErrorBoxStopsTheRun)
{
    MakeFolders(m_folder / L"a");
    WriteFile(m_folder / L"a\\held.txt", "held");
    WriteFile(m_folder / L"b.txt", "b");
    // A share mode of 0 refuses every other open of the file while this handle lives, so the
    // engine's delete fails until CloseHandle.
    HANDLE held = CreateFileW((m_folder / L"a\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CMessageBoxAnswers answers({IDABORT});
    EXPECT_FALSE(Delete({L"a", L"b.txt"}));
    CloseHandle(held);
    // One box only: after Abort the run does not go on to b.txt.
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_NE(answers.GetShown()[0].text.Find(L"held.txt' を削除できません。"), -1);
    EXPECT_TRUE(Exists(m_folder / L"b.txt"));
    // An aborted run reloads too, since entries may already have gone before the abort.
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(DeleteEngineTest, AbortWhenAFolderCannotBeRemovedStopsTheRun)
{
    MakeFolders(m_folder / L"refused");
    WriteFile(m_folder / L"b.txt", "b");
    FsRefusePath((m_folder / L"refused").c_str());
    DialogScript script;
    script.Then(L"フォルダの削除", [](HWND d) { Press(d, IDOK); });
    // Scheduling is refused as well; Abort in the box that follows ends the whole run.
    CMessageBoxAnswers answers({IDABORT});
    EXPECT_FALSE(Delete({L"refused", L"b.txt"}));
    // Cleared before the ASSERT below, which would leave the function early on failure and keep
    // the path refused for later tests.
    FsClearRefusedPaths();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(answers.GetCount(), 1u);
    // The third button of this box is Ignore, so a plain Enter would skip the folder and not end
    // the run.
    EXPECT_EQ(answers.GetShown()[0].type, static_cast<UINT>(MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONEXCLAMATION));
    EXPECT_TRUE(Exists(m_folder / L"refused"));
    EXPECT_TRUE(Exists(m_folder / L"b.txt"));
}

TEST_F(DeleteEngineTest, IgnoreLeavesAHeldFileAndItsFolder)
{
    MakeFolders(m_folder / L"a");
    WriteFile(m_folder / L"a\\held.txt", "held");
    WriteFile(m_folder / L"b.txt", "b");
    HANDLE held = CreateFileW((m_folder / L"a\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CMessageBoxAnswers answers({IDIGNORE});
    EXPECT_TRUE(Delete({L"a", L"b.txt"}));
    CloseHandle(held);
    // The folder cannot go while held.txt is in it, yet that raises no second box.
    EXPECT_EQ(answers.GetCount(), 1u);
    EXPECT_TRUE(Exists(m_folder / L"a\\held.txt"));
    EXPECT_FALSE(Exists(m_folder / L"b.txt"));
}

TEST_F(DeleteEngineTest, AFolderHeldOpenIsScheduledForDeleteAtRestart)
{
    MakeFolders(m_folder / L"held");
    // Backup semantics are needed to open a handle on a folder. Delete sharing is left out, so the
    // folder cannot be removed while the handle is open.
    HANDLE held = CreateFileW((m_folder / L"held").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DialogScript script;
    CString message, systemText;
    script.Then(L"フォルダの削除", [&](HWND d) {
        message = ItemText(d, IDC_FO_MESSAGE);
        systemText = ItemText(d, IDC_FO_SYSTEM_TEXT);
        SaveWindowPicture(d, L"remove-error");
        Press(d, IDOK);
    });
    CMessageBoxAnswers answers;
    EXPECT_TRUE(Delete({L"held"}, [](CDlgDelProg& e) { e.m_bSkipNotEmpty = 1; }));
    CloseHandle(held);
    EXPECT_TRUE(script.Done());
    // No message box means that the scheduling accepted with OK succeeded.
    EXPECT_EQ(answers.GetCount(), 0u);
    EXPECT_STREQ(message, L"フォルダの削除に失敗しました。");
    EXPECT_FALSE(systemText.IsEmpty());

    HKEY key = nullptr;
    // Delayed deletes are queued by Windows under this machine-wide key, so the test needs rights
    // to open it for writing.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    std::vector<wchar_t> data(65536);
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t)), type = 0;
    LONG read = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &bytes);
    RegDeleteValueW(key, L"PendingFileRenameOperations");
    RegCloseKey(key);
    ASSERT_EQ(read, ERROR_SUCCESS);
    // The value is a list of strings separated by nulls. Building the string from the byte count
    // keeps those nulls, so the search reaches entries after the first one.
    std::wstring pending(data.data(), bytes / sizeof(wchar_t));
    EXPECT_NE(pending.find(m_folder / L"held"), std::wstring::npos);
}

TEST_F(DeleteEngineTest, EnterCancelsBeforeTheNextEntryAndTheReloadStillComes)
{
    for (LPCWSTR name : {L"1.txt", L"2.txt", L"3.txt"})
        WriteFile(m_folder / name, "x");
    EXPECT_FALSE(Delete({L"1.txt", L"2.txt", L"3.txt"}, [](CDlgDelProg& e) {
        // The key is posted, not sent: it waits in the queue and is found once the run looks at
        // its messages. The window already exists because the options callback runs after
        // construction.
        PostMessageW(e.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    }));
    // The key is seen before the first file is deleted.
    EXPECT_TRUE(Exists(m_folder / L"2.txt"));
    EXPECT_TRUE(Exists(m_folder / L"3.txt"));
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(DeleteEngineTest, TheCountShowsDeletedFilesOnly)
{
    MakeFolders(m_folder / L"f");
    WriteFile(m_folder / L"a.txt", "a");
    WriteFile(m_folder / L"b.txt", "b");
    auto* engine = new CDlgDelProg(nullptr);
    // The count label is read after a ShowProgress call each time. Removing the folder leaves it
    // at 0; the two files then bring it to 2.
    engine->ShowProgress((m_folder / L"f").c_str());
    EXPECT_STREQ(ItemText(engine->m_hWnd, IDC_FO_DELETE_COUNT), L"0 個");
    EXPECT_TRUE(engine->RemoveFolder((m_folder / L"f").c_str(), FILE_ATTRIBUTE_DIRECTORY));
    engine->ShowProgress((m_folder / L"a.txt").c_str());
    EXPECT_STREQ(ItemText(engine->m_hWnd, IDC_FO_DELETE_COUNT), L"0 個");
    EXPECT_TRUE(engine->DeleteOneFile((m_folder / L"a.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE, nullptr));
    EXPECT_TRUE(engine->DeleteOneFile((m_folder / L"b.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE, nullptr));
    // This path is only displayed, not deleted. It splits into "C:\", with its backslash, and
    // "x.txt".
    engine->ShowProgress(L"C:\\x.txt");
    EXPECT_STREQ(ItemText(engine->m_hWnd, IDC_FO_DELETE_COUNT), L"2 個");
    EXPECT_STREQ(ItemText(engine->m_hWnd, IDC_FO_FOLDER), L"C:\\");
    EXPECT_STREQ(ItemText(engine->m_hWnd, IDC_FO_FILE_NAME), L"x.txt");
    engine->DestroyWindow();
}

TEST_F(DeleteEngineTest, ReadOnlyEntriesLoseTheAttributeAndGo)
{
    m_host.profile[L"RemoveFile\\QueryRemoveROnly"] = 0;
    MakeFolders(m_folder / L"ro\\inner");
    WriteFile(m_folder / L"ro\\inner\\f.txt", "f");
    SetFileAttributesW((m_folder / L"ro\\inner\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((m_folder / L"ro\\inner").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    // Windows refuses to delete a read-only file, so the tree can only go if the attribute is
    // cleared first. With the question switched off, no dialog is scripted.
    EXPECT_TRUE(Delete({L"ro"}));
    EXPECT_FALSE(Exists(m_folder / L"ro"));
}

}  // namespace
