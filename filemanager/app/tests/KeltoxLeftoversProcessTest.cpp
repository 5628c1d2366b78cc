// File operations of the real program as a process that must never end without a word:
// entries the recycle bin does not take, a moved source that stays, archive members left out
// and copies onto long targets. Each compares the folders' files before and after and reads
// the program's message from its window.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "FileOpsResource.h"
#include "FindMirrorResource.h"
#include "Processes.h"
#include "FolderLink.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::LinkListing;
using ktest::TempFolder;

using Listing = std::vector<std::string>;

// A folder whose entries nobody may change (the immutable flag, set through the host's
// chattr, which needs root); the flag is cleared again before the folder is removed.
class FrozenFolder {
public:
    explicit FrozenFolder(const std::wstring& folder) : m_folder(folder)
    {
        m_set = Chattr(L"+i");
        m_frozen = m_set && Refuses();
    }
    ~FrozenFolder()
    {
        if (m_set)
            Chattr(L"-i");
    }
    FrozenFolder(const FrozenFolder&) = delete;
    FrozenFolder& operator=(const FrozenFolder&) = delete;
    bool Frozen() const { return m_frozen; }

private:
    // Wine's start /unix does not wait for the host's program, whatever /wait says: the
    // script leaves a mark beside the folder once chattr has ended, and that mark is awaited.
    bool Chattr(const std::wstring& flag) const
    {
        const std::wstring unix = ktest::UnixPathOf(m_folder);
        if (unix.empty())
            return false;
        const std::wstring script = m_folder + L".chattr.sh", mark = m_folder + L".chattr-done";
        DeleteFileW(mark.c_str());
        if (!ktest::WriteBytes(script, "/usr/bin/chattr \"$1\" \"$2\"; echo $? > \"$2.chattr-done\"\n"))
            return false;
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(system) + L"\\start.exe\" /unix /bin/sh \"" +
                            ktest::UnixPathOf(script) + L"\" " + flag + L" \"" + unix + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            return false;
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The mark holds chattr's exit code, once written whole.
        std::string code;
        static_cast<void>(ktest::WaitFor([&] { return (code = ktest::ReadBytes(mark)).find('\n') != std::string::npos; },
                       "chattr " + ktest::Narrow(flag), 30000));
        const bool done = code == "0\n";
        DeleteFileW(mark.c_str());
        DeleteFileW(script.c_str());
        return done;
    }
    // The flag works: no new entry can be made in the folder.
    bool Refuses() const
    {
        const std::wstring probe = m_folder + L"\\probe";
        if (ktest::WriteBytes(probe, "p")) {
            DeleteFileW(probe.c_str());
            return false;
        }
        return true;
    }

    std::wstring m_folder;
    bool m_set = false;
    bool m_frozen = false;
};

// A file held open by this process without any sharing, as another program may hold it (or
// letting others read it, so that it can be copied but neither moved nor deleted).
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path, DWORD share = 0)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

std::wstring SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result = text ? text : L"";
    LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r'))
        result.pop_back();
    return result;
}

// What the file error prompt said.
struct Prompt {
    std::wstring path, reason, message;
};

