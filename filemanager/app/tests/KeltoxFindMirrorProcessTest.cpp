// Mirror copy and find file in the running program: the set-up dialog answered by messages,
// the target compared with the source by an independent tool afterwards, the trash of the
// session; the find dialog's rows read from the program's list, its result actions by keys.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace keltox_process;

namespace {

constexpr int kFmMirrorSource = 1341, kFmMirrorTarget = 1181, kFmMirrorShowList = 1350;
constexpr int kFmFindName = 1005, kFmFindLocation = 1151, kFmFindResults = 1187, kFmFindStatus = 1398,
              kFmFindStart = 1306;
constexpr int kFmCopyFolder = 1079;
constexpr wchar_t kFmMirrorCaption[] = L"ミラーコピー";
constexpr wchar_t kFmFindCaption[] = L"ファイルの検索";
constexpr ULONGLONG kFmOld = 0x01D0000000000000ull, kFmNew = 0x01D5000000000000ull;

void FmFile(const std::wstring& path, const std::string& data, ULONGLONG time = kFmOld)
{
    ASSERT_TRUE(ktest::MakeFolders(path.substr(0, path.rfind(L'\\'))));
    ASSERT_TRUE(ktest::WriteBytes(path, data));
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME stamp{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
}

// What diff -r reports between the trees (the independent tool of the system). Wine starts
// the shell without a handle to wait on: the report appears under its name once whole.
std::string FmDiff(const std::wstring& a, const std::wstring& b, const std::wstring& report)
{
    const std::wstring out = UnixPathOf(report);
    ktest::RunAndWait(L"Z:\\bin\\sh", L"-c \"diff -r '" + UnixPathOf(a) + L"' '" + UnixPathOf(b) + L"' > '" + out +
                                           L".part'; mv '" + out + L".part' '" + out + L"'\"");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(report); }, "the report of diff"));
    return ktest::ReadBytes(report);
}

std::string FmUtf8(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes - 1));
    return utf8;
}

struct KeltoxFindMirror : KeltoxListProcess {
    // The message box whose text holds the words, answered with the button.
    bool Answer(const std::wstring& words, int button)
    {
        HWND box = nullptr;
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        const bool shown = ktest::WaitFor(
            [&] {
                for (HWND window : ktest::FindTopWindows(spec))
                    if (GetDlgItem(window, 0xFFFF) && ktest::ItemText(window, 0xFFFF).find(words) != std::wstring::npos)
                        box = window;
                return box != nullptr;
            },
            "a message with " + ktest::Narrow(words));
        if (!shown || !program->WaitUntilReady(box))
            return false;
        PostMessageW(box, WM_COMMAND, button, 0);
        return ktest::WaitFor([&] { return !IsWindow(box); }, "the message to close");
    }
    // No window of the mirror copy or of its copy is left.
    bool Idle()
    {
        return ktest::WaitFor(
            [&] {
                ktest::WindowSpec spec;
                spec.process = program->Id();
                spec.className = L"#32770";
                return ktest::FindTopWindows(spec).empty();
            },
            "the program's dialogs to close", 30000);
    }
    HWND OpenMirror(const std::wstring& source, const std::wstring& target)
    {
        Command(ID_TOOL_MIRROR_COPY);
        HWND dialog = Dialog(kFmMirrorCaption);
        if (dialog) {
            SetDlgItemTextW(dialog, kFmMirrorSource, source.c_str());
            SetDlgItemTextW(dialog, kFmMirrorTarget, target.c_str());
            ktest::CheckItem(dialog, kFmMirrorShowList, false);
        }
        return dialog;
    }
};

