// Deletes of entries the shell's file operation cannot be given or the recycle bin cannot
// take, through the real program as a process: a file in a folder far past MAX_PATH, names
// Win32 would take for another file, and a volume without a bin (KELTO_NO_RECYCLE_BIN
// stands for one). Each judges on disk what is left.
#include "ControlReaders.h"
#include "FileOpsResource.h"
#include "FolderLink.h"
#include "KeltoxProgram.h"
#include "Processes.h"
#include "Readiness.h"
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::LinkListing;
using ktest::ScopedVariable;
using ktest::TempFolder;

using Listing = std::vector<std::string>;

class KeltoxDeleteReach : public KeltoxListProcess {
protected:
    static std::wstring Text(HWND dialog, int id) { return ktest::WindowText(GetDlgItem(dialog, id)); }

    void ClickAndWaitGone(HWND dialog, int id)
    {
        HWND button = GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageW(button, BM_CLICK, 0, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog closed"));
    }

    // The single-file question of D on the entry named so: D on each entry from the first
    // until its question names it.
    HWND AskDeleting(const std::wstring& name)
    {
        CursorOnFirstEntry();
        for (int tries = 0; tries < 6; ++tries) {
            Key('D');
            HWND question = Dialog(L"ファイルの削除");
            if (!question)
                return nullptr;
            if (Text(question, IDC_FO_FILE_NAME) == name)
                return question;
            ClickAndWaitGone(question, IDCANCEL);
            Key(VK_DOWN);
        }
        ADD_FAILURE() << "no question named " << ktest::Narrow(name);
        return nullptr;
    }

    // The program's question that the bin cannot take the entry, answered with the button.
    void AnswerCannotRecycle(const std::wstring& name, int button)
    {
        HWND box = MessageBoxStarting(*program, L"'" + name + L"' はごみ箱へ移動できません。");
        ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
        ASSERT_TRUE(program->WaitUntilReady(box));
        PostMessageW(box, WM_COMMAND, button, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question closed"));
    }

    // The list taken down into the folder below its own, one level at a time (each level
    // holds one folder), with Return; each question on the way (the long path's) answered
    // with Yes.
    void EnterFolder(const std::wstring& from, const std::wstring& folder)
    {
        for (size_t at = from.size() + 1; at <= folder.size();) {
            size_t end = folder.find(L'\\', at);
            if (end == std::wstring::npos)
                end = folder.size();
            const std::wstring leaf = folder.substr(at, end - at);
            CursorOnFirstEntry();
            Key(VK_RETURN);
            ASSERT_TRUE(ktest::WaitFor(
                [&] {
                    ktest::WindowSpec spec;
                    spec.className = L"#32770";
                    spec.process = program->Id();
                    for (HWND box : ktest::FindTopWindows(spec))
                        if (GetDlgItem(box, IDYES) && program->WaitUntilReady(box)) {
                            PostMessageW(box, WM_COMMAND, IDYES, 0);
                            ktest::WaitFor([&] { return !IsWindow(box); }, "the question closed");
                        }
                    return WindowTitle(frame).rfind(leaf + L" - ", 0) == 0;
                },
                "the folder entered"))
                << ktest::Narrow(WindowTitle(frame)) << ::testing::PrintToString(ProcessDialogs(program->Id()));
            ASSERT_TRUE(program->WaitUntilReady(list));
            at = end + 1;
        }
    }

    // The program started on `from` and taken down into `deep`, and D on the first entry:
    // the question with this caption.
    void AskDeletingTheFirstEntry(const std::wstring& from, const std::wstring& deep, LPCWSTR caption, HWND& question)
    {
        // Entered from a shallow folder: a folder this long given at the start is not opened.
        ASSERT_NO_FATAL_FAILURE(Start(from));
        ASSERT_NO_FATAL_FAILURE(EnterFolder(from, deep));
        CursorOnFirstEntry();
        Key('D');
        question = Dialog(caption);
        ASSERT_NE(question, nullptr);
    }

    // The entry gone, the program alive with the folder's other entries left, then closed.
    void ExpectGoneAndClose(const std::wstring& entry, const std::wstring& folder, const Listing& left)
    {
        EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(entry); }, "the entry gone"));
        ASSERT_NO_FATAL_FAILURE(StillServing());
        EXPECT_EQ(LinkListing(folder), left);
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }

    // The program still runs and its list is idle again.
    void StillServing()
    {
        EXPECT_EQ(program->ExitCode(), static_cast<DWORD>(STILL_ACTIVE));
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
};

