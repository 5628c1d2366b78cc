// The compress, extraction-target, self-extractor and archive-list dialogs of the running
// program and the option dialog of each archive kind, worked through their controls in a
// copy of the program folder that holds the recording archivers.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxArchiveProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace keltox_process;

namespace {

// Controls of the compress dialog and the option dialogs.
constexpr int kPackName = 1143, kPackFolder = 1151, kPackKind = 1149, kPackOptions = 1153, kPackSelf = 1478,
              kPackPerEntry = 1437;
constexpr int kLhaMethod7 = 1154, kLhaLevel2 = 1164;
constexpr wchar_t kPackCaption[] = L"ファイルの圧縮";

struct KeltoxArchiveDialogs : KeltoxArchiveRecording {
    bool LogHas(const std::wstring& text) const
    {
        return ktest::WaitFor([&] { return Log().find(text) != std::wstring::npos; }, ktest::Narrow(text));
    }
    // A modal dialog opened by a button: the click is posted so that this side does not wait
    // for the dialog to close.
    static HWND OpenedBy(const CopiedProgram& program, HWND dialog, int button, LPCWSTR caption)
    {
        PostMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
        return program.Box(caption);
    }
    static bool Closed(HWND dialog, int button = IDOK, int presses = 1)
    {
        for (int i = 0; i < presses; ++i)
            PostMessageW(dialog, WM_COMMAND, button, 0);
        return ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog to close");
    }
    // The message that the loaded LHA library makes no self-extractors, not a bare code.
    static void ExpectNoSelfExtractorsBox(const CopiedProgram& program, LPCWSTR picture)
    {
        HWND failure = program.Box(L"自己解凍書庫の作成");
        ASSERT_NE(failure, nullptr);
        SaveWindowPicture(failure, picture);
        const std::wstring text = ktest::ItemText(failure, 0xFFFF);
        EXPECT_NE(text.find(L"(QELLHA64.DLL) は自己解凍書庫を作成できません。"), std::wstring::npos)
            << ktest::Narrow(text);
        EXPECT_NE(text.find(L"はそのまま残っています。"), std::wstring::npos) << ktest::Narrow(text);
        EXPECT_EQ(text.find(L"エラーコード"), std::wstring::npos) << ktest::Narrow(text);
        EXPECT_TRUE(Closed(failure));
    }
};

// The archives packed here for the independent tester, and their manifest.
std::wstring ArchiveDialogsPacked()
{
    return UnixPathOnZ(KELTO_ARCHIVE_DIALOGS_DIR "/packed");
}

void WriteArchiveDialogsTree(const std::wstring& root)
{
    ASSERT_TRUE(ktest::MakeFolders(root + L"\\資料"));
    ASSERT_TRUE(ktest::WriteBytes(root + L"\\データ.txt", std::string(3000, 'd') + "終わり"));
    // Long enough to compress: a member that does not shrink is stored.
    std::string inner;
    for (int i = 0; i < 100; ++i)
        inner += "中身の文書 " + std::to_string(i) + "\n";
    ASSERT_TRUE(ktest::WriteBytes(root + L"\\資料\\中身.txt", inner));
}

// A list-view cell of the other process.
std::wstring ArchiveListCell(HANDLE process, HWND list, int row, int column)
{
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<LPWSTR>(remote + sizeof item);
    item.cchTextMax = 260;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    wchar_t text[261] = {};
    ReadProcessMemory(process, remote + sizeof item, text, 260 * sizeof(wchar_t), nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text;
}

// The CRC of LHA members (CRC-16, polynomial 0xA001 reflected).
unsigned short ArchiveDialogsCrc(const std::string& data)
{
    unsigned crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<unsigned short>(crc);
}

// An LHA archive of stored (-lh0-) members at header level 0, names as given (code page 932).
std::string CraftedLhaArchive(std::initializer_list<std::pair<std::string, std::string>> members)
{
    std::string archive;
    for (const auto& member : members) {
        const std::string& name = member.first;
        const std::string& data = member.second;
        std::string header = "-lh0-";
        auto put32 = [&](unsigned value) {
            for (int i = 0; i < 4; ++i)
                header += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        put32(static_cast<unsigned>(data.size()));
        put32(static_cast<unsigned>(data.size()));
        put32(0x5B6A0000u);  // a DOS date and time
        header += '\x20';
        header += '\0';
        header += static_cast<char>(name.size());
        header += name;
        const unsigned short crc = ArchiveDialogsCrc(data);
        header += static_cast<char>(crc & 0xFF);
        header += static_cast<char>(crc >> 8);
        unsigned char sum = 0;
        for (unsigned char c : header)
            sum = static_cast<unsigned char>(sum + c);
        archive += static_cast<char>(header.size());
        archive += static_cast<char>(sum);
        archive += header + data;
    }
    archive += '\0';
    return archive;
}

TEST_F(KeltoxArchiveDialogs, LhaPackAndPackMoveWithTheOptionDialogGiveArchivesTheTesterReads)
{
    const std::wstring packed = ArchiveDialogsPacked();
    ktest::RemoveTree(packed);
    ASSERT_FALSE(ktest::Exists(packed + L"\\manifest.txt"));
    ASSERT_TRUE(ktest::MakeFolders(packed));
    WriteArchiveDialogsTree(packed + L"\\lh7.expected");
    WriteArchiveDialogsTree(packed + L"\\moved.expected");
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"圧縮元");
    WriteArchiveDialogsTree(browsed.Path());
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);

    // 33152 on the marked entries, the option dialog set to lh7 at header level 2.
    program.Command(ID_EDIT_SELECT_ALL_OBJECTS);
    program.Command(ID_TOOL_COMPRESS);
    HWND pack = program.Box(kPackCaption);
    ASSERT_NE(pack, nullptr);
    SaveWindowPicture(pack, L"archive-dialogs-pack");
    EXPECT_EQ(ktest::ItemText(pack, kPackName).substr(ktest::ItemText(pack, kPackName).size() - 4), L".lzh");
    SendDlgItemMessageW(pack, kPackName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"lh7.lzh"));
    SendDlgItemMessageW(pack, kPackFolder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(packed.c_str()));
    HWND options = OpenedBy(program, pack, kPackOptions, L"LHA ファイルの作成");
    ASSERT_NE(options, nullptr);
    ktest::ClickButton(options, kLhaMethod7);
    ktest::ClickButton(options, kLhaLevel2);
    SaveWindowPicture(options, L"archive-dialogs-lha-options");
    ASSERT_TRUE(Closed(options));
    ktest::CheckItem(pack, kPackSelf, true);
    ASSERT_TRUE(Closed(pack, IDOK, 2));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(packed + L"\\lh7.lzh").size() > 40; }, "the archive"));
    EXPECT_TRUE(ktest::Exists(browsed / L"データ.txt"));
    // The self-extractor asked for follows on the new archive; the own library has no
    // self-extractor command, which the user is told plainly, and the archive stays.
    HWND sfx = program.Box(L"自己解凍書庫の作成");
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(ktest::ItemText(sfx, 1043), L"lh7.lzh");
    EXPECT_TRUE(ktest::IsItemChecked(sfx, 1490));
    EXPECT_FALSE(ktest::IsItemEnabled(sfx, 1498));
    // Its archive button lists the new archive's members with their folders.
    HWND list = OpenedBy(program, sfx, 1058, L"書庫のファイル確認");
    ASSERT_NE(list, nullptr);
    HWND rows = GetDlgItem(list, 1192);
    ASSERT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 2);
    std::set<std::wstring> members;
    for (int row = 0; row < 2; ++row)
        members.insert(ArchiveListCell(program.Handle(), rows, row, 3) + ArchiveListCell(program.Handle(), rows, row, 0));
    EXPECT_EQ(members, (std::set<std::wstring>{L"データ.txt", L"資料\\中身.txt"}));
    const std::wstring time = ArchiveListCell(program.Handle(), rows, 0, 2);
    EXPECT_EQ(time.size(), 19u) << ktest::Narrow(time);
    EXPECT_EQ(time.substr(4, 1) + time.substr(7, 1), L"//");
    ASSERT_TRUE(program.WaitUntilReady(list));
    SaveWindowPicture(list, L"archive-dialogs-archive-list");
    ASSERT_TRUE(Closed(list));
    const std::string plain = ktest::ReadBytes(packed + L"\\lh7.lzh");
    ASSERT_TRUE(Closed(sfx));
    ExpectNoSelfExtractorsBox(program, L"archive-dialogs-pack-self-extract-refused");
    EXPECT_FALSE(ktest::Exists(packed + L"\\lh7.exe"));
    EXPECT_EQ(ktest::ReadBytes(packed + L"\\lh7.lzh"), plain) << "the plain archive intact";

    program.Close();

    // 33154 in a fresh start: the sources go once the archive holds them.
    CopiedProgram moving(copy, browsed.Path());
    ASSERT_NE(moving.list, nullptr);
    moving.Command(ID_EDIT_SELECT_ALL_OBJECTS);
    moving.Command(ID_TOOL_COMPRESS_MOVE);
    pack = moving.Box(L"ファイルの圧縮・移動");
    ASSERT_NE(pack, nullptr);
    SendDlgItemMessageW(pack, kPackName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"moved.lzh"));
    SendDlgItemMessageW(pack, kPackFolder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(packed.c_str()));
    ASSERT_TRUE(Closed(pack, IDOK, 2));
    // The sources go one after another: each is waited for.
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return !ktest::Exists(browsed / L"資料\\中身.txt") && !ktest::Exists(browsed / L"データ.txt"); },
        "the sources moved"));
    EXPECT_GT(ktest::ReadBytes(packed + L"\\moved.lzh").size(), 40u);
    moving.Close();
    ASSERT_TRUE(ktest::WriteBytes(packed + L"\\methods.txt", "lh7.lzh -lh7-\nmoved.lzh -lh[57]-\n"));
    ASSERT_TRUE(ktest::WriteBytes(packed + L"\\manifest.txt", "lh7.lzh 2 lh7.expected\nmoved.lzh 2 moved.expected\n"));
}