TEST_F(KeltoxFindMirror, MirrorCopyMakesTheTargetEqualAndRecyclesWhatItRemoves)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    ktest::TempFolder source(L"鏡元");
    ktest::TempFolder target(L"鏡先");
    ktest::TempFolder work(L"鏡作業");
    FmFile(source / L"同じ.txt", "same");
    FmFile(target / L"同じ.txt", "same");
    FmFile(source / L"新しい.txt", "newer source", kFmNew);
    FmFile(target / L"新しい.txt", "old", kFmOld);
    FmFile(source / L"古い.txt", "older source", kFmOld);
    FmFile(target / L"古い.txt", "newer target", kFmNew);
    FmFile(source / L"追加.txt", "added");
    FmFile(source / L"新フォルダ\\中身.txt", "inside");
    FmFile(source / L"共通\\子.txt", "child", kFmNew);
    FmFile(target / L"共通\\子.txt", "c", kFmOld);
    FmFile(target / L"余分.txt", "surplus");
    FmFile(target / L"余分フォルダ\\x.txt", "surplus");
    RemoveTrashedEntry(trash, L"余分.txt");
    RemoveTrashedEntry(trash, L"余分フォルダ");
    WriteNumber(L"FileCopy", L"MultiThread", 0);
    Start(source.Path());

    HWND dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    SaveWindowPicture(dialog, L"mirror-copy-219");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(target / L"新フォルダ\\中身.txt"); }, "the copy", 30000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ktest::ReadBytes(target / L"古い.txt"), "newer target");
    const std::string report = FmDiff(source.Path(), target.Path(), work / L"diff.txt");
    // Only the file whose target is newer differs; nothing is only on one side.
    size_t files = 0;
    for (size_t at = report.find("diff -r"); at != std::string::npos; at = report.find("diff -r", at + 1))
        ++files;
    EXPECT_EQ(files, 1u) << report;
    EXPECT_NE(report.find("< older source"), std::string::npos) << report;
    EXPECT_NE(report.find("> newer target"), std::string::npos) << report;
    EXPECT_EQ(report.find("Only in"), std::string::npos) << report;
    EXPECT_TRUE(ktest::Exists(TrashedEntry(trash, L"余分.txt")));
    EXPECT_TRUE(ktest::Exists(TrashedEntry(trash, L"余分フォルダ") + L"\\x.txt"));
    EXPECT_EQ(ReadNumber(L"MirrorCopy", L"DisplayList"), 0u);

    // Again: nothing is left to update.
    dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Answer(L"更新すべきファイルはありません。", IDOK));
    // The pair went to the top of the history.
    const std::string pairs = ktest::ReadBytes(dataFolder + L"\\Kelto2kW.MIR");
    EXPECT_EQ(pairs.find(FmUtf8(source.Path() + L";" + target.Path())), 3u) << pairs;
    RemoveTrashedEntry(trash, L"余分.txt");
    RemoveTrashedEntry(trash, L"余分フォルダ");
}

TEST_F(KeltoxFindMirror, MirrorCopyDeletesForGoodAndRefusesUnsafeTargets)
{
    ktest::TempFolder source(L"鏡元2");
    ktest::TempFolder target(L"鏡先2");
    ktest::TempFolder unrelated(L"鏡無関係");
    FmFile(source / L"a.txt", "a");
    FmFile(target / L"a.txt", "a");
    FmFile(target / L"消す.txt", "x");
    FmFile(unrelated / L"無関係.doc", "keep");
    WriteNumber(L"MirrorCopy", L"MoveToRecycler", 0);
    WriteNumber(L"FileCopy", L"MultiThread", 0);
    Start(source.Path());

    HWND dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(target / L"消す.txt"); }, "the deletion"));
    ASSERT_TRUE(Idle());
    const std::wstring trash = TrashFolder();
    if (!trash.empty()) {
        EXPECT_FALSE(ktest::Exists(TrashedEntry(trash, L"消す.txt")));
    }

    // A target of unrelated files: the question, and No leaves it alone.
    dialog = OpenMirror(source.Path(), unrelated.Path());
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Answer(L"複写先のすべてのオブジェクトを削除しようとしています。", IDNO));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ktest::Exists(unrelated / L"無関係.doc"));
    EXPECT_FALSE(ktest::Exists(unrelated / L"a.txt"));

    // Targets inside the source, or holding it, are refused in the dialog.
    for (const std::wstring& bad : {source / L"内側", source.Path(), ktest::TempPath()}) {
        dialog = OpenMirror(source.Path(), bad);
        ASSERT_NE(dialog, nullptr);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(Answer(L"指定できません", IDOK)) << ktest::Narrow(bad);
        EXPECT_TRUE(IsWindow(dialog));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(Idle());
    }
    EXPECT_FALSE(ktest::Exists(source / L"内側"));
}

