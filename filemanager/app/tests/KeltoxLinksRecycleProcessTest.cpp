// Deleting and copying in the real program as a process where data can be lost: a folder sent
// to the recycle bin by each way out of its confirmation, and a delete and a copy of a folder
// that holds folder links, which must never reach the files the links point to.
#include "FileOpsResource.h"
#include "FolderLink.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::FolderLink;
using ktest::LinkListing;
using ktest::TempFolder;

// The files a link points to: a file and a sub-folder, with contents that differ.
void MakeLinkedFolder(const std::wstring& folder)
{
    ASSERT_TRUE(ktest::MakeFolders(folder + L"\\下"));
    ASSERT_TRUE(ktest::WriteBytes(folder + L"\\大事.txt", PatternBytes(5000, 7)));
    ASSERT_TRUE(ktest::WriteBytes(folder + L"\\下\\b.bin", PatternBytes(3000, 11)));
}

class KeltoxLinksRecycle : public KeltoxListProcess {
protected:
    static void Click(HWND dialog, int id)
    {
        HWND button = GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    // A dialog of the program with this caption that shows now, or null.
    HWND Showing(LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.caption = caption;
        spec.process = program->Id();
        return ktest::FindTopWindow(spec);
    }

    // Until `done`: answers the copy's error prompts (skip; the path and the question kept)
    // and its notes of links copied as their contents (the text kept).
    bool AnswerLinkWindows(std::vector<std::wstring>& refused, std::vector<std::wstring>& questions,
                           std::vector<std::wstring>& noted, const std::function<bool()>& done)
    {
        return ktest::WaitFor(
            [&] {
                if (HWND prompt = Showing(L"エラーメッセージ")) {
                    refused.push_back(ktest::WindowText(GetDlgItem(prompt, IDC_FO_FILE_NAME)));
                    questions.push_back(ktest::WindowText(GetDlgItem(prompt, IDC_FO_MESSAGE)));
                    SaveWindowPicture(prompt, L"link-refused");
                    Click(prompt, IDOK);
                    ktest::WaitFor([&] { return !IsWindow(prompt); }, "the prompt closed");
                }
                if (HWND note = Showing(L"フォルダ リンクのコピー")) {
                    noted.push_back(ktest::WindowText(GetDlgItem(note, 0xFFFF)));
                    Click(note, IDOK);
                    ktest::WaitFor([&] { return !IsWindow(note); }, "the note closed");
                }
                return done();
            },
            "the copy done", 60000);
    }

    // The options of C with the target typed, then the capacity check.
    void CopyMarkedTo(const std::wstring& target)
    {
        Key('C');
        HWND options = Dialog(L"ファイルの複写");
        ASSERT_NE(options, nullptr);
        HWND edit = GetWindow(GetDlgItem(options, IDC_FO_FOLDER_COMBO), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
        Click(options, IDOK);
        HWND capacity = Dialog(L"ドライブ空き容量の確認");
        ASSERT_NE(capacity, nullptr);
        Click(capacity, IDOK);
    }

    // A message box of the program whose text starts so, shown now, or null.
    HWND BoxShowing(const std::wstring& start) const
    {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        for (HWND window : ktest::FindTopWindows(spec))
            if (ktest::WindowText(GetDlgItem(window, 0xFFFF)).rfind(start, 0) == 0)
                return window;
        return nullptr;
    }
};

// Each way out of the folder's confirmations does what its button says: the recycle button
// by Return (it is the default), by a click and by its key sends the folder with its files
// to the recycle bin; はい deletes it for good after the non-empty question; いいえ keeps it.
// The single-folder question and the general one (RemoveFile\Dialog 1) alike.
TEST_F(KeltoxLinksRecycle, EachWayOutOfTheFolderQuestionDoesWhatItsButtonSays)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    enum Way { kReturn, kClick, kAltR, kYes, kNo };
    struct Case {
        Way way;
        const char* what;
        bool general, recycled, kept;
    } cases[] = {
        {kReturn, "Return on the default button", false, true, false},
        {kClick, "a click on ごみ箱へ", false, true, false},
        {kAltR, "Alt+R", false, true, false},
        {kYes, "はい", false, false, false},
        {kReturn, "Return in the general question", true, true, false},
        {kYes, "はい in the general question", true, false, false},
        // Kept: the last case, so that the next folder is always the first entry.
        {kNo, "いいえ", false, false, true},
    };
    TempFolder root(L"フォルダのごみ箱");
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    auto nameOf = [&](const Case& c) { return std::to_wstring(&c - cases) + L"捨てる" + pid; };
    for (const Case& c : cases) {
        ASSERT_TRUE(ktest::MakeFolders(root / (nameOf(c) + L"\\中")));
        ASSERT_TRUE(ktest::WriteBytes(root / (nameOf(c) + L"\\f.txt"), "contents"));
        ASSERT_TRUE(ktest::WriteBytes(root / (nameOf(c) + L"\\中\\g.txt"), "inside"));
    }
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = nameOf(c);
        // The folders done before are off the list: this one is the first entry.
        WriteNumber(L"RemoveFile", L"Dialog", c.general ? 1 : 0);
        CursorOnFirstEntry();
        Key('D');
        HWND question = Dialog(c.general ? L"削除の確認" : L"フォルダの削除");
        ASSERT_NE(question, nullptr);
        const int nameLabel = c.general ? IDC_FO_DELETE_TEXT : IDC_FO_FILE_NAME;
        EXPECT_NE(ktest::WindowText(GetDlgItem(question, nameLabel)).find(name), std::wstring::npos);
        switch (c.way) {
        case kReturn:
            EXPECT_EQ(LOWORD(SendMessageW(question, DM_GETDEFID, 0, 0)), IDC_FO_RECYCLE);
            EXPECT_TRUE(SendKeys(question, {}, VK_RETURN));
            break;
        case kClick:
            Click(question, IDC_FO_RECYCLE);
            break;
        case kAltR:
            EXPECT_TRUE(SendKeys(question, {VK_MENU}, 'R'));
            break;
        case kYes:
            Click(question, IDOK);
            break;
        case kNo:
            Click(question, IDCANCEL);
            break;
        }
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(question); }, "the question closed"));
        const std::wstring folder = root / name;
        const std::wstring trashed = TrashedEntry(trash, name);
        bool askedNotEmpty = false;
        ktest::WaitFor(
            [&] {
                if (HWND notEmpty = Showing(L"フォルダの削除の確認")) {
                    askedNotEmpty = true;
                    // はい for the permanent deletion, Cancel where the recycle bin was asked for.
                    Click(notEmpty, c.way == kYes ? IDOK : IDCANCEL);
                    ktest::WaitFor([&] { return !IsWindow(notEmpty); }, "the non-empty question closed");
                }
                return c.kept || !ktest::Exists(folder);
            },
            "the folder gone from its place");
        EXPECT_EQ(askedNotEmpty, c.way == kYes);
        EXPECT_EQ(ktest::Exists(folder), c.kept);
        EXPECT_EQ(ktest::Exists(trashed), c.recycled);
        if (c.recycled) {
            EXPECT_EQ(ktest::ReadBytes(trashed + L"\\f.txt"), "contents");
            EXPECT_EQ(ktest::ReadBytes(trashed + L"\\中\\g.txt"), "inside");
        }
        RemoveTrashedEntry(trash, name);
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
}