class KeltoxLeftovers : public KeltoxListProcess {
protected:
    // Mirror copy from the list, the folders typed in and the list of changes not shown.
    void StartMirrorCopy(const std::wstring& source, const std::wstring& target)
    {
        Command(ID_TOOL_MIRROR_COPY);
        HWND dialog = Dialog(L"ミラーコピー");
        ASSERT_NE(dialog, nullptr);
        SetDlgItemTextW(dialog, IDC_FM_MIRROR_SOURCE, source.c_str());
        SetDlgItemTextW(dialog, IDC_FM_MIRROR_TARGET, target.c_str());
        ktest::CheckItem(dialog, IDC_FM_MIRROR_SHOW_LIST, false);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

    static void Click(HWND dialog, int id)
    {
        HWND button = GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    HWND Showing(LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.caption = caption;
        spec.process = program->Id();
        return ktest::FindTopWindow(spec);
    }

    // Answers each file error prompt with the button until done() holds; what they said.
    // The shell's warning that it would delete for good what its bin does not take is
    // answered with Yes.
    std::vector<Prompt> AnswerPrompts(int button, const std::function<bool(size_t prompts)>& done,
                                      const wchar_t* picture)
    {
        std::vector<Prompt> prompts;
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                if (HWND warning = Showing(L"ファイルの削除の確認"); warning && program->WaitUntilReady(warning)) {
                    PostMessageW(warning, WM_COMMAND, IDYES, 0);
                    ktest::WaitFor([&] { return !IsWindow(warning); }, "the warning closed");
                }
                if (HWND prompt = Showing(L"エラーメッセージ"); prompt && program->WaitUntilReady(prompt)) {
                    prompts.push_back({ktest::WindowText(GetDlgItem(prompt, IDC_FO_FILE_NAME)),
                                       ktest::WindowText(GetDlgItem(prompt, IDC_FO_SYSTEM_TEXT)),
                                       ktest::WindowText(GetDlgItem(prompt, IDC_FO_MESSAGE))});
                    if (prompts.size() == 1 && picture)
                        SaveWindowPicture(prompt, picture);
                    Click(prompt, button);
                    ktest::WaitFor([&] { return !IsWindow(prompt); }, "the prompt closed");
                }
                return done(prompts.size()) && !BackgroundWorkShows(*program, frame);
            },
            "the operation done", 60000))
            << ::testing::PrintToString(ProcessDialogs(program->Id()));
        return prompts;
    }

    // The copy or move options dialog answered with the target folder and OK.
    void AnswerCopyOptions(LPCWSTR caption, const std::wstring& target)
    {
        HWND options = Dialog(caption);
        ASSERT_NE(options, nullptr);
        HWND edit = GetWindow(GetDlgItem(options, IDC_FO_FOLDER_COMBO), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
        Click(options, IDOK);
    }

    // Answers what a copy of a.txt and 元 onto the target asks (the creation question when
    // `creates`, the capacity once) until both have arrived; a message instead ends it.
    void AnswerTheCopyOntoALongTarget(const std::wstring& target, bool creates)
    {
        bool asked = false;
        std::vector<std::wstring> capacities, messages;
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                if (HWND create = Showing(L"フォルダの作成"); create && program->WaitUntilReady(create)) {
                    asked = true;
                    if (target.size() > 600)
                        SaveWindowPicture(create, L"long-target-create");
                    Click(create, IDOK);
                    ktest::WaitFor([&] { return !IsWindow(create); }, "the question closed");
                }
                if (HWND capacity = Showing(L"ドライブ空き容量の確認"); capacity && program->WaitUntilReady(capacity)) {
                    capacities.push_back(ktest::WindowText(capacity));
                    Click(capacity, IDOK);
                    ktest::WaitFor([&] { return !IsWindow(capacity); }, "the capacity closed");
                }
                if (HWND box = Showing(L"Keltox64"); box && program->WaitUntilReady(box)) {
                    messages.push_back(ktest::WindowText(GetDlgItem(box, 0xFFFF)));
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                    ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed");
                    return true;
                }
                return ktest::ReadBytes(target + L"\\a.txt") == "copied bytes" &&
                       ktest::ReadBytes(target + L"\\元\\下\\b.txt") == "copied folder" &&
                       !BackgroundWorkShows(*program, frame);
            },
            "the copy in the long folder", 30000))
            << ::testing::PrintToString(ProcessDialogs(program->Id()));
        EXPECT_EQ(messages, std::vector<std::wstring>{}) << ktest::Narrow(messages.empty() ? L"" : messages[0]);
        EXPECT_EQ(ktest::ReadBytes(target + L"\\a.txt"), "copied bytes");
        EXPECT_EQ(ktest::ReadBytes(target + L"\\元\\下\\b.txt"), "copied folder");
        EXPECT_EQ(asked, creates);
        EXPECT_EQ(capacities.size(), 1u);
        EXPECT_EQ(Showing(L"ファイルの複写"), nullptr) << "the options stayed open";
    }

    // o.txt in both folders, and the copy set to overwrite into the recycle bin.
    void MakeOldAndNewFile(const std::wstring& source, const std::wstring& target)
    {
        ASSERT_TRUE(ktest::WriteBytes(source + L"\\o.txt", "new bytes"));
        ASSERT_TRUE(ktest::WriteBytes(target + L"\\o.txt", "old"));
        WriteNumber(L"FileCopy", L"DriveSize", 0);
        WriteNumber(L"FileCopy", L"MoveDstRecycler", 1);
    }

    // C on the list's first file into the target, and 上書き in the question how.
    void CopyOverTheOldFile(const std::wstring& target)
    {
        CursorOnFirstEntry();
        Key('C');
        ASSERT_NO_FATAL_FAILURE(AnswerCopyOptions(L"ファイルの複写", target));
        HWND how = Dialog(L"複写・移動の方法");
        ASSERT_NE(how, nullptr);
        Click(how, IDC_FO_OVERWRITE);
    }

    // The find dialog's search for the name, which finds one file, and D on its row: Home
    // selects it, D deletes it (into the bin, Shift being up).
    void DeleteTheOnlyFindResult(const std::wstring& name, HWND& find, HWND& results)
    {
        Command(ID_TOOL_FIND_FILES);
        find = Dialog(L"ファイルの検索");
        ASSERT_NE(find, nullptr);
        results = GetDlgItem(find, IDC_FM_FIND_RESULTS);
        SetDlgItemTextW(find, IDC_FM_FIND_NAME, name.c_str());
        PostMessageW(find, WM_COMMAND, IDC_FM_FIND_START, 0);
        ASSERT_TRUE(ktest::WaitFor(
            [&] { return ktest::ItemText(find, IDC_FM_FIND_STATUS) == L"1 個のファイルが見つかりました。"; }, "the search"));
        for (WORD key : {WORD(VK_HOME), WORD('D')}) {
            PostMessageW(results, WM_KEYDOWN, key, 1);
            PostMessageW(results, WM_KEYUP, key, 0xC0000001);
        }
    }

    // D on the marked entries, and ごみ箱へ (the default) in the question.
    void RecycleMarked()
    {
        Key('D');
        HWND question = Dialog(L"削除の確認");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(LOWORD(SendMessageW(question, DM_GETDEFID, 0, 0)), IDC_FO_RECYCLE);
        Click(question, IDC_FO_RECYCLE);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(question); }, "the question closed"));
    }
};