// A list row's text in the program's list control, through memory of the program.
std::wstring FmRowText(HANDLE process, HWND list, int row, int column)
{
    struct Remote {
        LVITEMW item;
        wchar_t text[600];
    };
    auto* remote = static_cast<Remote*>(VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return {};
    Remote local{};
    local.item.iSubItem = column;
    local.item.pszText = remote->text;
    local.item.cchTextMax = 600;
    WriteProcessMemory(process, remote, &local, sizeof local, nullptr);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&remote->item));
    ReadProcessMemory(process, remote, &local, sizeof local, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    local.text[599] = 0;
    return local.text;
}

void FmSelectRows(HANDLE process, HWND list, const std::vector<int>& rows)
{
    auto* remote = static_cast<LVITEMW*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remote));
    for (int row : rows) {
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
}

struct KeltoxFindFiles : KeltoxFindMirror {
    void SetUp() override
    {
        KeltoxFindMirror::SetUp();
        FmFile(tree / L"一.txt", "1");
        FmFile(tree / L"下\\二.log", "22");
        FmFile(tree / L"下\\三.bin", "333");
        FmFile(tree / L"下\\深く\\四.txt", "4444");
        ASSERT_TRUE(ktest::MakeFolders(tree / L"箱.txt"));
    }
    HWND OpenFind()
    {
        Command(ID_TOOL_FIND_FILES);
        find = Dialog(kFmFindCaption);
        results = find ? GetDlgItem(find, kFmFindResults) : nullptr;
        return find;
    }
    int Rows() const { return static_cast<int>(SendMessageW(results, LVM_GETITEMCOUNT, 0, 0)); }
    std::vector<std::wstring> RowPaths() const
    {
        std::vector<std::wstring> paths;
        for (int i = 0; i < Rows(); ++i) {
            std::wstring folder = FmRowText(program->Handle(), results, i, 1);
            if (folder.empty() || folder.back() != L'\\')
                folder += L'\\';
            paths.push_back(folder + FmRowText(program->Handle(), results, i, 0));
        }
        return paths;
    }
    int RowOf(const std::wstring& path) const
    {
        const auto paths = RowPaths();
        const auto at = std::find(paths.begin(), paths.end(), path);
        return at == paths.end() ? -1 : static_cast<int>(at - paths.begin());
    }
    bool Search(LPCWSTR mask, int expected)
    {
        SetDlgItemTextW(find, kFmFindName, mask);
        PostMessageW(find, WM_COMMAND, kFmFindStart, 0);
        const std::wstring status = std::to_wstring(expected) + L" 個のファイルが見つかりました。";
        return ktest::WaitFor([&] { return ktest::ItemText(find, kFmFindStatus) == status; }, ktest::Narrow(status));
    }
    // The copy dialog of a C or M key, answered with the folder.
    void AnswerCopy(const std::wstring& folder)
    {
        HWND copy = nullptr;
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                for (HWND window : ktest::FindTopWindows(spec))
                    if (GetDlgItem(window, kFmCopyFolder) && window != find)
                        copy = window;
                return copy != nullptr;
            },
            "the copy dialog"));
        ASSERT_TRUE(program->WaitUntilReady(copy));
        SetDlgItemTextW(copy, kFmCopyFolder, folder.c_str());
        PostMessageW(copy, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(copy); }, "the copy dialog to close"));
    }
    void ListKey(WORD key)
    {
        PostMessageW(results, WM_KEYDOWN, key, 1);
        PostMessageW(results, WM_KEYUP, key, 0xC0000001);
    }
    ktest::TempFolder tree{L"探索"};
    HWND find = nullptr;
    HWND results = nullptr;
};