// A permanent delete of a folder that holds a link to a folder elsewhere deletes the link
// at most, never the files it points to.
TEST_F(KeltoxLinksRecycle, DeletingAFolderNeverDeletesWhatItsLinkPointsTo)
{
    TempFolder root(L"リンクの削除"), elsewhere(L"リンク先の削除");
    ASSERT_NO_FATAL_FAILURE(MakeLinkedFolder(elsewhere.Path()));
    const auto linked = LinkListing(elsewhere.Path());
    ASSERT_TRUE(ktest::MakeFolders(root / L"束"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"束\\a.txt", "a"));
    const std::wstring linkPath = root / L"束\\外";
    FolderLink link(linkPath, elsewhere.Path());
    if (!link.Made())
        GTEST_SKIP() << "no folder link can be made here";
    std::cout << "[ link ] " << link.Kind() << "\n";
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('D');
    HWND question = Dialog(L"フォルダの削除");
    ASSERT_NE(question, nullptr);
    Click(question, IDOK);
    HWND notEmpty = Dialog(L"フォルダの削除の確認");
    ASSERT_NE(notEmpty, nullptr);
    Click(notEmpty, IDOK);
    // A system that cannot remove the link itself (Wine) says so; Ignore leaves it.
    bool refused = false;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            if (HWND box = BoxShowing(L"'" + linkPath + L"' を削除できません。")) {
                refused = true;
                Click(box, IDIGNORE);
            }
            return !ktest::Exists(root / L"束\\a.txt") && (refused || !ktest::Exists(root / L"束"));
        },
        "the folder's own file deleted"));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_EQ(LinkListing(elsewhere.Path()), linked);
    const std::vector<std::string> left = refused ? std::vector<std::string>{"束/", "束/外@"} : std::vector<std::string>{};
    EXPECT_EQ(LinkListing(root.Path()), left);
}

