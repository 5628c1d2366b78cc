/*
 * Runs the copy engine on real folders and checks what is on disk afterwards, then calls its
 * progress routine and its chunked copy directly. CopyPaths and CopyItems create an engine, let
 * the test set its options and start it. A DialogScript answers the dialogs that come up
 * meanwhile, and handlers installed for a scope answer the name and error prompts. Folders under
 * UnixTempFolder serve as another volume, where a move cannot be a rename and becomes a copy
 * followed by a delete.
 */
#include "DlgCopyProg.h"

#include "CopyPrompts.h"
#include "ElevatedHelperFixture.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "Readiness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace fo_test;

// Installs a handler for the name prompt and puts the former one back at the end of the scope,
// also when an ASSERT leaves the test early. The handlers capture locals of the test by reference,
// so they must not stay installed after it.
class ScopedNamePrompt {
public:
    explicit ScopedNamePrompt(CopyNamePromptHandler handler) : m_previous(SetCopyNamePromptHandler(std::move(handler))) {}
    ~ScopedNamePrompt() { SetCopyNamePromptHandler(m_previous); }

private:
    CopyNamePromptHandler m_previous;
};

// Does the same for the error prompt. A second one made while the first is alive takes over until
// it is destroyed, then hands back to the first.
class ScopedErrorPrompt {
public:
    explicit ScopedErrorPrompt(FileErrorPromptHandler handler) : m_previous(SetFileErrorPromptHandler(std::move(handler))) {}
    ~ScopedErrorPrompt() { SetFileErrorPromptHandler(m_previous); }

private:
    FileErrorPromptHandler m_previous;
};

using Options = std::function<void(CDlgCopyProg&)>;

// Copies full source paths into target and returns the engine's result. In these tests 1 means
// that the operation ran, even if a question was answered with skip or abort, and 0 that it was
// cancelled from the progress window or could not start. The engine is made with new and not
// deleted here: the operation ends its window, and the pointer is not used afterwards.
int CopyPaths(const std::vector<std::wstring>& sources, const std::wstring& target, const Options& options = {})
{
    auto* engine = new CDlgCopyProg;
    // Options have to be set before the start, because the copy is over when the call below
    // returns.
    if (options)
        options(*engine);
    CStringArray paths;
    for (const std::wstring& source : sources)
        paths.Add(source.c_str());
    return engine->CopyPathList(nullptr, paths, target.c_str());
}

// Does the same for names inside one source folder. The two arrays run in parallel, so entry i of
// attributes belongs to entry i of list. The attributes are read from disk here, so the sources
// must exist before the call.
int CopyItems(const std::wstring& source, const std::wstring& target, const std::vector<std::wstring>& names,
              const Options& options = {})
{
    auto* engine = new CDlgCopyProg;
    if (options)
        options(*engine);
    CStringArray list;
    CDWordArray attributes;
    for (const std::wstring& name : names) {
        list.Add(name.c_str());
        attributes.Add(Attributes(source + L"\\" + name));
    }
    return engine->CopyFolderItems(nullptr, source.c_str(), target.c_str(), list, attributes);
}

class CopyEngineTest : public testing::Test {
protected:
    void SetUp() override { m_host.profile[L"FileCopy\\Animation"] = 1; }
    // A copy still marked as running is reported in the test that left it, not in a later one.
    void TearDown() override { EXPECT_FALSE(CDlgCopyProg::IsCopyRunning()); }

    // Members are built from top to bottom and destroyed in reverse, so the host and the main
    // window are there before the folders and outlive them.
    FakeHost m_host;
    MainWindow m_main;
    TestFolder m_source{L"src"};
    TestFolder m_target{L"dst"};
};

TEST_F(CopyEngineTest, TreeWithJapaneseNamesAndDeepPathsArrivesIdentical)
{
    MakeSampleTree(m_source / L"tree");
    const auto before = Listing(m_source / L"tree");
    // An empty sample tree would make the comparisons below pass without anything being copied.
    ASSERT_GT(before.size(), 8u);
    // The engine writes through a pointer to this local, so it has to live until the copy has
    // returned. The check below covers the value left at the end, not the one during the copy.
    UINT running = 0;
    EXPECT_EQ(CopyPaths({m_source / L"tree"}, m_target.Path(), [&](CDlgCopyProg& e) { e.m_pRunning = &running; }), 1);
    EXPECT_EQ(Listing(m_target / L"tree"), before);
    EXPECT_EQ(Listing(m_source / L"tree"), before);
    EXPECT_EQ(running, 0u);
    // A plain copy asks for no reload, while each of the moves below that check it expects exactly
    // one.
    EXPECT_EQ(m_main.Reloads(), 0);

    // The same by names inside one folder, into another volume.
    TestFolder unix(L"dst-unix", UnixTempFolder());
    EXPECT_EQ(CopyItems(m_source.Path(), unix.Path(), {L"tree"}), 1);
    EXPECT_EQ(Listing(unix / L"tree"), before);
}

