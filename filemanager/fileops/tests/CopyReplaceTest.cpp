// The copy engine's overwrite of an existing file: room for the old and the new file is
// checked before the transfer, the choice to overwrite in place keeps the old file's
// identity, and a failed overwrite never removes a file this copy did not make.
#include "DlgCopyProg.h"

#include "CopyPrompts.h"
#include "ErrorMessage.h"
#include "FileOpsTestSupport.h"
#include "FolderLink.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

class CopyReplaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_host.profile[L"FileCopy\\Animation"] = 1;
        m_engine = new CDlgCopyProg;
        m_previousErrors = SetFileErrorPromptHandler([this](HWND, LPCWSTR path, LPCWSTR question, LPCWSTR errorText) {
            m_errors.push_back(std::wstring(path) + L": " + errorText);
            m_questions.push_back(question);
            return static_cast<int>(kFileErrorSkip);
        });
    }
    void TearDown() override
    {
        SetFileErrorPromptHandler(m_previousErrors);
        SetReplaceRoomPromptHandler(nullptr);
        SetReplaceFreeSpaceProbe(nullptr);
        m_engine->DestroyWindow();
        EXPECT_FALSE(CDlgCopyProg::IsCopyRunning());
    }
    int Transfer(const std::wstring& name, int* deleteSource)
    {
        return m_engine->TransferFile((m_source / name).c_str(), (m_target / name).c_str(), deleteSource);
    }

    FakeHost m_host;
    MainWindow m_main;
    TestFolder m_source{L"src"};
    TestFolder m_target{L"dst"};
    CDlgCopyProg* m_engine = nullptr;
    FileErrorPromptHandler m_previousErrors;
    std::vector<std::wstring> m_errors;
    std::vector<std::wstring> m_questions;
};

// When the target's volume cannot hold both files, the user is asked before any byte is
// written: skip leaves the old file, stop ends the run, in place writes into the old file
// itself, which its other hard link shows.
TEST_F(CopyReplaceTest, NoRoomForBothFilesIsAskedBeforeTheTransfer)
{
    const std::string data(300, 'n');
    struct Case {
        int answer;
        int result;
        const char* after;
    } cases[] = {
        {kReplaceSkip, 1, "the old contents"},
        {kReplaceStop, 0, "the old contents"},
        {kReplaceInPlace, 1, nullptr},
    };
    ASSERT_TRUE(WriteFile(m_source / L"f.bin", data));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DeleteFileW((m_target / L"f.bin").c_str());
        DeleteFileW((m_target / L"link.bin").c_str());
        ASSERT_TRUE(WriteFile(m_target / L"f.bin", "the old contents"));
        ASSERT_TRUE(CreateHardLinkW((m_target / L"link.bin").c_str(), (m_target / L"f.bin").c_str(), nullptr));
        std::vector<ULONGLONG> asked;
        SetReplaceFreeSpaceProbe([](LPCWSTR) { return ULONGLONG{100}; });
        SetReplaceRoomPromptHandler([&](HWND, LPCWSTR target, ULONGLONG needed, ULONGLONG free) {
            EXPECT_EQ(std::wstring(target), m_target / L"f.bin");
            // Nothing is written before the answer.
            EXPECT_EQ(Listing(m_target.Path()),
                      (std::vector<std::string>{"f.bin = the old contents", "link.bin = the old contents"}));
            asked.push_back(needed);
            asked.push_back(free);
            return c.answer;
        });
        int deleteSource = 1;
        EXPECT_EQ(Transfer(L"f.bin", &deleteSource), c.result);
        EXPECT_EQ(asked, (std::vector<ULONGLONG>{300, 100}));
        const std::string after = c.after ? c.after : data;
        EXPECT_EQ(Listing(m_target.Path()),
                  (std::vector<std::string>{"f.bin = " + after, "link.bin = " + after}));
        EXPECT_TRUE(m_errors.empty());
    }
}