// A copy of a folder that holds a link to a folder elsewhere and a link to its own parent
// never walks either: the count and the copy end, the linked files stay as they were, and
// the copy holds the folder's own file and, where the system can make them, the links.
TEST_F(KeltoxLinksRecycle, CopyingAFolderNeverWalksItsLinks)
{
    TempFolder root(L"リンクの複写"), elsewhere(L"リンク先の複写"), target(L"リンクの複写先");
    ASSERT_NO_FATAL_FAILURE(MakeLinkedFolder(elsewhere.Path()));
    const auto linked = LinkListing(elsewhere.Path());
    ASSERT_TRUE(ktest::MakeFolders(root / L"束"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"束\\a.txt", "a"));
    FolderLink outward(root / L"束\\外", elsewhere.Path());
    FolderLink upward(root / L"束\\上", root / L"束");
    if (!outward.Made() || !upward.Made())
        GTEST_SKIP() << "no folder link can be made here";
    std::cout << "[ link ] " << outward.Kind() << "\n";
    // The count runs before the copy.
    WriteNumber(L"FileCopy", L"AddSubItem", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    ASSERT_NO_FATAL_FAILURE(CopyMarkedTo(target.Path()));
    // Links the system cannot copy (Wine): the one that leads elsewhere is copied as the
    // folder it points to, with a note; the one that leads above itself goes through the
    // copy's error prompt and is skipped.
    std::vector<std::wstring> refused, questions, noted;
    EXPECT_TRUE(AnswerLinkWindows(refused, questions, noted, [&] {
        // Both links dealt with: made, or noted and refused.
        const bool linksDone = refused.size() + noted.size() == 2 || ktest::Exists(target / L"束\\上");
        return linksDone && ktest::Exists(target / L"束\\a.txt") && !BackgroundWorkShows(*program, frame);
    })) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    EXPECT_EQ(LinkListing(elsewhere.Path()), linked);
    const auto copied = LinkListing(target.Path());
    if (refused.empty()) {
        EXPECT_EQ(copied, (std::vector<std::string>{"束/", "束/a.txt = a", "束/上@", "束/外@"}));
    } else {
        std::vector<std::string> expected{"束/", "束/a.txt = a", "束/外/"};
        for (const std::string& entry : linked)
            expected.push_back("束/外/" + entry);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(refused, (std::vector<std::wstring>{target / L"束\\上"}));
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_NE(noted[0].find(L"束\\外' を作成できないため"), std::wstring::npos) << ktest::Narrow(noted[0]);
    }
}

// Links that lead into what the copy takes anyway, a sibling inside the copied folder and
// another marked folder, are neither walked (the data would land twice) nor silently left:
// where the system cannot make them, the error prompt says why; a link that leads elsewhere
// is still copied as its contents.
TEST_F(KeltoxLinksRecycle, LinksIntoTheCopiedItemsAreRefusedWithTheReason)
{
    TempFolder root(L"兄弟リンク"), elsewhere(L"兄弟リンクの外"), target(L"兄弟リンクの複写先");
    ASSERT_TRUE(ktest::WriteBytes(elsewhere / L"遠.txt", "far"));
    ASSERT_TRUE(ktest::MakeFolders(root / L"甲\\下"));
    ASSERT_TRUE(ktest::MakeFolders(root / L"乙"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"甲\\下\\x.txt", "x"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"乙\\y.txt", "y"));
    FolderLink sibling(root / L"甲\\内", root / L"甲\\下");
    FolderLink marked(root / L"甲\\隣", root / L"乙");
    FolderLink away(root / L"甲\\遠", elsewhere.Path());
    if (!sibling.Made() || !marked.Made() || !away.Made())
        GTEST_SKIP() << "no folder link can be made here";
    WriteNumber(L"FileCopy", L"AddSubItem", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key(VK_SPACE);
    Key(VK_SPACE);
    ASSERT_NO_FATAL_FAILURE(CopyMarkedTo(target.Path()));
    std::vector<std::wstring> refused, questions, noted;
    EXPECT_TRUE(AnswerLinkWindows(refused, questions, noted, [&] {
        const bool linksDone = refused.size() + noted.size() == 3 || ktest::Exists(target / L"甲\\遠");
        return linksDone && ktest::Exists(target / L"乙\\y.txt") && ktest::Exists(target / L"甲\\下\\x.txt") &&
               !BackgroundWorkShows(*program, frame);
    })) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    const auto copied = LinkListing(target.Path());
    if (refused.empty() && noted.empty()) {
        EXPECT_EQ(copied, (std::vector<std::string>{"乙/", "乙/y.txt = y", "甲/", "甲/下/", "甲/下/x.txt = x", "甲/内@",
                                                    "甲/遠@", "甲/隣@"}));
        return;
    }
    EXPECT_EQ(copied, (std::vector<std::string>{"乙/", "乙/y.txt = y", "甲/", "甲/下/", "甲/下/x.txt = x", "甲/遠/",
                                                "甲/遠/遠.txt = far"}));
    ASSERT_EQ(refused.size(), 2u) << ::testing::PrintToString(noted);
    ASSERT_EQ(questions.size(), 2u);
    // Each names the marked folder it leads into.
    for (size_t i = 0; i < refused.size(); ++i) {
        const bool intoFirst = refused[i] == target / L"甲\\内";
        EXPECT_TRUE(intoFirst || refused[i] == target / L"甲\\隣") << ktest::Narrow(refused[i]);
        EXPECT_NE(questions[i].find(intoFirst ? L"コピーする '甲' と重なる" : L"コピーする '乙' と重なる"),
                  std::wstring::npos)
            << ktest::Narrow(questions[i]);
        EXPECT_NE(questions[i].find(L"\nこのリンクを無視して作業を続けますか？"), std::wstring::npos);
    }
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_NE(noted[0].find(L"甲\\遠' を作成できないため"), std::wstring::npos) << ktest::Narrow(noted[0]);
}

}  // namespace