TEST_F(CopyEngineTest, MoveWithinOneVolumeRenamesTheFolderAndAsksForAReload)
{
    MakeSampleTree(m_source / L"tree");
    // The listing has to be taken before the move, as there is no source left to compare with
    // afterwards.
    const auto before = Listing(m_source / L"tree");
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"tree"}, [](CDlgCopyProg& e) { e.m_bMove = 1; }), 1);
    EXPECT_EQ(Listing(m_target / L"tree"), before);
    EXPECT_FALSE(Exists(m_source / L"tree"));
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(CopyEngineTest, MoveToAnotherVolumeCopiesThenRemovesTheSources)
{
    MakeSampleTree(m_source / L"tree");
    WriteFile(m_source / L"single.txt", "one");
    const auto before = Listing(m_source / L"tree");
    TestFolder unix(L"move-unix", UnixTempFolder());
    EXPECT_EQ(CopyPaths({m_source / L"tree", m_source / L"single.txt"}, unix.Path(),
                        [](CDlgCopyProg& e) { e.m_bMove = 1; }),
              1);
    EXPECT_EQ(Listing(unix / L"tree"), before);
    EXPECT_EQ(ReadFile(unix / L"single.txt"), "one");
    EXPECT_FALSE(Exists(m_source / L"tree"));
    EXPECT_FALSE(Exists(m_source / L"single.txt"));
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(CopyEngineTest, StructureOnlyMakesEveryFolderAndNoFile)
{
    MakeSampleTree(m_source / L"tree");
    EXPECT_EQ(CopyPaths({m_source / L"tree"}, m_target.Path(), [](CDlgCopyProg& e) { e.m_bStructureOnly = 1; }), 1);
    std::vector<std::string> folders;
    // Listing gives a folder a trailing slash and a file the form "name = contents", so the last
    // character is enough to keep only the folders.
    for (const std::string& entry : Listing(m_source / L"tree")) {
        if (entry.back() == '/')
            folders.push_back(entry);
    }
    EXPECT_EQ(Listing(m_target / L"tree"), folders);
}

TEST_F(CopyEngineTest, MasksChooseTheFilesInsideFolders)
{
    MakeFolders(m_source / L"f\\sub");
    WriteFile(m_source / L"f\\a.txt", "a");
    WriteFile(m_source / L"f\\b.doc", "b");
    WriteFile(m_source / L"f\\sub\\c.txt", "c");
    // This name fits both masks, so its absence below shows that the exclude mask wins. The folder
    // sub fits no mask and is still walked, because the masks choose files only.
    WriteFile(m_source / L"f\\sub\\c.bak.txt", "d");
    EXPECT_EQ(CopyPaths({m_source / L"f"}, m_target.Path(),
                        [](CDlgCopyProg& e) {
                            e.m_pszInclude = L"*.txt";
                            e.m_pszExclude = L"*.bak.txt";
                        }),
              1);
    EXPECT_EQ(Listing(m_target / L"f"),
              (std::vector<std::string>{"a.txt = a", "sub/", "sub/c.txt = c"}));
}

// One conflict: the source a.txt ("new") meets the target a.txt ("old").
struct ChoiceCase {
    const char* name;
    int button;
    bool move;
    int sourceAge;  // seconds against the target
    // The complete listing of the target folder afterwards, so an unexpected extra file fails the
    // case as well.
    std::vector<std::string> target;
    // Tells a skipped move, which keeps the source, from one that deletes it.
    bool sourceStays;
};

// Each row runs as a test of its own with a new fixture, so files left by one choice cannot affect
// the next.
class OverwriteChoiceTest : public CopyEngineTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(OverwriteChoiceTest, EachChoiceDoesWhatItSays)
{
    const ChoiceCase& c = GetParam();
    WriteFile(m_source / L"a.txt", "new");
    // Both files are dated from the same base, the target at -1000 seconds. A sourceAge of 100
    // puts the source at -900, which is newer, and -100 puts it at -1100, which is older. Fixed
    // times keep the result independent of how quickly the two files are written.
    SetWriteTimeOffset(m_source / L"a.txt", -1000 + c.sourceAge);
    ScopedNamePrompt names([&](CopyNamePrompt& prompt) -> INT_PTR {
        // The typed name is b.txt when the copy is renamed and old.txt when the existing file is.
        // An automatic choice that asked for a name after all would leave old.txt behind and fail
        // its listing.
        prompt.name = c.button == IDC_FO_RENAME_COPY ? L"b.txt" : L"old.txt";
        return IDOK;
    });
    DialogScript script;
    script.Then(L"複写・移動の方法", [&](HWND dialog) { Press(dialog, c.button); });
    // The copy goes to the other volume, so that a move is a copy and a delete.
    TestFolder unix(L"choice", UnixTempFolder());
    WriteFile(unix / L"a.txt", "old");
    SetWriteTimeOffset(unix / L"a.txt", -1000);
    // The result is 1 for each row, abort included: it says that the operation ran, not that a
    // file arrived.
    EXPECT_EQ(CopyPaths({m_source / L"a.txt"}, unix.Path(), [&](CDlgCopyProg& e) { e.m_bMove = c.move; }), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Listing(unix.Path()), c.target) << c.name;
    EXPECT_EQ(Exists(m_source / L"a.txt"), c.sourceStays) << c.name;
}

// The move rows differ mainly in the last column. An older source is deleted although nothing was
// copied, because the target already holds the newer file, while a skip leaves the source alone.
// Automatic names give the new file a number, "a (2).txt", or the existing one a suffix,
// "a_org.txt".
const ChoiceCase kChoiceCases[] = {
    {"newer copy, source newer", IDOK, false, 100, {"a.txt = new"}, true},
    {"newer copy, source older", IDOK, false, -100, {"a.txt = old"}, true},
    {"overwrite", IDC_FO_OVERWRITE, false, -100, {"a.txt = new"}, true},
    {"rename the copy", IDC_FO_RENAME_COPY, false, 0, {"a.txt = old", "b.txt = new"}, true},
    {"rename the existing", IDC_FO_RENAME_EXISTING, false, 0, {"a.txt = new", "old.txt = old"}, true},
    {"move newer", IDC_FO_NEWER_MOVE, true, 100, {"a.txt = new"}, false},
    {"older source deleted", IDC_FO_NEWER_MOVE, true, -100, {"a.txt = old"}, false},
    {"skip", IDC_FO_SKIP, false, 100, {"a.txt = old"}, true},
    {"skip in a move keeps the source", IDC_FO_SKIP, true, 100, {"a.txt = old"}, true},
    {"automatic name", IDC_FO_AUTO_COPY, false, 0, {"a (2).txt = new", "a.txt = old"}, true},
    {"automatic name in a move", IDC_FO_AUTO_COPY, true, 0, {"a (2).txt = new", "a.txt = old"}, false},
    {"automatic name of the existing", IDC_FO_AUTO_EXISTING, false, 0, {"a.txt = new", "a_org.txt = old"}, true},
    {"abort", IDCANCEL, false, 100, {"a.txt = old"}, true},
};
INSTANTIATE_TEST_SUITE_P(Choices, OverwriteChoiceTest, testing::ValuesIn(kChoiceCases));

TEST_F(CopyEngineTest, RememberedChoiceAnswersEveryLaterConflictAndIsStored)
{
    for (LPCWSTR name : {L"1.txt", L"2.txt", L"3.txt"}) {
        WriteFile(m_source / name, "new");
        WriteFile(m_target / name, "old");
    }
    DialogScript script;
    bool tickedAtStart = true;
    script.Then(L"複写・移動の方法", [&](HWND dialog) {
        // Read before the box is ticked. If the dialog opened with it ticked, one answer would
        // decide all later conflicts without the user asking for that.
        tickedAtStart = IsDlgButtonChecked(dialog, IDC_FO_SAME_REST) == BST_CHECKED;
        CheckDlgButton(dialog, IDC_FO_SAME_REST, BST_CHECKED);
        Press(dialog, IDC_FO_OVERWRITE);
    });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"1.txt", L"2.txt", L"3.txt"}), 1);
    EXPECT_FALSE(tickedAtStart);
    // One question for three conflicts: the remembered answer covers 2.txt and 3.txt.
    EXPECT_EQ(script.Answered().size(), 1u);
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"1.txt = new", "2.txt = new", "3.txt = new"}));
    EXPECT_EQ(m_host.Get(L"Parameter\\CopyStyle"), 1);
}

TEST_F(CopyEngineTest, AbortEndsTheOperationButItStillCountsAsRun)
{
    for (LPCWSTR name : {L"1.txt", L"2.txt"}) {
        WriteFile(m_source / name, "new");
        WriteFile(m_target / name, "old");
    }
    // This file has no counterpart in the target and would move without a question. Its absence
    // there shows that the abort ended the operation and did not just skip 1.txt.
    WriteFile(m_source / L"3.txt", "three");
    DialogScript script;
    script.Then(L"複写・移動の方法", [](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"1.txt", L"2.txt", L"3.txt"},
                        [](CDlgCopyProg& e) { e.m_bMove = 1; }),
              1);
    EXPECT_FALSE(Exists(m_target / L"3.txt"));
    // The reload is asked for although the very first file was aborted, in line with the result of
    // 1.
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(CopyEngineTest, EscapeOnTheProgressWindowCancelsBeforeTheNextTransfer)
{
    for (LPCWSTR name : {L"a.txt", L"b.txt", L"c.txt"})
        WriteFile(m_source / name, "x");
    WriteFile(m_target / L"a.txt", "old");
    DialogScript script;
    script.Then(L"複写・移動の方法", [](HWND d) {
        // The owner of the question is the progress window. The posted key waits in its queue
        // while the question is answered with skip, and the engine has to find it before it starts
        // b.txt. The result is then 0, where an abort in the question itself gives 1.
        PostMessageW(GetWindow(d, GW_OWNER), WM_KEYDOWN, VK_ESCAPE, 0);
        Press(d, IDC_FO_SKIP);
    });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"a.txt", L"b.txt", L"c.txt"},
                        [](CDlgCopyProg& e) { e.m_bSound = 1; }),
              0);
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"a.txt = old"}));
}

TEST_F(CopyEngineTest, CopyIntoTheSameFolderProposesAFreeCopyName)
{
    WriteFile(m_source / L"name.txt", "original");
    // The first name the engine would propose is taken, so the proposal has to go on to the one
    // with (2), and this file must keep its contents.
    WriteFile(m_source / L"コピー ～ name.txt", "already there");
    std::vector<CopyNamePrompt> asked;
    // A copy of each prompt is kept for the checks below. Returning IDOK without changing name
    // accepts the engine's proposal.
    ScopedNamePrompt names([&](CopyNamePrompt& prompt) -> INT_PTR {
        asked.push_back(prompt);
        return IDOK;  // the offered name
    });
    EXPECT_EQ(CopyPaths({m_source / L"name.txt"}, m_source.Path()), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].proposeAutoName);
    EXPECT_STREQ(asked[0].name, L"コピー (2) ～ name.txt");
    EXPECT_EQ(ReadFile(m_source / L"コピー ～ name.txt"), "already there");
    EXPECT_EQ(ReadFile(m_source / L"コピー (2) ～ name.txt"), "original");

    // Deep in the tree the existing copy is seen as well.
    std::wstring deep = m_source.DeepFolder(290);
    // The folder is longer than MAX_PATH, which is 260. A check for existing files limited to that
    // length would miss the copy below and propose its name again.
    WriteFile(deep + L"\\d.txt", "deep");
    WriteFile(deep + L"\\コピー ～ d.txt", "kept");
    EXPECT_EQ(CopyPaths({deep + L"\\d.txt"}, deep), 1);
    EXPECT_EQ(ReadFile(deep + L"\\コピー ～ d.txt"), "kept");
    EXPECT_EQ(ReadFile(deep + L"\\コピー (2) ～ d.txt"), "deep");
}