TEST_F(KeltoxArchiveDialogs, EachKindsOptionDialogReachesItsCommandLine)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"種類別");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"報告.txt", "report"));
    ktest::TempFolder target(L"種類別先");
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    struct Case {
        int kind;
        LPCWSTR caption, picture;
        std::function<void(HWND)> change;
        LPCWSTR logged;
    } cases[] = {
        {1, L"ZIP ファイルの作成", L"archive-dialogs-zip-options",
         [](HWND dialog) { ktest::ClickButton(dialog, 1174); }, L" -j"},
        {2, L"Cabinet ファイルの作成", L"archive-dialogs-cab-options",
         [](HWND dialog) { ktest::ClickButton(dialog, 1180); }, L" -ml:15"},
        {3, L"BGA ファイルの作成", L"archive-dialogs-bga-options",
         [](HWND dialog) { SendDlgItemMessageW(dialog, 1161, TBM_SETPOS, TRUE, 3); }, L" -m1 -l3"},
        {5, L"7-ZIP ファイルの作成", L"archive-dialogs-7zip-options",
         [](HWND dialog) { ktest::ClickButton(dialog, 1567); }, L"-ms=on"},
        {6, L"tar ファイルの作成", L"archive-dialogs-tar-options",
         [](HWND dialog) { ktest::ClickButton(dialog, 1547); }, L"--gzip=6"},
    };
    for (const Case& c : cases) {
        program.Keys({VK_END});
        program.Command(ID_TOOL_COMPRESS);
        HWND pack = program.Box(kPackCaption);
        ASSERT_NE(pack, nullptr) << c.kind;
        SendDlgItemMessageW(pack, kPackFolder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.Path().c_str()));
        ktest::ChooseItem(pack, kPackKind, c.kind);
        HWND options = OpenedBy(program, pack, kPackOptions, c.caption);
        ASSERT_NE(options, nullptr) << c.kind;
        c.change(options);
        SaveWindowPicture(options, c.picture);
        ASSERT_TRUE(Closed(options));
        if (c.kind == 6) {
            EXPECT_EQ(ktest::ItemText(pack, kPackName), L"報告.tar.gz");
        }
        ASSERT_TRUE(Closed(pack, IDOK, 2));
        EXPECT_TRUE(LogHas(c.logged)) << ktest::Narrow(Log());
    }
    program.Close();
}