TEST_F(KeltoxFindFiles, FindListsRowsReopensThemAndMovesToTheChosenResult)
{
    Start(tree.Path());
    ASSERT_NE(OpenFind(), nullptr);
    EXPECT_EQ(ktest::ItemText(find, kFmFindLocation), tree.Path() + L"\\");
    EXPECT_EQ(Rows(), 0);
    ASSERT_TRUE(Search(L"*.txt;*.log", 3));
    std::vector<std::wstring> found = RowPaths();
    std::vector<std::wstring> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::wstring> expected = {tree / L"一.txt", tree / L"下\\二.log", tree / L"下\\深く\\四.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_LT(RowOf(tree / L"下\\二.log"), RowOf(tree / L"下\\深く\\四.txt"));
    EXPECT_EQ(FmRowText(program->Handle(), results, RowOf(tree / L"下\\深く\\四.txt"), 2), L"4");
    SaveWindowPicture(find, L"find-file-207");

    // Closed and reopened: the rows again, less the file deleted meanwhile.
    PostMessageW(find, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(DeleteFileW((tree / L"一.txt").c_str()));
    ASSERT_NE(OpenFind(), nullptr);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(RowOf(tree / L"一.txt"), -1);

    // "移動(&M)": the main window shows the result's folder with the cursor on it.
    const int row = RowOf(tree / L"下\\深く\\四.txt");
    ASSERT_GE(row, 0);
    FmSelectRows(program->Handle(), results, {row});
    PostMessageW(find, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(WaitForTitle(frame, L"深く - Kelto2008"), L"深く - Kelto2008");
    EmptyTheClipboard();
    Command(ID_EDIT_COPY_FILE_INFO);
    EXPECT_TRUE(ktest::WaitFor([&] { return ClipboardText().find(L"四.txt") != std::wstring::npos; },
                               "the cursor's name on the clipboard"));
    SaveWindowPicture(frame, L"find-file-moved");
    EXPECT_EQ(ReadNumber(L"FindFile", L"Recursive"), 1u);
    EXPECT_EQ(ReadNumber(L"FindFile", L"IncludeFolder"), 0u);
}

// A link to a folder above is listed like a folder when its name matches, and never
// searched: every file comes once.
TEST_F(KeltoxFindFiles, ALinkToAFolderAboveIsListedButNotSearched)
{
    constexpr int kFmFindFolders = 1399;
    ktest::FolderLink up(tree / L"下\\上", tree.Path());
    if (!up.Made())
        GTEST_SKIP() << "no folder link can be made here";
    Start(tree.Path());
    ASSERT_NE(OpenFind(), nullptr);
    ktest::CheckItem(find, kFmFindFolders, true);
    EXPECT_TRUE(Search(L"*.txt;上", 4)) << ktest::Narrow(ktest::ItemText(find, kFmFindStatus));
    std::vector<std::wstring> found = RowPaths();
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> expected = {tree / L"一.txt", tree / L"箱.txt", tree / L"下\\上",
                                          tree / L"下\\深く\\四.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(FmRowText(program->Handle(), results, RowOf(tree / L"下\\上"), 2), L"フォルダ");
}

TEST_F(KeltoxFindFiles, CopyMoveAndDeleteKeysActOnTheRowsOwnFiles)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    ktest::TempFolder copies(L"探索先");
    ktest::TempFolder moved(L"探索移動");
    FmFile(tree / L"下\\深く\\五.txt", "5");
    RemoveTrashedEntry(trash, L"五.txt");
    WriteNumber(L"FileCopy", L"MultiThread", 0);
    WriteNumber(L"FileCopy", L"DriveSize", 0);
    Start(tree.Path());
    ASSERT_NE(OpenFind(), nullptr);
    ASSERT_TRUE(Search(L"*.txt", 3));

    // C: copied, the row stays.
    FmSelectRows(program->Handle(), results, {RowOf(tree / L"下\\深く\\四.txt")});
    ListKey('C');
    AnswerCopy(copies.Path());
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(copies / L"四.txt"); }, "the copy"));
    EXPECT_EQ(Rows(), 3);
    // The keys that follow go to the results again, not to the name field.
    EXPECT_TRUE(ktest::WaitFor([&] { return FocusOf(find) == results; }, "the results' focus"))
        << ktest::Narrow(ktest::WindowText(FocusOf(find)));

    // M: moved, the row goes.
    FmSelectRows(program->Handle(), results, {RowOf(tree / L"下\\深く\\四.txt")});
    ListKey('M');
    AnswerCopy(moved.Path());
    ASSERT_TRUE(ktest::WaitFor([&] { return Rows() == 2; }, "the moved row to go"));
    EXPECT_TRUE(ktest::Exists(moved / L"四.txt"));
    EXPECT_FALSE(ktest::Exists(tree / L"下\\深く\\四.txt"));

    // D: to the trash after the shell's question, the row goes.
    FmSelectRows(program->Handle(), results, {RowOf(tree / L"下\\深く\\五.txt")});
    ListKey('D');
    ktest::WindowSpec spec;
    spec.process = program->Id();
    spec.className = L"#32770";
    HWND question = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            for (HWND window : ktest::FindTopWindows(spec))
                if (window != find && GetDlgItem(window, IDYES))
                    question = window;
            return question != nullptr;
        },
        "the shell's question"));
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return Rows() == 1; }, "the deleted row to go"));
    EXPECT_EQ(ktest::ItemText(find, kFmFindStatus), L"1 個のファイルが見つかりました。");
    EXPECT_TRUE(ktest::Exists(TrashedEntry(trash, L"五.txt")));
    EXPECT_EQ(RowOf(tree / L"一.txt"), 0);
    RemoveTrashedEntry(trash, L"五.txt");
}