// Three marked files to the recycle bin, the middle one held open without sharing: the first
// and the third go to the bin, the held one is named with its reason (a sharing violation)
// and stays; in a folder nobody may change both files are named, and すべて無視 after the
// first lets the rest stay without another prompt.
TEST_F(KeltoxLeftovers, TheRecycleBinsLeftoversAreNamedWithTheirReason)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    TempFolder root(L"ごみ箱の残り");
    const std::wstring a = L"a" + pid + L".txt", b = L"b" + pid + L".txt", c = L"c" + pid + L".txt";
    for (const std::wstring& name : {a, b, c})
        ASSERT_TRUE(ktest::WriteBytes(root / name, "contents of " + ktest::Narrow(name)));
    const Listing before = LinkListing(root.Path());
    {
        HeldFile held(root / b);
        ASSERT_TRUE(held.Held());
        ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
        CursorOnFirstEntry();
        for (int i = 0; i < 3; ++i)
            Key(VK_SPACE);
        ASSERT_NO_FATAL_FAILURE(RecycleMarked());
        const auto prompts = AnswerPrompts(
            IDOK, [&](size_t) { return !ktest::Exists(root / a) && !ktest::Exists(root / c); }, L"recycle-leftover");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].path, root / b);
        EXPECT_EQ(prompts[0].reason, SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(prompts[0].message.rfind(L"ごみ箱へ移動できません。", 0), 0u) << ktest::Narrow(prompts[0].message);
    }
    EXPECT_EQ(LinkListing(root.Path()), Listing{before[1]});
    EXPECT_EQ(ktest::ReadBytes(TrashedEntry(trash, a)), "contents of " + ktest::Narrow(a));
    EXPECT_EQ(ktest::ReadBytes(TrashedEntry(trash, c)), "contents of " + ktest::Narrow(c));
    EXPECT_FALSE(ktest::Exists(TrashedEntry(trash, b)));
    RemoveTrashedEntry(trash, a);
    RemoveTrashedEntry(trash, c);

    // The folder nobody may change.
    ASSERT_TRUE(program->WaitUntilReady(list));
    const std::wstring frozenName = L"frozen" + pid;
    const std::wstring frozenPath = root.MakeFolders(frozenName);
    ASSERT_TRUE(ktest::WriteBytes(frozenPath + L"\\x.txt", "x"));
    ASSERT_TRUE(ktest::WriteBytes(frozenPath + L"\\y.txt", "y"));
    FrozenFolder frozen(frozenPath);
    if (!frozen.Frozen())
        GTEST_SKIP() << "no folder can be made unchangeable here";
    const Listing frozenBefore = LinkListing(frozenPath);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    ASSERT_NO_FATAL_FAILURE(Start(frozenPath));
    CursorOnFirstEntry();
    Key(VK_SPACE);
    Key(VK_SPACE);
    ASSERT_NO_FATAL_FAILURE(RecycleMarked());
    const auto prompts = AnswerPrompts(IDC_FO_IGNORE_ALL, [](size_t seen) { return seen > 0; }, nullptr);
    ASSERT_EQ(prompts.size(), 1u);
    // The run ends at its reload, without another prompt.
    ASSERT_TRUE(program->WaitUntilReady(list));
    EXPECT_EQ(Showing(L"エラーメッセージ"), nullptr);
    EXPECT_EQ(prompts[0].path, frozenPath + L"\\x.txt");
    EXPECT_FALSE(prompts[0].reason.empty());
    EXPECT_EQ(LinkListing(frozenPath), frozenBefore);
    EXPECT_FALSE(ktest::Exists(TrashedEntry(trash, L"x.txt")));
}

// A move out of a folder nobody may change leaves its source there, whatever the system's
// delete answered: the prompt says the file is now in both places.
TEST_F(KeltoxLeftovers, AMovedSourceThatStaysIsNamed)
{
    TempFolder root(L"moveleft");
    const std::wstring source = root.MakeFolders(L"from"), target = root.MakeFolders(L"to");
    ASSERT_TRUE(ktest::WriteBytes(source + L"\\m.txt", "moved bytes"));
    FrozenFolder frozen(source);
    if (!frozen.Frozen())
        GTEST_SKIP() << "no folder can be made unchangeable here";
    WriteNumber(L"FileCopy", L"DriveSize", 0);
    const Listing before = LinkListing(root.Path());
    ASSERT_NO_FATAL_FAILURE(Start(source));
    CursorOnFirstEntry();
    Key('M');
    ASSERT_NO_FATAL_FAILURE(AnswerCopyOptions(L"ファイルの移動", target));
    const auto prompts =
        AnswerPrompts(IDOK, [&](size_t seen) { return seen > 0 && ktest::Exists(target + L"\\m.txt"); }, L"move-source-left");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].path, source + L"\\m.txt");
    EXPECT_FALSE(prompts[0].reason.empty());
    EXPECT_NE(prompts[0].message.find(L"移動先にもあります"), std::wstring::npos) << ktest::Narrow(prompts[0].message);
    std::cout << "[ before ] " << ::testing::PrintToString(before) << "\n";
    EXPECT_EQ(LinkListing(root.Path()), (Listing{"from/", "from/m.txt = moved bytes", "to/", "to/m.txt = moved bytes"}));
}