// With room for both the old file stays whole until the new one replaces it, and no
// unfinished file is left.
TEST_F(CopyReplaceTest, WithRoomTheNewFileReplacesTheOldWhole)
{
    ASSERT_TRUE(WriteFile(m_source / L"f.bin", "the new contents"));
    ASSERT_TRUE(WriteFile(m_target / L"f.bin", "the old contents"));
    bool asked = false;
    SetReplaceRoomPromptHandler([&](HWND, LPCWSTR, ULONGLONG, ULONGLONG) {
        asked = true;
        return static_cast<int>(kReplaceStop);
    });
    int deleteSource = 1;
    EXPECT_EQ(Transfer(L"f.bin", &deleteSource), 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Listing(m_target.Path()), (std::vector<std::string>{"f.bin = the new contents"}));
}

// Every name for the unfinished file taken: the overwrite fails with its error, and none of
// the files of those names, which this copy did not make, is touched.
TEST_F(CopyReplaceTest, TakenUnfinishedNamesAreNeverWrittenNorRemoved)
{
    ASSERT_TRUE(WriteFile(m_source / L"f.bin", "the new contents"));
    ASSERT_TRUE(WriteFile(m_target / L"f.bin", "the old contents"));
    for (int n = 0; n < 10000; ++n) {
        const std::wstring name = m_target / (L"f.bin." + std::to_wstring(n) + L".copying");
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << n;
        CloseHandle(file);
    }
    ASSERT_TRUE(WriteFile(m_target / L"f.bin.9999.copying", "someone else's"));
    int deleteSource = 1;
    EXPECT_EQ(Transfer(L"f.bin", &deleteSource), 1);
    EXPECT_EQ(deleteSource, 0);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0], m_target / L"f.bin" + L": " + GetSystemErrorText(ERROR_FILE_EXISTS).GetString());
    EXPECT_EQ(ReadFile(m_target / L"f.bin"), "the old contents");
    EXPECT_EQ(ReadFile(m_target / L"f.bin.9999.copying"), "someone else's");
    EXPECT_EQ(ReadFile(m_target / L"f.bin.0.copying"), "");
}


// Without a handler the question is a box of the program's own, whose buttons give the
// three answers.
TEST(CopyReplaceQuestion, TheBoxNamesTheTargetAndBothSizes)
{
    struct Case {
        int button, answer;
    } cases[] = {{IDYES, kReplaceInPlace}, {IDNO, kReplaceSkip}, {IDCANCEL, kReplaceStop}};
    for (const Case& c : cases) {
        DialogScript script;
        std::wstring text;
        script.Then(L"上書きの確認", [&](HWND box) {
            text = ktest::ItemText(box, 0xFFFF);
            if (c.button == IDYES)
                SaveWindowPicture(box, L"copy-replace-room");
            Press(box, c.button);
        });
        EXPECT_EQ(RunReplaceRoomPrompt(nullptr, L"C:\\dst\\f.bin", 3u << 20, 1u << 20), c.answer);
        EXPECT_EQ(text.rfind(L"'C:\\dst\\f.bin' を置き換えるには", 0), 0u) << ktest::Narrow(text);
    }
}


// A folder link copied again onto the link of its earlier copy meets a name that exists: the
// overwrite choice decides, skip keeps the old link, overwrite puts the new one (or, where no
// link can be made, the folder it points to) in its place; never an error prompt.
TEST_F(CopyReplaceTest, ALinkAlreadyThereGoesThroughTheOverwriteChoice)
{
    TestFolder elsewhere{L"linked"}, old{L"oldlinked"};
    ASSERT_TRUE(WriteFile(elsewhere / L"n.txt", "new side"));
    ASSERT_TRUE(WriteFile(old / L"o.txt", "old side"));
    ktest::FolderLink link(m_source / L"L", elsewhere.Path());
    if (!link.Made())
        GTEST_SKIP() << "no folder link can be made here";
    for (int choice : {5, 1}) {
        SCOPED_TRACE(choice);
        ktest::FolderLink earlier(m_target / L"L", old.Path());
        ASSERT_TRUE(earlier.Made());
        auto* engine = new CDlgCopyProg;
        engine->m_nSameChoice = choice;
        CStringArray names;
        CDWordArray attributes;
        names.Add(L"L");
        attributes.Add(Attributes(m_source / L"L"));
        EXPECT_EQ(engine->CopyFolderItems(nullptr, m_source.c_str(), m_target.c_str(), names, attributes), 1);
        const auto listing = ktest::LinkListing(m_target.Path());
        if (choice == 5) {
            EXPECT_TRUE(m_errors.empty());
            EXPECT_EQ(listing, (std::vector<std::string>{"L@"}));
        } else if (!m_errors.empty()) {
            // A system that cannot remove the old link itself (Wine) says so and keeps it.
            EXPECT_EQ(m_errors[0].rfind(m_target / L"L" + L": ", 0), 0u) << ktest::Narrow(m_errors[0]);
            EXPECT_EQ(listing, (std::vector<std::string>{"L@"}));
        } else {
            EXPECT_TRUE(listing == (std::vector<std::string>{"L@"}) ||
                        listing == (std::vector<std::string>{"L/", "L/n.txt = new side"}))
                << testing::PrintToString(listing);
        }
        m_errors.clear();
        EXPECT_EQ(ktest::LinkListing(old.Path()), (std::vector<std::string>{"o.txt = old side"}));
        if (choice == 1 && listing.size() == 2)
            ktest::RemoveTree(m_target / L"L");
    }
}