TEST_F(CopyEngineTest, ATypedNameThatExistsNeedsConfirmation)
{
    WriteFile(m_source / L"a.txt", "new");
    WriteFile(m_target / L"a.txt", "old");
    WriteFile(m_target / L"taken.txt", "taken");
    int prompts = 0;
    // The order of events: a.txt conflicts and prompt 1 gives taken.txt, which the confirmation
    // refuses with No. Prompt 2 gives the same name and is confirmed. Then b.txt conflicts, and
    // prompt 3 is cancelled. A third taken.txt would bring up a confirmation for which the script
    // has no step.
    ScopedNamePrompt names([&](CopyNamePrompt& prompt) -> INT_PTR {
        ++prompts;
        if (prompts == 3)
            return IDCANCEL;
        prompt.name = L"taken.txt";
        return IDOK;
    });
    DialogScript script;
    script.Then(L"複写・移動の方法", [](HWND d) { Press(d, IDC_FO_RENAME_COPY); })
        .Then(L"ファイルの上書き確認", [](HWND d) {
            // DM_GETDEFID returns the id of the default button in its low word. It has to be No,
            // so that a bare Enter replaces nothing.
            EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDC_FO_NO);
            SaveWindowPicture(d, L"overwrite-confirm");
            Press(d, IDC_FO_NO);
        })
        .Then(L"ファイルの上書き確認", [](HWND d) { Press(d, IDOK); });
    WriteFile(m_source / L"b.txt", "b");
    WriteFile(m_target / L"b.txt", "old b");
    script.Then(L"複写・移動の方法", [](HWND d) { Press(d, IDC_FO_RENAME_COPY); });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"a.txt", L"b.txt"}), 1);
    EXPECT_TRUE(script.Done());
    // Yes replaced the typed name; Cancel in the second name prompt ended the operation.
    EXPECT_EQ(ReadFile(m_target / L"taken.txt"), "new");
    EXPECT_EQ(ReadFile(m_target / L"b.txt"), "old b");
    EXPECT_EQ(prompts, 3);
}

TEST_F(CopyEngineTest, PerItemNamesRenameSkipOrKeep)
{
    for (LPCWSTR name : {L"1.txt", L"2.txt", L"3.txt"})
        WriteFile(m_source / name, "x");
    int item = 0;
    ScopedNamePrompt names([&](CopyNamePrompt& prompt) -> INT_PTR {
        ++item;
        // The first item gets a new name, the second is left out and the third is cancelled.
        // Cancel keeps the file's own name here, whereas after a conflict it ends the operation.
        if (item == 1) {
            prompt.name = L"一.txt";
            return IDOK;
        }
        if (item == 2) {
            prompt.skip = TRUE;
            return IDOK;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"1.txt", L"2.txt", L"3.txt"},
                        [](CDlgCopyProg& e) { e.m_bAskName = 1; }),
              1);
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"3.txt = x", "一.txt = x"}));
}

TEST_F(CopyEngineTest, AFolderCopiedOntoItselfAsksForANewNameAndSkipEndsTheOperation)
{
    MakeFolders(m_source / L"dir");
    WriteFile(m_source / L"dir\\f.txt", "f");
    WriteFile(m_source / L"later.txt", "later");
    std::vector<BOOL> collisionTests;
    int answer = 0;
    ScopedNamePrompt names([&](CopyNamePrompt& prompt) -> INT_PTR {
        collisionTests.push_back(prompt.testCollision);
        // The first prompt belongs to the first copy and gives dir2, so the folder is copied
        // beside itself. The later prompt belongs to the second copy and skips.
        if (answer++ == 0) {
            prompt.name = L"dir2";
            return IDOK;
        }
        prompt.skip = TRUE;
        return IDOK;
    });
    EXPECT_EQ(CopyPaths({m_source / L"dir"}, m_source.Path()), 1);
    EXPECT_EQ(ReadFile(m_source / L"dir2\\f.txt"), "f");
    // Skipping the folder ends the whole operation, so later.txt is not reached. It would also
    // have needed a new name in its own folder, and the two entries in collisionTests show that no
    // third prompt came.
    EXPECT_EQ(CopyPaths({m_source / L"dir", m_source / L"later.txt"}, m_source.Path()), 1);
    EXPECT_EQ(collisionTests, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_FALSE(Exists(m_source / L"later (2).txt"));
}

TEST_F(CopyEngineTest, AFolderMeetingAFileOfItsName)
{
    MakeFolders(m_source / L"same");
    WriteFile(m_source / L"same\\in.txt", "in");
    WriteFile(m_target / L"same", "a file");
    DialogScript script;
    CString line;
    script.Then(L"フォルダのコピー", [&](HWND d) {
        line = ItemText(d, IDC_FO_MESSAGE);
        SaveWindowPicture(d, L"folder-conflict");
        Press(d, IDC_FO_SKIP);
    });
    EXPECT_EQ(CopyPaths({m_source / L"same"}, m_target.Path()), 1);
    EXPECT_EQ(ReadFile(m_target / L"same"), "a file");
    EXPECT_STREQ(line, L"フォルダ 'same' と同名のファイルが存在します。");

    // The same conflict again, as the skip left the file in place. OK now replaces the file by the
    // folder.
    script.Then(L"フォルダのコピー", [](HWND d) { Press(d, IDOK); });
    EXPECT_EQ(CopyPaths({m_source / L"same"}, m_target.Path()), 1);
    EXPECT_EQ(ReadFile(m_target / L"same\\in.txt"), "in");
}

TEST_F(CopyEngineTest, MirrorCopyReplacesOnlyByNewerSourcesWithoutAsking)
{
    MakeFolders(m_source / L"m");
    WriteFile(m_source / L"m\\newer.txt", "new");
    WriteFile(m_source / L"m\\older.txt", "new");
    WriteFile(m_source / L"m\\added.txt", "added");
    MakeFolders(m_target / L"m");
    WriteFile(m_target / L"m\\newer.txt", "old");
    WriteFile(m_target / L"m\\older.txt", "old");
    SetWriteTimeOffset(m_target / L"m\\newer.txt", -500);
    // The sources were written just now. The target newer.txt lies 500 seconds back and is
    // replaced; the target older.txt lies 500 seconds ahead and stays, although its source is
    // freshly written.
    SetWriteTimeOffset(m_target / L"m\\older.txt", 500);
    WriteFile(m_source / L"outside.txt", "must stay");
    std::vector<tagMirrorItem> items = {
        {L"m\\newer.txt", 0}, {L"m\\older.txt", 0}, {L"m\\added.txt", 0}, {L"..\\outside.txt", 0}};
    // Neither helper starts a mirror copy, so the engine is created and called here directly.
    auto* engine = new CDlgCopyProg;
    EXPECT_EQ(engine->CopyMirrorItems(nullptr, m_source.Path().c_str(), (m_target / L"").c_str(), items), 1);
    EXPECT_EQ(Listing(m_target / L"m"),
              (std::vector<std::string>{"added.txt = added", "newer.txt = new", "older.txt = old"}));
    EXPECT_EQ(m_host.Get(L"Parameter\\CopyStyle"), -12345);
    EXPECT_EQ(m_main.Reloads(), 0);
}

TEST_F(CopyEngineTest, ErrorPromptSkipsRetriesAndIgnoresAll)
{
    WriteFile(m_source / L"1.txt", "1");
    WriteFile(m_source / L"2.txt", "2");
    WriteFile(m_source / L"3.txt", "3");
    // A share mode of 0 keeps out any other open of the file until the handle is closed, so the
    // engine's attempt to read the source fails.
    auto lock = [&](LPCWSTR name) {
        return CreateFileW((m_source / name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE locked1 = lock(L"1.txt");
    HANDLE locked2 = lock(L"2.txt");
    ASSERT_NE(locked1, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> paths;
    CString message;
    ScopedErrorPrompt errors([&](HWND owner, LPCWSTR path, LPCWSTR text, LPCWSTR errorText) {
        paths.push_back(path);
        message = text;
        EXPECT_NE(*errorText, L'\0');
        if (paths.size() == 1) {
            SaveWindowPicture(owner, L"copy-progress");
            CloseHandle(locked1);  // the retry succeeds
            return static_cast<int>(kFileErrorRetry);
        }
        return static_cast<int>(kFileErrorIgnoreAll);
    });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"1.txt", L"2.txt", L"3.txt"}), 1);
    CloseHandle(locked2);
    // The prompt gets the path of the target, although the locked file is the source. 1.txt
    // appears once, since its retry succeeds.
    EXPECT_EQ(paths, (std::vector<std::wstring>{m_target / L"1.txt", m_target / L"2.txt"}));
    EXPECT_STREQ(message, L"ファイルのコピーに失敗しました。\nこのファイルを無視して作業を続けますか？");
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"1.txt = 1", "3.txt = 3"}));

    // Stop ends the operation there; a skipped file of a move keeps its source.
    locked1 = lock(L"1.txt");
    paths.clear();
    TestFolder second(L"dst2", UnixTempFolder());
    // Takes over from the handler above until the test ends. 1.txt is skipped, 2.txt moves without
    // an error and 3.txt is stopped, which makes two prompts. Ignore all from the first copy must
    // not carry over, or no prompt would come.
    ScopedErrorPrompt stop([&](HWND, LPCWSTR path, LPCWSTR, LPCWSTR) {
        paths.push_back(path);
        return static_cast<int>(paths.size() == 1 ? kFileErrorSkip : kFileErrorStop);
    });
    HANDLE locked3 = lock(L"3.txt");
    EXPECT_EQ(CopyItems(m_source.Path(), second.Path(), {L"1.txt", L"2.txt", L"3.txt"},
                        [](CDlgCopyProg& e) { e.m_bMove = 1; }),
              1);
    CloseHandle(locked1);
    CloseHandle(locked3);
    EXPECT_TRUE(Exists(m_source / L"1.txt"));
    EXPECT_FALSE(Exists(m_source / L"2.txt"));
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(Listing(second.Path()), (std::vector<std::string>{"2.txt = 2"}));
}