// A folder link on either side is one entry of the comparison: the source's link to a folder
// above is not walked, and the target's link is not looked through, so that the files it
// points to are neither replaced nor deleted.
TEST_F(KeltoxFindMirror, MirrorCopyNeverWalksFolderLinks)
{
    constexpr int kFmMirrorInclude = 1518;
    ktest::TempFolder source(L"鏡元4"), target(L"鏡先4"), elsewhere(L"鏡リンク先");
    FmFile(source / L"束\\a.txt", "a");
    FmFile(source / L"外\\大事.txt", "newer source", kFmNew);
    FmFile(elsewhere / L"大事.txt", "linked", kFmOld);
    FmFile(elsewhere / L"余り.txt", "only linked");
    const std::vector<std::string> linked = ktest::LinkListing(elsewhere.Path());
    ktest::FolderLink up(source / L"束\\上", source / L"束");
    ktest::FolderLink out(target / L"外", elsewhere.Path());
    if (!up.Made() || !out.Made())
        GTEST_SKIP() << "no folder link can be made here";
    WriteNumber(L"MirrorCopy", L"MoveToRecycler", 0);
    WriteNumber(L"FileCopy", L"MultiThread", 0);
    Start(source.Path());
    // With a mask, folders the target lacks are looked into for the matching files.
    HWND dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, kFmMirrorInclude, L"*.txt");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The target's link stands where the source has a folder: named before the copy.
    EXPECT_TRUE(Answer(L"そのままにします。", IDOK));
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(target / L"束\\a.txt"); }, "the copy", 30000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ktest::LinkListing(elsewhere.Path()), linked);
    EXPECT_EQ(ktest::LinkListing(target.Path()), (std::vector<std::string>{"外@", "束/", "束/a.txt = a"}));
}

TEST_F(KeltoxFindMirror, TheComparisonWindowShowsItsRoots)
{
    ktest::TempFolder source(L"鏡元3");
    ktest::TempFolder target(L"鏡先3");
    FmFile(source / L"a.txt", "a");
    FmFile(target / L"無関係.doc", "x");
    Start(source.Path());
    HWND dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The question comes while the comparison window is up.
    HWND compare = Dialog(L"フォルダの比較");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(ktest::ItemText(compare, 1344), source.Path());
    EXPECT_EQ(ktest::ItemText(compare, 1345), target.Path());
    SaveWindowPicture(compare, L"folder-compare-221");
    EXPECT_TRUE(Answer(L"複写先のすべてのオブジェクトを削除しようとしています。", IDNO));
    EXPECT_TRUE(Idle());
}

}  // namespace