// One archive per entry (check 1437) with 7-Zip: a password that would break the command
// line is refused before anything is made, a good one goes on the line of every entry's
// archive and serves that run alone.
TEST_F(KeltoxArchiveDialogs, PerEntryArchivesCheckThePasswordAndForgetItAfterTheRun)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"単位");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"報告.txt", "report"));
    ASSERT_TRUE(ktest::MakeFolders(browsed / L"資料"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"資料\\中身.txt", "inner"));
    ktest::TempFolder target(L"単位先");
    const std::wstring folderArchive = target / L"資料.7z", fileArchive = target / L"報告.txt.7z";
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    // Every entry marked, for all the runs: the marks stay after each.
    program.Command(ID_EDIT_SELECT_ALL_OBJECTS);
    // Packs every entry one by one, with the password typed in the 7-Zip options (none: the
    // option dialog is not opened); returns where the log stood before.
    auto packEach = [&](const wchar_t* password) {
        const size_t logged = Log().size();
        program.Command(ID_TOOL_COMPRESS);
        HWND pack = program.Box(kPackCaption);
        EXPECT_NE(pack, nullptr);
        if (!pack)
            return logged;
        SendDlgItemMessageW(pack, kPackFolder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.Path().c_str()));
        ktest::ChooseItem(pack, kPackKind, 5);
        if (password) {
            HWND options = OpenedBy(program, pack, kPackOptions, L"7-ZIP ファイルの作成");
            EXPECT_NE(options, nullptr);
            if (options) {
                SendDlgItemMessageW(options, 1387, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
                EXPECT_TRUE(Closed(options));
            }
        }
        ktest::ClickButton(pack, kPackPerEntry);
        EXPECT_FALSE(ktest::IsItemEnabled(pack, kPackName));
        EXPECT_TRUE(Closed(pack, IDOK, 2));
        return logged;
    };
    // The line of one entry's archive in the log since `from`.
    auto lineOf = [&](size_t from, const std::wstring& archive, const std::wstring& entry) {
        const std::wstring run = Log().substr(from);
        const size_t at = run.find(L"\\" + archive + L"\" \"" + entry + L"\"");
        if (at == std::wstring::npos)
            return std::wstring();
        const size_t start = run.rfind(L'\n', at);
        const size_t end = run.find(L'\n', at);
        return run.substr(start == std::wstring::npos ? 0 : start + 1, end == std::wstring::npos ? end : end - start);
    };

    // A '"' would end the quoted password early: refused with a message, nothing packed.
    size_t from = packEach(L"say \"hi");
    HWND refused = program.Box(L"Keltox");
    ASSERT_NE(refused, nullptr);
    SaveWindowPicture(refused, L"archive-dialogs-per-entry-bad-password");
    EXPECT_NE(ktest::ItemText(refused, 0xFFFF).find(L"パスワードに使えない文字"), std::wstring::npos);
    ASSERT_TRUE(Closed(refused));
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u);
    EXPECT_EQ(Log().find(L".7z\"", from), std::wstring::npos) << ktest::Narrow(Log().substr(from));
    EXPECT_FALSE(ktest::Exists(fileArchive));

    // A good password: one archive an entry, each line carrying it.
    from = packEach(L"pw1");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(folderArchive) && ktest::Exists(fileArchive); },
                               "an archive of each entry"));
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u);
    for (const std::wstring& line : {lineOf(from, L"資料.7z", L"資料"), lineOf(from, L"報告.txt.7z", L"報告.txt")})
        EXPECT_NE(line.find(L" -p\"pw1\""), std::wstring::npos) << ktest::Narrow(Log().substr(from));

    // The next run, its options not opened, has no password in force.
    ASSERT_TRUE(DeleteFileW(folderArchive.c_str()));
    from = packEach(nullptr);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(folderArchive); }, "the archive made again"));
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u);
    const std::wstring line = lineOf(from, L"資料.7z", L"資料");
    ASSERT_FALSE(line.empty()) << ktest::Narrow(Log().substr(from));
    EXPECT_EQ(line.find(L" -p"), std::wstring::npos) << ktest::Narrow(line);
    program.Close();
}