// A file in a folder of 1,191 characters: its question names it with its kind, size and
// date, and both ways out of it delete it (the bin cannot take it: the program says so and
// deletes it for good on Yes), the program alive and its neighbour kept; the same with the
// shell's own delete chosen, and for a folder there.
TEST_F(KeltoxDeleteReach, AFileInAFolderFarPastMaxPathIsDeletedWhereAsked)
{
    TempFolder root(L"深い削除");
    // Levels of 200 characters, the last one taking what is left.
    std::wstring deep = root.Path();
    for (int i = 0; deep.size() + 1 + 200 < 1191; ++i)
        deep += L"\\" + std::to_wstring(i) + L"深い階層" + std::wstring(200 - 5 - std::to_wstring(i).size(), L'x');
    deep += L"\\9長" + std::wstring(1191 - deep.size() - 3, L'y');
    ASSERT_EQ(deep.size(), 1191u);
    ASSERT_TRUE(ktest::MakeFolders(deep));
    const std::wstring file = deep + L"\\1消す.txt", folder = deep + L"\\1消す";
    const Listing left{"2残る.txt = stays"};
    ASSERT_TRUE(ktest::WriteBytes(deep + L"\\2残る.txt", "stays"));
    const struct {
        const char* way;
        int button;
    } ways[] = {{"to the bin", IDC_FO_RECYCLE}, {"for good", IDOK}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ASSERT_TRUE(ktest::WriteBytes(file, "gone"));
        HWND question = nullptr;
        ASSERT_NO_FATAL_FAILURE(AskDeletingTheFirstEntry(root.Path(), deep, L"ファイルの削除", question));
        EXPECT_EQ(Text(question, IDC_FO_FILE_NAME), L"1消す.txt");
        EXPECT_NE(Text(question, IDC_FO_TYPE_NAME), L"取得できません");
        EXPECT_NE(Text(question, IDC_FO_ENTRY_SIZE).find(L"4 バイト"), std::wstring::npos)
            << ktest::Narrow(Text(question, IDC_FO_ENTRY_SIZE));
        EXPECT_EQ(Text(question, IDC_FO_OVERWRITE_TIME).size(), 19u);
        if (way.button == IDC_FO_RECYCLE)
            SaveWindowPicture(question, L"delete-deep-file");
        ASSERT_NO_FATAL_FAILURE(ClickAndWaitGone(question, way.button));
        if (way.button == IDC_FO_RECYCLE) {
            ASSERT_NO_FATAL_FAILURE(AnswerCannotRecycle(L"1消す.txt", IDYES));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectGoneAndClose(file, deep, left));
    }

    // With the shell's own delete chosen in the settings, the program's question stands in
    // for it, and the bin's way deletes the file.
    WriteNumber(L"RemoveFile", L"Dialog", 2);
    ASSERT_TRUE(ktest::WriteBytes(file, "gone"));
    HWND several = nullptr;
    ASSERT_NO_FATAL_FAILURE(AskDeletingTheFirstEntry(root.Path(), deep, L"削除の確認", several));
    ASSERT_NO_FATAL_FAILURE(ClickAndWaitGone(several, IDC_FO_RECYCLE));
    ASSERT_NO_FATAL_FAILURE(AnswerCannotRecycle(L"1消す.txt", IDYES));
    ASSERT_NO_FATAL_FAILURE(ExpectGoneAndClose(file, deep, left));
    WriteNumber(L"RemoveFile", L"Dialog", 0);

    // A folder there: its size summed from its whole path, and the bin's way deletes it with
    // what it holds.
    ASSERT_TRUE(ktest::MakeFolders(folder + L"\\下"));
    ASSERT_TRUE(ktest::WriteBytes(folder + L"\\下\\中.txt", "12345"));
    HWND question = nullptr;
    ASSERT_NO_FATAL_FAILURE(AskDeletingTheFirstEntry(root.Path(), deep, L"フォルダの削除", question));
    EXPECT_EQ(Text(question, IDC_FO_FILE_NAME), L"1消す");
    EXPECT_TRUE(ktest::WaitFor([&] { return Text(question, IDC_FO_ENTRY_SIZE).find(L"5 バイト") != std::wstring::npos; },
                               "the folder's size"))
        << ktest::Narrow(Text(question, IDC_FO_ENTRY_SIZE));
    ASSERT_NO_FATAL_FAILURE(ClickAndWaitGone(question, IDC_FO_RECYCLE));
    ASSERT_NO_FATAL_FAILURE(AnswerCannotRecycle(L"1消す", IDYES));
    ASSERT_NO_FATAL_FAILURE(ExpectGoneAndClose(folder, deep, left));
}