TEST_F(CopyEngineTest, ARefusedFileGoesThroughTheElevatedHelper)
{
    ASSERT_TRUE(EnsureHelperRegistered());
    ElevatedSeam seam;
    WriteFile(m_source / L"保護.txt", "protected");
    WriteFile(m_source / L"plain.txt", "plain");
    FsRefusePath((m_source / L"保護.txt").c_str());
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"保護.txt", L"plain.txt"}), 1);
    EXPECT_EQ(ReadFile(m_target / L"保護.txt"), "protected");
    EXPECT_EQ(ReadFile(m_target / L"plain.txt"), "plain");
    auto requests = ElevatedTestSeam::Requests();
    // One request for two files: plain.txt has to be copied without the helper.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::wstring(L"KZCopyProgress")), 1);
}

TEST_F(CopyEngineTest, AnEngineThatCannotHaveTheMutexSaysItDidNotRun)
{
    WriteFile(m_source / L"a.txt", "a");
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A thread that owns a mutex can take it again, so a lock held by the test's own thread would
    // not keep the engine out. This thread signals held once it has the lock and keeps it until
    // release is set.
    std::thread other([&] {
        CMutex mutex(FALSE, m_host.GetCopyMutexName());
        mutex.Lock();
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
        mutex.Unlock();
    });
    WaitForSingleObject(held, INFINITE);
    CMessageBoxAnswers answers;
    UINT running = 0;
    DWORD start = GetTickCount();
    EXPECT_EQ(CopyPaths({m_source / L"a.txt"}, m_target.Path(), [&](CDlgCopyProg& e) { e.m_pRunning = &running; }), 0);
    DWORD waited = GetTickCount() - start;
    // Set only after the copy has given up. Set earlier, it would let the engine have the mutex
    // and run.
    SetEvent(release);
    other.join();
    CloseHandle(held);
    CloseHandle(release);
    // The engine is expected to wait about five seconds before it gives up. The lower limit leaves
    // 100 ms for the coarse steps of GetTickCount.
    EXPECT_GE(waited, 4900u);
    const auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.Find(L"このコピーを始められませんでした"), -1) << ktest::Narrow(shown[0].text.GetString());
    EXPECT_FALSE(Exists(m_target / L"a.txt"));
    EXPECT_EQ(running, 0u);
}

TEST_F(CopyEngineTest, RecycledMovesSendTheSelectedItemsWhole)
{
    MakeSampleTree(m_source / L"tree");
    const auto before = Listing(m_source / L"tree");
    // On another volume the source has to be removed after the copy, and that removal is what
    // m_bRecycleMoved changes.
    TestFolder unix(L"recycle", UnixTempFolder());
    EXPECT_EQ(CopyPaths({m_source / L"tree"}, unix.Path(),
                        [](CDlgCopyProg& e) {
                            e.m_bMove = 1;
                            e.m_bRecycleMoved = 1;
                        }),
              1);
    EXPECT_EQ(Listing(unix / L"tree"), before);
    EXPECT_FALSE(Exists(m_source / L"tree"));
}

TEST_F(CopyEngineTest, RecycledMovesKeepWhatTheMasksLeftOut)
{
    MakeFolders(m_source / L"f");
    WriteFile(m_source / L"f\\a.txt", "a");
    WriteFile(m_source / L"f\\keep.doc", "keep");
    TestFolder unix(L"recycle-mask", UnixTempFolder());
    EXPECT_EQ(CopyPaths({m_source / L"f"}, unix.Path(),
                        [](CDlgCopyProg& e) {
                            e.m_bMove = 1;
                            e.m_bRecycleMoved = 1;
                            // keep.doc is not copied, so the selected folder cannot be sent off
                            // whole. Only a.txt may leave the source, and the folder stays for the
                            // file still in it.
                            e.m_pszInclude = L"*.txt";
                        }),
              1);
    EXPECT_EQ(Listing(unix / L"f"), (std::vector<std::string>{"a.txt = a"}));
    EXPECT_EQ(Listing(m_source / L"f"), (std::vector<std::string>{"keep.doc = keep"}));
}

// Wine's copy never calls the progress routine: the routine is driven here as the system would.
class CopyProgressTest : public CopyEngineTest {
protected:
    // The base SetUp comes first, so that the profile value is in place before an engine is
    // constructed.
    void SetUp() override
    {
        CopyEngineTest::SetUp();
        m_engine = new CDlgCopyProg;
    }
    void TearDown() override
    {
        // These tests call single methods and run no whole operation, which would end the window
        // itself, so the fixture has to do it.
        m_engine->DestroyWindow();
        CopyEngineTest::TearDown();
    }
    // Plays one report of the system's file copy: done of total bytes, the stream figures left at
    // 0, and a finished chunk as the reason. Returns the routine's answer, by which the system
    // would go on with the copy or give it up.
    DWORD Progress(CDlgCopyProg::CopyProgressData& data, LONGLONG total, LONGLONG done)
    {
        LARGE_INTEGER t{}, d{}, zero{};
        t.QuadPart = total;
        d.QuadPart = done;
        const DWORD answer =
            CDlgCopyProg::CopyProgressRoutine(t, d, zero, zero, 1, CALLBACK_CHUNK_FINISHED, nullptr, nullptr, &data);
        // The window shows its figures at its own pace; what it is to show is looked at here.
        if (data.engine && data.engine->m_hWnd)
            data.engine->ShowPending();
        return answer;
    }
    CString Line() { return ItemText(m_engine->m_hWnd, IDC_FO_TRANSFER); }

    CDlgCopyProg* m_engine = nullptr;
};