TEST_F(KeltoxArchiveDialogs, ExtractTargetUnpacksPeerArchivesKeepsCraftedNamesInsideAndStopsAtTheFirstFailure)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"解凍元");
    const std::wstring peerMade = UnixPathOnZ(KELTO_ARCHIVE_DIALOGS_DIR "/peer-made.lzh");
    ASSERT_TRUE(CopyFileW(peerMade.c_str(), (browsed / L"b相手.lzh").c_str(), FALSE));
    ktest::TempFolder outer(L"解凍の外");
    const std::wstring target = outer / L"先";
    ASSERT_TRUE(ktest::MakeFolders(target));
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);

    // The peer's archive unpacks identical.
    program.Keys({VK_END});
    program.Command(ID_TOOL_EXTRACT);
    HWND extract = program.Box(L"圧縮ファイルの解凍");
    ASSERT_NE(extract, nullptr);
    SaveWindowPicture(extract, L"archive-dialogs-extract");
    SendDlgItemMessageW(extract, 1079, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    ktest::CheckItem(extract, 1109, true);
    ASSERT_TRUE(Closed(extract));
    // "解凍後にフォルダを開く(&O)": the shell opens the target in a window of its own.
    HWND opened = nullptr;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            for (HWND window : ktest::FindTopWindows(ktest::WindowSpec{}))
                if (WindowTitle(window).find(L"先") != std::wstring::npos && window != program.frame)
                    opened = window;
            return opened != nullptr;
        },
        "the target opened"));
    if (opened) {
        SaveWindowPicture(opened, L"archive-dialogs-extract-opened");
        PostMessageW(opened, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(opened); }, "the opened folder closed"));
    }
    std::string report;
    for (int i = 0; i < 300; ++i)
        report += "行 " + std::to_string(i) + " の報告\n";
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(target + L"\\資料\\中身.txt") == "中身の文書\n"; },
                               "the member in its folder"));
    EXPECT_EQ(ktest::ReadBytes(target + L"\\報告.txt"), report);

    // Names that climb out or start at a root stay inside the target.
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"c危険.lzh",
                                  CraftedLhaArchive({{"..\\out.txt", "climbed"}, {"\\rooted.txt", "rooted"},
                                                     {"inside.txt", "inside"}})));
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(program.frame, WM_COMMAND, ID_RELOAD, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    program.Keys({VK_END});
    program.Command(ID_TOOL_EXTRACT);
    extract = program.Box(L"圧縮ファイルの解凍");
    ASSERT_NE(extract, nullptr);
    SendDlgItemMessageW(extract, 1079, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    ASSERT_TRUE(Closed(extract));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(target + L"\\inside.txt"); }, "the plain member"));
    EXPECT_FALSE(ktest::Exists(outer / L"out.txt"));
    EXPECT_FALSE(ktest::Exists(L"C:\\rooted.txt"));

    // Marked "a" (no archive) and "b": the failure of the first ends the run.
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a壊.lzh", "not an archive at all"));
    SendMessageTimeoutW(program.frame, WM_COMMAND, ID_RELOAD, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    const std::wstring second = outer / L"二番目";
    ASSERT_TRUE(ktest::MakeFolders(second));
    program.Keys({VK_HOME, VK_DOWN, VK_SPACE, VK_SPACE});
    // The command acts on what is marked when it comes: the list is asked, behind the keys'
    // own work, until both are marked.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            PostMessageW(program.list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0);
            const std::wstring text = ClipboardText();
            return text.find(L"a壊.lzh") != std::wstring::npos && text.find(L"b相手.lzh") != std::wstring::npos;
        },
        "both archives marked"));
    program.Command(ID_TOOL_EXTRACT);
    extract = program.Box(L"圧縮ファイルの解凍");
    ASSERT_NE(extract, nullptr);
    SendDlgItemMessageW(extract, 1079, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(second.c_str()));
    ktest::CheckItem(extract, 1109, true);
    ASSERT_TRUE(Closed(extract));
    // The broken one is reported, and nothing follows it.
    HWND box = program.Box(L"Keltox");
    ASSERT_NE(box, nullptr);
    SaveWindowPicture(box, L"archive-dialogs-extract-failure");
    ASSERT_TRUE(Closed(box));
    EXPECT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u);
    EXPECT_FALSE(ktest::Exists(second + L"\\報告.txt"));
    for (HWND window : ktest::FindTopWindows(ktest::WindowSpec{}))
        EXPECT_EQ(WindowTitle(window).find(L"二番目"), std::wstring::npos) << "the folder opened after a failure";
    program.Close();
}