// A link that the system cannot make and that leads into (or above) one of the operation's
// own items is refused with the reason, whichever entry runs: a path list whose link leads
// to the folder of another listed path, and a mirror copy whose link leads into its source.
// Its contents would land twice; a note of a link copied as its contents would be wrong.
TEST_F(CopyReplaceTest, ALinkIntoTheOperationsOwnItemsIsRefusedByEveryEntry)
{
    TestFolder first{L"pathsA"}, second{L"pathsB"};
    ASSERT_TRUE(MakeFolders(first / L"X") && MakeFolders(second / L"Y") && MakeFolders(m_source / L"sub"));
    ASSERT_TRUE(WriteFile(first / L"X\\x.txt", "x"));
    ASSERT_TRUE(WriteFile(second / L"Y\\y.txt", "y"));
    ASSERT_TRUE(WriteFile(m_source / L"sub\\s.txt", "s"));
    ktest::FolderLink toListedFolder(first / L"X\\L", second.Path());
    ktest::FolderLink intoSource(m_source / L"L", m_source / L"sub");
    if (!toListedFolder.Made() || !intoSource.Made())
        GTEST_SKIP() << "no folder link can be made here";
    if (!toListedFolder.ByHost())
        GTEST_SKIP() << "the system copies the links themselves";
    DialogScript notes;
    for (int entry = 0; entry < 2; ++entry)
        notes.Then(L"フォルダ リンクのコピー", [](HWND note) { Press(note, IDOK); });

    CStringArray paths;
    paths.Add((first / L"X").c_str());
    paths.Add((second / L"Y").c_str());
    EXPECT_EQ(m_engine->CopyPathList(nullptr, paths, m_target.c_str()), 1);
    m_engine = new CDlgCopyProg;
    EXPECT_EQ(ktest::LinkListing(m_target.Path()), (std::vector<std::string>{"X/", "X/x.txt = x", "Y/", "Y/y.txt = y"}));

    TestFolder mirrored{L"mirrored"};
    std::vector<tagMirrorItem> items(2);
    items[0].relativePath = L"L";
    items[1].relativePath = L"sub";
    items[0].sourceAttributes = items[1].sourceAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(m_engine->CopyMirrorItems(nullptr, m_source.c_str(), mirrored.c_str(), items), 1);
    m_engine = new CDlgCopyProg;
    EXPECT_EQ(ktest::LinkListing(mirrored.Path()), (std::vector<std::string>{"sub/", "sub/s.txt = s"}));

    EXPECT_TRUE(notes.Answered().empty());
    ASSERT_EQ(m_errors.size(), 2u) << testing::PrintToString(m_errors);
    EXPECT_EQ(m_errors[0].rfind(m_target / L"X\\L: ", 0), 0u) << Narrow(m_errors[0]);
    EXPECT_EQ(m_errors[1].rfind(mirrored / L"L: ", 0), 0u) << Narrow(m_errors[1]);
    EXPECT_NE(m_questions[0].find(L"コピーする 'Y' と重なる"), std::wstring::npos) << Narrow(m_questions[0]);
    const std::wstring sourceName = m_source.Path().substr(m_source.Path().rfind(L'\\') + 1);
    EXPECT_NE(m_questions[1].find(L"コピーする '" + sourceName + L"' と重なる"), std::wstring::npos)
        << Narrow(m_questions[1]);
}

}  // namespace