TEST_F(CopyProgressTest, TheRoutineWorksEveryTwoPercentAndShowsSpeedAndTime)
{
    CDlgCopyProg::CopyProgressData data;
    data.engine = m_engine;
    // A start two seconds back gives a speed that can be worked out: 10 MB are 10240 KB, and
    // divided by 2 seconds that is the 5120 checked below. The tolerance of 100 takes up the few
    // milliseconds the test itself needs.
    data.startTicks = GetTickCount() - 2000;
    m_engine->m_bShowRemaining = 1;
    // After 0.5 % the next step is 2 and the line is still empty. 10 % is past that step, so the
    // bar and the line change and the next step becomes 10 + 2 = 12.
    EXPECT_EQ(Progress(data, 100 * 1048576, 1048576 / 2), static_cast<DWORD>(PROGRESS_CONTINUE));
    EXPECT_EQ(data.nextPercent, 2);
    EXPECT_STREQ(Line(), L"");
    EXPECT_EQ(Progress(data, 100 * 1048576, 10 * 1048576), static_cast<DWORD>(PROGRESS_CONTINUE));
    EXPECT_EQ(data.nextPercent, 12);
    EXPECT_EQ(m_engine->m_progress.GetPos(), 10);
    // 10 MB in about 2 s: about 5 MB/s, and about 18 s to go.
    CString line = Line();
    EXPECT_EQ(line.Find(L"   10.0MB/ 100MB ("), 0) << line.GetString();
    EXPECT_NE(line.Find(L"MB/秒)  残り"), -1) << line.GetString();
    EXPECT_NEAR(m_engine->m_dSpeed, 5120.0, 100.0);
    EXPECT_EQ(data.showRemaining, 1);

    // Below 5 seconds the file's remaining time goes for good.
    EXPECT_EQ(Progress(data, 100 * 1048576, 99 * 1048576), static_cast<DWORD>(PROGRESS_CONTINUE));
    // 99 MB in about 2 seconds is nearly 50 MB/s, so the last MB needs about 0.02 seconds, well
    // below the limit.
    EXPECT_EQ(data.showRemaining, 0);
    EXPECT_EQ(Line().Find(L"残り"), -1);
}

TEST_F(CopyProgressTest, TheBarShowsTheWholeOperationWhenItWasCounted)
{
    m_engine->m_bTotalProgress = 1;
    // The operation has 4000 bytes, of which 1000 were done before this file. The report adds 1000
    // bytes of the file to that base, which makes 2000, and 2000 of 4000 puts the bar at 50.
    m_engine->m_nTotalBytes = 4000;
    m_engine->m_nDoneBytes = 1000;
    CDlgCopyProg::CopyProgressData data;
    data.engine = m_engine;
    data.base = 1000;
    data.startTicks = GetTickCount();
    Progress(data, 2000, 1000);
    EXPECT_EQ(m_engine->m_nDoneBytes, 2000u);
    EXPECT_EQ(m_engine->m_progress.GetPos(), 50);
    // Less than 100 ms in: the bar moves, the figures wait.
    EXPECT_STREQ(Line(), L"");
}

