/*
 * Compares real temporary folder trees through the progress dialog and checks the two results: the
 * target paths to delete and the source items to copy. CompareFile gives each file a fixed time,
 * so the outcome does not depend on when the test runs. RunCompare makes a dialog, runs the
 * comparison and turns both lists into sorted relative paths. The question asked before everything
 * in the target would be deleted is replaced by a function that counts its calls and gives a
 * preset answer. The last test checks on path texts alone whether two folders overlap.
 */
#include "DlgProgComp.h"
#include "FolderLink.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Two file times of which only the order matters. Their high halves are not zero, which a later
// check on the copied source time relies on.
constexpr ULONGLONG kCompareOld = 0x01D0000000000000ull;
constexpr ULONGLONG kCompareNew = 0x01D5000000000000ull;

void CompareFile(const std::wstring& path, const std::string& data, ULONGLONG time)
{
    const size_t cut = path.rfind(L'\\');
    ASSERT_TRUE(ktest::MakeFolders(path.substr(0, cut)));
    ASSERT_TRUE(ktest::WriteBytes(path, data));
    // The time is set after the data, since writing would stamp the file with the present.
    // FILE_WRITE_ATTRIBUTES is the right that SetFileTime needs, and the long form of the path
    // lets the deep test files open.
    HANDLE file = CreateFileW(ktest::Long(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // FILETIME holds its low half first: kCompareNew becomes 0 and 0x01D50000. The null arguments
    // below leave the creation and access times alone.
    FILETIME stamp{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
}

int g_compareQuestions = 0;
int g_compareAnswer = IDNO;
// Takes the place of the message box, so no test waits for a user. It gets no fixture to write to,
// hence the globals for the count and the answer.
int CompareTestQuestion(HWND, LPCWSTR text)
{
    ++g_compareQuestions;
    EXPECT_NE(std::wstring(text).find(L"複写先のすべてのオブジェクトを削除しようとしています。"), std::wstring::npos);
    return g_compareAnswer;
}

struct CompareOutcome {
    BOOL result = FALSE;
    std::vector<std::wstring> deleted;  // relative to the target
    std::vector<std::wstring> updated;
    // Left in the order of the comparison, unlike the sorted updated, so the same index in both
    // need not mean the same item.
    std::vector<tagMirrorItem> items;
};

CompareOutcome RunCompare(const std::wstring& source, const std::wstring& target, LPCWSTR include, LPCWSTR exclude,
                          bool escape = false)
{
    auto* dialog = new CDlgProgComp(nullptr);
    EXPECT_NE(dialog->m_hWnd, nullptr);
    // The dialog already has its window after construction. The key waits in the queue until the
    // comparison takes messages, so the cancel does not hang on timing.
    if (escape)
        PostMessageW(dialog->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    CStringArray deleteList;
    CompareOutcome outcome;
    outcome.result = dialog->CompareFolders(nullptr, source.c_str(), target.c_str(), include, exclude, deleteList,
                                            outcome.items);
    // The delete list holds full paths. The target's length plus one separator is cut off, so the
    // target must be passed without a closing backslash.
    for (INT_PTR i = 0; i < deleteList.GetSize(); ++i)
        outcome.deleted.push_back(std::wstring(static_cast<LPCWSTR>(deleteList[i])).substr(target.size() + 1));
    for (const tagMirrorItem& item : outcome.items)
        outcome.updated.push_back(static_cast<LPCWSTR>(item.relativePath));
    std::sort(outcome.deleted.begin(), outcome.deleted.end());
    std::sort(outcome.updated.begin(), outcome.updated.end());
    return outcome;
}

struct MirrorCompare : ::testing::Test {
    void SetUp() override
    {
        // The replacement is shared by all dialogs and is taken back in TearDown. The counter and
        // answer are globals too and would otherwise carry over from the test before.
        old = CDlgProgComp::SetDeleteAllQuestion(CompareTestQuestion);
        g_compareQuestions = 0;
        g_compareAnswer = IDNO;
    }
    void TearDown() override { CDlgProgComp::SetDeleteAllQuestion(old); }
    CDlgProgComp::DeleteAllQuestion old = nullptr;
    ktest::TempFolder source{L"比較元"};
    ktest::TempFolder target{L"比較先"};
};

TEST_F(MirrorCompare, TheListsFollowTimesPresenceAndMasks)
{
    struct Case {
        const char* what;
        std::function<void(const ktest::TempFolder& s, const ktest::TempFolder& t)> make;
        LPCWSTR include;
        LPCWSTR exclude;
        std::vector<std::wstring> deleted;
        std::vector<std::wstring> updated;
    };
    const std::vector<Case> cases = {
        {"equal trees",
         [](auto& s, auto& t) {
             CompareFile(s / L"文書\\a.txt", "a", kCompareOld);
             CompareFile(t / L"文書\\a.txt", "a", kCompareOld);
         },
         nullptr, nullptr, {}, {}},
        {"equal times with other sizes add nothing; a newer source is listed",
         [](auto& s, auto& t) {
             // The sizes 6 and 1 with equal times show that only the time decides. For older.txt
             // the target is the newer side, and that is no reason to copy either.
             CompareFile(s / L"same.txt", "longer", kCompareOld);
             CompareFile(t / L"same.txt", "s", kCompareOld);
             CompareFile(s / L"新しい.txt", "new", kCompareNew);
             CompareFile(t / L"新しい.txt", "old", kCompareOld);
             CompareFile(s / L"older.txt", "old", kCompareOld);
             CompareFile(t / L"older.txt", "newer", kCompareNew);
         },
         nullptr, nullptr, {}, {L"新しい.txt"}},
        {"a surplus folder is listed once, without its content; a missing folder is one item",
         [](auto& s, auto& t) {
             // The shared keep.txt gives both sides something in common. A target holding only
             // unrelated files raises the question, which must not come up in this table.
             CompareFile(s / L"keep.txt", "k", kCompareOld);
             CompareFile(t / L"keep.txt", "k", kCompareOld);
             // The file lies two levels down, yet only the topmost surplus folder may be listed,
             // since deleting it takes the content along.
             CompareFile(t / L"余分\\x\\y.txt", "y", kCompareOld);
             CompareFile(t / L"extra.bin", "e", kCompareOld);
             CompareFile(s / L"新規\\one.txt", "1", kCompareOld);
             CompareFile(s / L"新規\\two.log", "2", kCompareOld);
         },
         nullptr, nullptr, {L"extra.bin", L"余分"}, {L"新規"}},
        {"include *.txt: a missing folder gives its matching files, surplus files of other names stay",
         [](auto& s, auto& t) {
             CompareFile(s / L"keep.txt", "k", kCompareOld);
             CompareFile(t / L"keep.txt", "k", kCompareOld);
             CompareFile(t / L"extra.bin", "e", kCompareOld);
             CompareFile(t / L"extra.txt", "e", kCompareOld);
             // With an include mask the new folder can no longer be one item, as that would bring
             // two.log along. It is broken up into its matching files, and extra.bin is spared
             // from deletion for the same reason.
             CompareFile(s / L"新規\\one.txt", "1", kCompareOld);
             CompareFile(s / L"新規\\two.log", "2", kCompareOld);
         },
         L"*.txt", nullptr, {L"extra.txt"}, {L"新規\\one.txt"}},
        {"exclude *.log keeps matching files out of both lists",
         [](auto& s, auto& t) {
             CompareFile(s / L"keep.txt", "k", kCompareOld);
             CompareFile(t / L"keep.txt", "k", kCompareOld);
             // The mask works on both sides: old.log is not deleted although the source lacks it,
             // and new.log is not copied.
             CompareFile(t / L"old.log", "e", kCompareOld);
             CompareFile(s / L"new.log", "n", kCompareOld);
             CompareFile(s / L"new.txt", "n", kCompareOld);
         },
         nullptr, L"*.log", {}, {L"new.txt"}},
        {"masks *.* are none",
         [](auto& s, auto& t) {
             CompareFile(s / L"keep.txt", "k", kCompareOld);
             CompareFile(t / L"keep.txt", "k", kCompareOld);
             // Taken literally, the exclude mask "*.*" would shut out everything. Both masks count
             // as absent here, so the new folder is again a single item, as with null masks.
             CompareFile(s / L"新規\\one.txt", "1", kCompareOld);
         },
         L"*.*", L"*.*", {}, {L"新規"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own pair of folders, so files of one case cannot show up as surplus in
        // the next. The fixture's folders stay unused here.
        ktest::TempFolder s(L"比較元表");
        ktest::TempFolder t(L"比較先表");
        c.make(s, t);
        const CompareOutcome outcome = RunCompare(s.Path(), t.Path(), c.include, c.exclude);
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.deleted, c.deleted);
        EXPECT_EQ(outcome.updated, c.updated);
    }
    EXPECT_EQ(g_compareQuestions, 0);
}

// A folder link on either side is one entry, never looked into: a source link that the
// target lacks is one folder item (the copy makes the link itself), with a mask only when its
// name matches; a link matched by a name on the other side gives nothing on either list.
TEST_F(MirrorCompare, FolderLinksAreSingleEntries)
{
    ktest::TempFolder elsewhere(L"比較リンク先");
    CompareFile(elsewhere / L"x.txt", "x", kCompareOld);
    CompareFile(source / L"束\\a.txt", "a", kCompareOld);
    CompareFile(target / L"束\\a.txt", "a", kCompareOld);
    // A real folder in the source meets a link of the same name in the target. Following the link
    // would find an older x.txt and list it for copying.
    CompareFile(source / L"外\\x.txt", "newer", kCompareNew);
    // The reverse case: the source side is the link. Looking into it would make y.txt a surplus
    // file to delete.
    CompareFile(target / L"中\\y.txt", "y", kCompareOld);
    // The link points to the folder that holds it, so a comparison that followed it would go round
    // in circles.
    ktest::FolderLink up(source / L"束\\上", source / L"束");
    ktest::FolderLink sourceLink(source / L"中", elsewhere.Path());
    ktest::FolderLink targetLink(target / L"外", elsewhere.Path());
    // Links cannot be made on every system or file system, so the test is skipped there rather
    // than failed.
    if (!up.Made() || !sourceLink.Made() || !targetLink.Made())
        GTEST_SKIP() << "no folder link can be made here";
    CompareOutcome outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.deleted, std::vector<std::wstring>{});
    ASSERT_EQ(outcome.updated, std::vector<std::wstring>{L"束\\上"});
    EXPECT_TRUE(outcome.items[0].sourceAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(outcome.items[0].targetAttributes, INVALID_FILE_ATTRIBUTES);

    // The link's name does not match "*.txt", so even the one item of the first run disappears.
    outcome = RunCompare(source.Path(), target.Path(), L"*.txt", nullptr);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.deleted, std::vector<std::wstring>{});
    EXPECT_EQ(outcome.updated, std::vector<std::wstring>{});
    EXPECT_EQ(g_compareQuestions, 0);
}

TEST_F(MirrorCompare, ItemsCarryBothSidesAndAnEmptyTargetMarksThemMissing)
{
    CompareFile(source / L"a.txt", "source!", kCompareNew);
    CompareFile(target / L"a.txt", "old", kCompareOld);
    CompareFile(source / L"b.txt", "b", kCompareOld);
    CompareOutcome outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr);
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(outcome.items.size(), 2u);
    // The items are told apart by path because their order is not fixed. The sizes 7 and 3 show
    // that neither side's values end up in the other's fields.
    for (const tagMirrorItem& item : outcome.items) {
        if (item.relativePath == L"a.txt") {
            EXPECT_EQ(item.sourceSize, 7u);
            EXPECT_EQ(item.targetSize, 3u);
            EXPECT_NE(item.targetAttributes, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ((static_cast<ULONGLONG>(item.targetLastWriteTime.dwHighDateTime) << 32) |
                          item.targetLastWriteTime.dwLowDateTime,
                      kCompareOld);
        } else {
            EXPECT_EQ(item.targetAttributes, INVALID_FILE_ATTRIBUTES);
        }
        EXPECT_NE(item.sourceLastWriteTime.dwHighDateTime, 0u);
    }

    // An empty target: no question, everything missing there.
    ktest::TempFolder empty(L"比較空");
    outcome = RunCompare(source.Path(), empty.Path(), nullptr, nullptr);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.updated, (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    // The same source gives the same two paths as before, but a.txt now has no counterpart, so its
    // target attributes must be the invalid value as well.
    for (const tagMirrorItem& item : outcome.items)
        EXPECT_EQ(item.targetAttributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(g_compareQuestions, 0);
}

TEST_F(MirrorCompare, ATargetOfUnrelatedFilesIsAskedForAndEscapeOrNoGiveFalse)
{
    CompareFile(source / L"a.txt", "a", kCompareOld);
    CompareFile(target / L"無関係.doc", "x", kCompareOld);
    CompareOutcome outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr);
    // The fixture's preset answer is No, which ends the comparison like a cancel. With Yes the
    // unrelated file goes on the delete list.
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(g_compareQuestions, 1);
    g_compareAnswer = IDYES;
    outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.deleted, std::vector<std::wstring>{L"無関係.doc"});
    EXPECT_EQ(outcome.updated, std::vector<std::wstring>{L"a.txt"});

    // Now both sides share a.txt and the answer is still Yes, so the FALSE that follows can only
    // come from Escape.
    CompareFile(target / L"a.txt", "a", kCompareOld);
    outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr, true);
    EXPECT_FALSE(outcome.result);
    // A missing root is like a cancel.
    outcome = RunCompare(source.Path(), target / L"ない", nullptr, nullptr);
    EXPECT_FALSE(outcome.result);
}

TEST_F(MirrorCompare, PathsBeyondTheOldBuffersAreComparedWhole)
{
    std::wstring deep;
    // Six names of 50 characters with their separators make 306, so even the relative path is
    // longer than MAX_PATH, while each single name stays within what the file system allows.
    for (int i = 0; i < 6; ++i)
        deep += std::wstring(50, static_cast<wchar_t>(L'a' + i)) + L"\\";
    CompareFile(source / (deep + L"深い.txt"), "new", kCompareNew);
    CompareFile(target / (deep + L"深い.txt"), "old", kCompareOld);
    // A surplus file at the same depth checks that the delete list also carries the path uncut.
    CompareFile(target / (deep + L"余分.txt"), "x", kCompareOld);
    const CompareOutcome outcome = RunCompare(source.Path(), target.Path(), nullptr, nullptr);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.updated, std::vector<std::wstring>{deep + L"深い.txt"});
    EXPECT_EQ(outcome.deleted, std::vector<std::wstring>{deep + L"余分.txt"});
}

TEST(MirrorFolders, OverlappingFoldersAreToldApart)
{
    // Folders overlap when they are equal or when either lies inside the other, whatever the
    // letter case, the kind of slash or a closing backslash. A common beginning is not enough:
    // "C:\data" and "C:\database" are separate, because the match has to end at a separator. The
    // root "C:\" already ends in one and still contains "C:\data".
    struct Case {
        LPCWSTR source, target;
        BOOL overlap;
    } cases[] = {
        {L"C:\\data", L"C:\\data", TRUE},        {L"C:\\data", L"c:\\DATA\\", TRUE},
        {L"C:\\data", L"C:\\data\\back", TRUE},  {L"C:\\data\\sub", L"C:\\data", TRUE},
        {L"C:\\data", L"C:\\database", FALSE},   {L"C:\\data", L"D:\\data", FALSE},
        {L"C:\\", L"C:\\data", TRUE},            {L"C:/data/x", L"C:\\data", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MirrorFoldersOverlap(c.source, c.target), c.overlap) << ktest::Narrow(c.source) << " / "
                                                                     << ktest::Narrow(c.target);
}

}  // namespace