// A move with "recycle the moved sources": the held middle file cannot be renamed, so it is
// copied, and the recycle bin does not take its source either: it is named as being in both
// places; the others are moved.
TEST_F(KeltoxLeftovers, AMovesSourceTheRecycleBinLeavesIsNamed)
{
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    TempFolder root(L"移動のごみ箱");
    const std::wstring source = root.MakeFolders(L"from"), target = root.MakeFolders(L"to");
    const std::wstring a = L"a" + pid + L".txt", b = L"b" + pid + L".txt", c = L"c" + pid + L".txt";
    for (const std::wstring& name : {a, b, c})
        ASSERT_TRUE(ktest::WriteBytes(source + L"\\" + name, ktest::Narrow(name)));
    WriteNumber(L"FileCopy", L"DriveSize", 0);
    WriteNumber(L"FileCopy", L"MoveSrcRecycler", 1);
    {
        HeldFile held(source + L"\\" + b, FILE_SHARE_READ);
        ASSERT_TRUE(held.Held());
        ASSERT_NO_FATAL_FAILURE(Start(source));
        CursorOnFirstEntry();
        for (int i = 0; i < 3; ++i)
            Key(VK_SPACE);
        Key('M');
        ASSERT_NO_FATAL_FAILURE(AnswerCopyOptions(L"ファイルの移動", target));
        const auto prompts = AnswerPrompts(IDOK, [](size_t seen) { return seen > 0; }, L"move-recycle-left");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].path, source + L"\\" + b);
        EXPECT_EQ(prompts[0].reason, SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_NE(prompts[0].message.find(L"移動先にもあります"), std::wstring::npos) << ktest::Narrow(prompts[0].message);
    }
    const std::string na = ktest::Narrow(a), nb = ktest::Narrow(b), nc = ktest::Narrow(c);
    EXPECT_EQ(LinkListing(root.Path()), (Listing{"from/", "from/" + nb + " = " + nb, "to/", "to/" + na + " = " + na,
                                                 "to/" + nb + " = " + nb, "to/" + nc + " = " + nc}));
}

// A move to another volume with "recycle the moved sources", from a folder whose volume has
// no bin (KELTO_NO_RECYCLE_BIN stands for one): the program asks before deleting the moved
// source for good; No keeps it in both places, Yes deletes it.
TEST_F(KeltoxLeftovers, AMovesSourcesWithoutABinAreDeletedOnlyAfterAYes)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        TempFolder root(L"移動元のごみ箱なし"), target(L"別の所へ移動", L"Z:\\tmp");
        const std::wstring source = root.MakeFolders(L"from");
        ASSERT_TRUE(ktest::WriteBytes(source + L"\\m.txt", "moved bytes"));
        WriteNumber(L"FileCopy", L"DriveSize", 0);
        WriteNumber(L"FileCopy", L"MoveSrcRecycler", 1);
        SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", source.c_str());
        Start(source);
        SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", nullptr);
        ASSERT_FALSE(HasFatalFailure());
        CursorOnFirstEntry();
        Key('M');
        ASSERT_NO_FATAL_FAILURE(AnswerCopyOptions(L"ファイルの移動", target.Path()));
        HWND box = MessageBoxStarting(*program, L"'m.txt' はごみ箱へ移動できません。");
        ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
        ASSERT_TRUE(program->WaitUntilReady(box));
        PostMessageW(box, WM_COMMAND, answer, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question closed"));
        ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
        EXPECT_EQ(LinkListing(target.Path()), Listing{"m.txt = moved bytes"});
        EXPECT_EQ(LinkListing(root.Path()),
                  answer == IDYES ? Listing{"from/"} : (Listing{"from/", "from/m.txt = moved bytes"}));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }
}

// An overwrite with "recycle the overwritten files": an old file the bin does not take is
// named with its reason, and skipping it keeps it as it was.
TEST_F(KeltoxLeftovers, AnOverwrittenFileTheRecycleBinRefusesIsNamed)
{
    TempFolder root(L"上書きのごみ箱");
    const std::wstring source = root.MakeFolders(L"from"), target = root.MakeFolders(L"to");
    ASSERT_NO_FATAL_FAILURE(MakeOldAndNewFile(source, target));
    HeldFile held(target + L"\\o.txt", FILE_SHARE_READ);
    ASSERT_TRUE(held.Held());
    ASSERT_NO_FATAL_FAILURE(Start(source));
    ASSERT_NO_FATAL_FAILURE(CopyOverTheOldFile(target));
    const auto prompts = AnswerPrompts(IDOK, [](size_t seen) { return seen > 0; }, L"overwrite-recycle-left");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].path, target + L"\\o.txt");
    EXPECT_EQ(prompts[0].reason, SystemText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(prompts[0].message.rfind(L"上書きする前に", 0), 0u) << ktest::Narrow(prompts[0].message);
    EXPECT_EQ(LinkListing(root.Path()), (Listing{"from/", "from/o.txt = new bytes", "to/", "to/o.txt = old"}));
}