TEST_F(CopyProgressTest, CancelAndTheEscapeKeyAbandonTheFile)
{
    CDlgCopyProg::CopyProgressData data;
    data.engine = m_engine;
    m_engine->ShowWindow(SW_SHOW);
    // A key goes to the control that has the focus, not to the window around it, so the Cancel
    // button gets it here. It is only posted and has no effect until the routine looks at the
    // waiting messages.
    PostMessageW(GetDlgItem(m_engine->m_hWnd, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Progress(data, 100, 50), static_cast<DWORD>(PROGRESS_CANCEL));
    EXPECT_EQ(m_engine->m_bCancel, 1);

    CDlgCopyProg* other = new CDlgCopyProg;
    data.engine = other;
    // SendMessage runs the handler before it returns, so the flag is already set when the next
    // report comes, and that report answers with a cancel.
    SendMessageW(other->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(other->m_bCancel, 1);
    EXPECT_TRUE(IsWindow(other->m_hWnd));  // Cancel asks; the operation ends the window
    EXPECT_EQ(Progress(data, 100, 50), static_cast<DWORD>(PROGRESS_CANCEL));
    // The fixture only ends the window of its own engine.
    other->DestroyWindow();
}

TEST_F(CopyProgressTest, AnEmptyFileShowsNoTransferLine)
{
    CDlgCopyProg::CopyProgressData data;
    data.engine = m_engine;
    data.startTicks = GetTickCount() - 5000;
    // A total of 0 allows no percentage. The routine still has to answer with continue, and the
    // line stays empty although five seconds have gone by.
    EXPECT_EQ(Progress(data, 0, 0), static_cast<DWORD>(PROGRESS_CONTINUE));
    EXPECT_STREQ(Line(), L"");
}

TEST_F(CopyProgressTest, AFreeNameIsCopiedWithoutReplacingWhatAppearedMeanwhile)
{
    WriteFile(m_source / L"a.txt", "new");
    WriteFile(m_target / L"a (2).txt", "appeared");
    DWORD reported = 0;
    ScopedErrorPrompt errors([&](HWND, LPCWSTR, LPCWSTR, LPCWSTR) {
        reported = 1;
        return static_cast<int>(kFileErrorSkip);
    });
    // Goes in as 1, as for a move. A file that was not copied has to turn it to 0, or the caller
    // would delete the only copy of the source.
    int deleteSource = 1;
    // The final FALSE forbids replacing: the name was free when it was chosen and is taken by now.
    // The result is still 1, because a skip lets the operation go on.
    EXPECT_EQ(m_engine->TransferFile((m_source / L"a.txt").c_str(), (m_target / L"a (2).txt").c_str(), &deleteSource,
                                     FALSE),
              1);
    EXPECT_EQ(reported, 1u);
    EXPECT_EQ(deleteSource, 0);
    EXPECT_EQ(ReadFile(m_target / L"a (2).txt"), "appeared");
}

TEST_F(CopyProgressTest, TheItemCounterNeverRunsPastItsTotal)
{
    m_engine->m_nTotalFiles = 2;
    m_engine->UpdateItemCounter();
    EXPECT_STREQ(ItemText(m_engine->m_hWnd, IDC_FO_ITEM_COUNTER), L"1 / 2");
    // Three calls against a total of 2: the total rises with the count and gives 3 / 3, not 3 / 2.
    m_engine->UpdateItemCounter();
    m_engine->UpdateItemCounter();
    // The counter changes at most every few tenths of a second, and always before a question.
    m_engine->ShowPending();
    EXPECT_STREQ(ItemText(m_engine->m_hWnd, IDC_FO_ITEM_COUNTER), L"3 / 3");
}

TEST_F(CopyEngineTest, TimesAndAttributesFollowTheCopy)
{
    WriteFile(m_source / L"ro.txt", "r");
    SetWriteTimeOffset(m_source / L"ro.txt", -86400);
    SetFileAttributesW((m_source / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    MakeFolders(m_source / L"dated");
    // Three days back, so that a folder carrying the time of its own creation can be told from one
    // that took over the source's time.
    SetWriteTimeOffset(m_source / L"dated", -3 * 86400);
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"ro.txt", L"dated"}), 1);
    // A folder of its own, because ro.txt is already in the first target and a second copy there
    // would bring up the overwrite question.
    MakeFolders(m_target / L"clear");
    EXPECT_EQ(CopyItems(m_source.Path(), m_target / L"clear", {L"ro.txt"}, [](CDlgCopyProg& e) {
                  e.m_bClearReadOnly = 1;
              }),
              1);
    WIN32_FILE_ATTRIBUTE_DATA source{}, copy{}, folder{}, folderCopy{};
    GetFileAttributesExW((m_source / L"ro.txt").c_str(), GetFileExInfoStandard, &source);
    GetFileAttributesExW((m_target / L"ro.txt").c_str(), GetFileExInfoStandard, &copy);
    GetFileAttributesExW((m_source / L"dated").c_str(), GetFileExInfoStandard, &folder);
    GetFileAttributesExW((m_target / L"dated").c_str(), GetFileExInfoStandard, &folderCopy);
    EXPECT_EQ(CompareFileTime(&source.ftLastWriteTime, &copy.ftLastWriteTime), 0);
    EXPECT_TRUE(copy.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CompareFileTime(&folder.ftLastWriteTime, &folderCopy.ftLastWriteTime), 0);
    EXPECT_FALSE(Attributes(m_target / L"clear\\ro.txt") & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((m_source / L"ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The reports of the program's own copy, which cancels at the report numbered cancelAt.
struct ChunkReports {
    ULONGLONG total = 0;
    // Counted from 1. A value of 0 never cancels, because seen has at least one entry by the time
    // the two are compared.
    size_t cancelAt = 0;
    std::vector<ULONGLONG> seen;

    // Static, as the copy takes a plain function pointer; the object comes back through context.
    // The report is stored before the decision, so the cancelled one is in seen too: with cancelAt
    // 2 the list ends up with two entries.
    static DWORD CALLBACK Routine(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD,
                                  HANDLE, HANDLE, LPVOID context)
    {
        auto* reports = static_cast<ChunkReports*>(context);
        EXPECT_EQ(static_cast<ULONGLONG>(total.QuadPart), reports->total);
        reports->seen.push_back(static_cast<ULONGLONG>(done.QuadPart));
        return reports->seen.size() == reports->cancelAt ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
    }
};

// The program's own copy of a new file: every chunk reported, the times and attributes
// through the new file's handle, and a cancel, a taken name or a missing source losing
// nothing.
TEST(OwnCopyTest, CopiesInChunksReportsEachAndLeavesNothingHalfDone)
{
    TestFolder folder{L"own"};
    // Three whole chunks of 65536 bytes and a rest of 17 make 196625, so the reports are expected
    // at 65536, 131072, 196608 and 196625.
    std::string data(3 * 65536 + 17, '\0');
    // Without the i / 7 the bytes would repeat every 256 and all whole chunks would be alike. With
    // it, chunks that were swapped or written twice show up in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + i / 7);
    const std::wstring source = folder / L"source.bin", small = folder / L"small.txt";
    ASSERT_TRUE(WriteFile(source, data));
    ASSERT_TRUE(WriteFile(small, "small"));
    ASSERT_TRUE(SetWriteTimeOffset(source, -86400));
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    struct Case {
        const char* what;
        std::wstring from, to;
        BOOL clearReadOnly;
        size_t cancelAt;
        OwnCopy result;
        DWORD error;
        std::vector<ULONGLONG> seen;
    };
    const Case cases[] = {
        {"whole", source, folder / L"copy.bin", FALSE, 0, OwnCopy::Copied, 0, {65536, 131072, 196608, 196625}},
        {"read-only cleared", source, folder / L"clear.bin", TRUE, 0, OwnCopy::Copied, 0, {65536, 131072, 196608, 196625}},
        {"one chunk, no reports", small, folder / L"small copy.txt", FALSE, 0, OwnCopy::Copied, 0, {}},
        {"cancelled", source, folder / L"cancelled.bin", FALSE, 2, OwnCopy::Failed, ERROR_REQUEST_ABORTED, {65536, 131072}},
        {"name taken", source, small, FALSE, 0, OwnCopy::Failed, ERROR_FILE_EXISTS, {}},
        {"no source", folder / L"gone.bin", folder / L"gone copy.bin", FALSE, 0, OwnCopy::Failed, ERROR_FILE_NOT_FOUND, {}},
    };
    // One buffer goes through all the cases, so the copy also has to work with what an earlier
    // call left in it.
    std::vector<char> buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The total is the size of source.bin. small.txt fits into one chunk and is copied without
        // a report, so its different size never reaches the check in Routine.
        ChunkReports reports{3 * 65536 + 17, c.cancelAt};
        bool timesSet = false;
        const OwnCopy result = CopyToNewFile(c.from.c_str(), c.to.c_str(), nullptr, c.clearReadOnly,
                                             &ChunkReports::Routine, &reports, buffer, timesSet);
        // Taken at once, before the checks below make calls that could change the thread's last
        // error.
        const DWORD error = GetLastError();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reports.seen, c.seen);
        if (c.result != OwnCopy::Copied) {
            EXPECT_EQ(error, c.error);
            EXPECT_FALSE(timesSet);
            // In the case of the taken name the target is small.txt, which was there before and
            // has to stay. The targets of the other failed copies must not exist.
            if (c.to != small) {
                EXPECT_FALSE(Exists(c.to));
            }
            continue;
        }
        EXPECT_TRUE(timesSet);
        EXPECT_EQ(ReadFile(c.to), ReadFile(c.from));
        WIN32_FILE_ATTRIBUTE_DATA from{}, to{};
        GetFileAttributesExW(c.from.c_str(), GetFileExInfoStandard, &from);
        GetFileAttributesExW(c.to.c_str(), GetFileExInfoStandard, &to);
        EXPECT_EQ(CompareFileTime(&from.ftLastWriteTime, &to.ftLastWriteTime), 0);
        // Only these two attributes are compared, as the system may set others, such as archive,
        // on a newly written file.
        DWORD expected = from.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        if (c.clearReadOnly)
            expected &= ~FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(to.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), expected);
    }
    EXPECT_EQ(ReadFile(small), "small");
    EXPECT_EQ(ReadFile(source), data);
    // Windows refuses to delete read-only files, so the attributes are cleared before the test
    // folder is removed.
    for (const wchar_t* name : {L"source.bin", L"copy.bin", L"clear.bin"})
        SetFileAttributesW((folder / name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A big file is read ahead of its writes: the copy still arrives whole and in order with a
// report for every chunk, a cancel partway leaves no target and a moved source goes once its
// copy is whole.
TEST(OwnCopyTest, ABigFileReadAheadOfItsWritesArrivesWholeOrNotAtAll)
{
    TestFolder folder{L"ahead"};
    // 17 chunks of 262144 bytes and a rest of 5 make 4456453 bytes, so a full copy reports 18
    // times, which is kChunks + 1.
    constexpr size_t kChunk = 256 << 10, kChunks = 17;
    std::string data(kChunks * kChunk + 5, '\0');
    // The first term repeats every 256 bytes and is therefore the same in all chunks. i / kChunk
    // adds the chunk's number, so a chunk written out of order changes the result.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 131 + i / kChunk);
    const std::wstring source = folder / L"big.bin";
    ASSERT_TRUE(WriteFile(source, data));

    struct Case {
        const char* what;
        LPCWSTR to;
        size_t cancelAt;
        bool move;
    };
    // late.bin is cancelled at report 18, when the last bytes have been copied, and must still
    // fail and leave nothing. The move has to be the last row, as it takes away the source the
    // other rows need.
    const Case cases[] = {
        {"whole", L"copy.bin", 0, false},
        {"cancelled while chunks are read ahead", L"cancelled.bin", 2, false},
        {"cancelled at the last chunk", L"late.bin", kChunks + 1, false},
        {"moved", L"moved.bin", 0, true},
    };
    std::vector<char> buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkReports reports{data.size(), c.cancelAt};
        bool timesSet = false, sourceDeleted = false;
        const std::wstring to = folder / c.to;
        // The last argument makes the call a move: with a pointer the source is deleted after the
        // copy and the flag tells so, and with null the source is kept.
        const OwnCopy result = CopyToNewFile(source.c_str(), to.c_str(), nullptr, FALSE, &ChunkReports::Routine,
                                             &reports, buffer, timesSet, nullptr, nullptr,
                                             c.move ? &sourceDeleted : nullptr);
        const DWORD error = GetLastError();
        if (c.cancelAt) {
            EXPECT_EQ(result, OwnCopy::Failed);
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_REQUEST_ABORTED));
            EXPECT_EQ(reports.seen.size(), c.cancelAt);
            EXPECT_FALSE(Exists(to));
            EXPECT_EQ(ReadFile(source), data);
            continue;
        }
        EXPECT_EQ(result, OwnCopy::Copied);
        ASSERT_EQ(reports.seen.size(), kChunks + 1);
        for (size_t i = 0; i < kChunks; ++i)
            EXPECT_EQ(reports.seen[i], (i + 1) * kChunk);
        EXPECT_EQ(reports.seen.back(), data.size());
        EXPECT_EQ(ReadFile(to), data);
        EXPECT_EQ(sourceDeleted, c.move);
        EXPECT_EQ(Exists(source), !c.move);
    }
}

// A copy that stops partway (a full disk) leaves no half file that looks finished: a target
// the copy made goes, a file that was there keeps its old contents, and the source stays.
TEST_F(CopyProgressTest, ACopyCutShortLeavesNoHalfFileAndKeepsTheOldOne)
{
    std::string data(200, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 23);
    struct Case {
        LPCWSTR name;
        const char* before;  // nullptr: no target before the copy
    } cases[] = {{L"new.bin", nullptr}, {L"old.bin", "the old contents"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.name));
        WriteFile(m_source / c.name, data);
        if (c.before)
            WriteFile(m_target / c.name, c.before);
        FsRefusePath((m_source / c.name).c_str(), FsCutCopy);
        CString error;
        ScopedErrorPrompt errors([&](HWND, LPCWSTR, LPCWSTR, LPCWSTR errorText) {
            error = errorText;
            return static_cast<int>(kFileErrorSkip);
        });
        int deleteSource = 1;
        EXPECT_EQ(m_engine->TransferFile((m_source / c.name).c_str(), (m_target / c.name).c_str(), &deleteSource), 1);
        FsClearRefusedPaths();
        EXPECT_STREQ(error, GetSystemErrorText(ERROR_DISK_FULL));
        // It went in as 1, so the failed copy has to take back the permission to delete the
        // source.
        EXPECT_EQ(deleteSource, 0);
        EXPECT_EQ(ReadFile(m_source / c.name), data);
        // ReadFile gives "<missing>" for a file that is not there, so one comparison covers the
        // removed target and the kept one.
        EXPECT_EQ(ReadFile(m_target / c.name), c.before ? c.before : "<missing>");
    }
    // Also shows that nothing was left behind under some other name.
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"old.bin = the old contents"}));
}