namespace {

TEST_F(KeltoxFindMirror, ProceduresAreRegisteredReplacedRefusedAndDeleted)
{
    constexpr int kProcedure = 1351, kRegister = 1051, kUnregister = 1352, kInclude = 1518, kExclude = 1353;
    ktest::TempFolder source(L"手順元");
    ktest::TempFolder target(L"手順先");
    Start(source.Path());
    const std::wstring list = dataFolder + L"\\Kelto2kW.MCL";
    HWND dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, kInclude, L"*.txt");
    SetDlgItemTextW(dialog, kProcedure, L"毎日");
    PostMessageW(dialog, WM_COMMAND, kRegister, 0);
    ASSERT_TRUE(Answer(L"手順を登録しました。", IDOK));
    SetDlgItemTextW(dialog, kProcedure, L"週末");
    PostMessageW(dialog, WM_COMMAND, kRegister, 0);
    ASSERT_TRUE(Answer(L"手順を登録しました。", IDOK));
    // The same name in other case replaces it in place; the newest new name comes first.
    SetDlgItemTextW(dialog, kExclude, L"*.bak");
    SetDlgItemTextW(dialog, kProcedure, L"毎日");
    PostMessageW(dialog, WM_COMMAND, kRegister, 0);
    ASSERT_TRUE(Answer(L"手順を更新しました。", IDOK));
    EXPECT_EQ(ktest::ReadBytes(list), "\xEF\xBB\xBF" + FmUtf8(L"週末," + source.Path() + L"," + target.Path() +
                                                              L",*.txt:\r\n毎日," + source.Path() + L"," +
                                                              target.Path() + L",*.txt:*.bak\r\n"));
    // A mask that the list cannot hold is refused and nothing is written.
    SetDlgItemTextW(dialog, kExclude, L"a:b");
    SetDlgItemTextW(dialog, kProcedure, L"悪い");
    PostMessageW(dialog, WM_COMMAND, kRegister, 0);
    ASSERT_TRUE(Answer(L"登録できません。", IDOK));
    EXPECT_EQ(ktest::ReadBytes(list).find(FmUtf8(L"悪い")), std::string::npos);
    // A list file the program cannot replace (another program holds it open) is said so, and
    // the procedure stays, in the file and in the dialog.
    HWND names = GetDlgItem(dialog, kProcedure);
    ASSERT_EQ(SendMessageW(names, CB_GETCOUNT, 0, 0), 2);
    {
        HANDLE held = CreateFileW(list.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        SetDlgItemTextW(dialog, kProcedure, L"週末");
        PostMessageW(dialog, WM_COMMAND, kUnregister, 0);
        EXPECT_TRUE(Answer(L"'週末'", IDYES));
        const bool refused = Answer(L"に一覧を保存できませんでした。", IDOK);
        CloseHandle(held);
        ASSERT_TRUE(refused);
    }
    EXPECT_NE(ktest::ReadBytes(list).find(FmUtf8(L"週末")), std::string::npos);
    EXPECT_EQ(SendMessageW(names, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ktest::ItemText(dialog, kProcedure), L"週末");
    // Delete: asked with the name, then gone. The file is read once the combo shows the new
    // list, which the program fills after replacing the file: a read while it replaces it
    // would make the replacing fail.
    PostMessageW(dialog, WM_COMMAND, kUnregister, 0);
    ASSERT_TRUE(Answer(L"'週末'", IDYES));
    ASSERT_TRUE(ktest::WaitFor([&] { return SendMessageW(names, CB_GETCOUNT, 0, 0) == 1; }, "the procedure deleted"));
    EXPECT_EQ(ktest::ReadBytes(list).find(FmUtf8(L"週末")), std::string::npos);
    EXPECT_EQ(ktest::ItemText(dialog, kProcedure), L"");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Idle());

    // Reopened on that source, the dialog offers the procedure of that source.
    dialog = OpenMirror(source.Path(), target.Path());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ktest::ItemText(dialog, kProcedure), L"毎日");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Idle());

    // Of several remembered pairs of the source, the last line's target is offered.
    ASSERT_TRUE(ktest::WriteBytes(dataFolder + L"\\Kelto2kW.MIR",
                                  FmUtf8(source.Path() + L";C:\\一\n" + L"D:\\他;C:\\他\n" + source.Path() +
                                         L";C:\\二\n")));
    Command(ID_TOOL_MIRROR_COPY);
    dialog = Dialog(kFmMirrorCaption);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ktest::ItemText(dialog, kFmMirrorTarget), L"C:\\二");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Idle());
}

}  // namespace