// The same overwrite where the target's volume has no bin (KELTO_NO_RECYCLE_BIN stands for
// one): the program asks before deleting the old file for good; No keeps it, Yes lets the
// new one take its place.
TEST_F(KeltoxLeftovers, AnOverwriteWithoutABinAsksBeforeDeletingTheOldFile)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        TempFolder root(L"上書きのごみ箱なし");
        const std::wstring source = root.MakeFolders(L"from"), target = root.MakeFolders(L"to");
        ASSERT_NO_FATAL_FAILURE(MakeOldAndNewFile(source, target));
        SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", target.c_str());
        Start(source);
        SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", nullptr);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(CopyOverTheOldFile(target));
        HWND box = MessageBoxStarting(*program, L"'o.txt' はごみ箱へ移動できません。");
        ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
        ASSERT_TRUE(program->WaitUntilReady(box));
        if (answer == IDNO)
            SaveWindowPicture(box, L"overwrite-no-bin");
        PostMessageW(box, WM_COMMAND, answer, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question closed"));
        ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
        EXPECT_EQ(LinkListing(root.Path()), (Listing{"from/", "from/o.txt = new bytes", "to/",
                                                     answer == IDYES ? "to/o.txt = new bytes" : "to/o.txt = old"}));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }
}

// D on a find result that is held open: the shell's question, then the file is named with its
// reason instead of staying without a word; its row stays.
TEST_F(KeltoxLeftovers, AFindResultTheRecycleBinLeavesIsNamed)
{
    TempFolder root(L"検索のごみ箱");
    const std::wstring name = L"held" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    ASSERT_TRUE(ktest::WriteBytes(root / name, "held"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"other.log", "other"));
    const Listing before = LinkListing(root.Path());
    HeldFile held(root / name, FILE_SHARE_READ);
    ASSERT_TRUE(held.Held());
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    HWND find = nullptr, results = nullptr;
    ASSERT_NO_FATAL_FAILURE(DeleteTheOnlyFindResult(name, find, results));
    // The shell asks first, and under some shells again when the bin does not take the file
    // (whether to delete it for good): はい to each, until the program's prompt.
    int questions = 0;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            if (Showing(L"エラーメッセージ"))
                return true;
            ktest::WindowSpec spec;
            spec.className = L"#32770";
            spec.process = program->Id();
            for (HWND window : ktest::FindTopWindows(spec)) {
                if (window != find && GetDlgItem(window, IDYES) && program->WaitUntilReady(window)) {
                    ++questions;
                    PostMessageW(window, WM_COMMAND, IDYES, 0);
                    ktest::WaitFor([&] { return !IsWindow(window); }, "the question closed");
                }
            }
            return false;
        },
        "the prompt", 30000))
        << ::testing::PrintToString(ProcessDialogs(program->Id()));
    EXPECT_GE(questions, 1);
    const auto prompts = AnswerPrompts(IDOK, [](size_t seen) { return seen > 0; }, L"find-recycle-left");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].path, root / name);
    EXPECT_EQ(prompts[0].reason, SystemText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(prompts[0].message.rfind(L"ごみ箱へ移動できません。", 0), 0u) << ktest::Narrow(prompts[0].message);
    EXPECT_EQ(SendMessageW(results, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(LinkListing(root.Path()), before);
    PostMessageW(find, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(find); }, "the find dialog closed"));
}

// D on a find result in a folder whose volume has no bin (KELTO_NO_RECYCLE_BIN stands for
// one): the program asks before deleting it for good, and Yes deletes it and its row.
TEST_F(KeltoxLeftovers, AFindResultWithoutABinIsDeletedOnlyAfterAYes)
{
    TempFolder root(L"検索のごみ箱なし");
    const std::wstring name = L"nobin" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    ASSERT_TRUE(ktest::WriteBytes(root / name, "found"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"other.log", "other"));
    SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", root.Path().c_str());
    Start(root.Path());
    SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    HWND find = nullptr, results = nullptr;
    ASSERT_NO_FATAL_FAILURE(DeleteTheOnlyFindResult(name, find, results));
    HWND box = MessageBoxStarting(*program, L"'" + name + L"' はごみ箱へ移動できません。");
    ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    ASSERT_TRUE(program->WaitUntilReady(box));
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(results, LVM_GETITEMCOUNT, 0, 0) == 0; }, "the row gone"));
    EXPECT_EQ(LinkListing(root.Path()), Listing{"other.log = other"});
    PostMessageW(find, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(find); }, "the find dialog closed"));
}

// Mirror copy's removal of entries only in the target, into the bin and for good: the held
// middle one is named with its reason, the others go, the one after it too.
TEST_F(KeltoxLeftovers, MirrorCopyNamesTheExtraEntriesItCannotRemove)
{
    const std::wstring trash = TrashFolder();
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    struct Case {
        DWORD recycle;
        const wchar_t* question;
    } cases[] = {{1, L"ごみ箱へ移動できません。"}, {0, L"削除できません。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recycle ? "into the bin" : "for good");
        TempFolder source(L"鏡の元残り"), target(L"鏡の先残り");
        ASSERT_TRUE(ktest::WriteBytes(source / L"same.txt", "same"));
        ASSERT_TRUE(CopyFileW((source / L"same.txt").c_str(), (target / L"same.txt").c_str(), TRUE));
        const std::wstring x1 = L"x1-" + pid + L".txt", x2 = L"x2-" + pid + L".txt", x3 = L"x3-" + pid + L".txt";
        for (const std::wstring& name : {x1, x2, x3})
            ASSERT_TRUE(ktest::WriteBytes(target / name, ktest::Narrow(name)));
        WriteNumber(L"MirrorCopy", L"MoveToRecycler", c.recycle);
        WriteNumber(L"MirrorCopy", L"DisplayList", 0);
        HeldFile held(target / x2, FILE_SHARE_READ);
        ASSERT_TRUE(held.Held());
        ASSERT_NO_FATAL_FAILURE(Start(source.Path()));
        ASSERT_NO_FATAL_FAILURE(StartMirrorCopy(source.Path(), target.Path()));
        const auto prompts = AnswerPrompts(
            IDOK, [&](size_t) { return !ktest::Exists(target / x1) && !ktest::Exists(target / x3); },
            c.recycle ? L"mirror-recycle-left" : L"mirror-delete-left");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].path, target / x2);
        EXPECT_EQ(prompts[0].reason, SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(prompts[0].message.rfind(c.question, 0), 0u) << ktest::Narrow(prompts[0].message);
        EXPECT_EQ(LinkListing(target.Path()), (Listing{"same.txt = same", ktest::Narrow(x2) + " = " + ktest::Narrow(x2)}));
        if (!trash.empty()) {
            EXPECT_EQ(ktest::Exists(TrashedEntry(trash, x1)), c.recycle != 0);
            RemoveTrashedEntry(trash, x1);
            RemoveTrashedEntry(trash, x3);
        }
        ASSERT_TRUE(program->WaitUntilReady(list));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }
}