// Beside keep.txt, files whose names Win32 would take for it: D shows the look-alike's own
// size, and each way out deletes the look-alike, never keep.txt; the bin cannot take such a
// name, which the program says before deleting it for good.
TEST_F(KeltoxDeleteReach, ALookAlikeNameIsDeletedItselfNeverTheFileItResembles)
{
    TempFolder root(L"似た名前");
    const struct {
        const wchar_t* name;
        int button;
    } cases[] = {{L"keep.txt ", IDC_FO_RECYCLE}, {L"keep.txt.", IDOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.name));
        ASSERT_TRUE(ktest::WriteBytes(root / L"keep.txt", "the real file!"));
        ASSERT_TRUE(ktest::WriteBytes(root / c.name, "look-alik"));
        const Listing before = LinkListing(root.Path());
        ASSERT_EQ(before.size(), 2u) << ::testing::PrintToString(before);
        ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
        HWND question = AskDeleting(c.name);
        ASSERT_NE(question, nullptr);
        EXPECT_NE(Text(question, IDC_FO_ENTRY_SIZE).find(L"9 バイト"), std::wstring::npos)
            << ktest::Narrow(Text(question, IDC_FO_ENTRY_SIZE));
        ASSERT_NO_FATAL_FAILURE(ClickAndWaitGone(question, c.button));
        if (c.button == IDC_FO_RECYCLE) {
            ASSERT_NO_FATAL_FAILURE(AnswerCannotRecycle(c.name, IDYES));
        }
        EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / c.name); }, "the look-alike gone"));
        ASSERT_NO_FATAL_FAILURE(StillServing());
        EXPECT_EQ(LinkListing(root.Path()), Listing{"keep.txt = the real file!"})
            << "before: " << ::testing::PrintToString(before);
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }
}

// On a volume without a recycle bin, "to the bin" asks before deleting for good: No keeps
// the file, Yes deletes it, and nothing arrives in the bin.
TEST_F(KeltoxDeleteReach, WithoutABinTheBinAsksBeforeDeletingForGood)
{
    TempFolder root(L"ごみ箱のない所");
    ScopedVariable noBin(L"KELTO_NO_RECYCLE_BIN", root.Path());
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    const std::wstring a = L"nobin-a" + pid + L".txt", b = L"nobin-b" + pid + L".txt";
    ASSERT_TRUE(ktest::WriteBytes(root / a, "first"));
    ASSERT_TRUE(ktest::WriteBytes(root / b, "second"));
    const Listing before = LinkListing(root.Path());
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        HWND question = AskDeleting(a);
        ASSERT_NE(question, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickAndWaitGone(question, IDC_FO_RECYCLE));
        ASSERT_NO_FATAL_FAILURE(AnswerCannotRecycle(a, answer));
        ASSERT_NO_FATAL_FAILURE(StillServing());
        ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
        if (answer == IDNO) {
            EXPECT_EQ(LinkListing(root.Path()), before);
        }
    }
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / a); }, "the file gone"));
    EXPECT_EQ(LinkListing(root.Path()), Listing{before[1]});
    const std::wstring trash = TrashFolder();
    if (!trash.empty()) {
        EXPECT_FALSE(ktest::Exists(TrashedEntry(trash, a)));
    }
}

// The programs' manifests, read from the built files: Windows 10 and 11 among the systems
// each supports (else the system treats it as an old program), and long paths declared
// (else Windows cuts every path at MAX_PATH whatever the machine's setting). Wine reads
// neither, so only the files can tell.
TEST(KeltoxManifests, EachProgramDeclaresWindows10AndLongPaths)
{
    for (const wchar_t* file : {L"Keltox64.exe", L"Kelutil64.exe", L"Joinix.bin"}) {
        SCOPED_TRACE(ktest::Narrow(file));
        const std::string manifest = ProgramManifest(file);
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos);
        EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                                "</longPathAware>"),
                  std::string::npos);
    }
}

}  // namespace