// A tree arrives whole: every file with its bytes, its last-write time and its attributes,
// every folder with its files, whatever the window's pace of showing them.
TEST_F(CopyEngineTest, ATreeKeepsEveryFilesBytesTimesAndAttributes)
{
    struct File {
        LPCWSTR name;
        DWORD attributes;
        int age;  // seconds before now
    };
    const File files[] = {{L"木\\a.txt", FILE_ATTRIBUTE_ARCHIVE, 3600},
                          {L"木\\読み取り専用.txt", FILE_ATTRIBUTE_READONLY, 7200},
                          {L"木\\下\\隠し.bin", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 86400},
                          {L"木\\下\\空.txt", FILE_ATTRIBUTE_NORMAL, 60},
                          {L"木\\下\\更に下\\大.bin", FILE_ATTRIBUTE_ARCHIVE, 120}};
    MakeFolders(m_source / L"木\\下\\更に下");
    for (size_t i = 0; i < std::size(files); ++i) {
        const File& file = files[i];
        std::string bytes;
        // The index chooses the size: file 3 stays empty, file 4 gets 3 MB and 17 bytes, and the
        // others get 1000, 1333 and 1666 bytes. A change in the order of files changes which one
        // is empty and which is big.
        if (i != 3)
            bytes.assign(i == 4 ? (3 << 20) + 17 : 1000 + 333 * i, '\0');
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 31 + i * 7) & 0xFF);
        ASSERT_TRUE(WriteFile(m_source / file.name, bytes));
        ASSERT_TRUE(SetWriteTimeOffset(m_source / file.name, -file.age));
        ASSERT_TRUE(SetFileAttributesW((m_source / file.name).c_str(), file.attributes));
    }
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"木"}), 1);
    for (const File& file : files) {
        SCOPED_TRACE(ktest::Narrow(file.name));
        WIN32_FILE_ATTRIBUTE_DATA source{}, copy{};
        ASSERT_TRUE(GetFileAttributesExW((m_source / file.name).c_str(), GetFileExInfoStandard, &source));
        ASSERT_TRUE(GetFileAttributesExW((m_target / file.name).c_str(), GetFileExInfoStandard, &copy));
        EXPECT_EQ(ReadFile(m_target / file.name), ReadFile(m_source / file.name));
        EXPECT_EQ(CompareFileTime(&source.ftLastWriteTime, &copy.ftLastWriteTime), 0);
        EXPECT_EQ(copy.dwFileAttributes, source.dwFileAttributes);
    }
    // The read-only file could not be deleted with the test folders, on either side.
    for (const File& file : files) {
        SetFileAttributesW((m_source / file.name).c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW((m_target / file.name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A cancel in the middle of a big tree ends the copy there: what arrived is whole, the file
// whose copy was cut short is gone, nothing after it is begun.
TEST_F(CopyEngineTest, ACancelInTheMiddleOfABigTreeLeavesNoHalfFile)
{
    constexpr int kFolders = 4, kFiles = 60;
    for (int f = 0; f < kFolders; ++f)
        MakeFolders(m_source / (L"大木\\" + std::to_wstring(f)));
    // Spreads the files over the folders by i % 4, so the file that is cut short, number 30, lies
    // in folder 2 with files before and after it.
    auto name = [](int i) { return L"大木\\" + std::to_wstring(i % kFolders) + L"\\" + std::to_wstring(i) + L".bin"; };
    // Sizes run from 4096 to 9819 bytes and the letter changes with i, so contents that ended up
    // under the wrong name would be noticed.
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(WriteFile(m_source / name(i), std::string(4096 + 97 * i, static_cast<char>('a' + i % 26))));
    // The copy of one file in the middle stops halfway (as on a full disk), and the user
    // cancels the operation at its error prompt.
    const std::wstring cut = m_source / name(kFiles / 2);
    FsRefusePath(cut.c_str(), FsCutCopy);
    int prompts = 0;
    ScopedErrorPrompt errors([&](HWND owner, LPCWSTR, LPCWSTR, LPCWSTR) {
        ++prompts;
        // Skip alone would let the copy go on. The Escape posted to the progress window is what
        // ends it, and gives the result 0.
        PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 0);
        return static_cast<int>(kFileErrorSkip);
    });
    EXPECT_EQ(CopyItems(m_source.Path(), m_target.Path(), {L"大木"}), 0);
    FsClearRefusedPaths();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(Exists(m_target / name(kFiles / 2)));
    int arrived = 0;
    for (int i = 0; i < kFiles; ++i) {
        if (!Exists(m_target / name(i)))
            continue;
        ++arrived;
        EXPECT_EQ(ReadFile(m_target / name(i)), ReadFile(m_source / name(i))) << ktest::Narrow(name(i));
    }
    // If the copy had gone on after the cancel, only the cut file would be missing and 59 would
    // have arrived. Fewer than kFiles - 1 therefore means that files after it were not begun.
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, kFiles - 1);
    // The loop above looks only for the names of the source files. The listing finds what was left
    // under a name that contains ".copying".
    for (const std::string& entry : Listing(m_target.Path()))
        EXPECT_EQ(entry.find(".copying"), std::string::npos) << entry;
}

// A folder "木" of `count` files, each "<its name> whole"; their walk order.
std::vector<std::wstring> MakeWalkedFolder(const std::wstring& root, int count)
{
    MakeFolders(root + L"\\木");
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        WriteFile(root + L"\\木\\" + name, Narrow(name) + " whole");
    }
    // The order is taken from the folder itself and not from i, because a listing need not follow
    // the numbers: f10.txt may come before f2.txt.
    return ktest::ListedFileNames(root + L"\\木");
}

// The files of the walk from `first` on that are in the target folder.
std::vector<std::wstring> PresentFrom(const std::vector<std::wstring>& order, size_t first, const std::wstring& folder)
{
    std::vector<std::wstring> present;
    for (size_t i = first; i < order.size(); ++i)
        if (Exists(folder + L"\\" + order[i]))
            present.push_back(order[i]);
    return present;
}

// The overwrite question in the middle of a folder, whose next files would be opened ahead:
// while it is asked, the files before it are whole and none after it is made; the answer
// then decides alone.
TEST_F(CopyEngineTest, AnOverwriteQuestionAmongFilesOpenedAheadFindsNothingMadeAheadAndIsHonoured)
{
    struct Case {
        const char* what;
        int button;
        const char* conflicted;  // the conflicting target afterwards
        bool restCopied;
    } cases[] = {
        {"abort", IDCANCEL, "old", false},
        {"skip", IDC_FO_SKIP, "old", true},
        {"overwrite", IDC_FO_OVERWRITE, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder source(L"ahead-question"), target(L"ahead-question-dst");
        const std::vector<std::wstring> order = MakeWalkedFolder(source.Path(), 12);
        ASSERT_EQ(order.size(), 12u);
        // The sixth of twelve files, so that there are finished files before the question and
        // files that could be opened ahead after it.
        const size_t at = 5;
        const std::wstring made = target / L"木";
        MakeFolders(made);
        WriteFile(made + L"\\" + order[at], "old");
        std::vector<std::wstring> madeAhead;
        bool wholeBefore = true;
        DialogScript script;
        script.Then(L"複写・移動の方法", [&](HWND dialog) {
            for (size_t i = 0; i < at; ++i)
                wholeBefore = wholeBefore && ReadFile(made + L"\\" + order[i]) == ReadFile(source / L"木\\" + order[i]);
            // Looked at while the engine waits for the answer, as the files may rightly be there
            // later. It starts one past the conflict, whose own target has existed from the
            // beginning.
            madeAhead = PresentFrom(order, at + 1, made);
            Press(dialog, c.button);
        });
        CopyItems(source.Path(), target.Path(), {L"木"});
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(wholeBefore);
        EXPECT_EQ(madeAhead, std::vector<std::wstring>());
        // A null conflicted, as in the overwrite row, means that the target now has the source's
        // text, "<its name> whole".
        EXPECT_EQ(ReadFile(made + L"\\" + order[at]), c.conflicted ? c.conflicted : Narrow(order[at]) + " whole");
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == at)
                continue;
            const bool copied = i < at || c.restCopied;
            EXPECT_EQ(ReadFile(made + L"\\" + order[i]), copied ? ReadFile(source / L"木\\" + order[i]) : "<missing>")
                << Narrow(order[i]);
        }
    }
}