// Mirror copy's extra entries in a folder past MAX_PATH, on a volume without short names and
// without a recycle bin (KELTO_NO_RECYCLE_BIN stands for one): the program asks once before
// deleting them for good, then a folder goes with all it holds, read-only entries too.
TEST_F(KeltoxLeftovers, MirrorCopyDeletesDeepExtrasWithoutABinAfterAYes)
{
    TempFolder source(L"鏡の深い元"), target(L"鏡の深い先");
    std::wstring level;
    for (wchar_t letter = L'a'; letter < L'f'; ++letter)
        level += (level.empty() ? L"" : L"\\") + std::wstring(55, letter);
    const std::wstring from = source.MakeFolders(level), to = target.MakeFolders(level);
    ASSERT_GT(to.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(ktest::WriteBytes(from + L"\\same.txt", "same"));
    ASSERT_TRUE(ktest::WriteBytes(to + L"\\same.txt", "same"));
    ASSERT_TRUE(ktest::MakeFolders(to + L"\\余分\\中"));
    ASSERT_TRUE(ktest::WriteBytes(to + L"\\余分\\中\\ro.txt", "r"));
    SetFileAttributesW(ktest::Long(to + L"\\余分\\中\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ktest::WriteBytes(to + L"\\余分.txt", "x"));
    FILETIME stamp{};
    HANDLE file = CreateFileW(ktest::Long(from + L"\\same.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    GetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
    file = CreateFileW(ktest::Long(to + L"\\same.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
    WriteNumber(L"MirrorCopy", L"MoveToRecycler", 1);
    WriteNumber(L"MirrorCopy", L"DisplayList", 0);
    SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", target.c_str());
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    Start(source.Path());
    SetEnvironmentVariableW(L"KELTO_NO_RECYCLE_BIN", nullptr);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NO_FATAL_FAILURE(StartMirrorCopy(source.Path(), target.Path()));
    HWND box = MessageBoxStarting(*program, L"'余分");
    ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find(L"ほか 1 個の項目 はごみ箱へ移動できません。"), std::wstring::npos) << ktest::Narrow(text);
    ASSERT_TRUE(program->WaitUntilReady(box));
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question closed"));
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(to + L"\\余分") && !ktest::Exists(to + L"\\余分.txt"); },
                               "the extras gone"));
    EXPECT_TRUE(ktest::Exists(to + L"\\same.txt"));
    EXPECT_TRUE(ProcessDialogs(program->Id()).empty()) << ::testing::PrintToString(ProcessDialogs(program->Id()));
}

std::wstring LeftoverArchive(const std::wstring& name)
{
    return ktest::TestProgramFolder() + L"leftover-archives\\" + name;
}

// Extraction of odd archives names what it leaves out: members with device names are refused
// and named; of an archive cut in its second member the whole first member is extracted and
// the second named as damaged, not the archive refused for its type.
TEST_F(KeltoxLeftovers, ExtractionNamesTheMembersItLeavesOut)
{
    struct Case {
        const wchar_t* archive;
        Listing extracted;
        std::vector<std::wstring> named;
        const wchar_t* picture;
    } cases[] = {
        {L"devices.lzh", {}, {L"CON  (不正なパス名)", L"aux.txt  (不正なパス名)"}, L"extract-devices"},
        {L"cut.lzh", {"first.txt = " + ktest::ReadBytes(LeftoverArchive(L"first.txt"))},
         {L"second.bin  (データが壊れています)"}, L"extract-cut"},
    };
    TempFolder root(L"展開の残り");
    for (const Case& c : cases)
        ASSERT_TRUE(CopyFileW(LeftoverArchive(c.archive).c_str(), (root / c.archive).c_str(), FALSE)) << ktest::Narrow(c.archive);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.archive));
        const std::wstring target = root.MakeFolders(std::wstring(L"先-") + c.archive);
        // The cursor on the archive: cut.lzh first, then devices.lzh (the folders come first).
        Key(VK_END);
        if (std::wstring(c.archive) == L"cut.lzh")
            Key(VK_UP);
        Command(ID_TOOL_EXTRACT);
        HWND options = Dialog(L"圧縮ファイルの解凍");
        ASSERT_NE(options, nullptr);
        SendDlgItemMessageW(options, IDC_FO_FOLDER_COMBO, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
        Click(options, IDOK);
        HWND box = MessageBoxStarting(*program, L"次のファイルは展開しませんでした。");
        ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
        const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
        for (const std::wstring& line : c.named)
            EXPECT_NE(text.find(L"\n" + line), std::wstring::npos) << ktest::Narrow(text);
        SaveWindowPicture(box, c.picture);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
        ASSERT_TRUE(program->WaitUntilReady(list));
        EXPECT_EQ(LinkListing(target), c.extracted);
        EXPECT_EQ(Showing(L"Keltox64"), nullptr) << "no second message";
    }
}


// A copy of a file and a folder onto a target typed in the options whose full path is past
// 260 and past 512 characters: an existing target takes them without asking to create it, a
// missing one is made after はい and takes them; a target past what the system can hold at
// all is refused with a word, the dialog stays open and nothing is made.
TEST_F(KeltoxLeftovers, ACopyOntoALongTargetFolderCopies)
{
    TempFolder root(L"長い先"), targets(L"長い先の受け");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "copied bytes"));
    ASSERT_TRUE(ktest::WriteBytes(root.MakeFolders(L"元\\下") + L"\\b.txt", "copied folder"));
    const auto deepFolder = [&](size_t length) {
        std::wstring deep = targets.Path();
        for (int i = 0; deep.size() <= length; ++i)
            deep += L"\\深い階層のフォルダ" + std::to_wstring(i);
        return deep;
    };
    std::wstring beyond = deepFolder(300);
    while (beyond.size() <= 32767)
        beyond += L"\\" + std::wstring(200, L'x');
    struct Case {
        const char* name;
        std::wstring target;
        bool exists;
        const wchar_t* refusal;  // the start of the message that refuses the target
    } cases[] = {
        {"existing past 260", deepFolder(260), true, nullptr},
        {"missing past 260", deepFolder(260) + L"\\新しい", false, nullptr},
        {"existing past 512", deepFolder(600), true, nullptr},
        {"missing past 512", deepFolder(600) + L"\\新しい\\さらに下", false, nullptr},
        {"past the system's limit", beyond, false, L"指定されたパスは長すぎます。"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(!c.exists || ktest::MakeFolders(c.target)) << c.name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A program of its own for each: the reload after a copy would clear marks made before it.
        ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
        Command(ID_EDIT_SELECT_ALL_OBJECTS);
        Key('C');
        ASSERT_NO_FATAL_FAILURE(AnswerCopyOptions(L"ファイルの複写", c.target));
        if (c.refusal) {
            HWND box = MessageBoxStarting(*program, c.refusal);
            ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
            SaveWindowPicture(box, L"long-target-refused");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
            HWND options = Dialog(L"ファイルの複写");
            ASSERT_NE(options, nullptr) << "the options stay open";
            Click(options, IDCANCEL);
            ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(options); }, "the options closed"));
            ASSERT_TRUE(program->WaitUntilReady(list));
            EXPECT_FALSE(ktest::Exists(deepFolder(300) + L"\\" + std::wstring(200, L'x')));
        } else {
            ASSERT_NO_FATAL_FAILURE(AnswerTheCopyOntoALongTarget(c.target, !c.exists));
        }
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
    }
}