TEST_F(KeltoxArchiveDialogs, SelfExtractorOfAnLhaArchiveIsOffWhileItsLibraryCannotMakeOne)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"自己解凍");
    const std::wstring peerMade = UnixPathOnZ(KELTO_ARCHIVE_DIALOGS_DIR "/peer-made.lzh");
    ASSERT_TRUE(CopyFileW(peerMade.c_str(), (browsed / L"相手.lzh").c_str(), FALSE));
    WriteNumber(L"MainFrame\\ReBar", L"StatusBar", 1);
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    program.Keys({VK_END});
    // Shift+X: the own library makes no self-extractor, so no dialog leads there; the
    // status bar says why, and the archive is as it was.
    ASSERT_TRUE(SendKeys(program.frame, {VK_SHIFT}, 'X'));
    HWND status = FindChildById(program.frame, AFX_IDW_STATUS_BAR);
    ASSERT_NE(status, nullptr);
    // The bar's own text, which only a message to it gives.
    auto statusText = [&] {
        wchar_t text[512] = {};
        SendMessageW(status, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return statusText().find(L"(QELLHA64.DLL) は自己解凍書庫を作成できません。") != std::wstring::npos; },
        "the reason in the status bar"))
        << ktest::Narrow(statusText());
    ASSERT_TRUE(program.WaitUntilReady(program.frame));
    SaveWindowPicture(program.frame, L"archive-dialogs-self-extract-off");
    EXPECT_EQ(ProcessDialogs(program.Id()), std::vector<std::wstring>{});
    EXPECT_FALSE(ktest::Exists(browsed / L"相手.exe"));
    EXPECT_EQ(ktest::ReadBytes(browsed / L"相手.lzh"), ktest::ReadBytes(peerMade));
    program.Close();
}

}  // namespace