// A cancel while the first file of a folder is copied and the next ones are opened ahead:
// none of them is left under its name, and every source stays as it was, in a move too.
TEST_F(CopyEngineTest, ACancelWithFilesOpenedAheadLeavesNoneOfThemAndKeepsEverySource)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        TestFolder source(L"ahead-cancel");
        TestFolder unix(L"ahead-cancel-dst", UnixTempFolder());
        const std::vector<std::wstring> order = MakeWalkedFolder(source.Path(), 6);
        ASSERT_EQ(order.size(), 6u);
        // The first file is far bigger than is copied before the cancel.
        const std::wstring big = source / L"木\\" + order[0];
        ASSERT_TRUE(ktest::SetFileLength(big, 8LL << 30));
        const std::wstring made = unix / L"木";
        // Set in the options callback, before the copy starts, and read by the watcher on another
        // thread, which waits until it is no longer null.
        std::atomic<HWND> window{nullptr};
        std::atomic<bool> seenAhead{false};
        // CopyItems keeps this thread busy until the copy ends, so the cancel has to come from
        // another one. PostMessageW only queues the key; the thread that owns the progress window
        // handles it.
        std::thread watcher([&] {
            // Under way: the big file is being written and the next one is made.
            ktest::WaitFor(
                [&] {
                    // The window must be known, the first target must have grown past 16 MB and
                    // the second must exist. The high half of the size is looked at as well,
                    // because the low half starts again from 0 at 4 GB.
                    WIN32_FILE_ATTRIBUTE_DATA data{};
                    return window.load() &&
                           GetFileAttributesExW((made + L"\\" + order[0]).c_str(), GetFileExInfoStandard, &data) &&
                           (data.nFileSizeHigh != 0 || data.nFileSizeLow > (16u << 20)) &&
                           Exists(made + L"\\" + order[1]);
                },
                "the copy under way with its next file made ahead");
            // Looked at again and kept, so that a wait that ended without the second file fails
            // the check after the join. The key is posted either way, which ends the copy.
            seenAhead = Exists(made + L"\\" + order[1]);
            PostMessageW(window.load(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        EXPECT_EQ(CopyItems(source.Path(), unix.Path(), {L"木"},
                            [&](CDlgCopyProg& e) {
                                e.m_bMove = move;
                                window = e.m_hWnd;
                            }),
                  0);
        // The thread uses window, made and order by reference and writes seenAhead, so it has to
        // be finished before the flag is read and before these go out of scope.
        watcher.join();
        EXPECT_TRUE(seenAhead);
        EXPECT_EQ(PresentFrom(order, 0, made), std::vector<std::wstring>());
        // Starts at 1, because the first file was lengthened and no longer holds just its short
        // text. For that one, its existence is checked.
        for (size_t i = 1; i < order.size(); ++i)
            EXPECT_EQ(ReadFile(source / L"木\\" + order[i]), Narrow(order[i]) + " whole");
        EXPECT_TRUE(Exists(big));
    }
}

// A source that cannot be opened in the middle of a folder stops the opening ahead at it:
// while its error is asked no later file is made, and retry and skip act as on any file.
TEST_F(CopyEngineTest, ALockedSourceAmongFilesOpenedAheadIsAskedAboutAloneAndRetriedOrSkipped)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        TestFolder source(L"ahead-locked");
        TestFolder unix(L"ahead-locked-dst", UnixTempFolder());
        const std::vector<std::wstring> order = MakeWalkedFolder(source.Path(), 10);
        ASSERT_EQ(order.size(), 10u);
        // Positions in the walk of ten files, chosen so that there are files before, between and
        // after the two locked ones.
        const size_t retried = 3, skipped = 6;
        auto lock = [&](size_t i) {
            return CreateFileW((source / L"木\\" + order[i]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        };
        HANDLE lockedRetried = lock(retried);
        HANDLE lockedSkipped = lock(skipped);
        ASSERT_NE(lockedRetried, INVALID_HANDLE_VALUE);
        ASSERT_NE(lockedSkipped, INVALID_HANDLE_VALUE);
        const std::wstring made = unix / L"木";
        std::vector<std::wstring> asked;
        std::vector<std::vector<std::wstring>> madeAhead;
        ScopedErrorPrompt errors([&](HWND, LPCWSTR path, LPCWSTR, LPCWSTR) {
            asked.push_back(path);
            // The prompts are expected in walk order, so the first is for position 3 and the
            // second for position 6. The check of asked below confirms this.
            const size_t at = asked.size() == 1 ? retried : skipped;
            // Starts at the locked file itself: unlike a target that causes an overwrite question,
            // its own target must not exist yet either.
            madeAhead.push_back(PresentFrom(order, at, made));
            if (asked.size() == 1) {
                // Frees the source before the answer, so that the retry finds it readable and does
                // not ask again.
                CloseHandle(lockedRetried);
                return static_cast<int>(kFileErrorRetry);
            }
            return static_cast<int>(kFileErrorSkip);
        });
        EXPECT_EQ(CopyItems(source.Path(), unix.Path(), {L"木"}, [&](CDlgCopyProg& e) { e.m_bMove = move; }), 1);
        CloseHandle(lockedSkipped);
        EXPECT_EQ(asked, (std::vector<std::wstring>{made + L"\\" + order[retried], made + L"\\" + order[skipped]}));
        // One empty list for each prompt: nothing was made from the locked file on, either time.
        EXPECT_EQ(madeAhead, (std::vector<std::vector<std::wstring>>{{}, {}}));
        for (size_t i = 0; i < order.size(); ++i) {
            const std::string whole = Narrow(order[i]) + " whole";
            EXPECT_EQ(ReadFile(made + L"\\" + order[i]), i == skipped ? "<missing>" : whole) << Narrow(order[i]);
            // A copy keeps all sources. A move keeps only the skipped one, including its text, and
            // the retried file is gone like the rest.
            EXPECT_EQ(ReadFile(source / L"木\\" + order[i]), !move || i == skipped ? whole : "<missing>")
                << Narrow(order[i]);
        }
    }
}

}  // namespace