// The new-folder prompt measures a name in the list's folder: in one of 259 characters, which
// the process enters only by its short form, any new name asks the long-path question.
TEST_F(KeltoxLeftovers, TheNewFolderPromptMeasuresInTheListsFolder)
{
    TempFolder root(L"新規の長い先");
    std::wstring deep = root.Path();
    // The folder's path holds the process id, so its length varies: the last name takes up
    // what is left, and that is always at least the "xxxx" looked for in the title.
    for (int i = 0; deep.size() + 24 < 259; ++i)
        deep += L"\\深い階層のフォルダ" + std::to_wstring(i);
    deep += L"\\" + std::wstring(259 - deep.size() - 1, L'x');
    ASSERT_EQ(deep.size(), 259u);
    ASSERT_TRUE(ktest::MakeFolders(deep));
    WriteNumber(L"InPlaceEdit", L"NewFolder", 1);
    // Entered from its parent: a folder this long given at the start is not opened.
    ASSERT_NO_FATAL_FAILURE(Start(deep.substr(0, deep.rfind(L'\\'))));
    CursorOnFirstEntry();
    Key(VK_RETURN);
    ASSERT_TRUE(ktest::WaitFor([&] { return WindowTitle(frame).find(L"xxxx") != std::wstring::npos; }, "the folder entered"));
    ASSERT_TRUE(program->WaitUntilReady(list));
    Command(ID_FILE_NEW_FOLDER);
    HWND prompt = Dialog(L"フォルダの新規作成");
    ASSERT_NE(prompt, nullptr);
    SetDlgItemTextW(prompt, IDC_FO_NEW_FOLDER_NAME, L"新");
    Click(prompt, IDOK);
    HWND box = MessageBoxStarting(*program, L"パス名が258文字を超えるフォルダを作成しようとしています。");
    ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(deep + L"\\新"); }, "the new folder"));
}

// The new-folder prompt given a full path past 512 characters makes it after the long-path
// question; one on a drive there is not is named with the reason instead of dropped.
TEST_F(KeltoxLeftovers, TheNewFolderPromptMakesLongPathsAndNamesAMissingDrive)
{
    TempFolder root(L"新規の先");
    std::wstring deep = root.Path();
    for (int i = 0; deep.size() <= 600; ++i)
        deep += L"\\深い階層のフォルダ" + std::to_wstring(i);
    std::wstring missing;
    for (wchar_t letter = L'Q'; letter <= L'Y' && missing.empty(); ++letter)
        if (!(GetLogicalDrives() & (1u << (letter - L'A'))))
            missing = std::wstring(1, letter) + L":\\新";
    ASSERT_FALSE(missing.empty());
    WriteNumber(L"InPlaceEdit", L"NewFolder", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    struct Case {
        const std::wstring& name;
        bool made;
    } cases[] = {{deep, true}, {missing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made ? "past 512" : "on a missing drive");
        ASSERT_TRUE(program->WaitUntilReady(list));
        Command(ID_FILE_NEW_FOLDER);
        HWND prompt = Dialog(L"フォルダの新規作成");
        ASSERT_NE(prompt, nullptr);
        SetDlgItemTextW(prompt, IDC_FO_NEW_FOLDER_NAME, c.name.c_str());
        Click(prompt, IDOK);
        if (c.made) {
            HWND box = MessageBoxStarting(*program, L"パス名が258文字を超えるフォルダを作成しようとしています。");
            ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
            PostMessageW(box, WM_COMMAND, IDYES, 0);
            EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(deep); }, "the new folder"));
            continue;
        }
        HWND box = MessageBoxStarting(*program, L"'" + missing + L"' を作成できませんでした。");
        ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
        const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
        EXPECT_GT(text.size(), missing.size() + 20) << "the system's reason follows: " << ktest::Narrow(text);
        SaveWindowPicture(box, L"new-folder-missing-drive");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    }
}


// A mirror copy whose trees differ only behind a folder link on one side names the entry it
// left as a link instead of saying only that nothing is to be updated.
TEST_F(KeltoxLeftovers, MirrorCopyNamesTheEntriesItLeftAsLinks)
{
    TempFolder source(L"鏡の元"), target(L"鏡の先"), elsewhere(L"鏡のリンク先");
    source.MakeFolders(L"中");
    ASSERT_TRUE(ktest::WriteBytes(source / L"中\\a.txt", "source side"));
    ASSERT_TRUE(ktest::WriteBytes(elsewhere / L"other.txt", "linked side"));
    ktest::FolderLink link(target / L"中", elsewhere.Path());
    if (!link.Made())
        GTEST_SKIP() << "no folder link can be made here";
    const Listing before = LinkListing(target.Path());
    ASSERT_NO_FATAL_FAILURE(Start(source.Path()));
    ASSERT_NO_FATAL_FAILURE(StartMirrorCopy(source.Path(), target.Path()));
    HWND box = MessageBoxStarting(*program, L"更新すべきファイルはありません。");
    ASSERT_NE(box, nullptr);
    const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find(L"フォルダ リンク"), std::wstring::npos) << ktest::Narrow(text);
    EXPECT_EQ(text.substr(text.rfind(L'\n') + 1), L"中") << ktest::Narrow(text);
    SaveWindowPicture(box, L"mirror-linked-left");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    EXPECT_EQ(LinkListing(target.Path()), before);
}

// A mirror copy that has other entries to update still names the entry it leaves as a link,
// before it goes on; the others are copied and the link's files stay untouched.
TEST_F(KeltoxLeftovers, MirrorCopyWithUpdatesStillNamesTheLinksItLeaves)
{
    TempFolder source(L"鏡の元2"), target(L"鏡の先2"), elsewhere(L"鏡のリンク先2");
    source.MakeFolders(L"中");
    ASSERT_TRUE(ktest::WriteBytes(source / L"中\\a.txt", "source side"));
    ASSERT_TRUE(ktest::WriteBytes(source / L"新.txt", "new"));
    ASSERT_TRUE(ktest::WriteBytes(elsewhere / L"other.txt", "linked side"));
    ktest::FolderLink link(target / L"中", elsewhere.Path());
    if (!link.Made())
        GTEST_SKIP() << "no folder link can be made here";
    const Listing linked = LinkListing(elsewhere.Path());
    ASSERT_NO_FATAL_FAILURE(Start(source.Path()));
    ASSERT_NO_FATAL_FAILURE(StartMirrorCopy(source.Path(), target.Path()));
    HWND box = MessageBoxStarting(*program, L"次の項目は片側だけがフォルダ リンク");
    ASSERT_NE(box, nullptr) << ::testing::PrintToString(ProcessDialogs(program->Id()));
    const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_EQ(text.substr(text.rfind(L'\n') + 1), L"中") << ktest::Narrow(text);
    SaveWindowPicture(box, L"mirror-linked-left-with-updates");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(target / L"新.txt") == "new"; }, "the update copied",
                               30000));
    EXPECT_TRUE(ktest::WaitFor([&] { return !BackgroundWorkShows(*program, frame); }, "the copy ended", 30000))
        << ::testing::PrintToString(ProcessDialogs(program->Id()));
    EXPECT_EQ(LinkListing(elsewhere.Path()), linked);
}

}  // namespace
