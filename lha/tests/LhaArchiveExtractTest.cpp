// Extract, test and print through the exports: paths, the base folder, hostile names,
// the overwrite rule and its questions, memory extraction, the log and the buffer.
#include "ArchiveBuilder.h"
#include "DialogWatcher.h"
#include "LhaCrc16.h"
#include "LhaRawHeader.h"
#include "LhaTestSupport.h"
#include "QelLhaDll.h"

#include <atomic>
#include <thread>

using namespace lhadll;

namespace {

// Every file below folder, as relative paths.
std::vector<std::wstring> FilesBelow(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    // Throws if the folder does not exist, so a caller that can't be sure of it has to ask Exists
    // first.
    for (const auto& item : std::filesystem::recursive_directory_iterator(std::filesystem::path(folder))) {
        // Folders are left out, so an empty folder made by a command does not show in the result.
        if (item.is_regular_file())
            files.push_back(std::filesystem::relative(item.path(), std::filesystem::path(folder)).wstring());
    }
    // The iterator gives no fixed order; sorting lets the tests compare against a literal list.
    std::sort(files.begin(), files.end());
    return files;
}

// The current folder belongs to the whole process. Tests read it to see that a command put it
// back, and to restore it after changing it themselves.
std::wstring CurrentDirectory()
{
    wchar_t buffer[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

}  // namespace

TEST(LhaArchiveExtract, ExtractWithAndWithoutPathsIntoTheBaseFolder)
{
    TempFolder folder;
    const std::wstring arc = FixturePath(L"three-l2.lzh");
    const std::wstring before = CurrentDirectory();
    std::wstring output;
    // The base folder is passed with a closing backslash, in contrast to the specs. With e the
    // entry sub/b.txt loses its folder and lands as b.txt; x below keeps it.
    ASSERT_EQ(RunW(L"e -n -gm " + Q(arc) + L" " + Q(folder / L"flat\\"), &output), 0) << output;
    EXPECT_EQ(FilesBelow(folder / L"flat"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.bin"}));
    EXPECT_NE(output.find(L"Extracting archive : "), std::wstring::npos);
    EXPECT_NE(output.find(L"extracting: "), std::wstring::npos);
    EXPECT_NE(output.find(L" OK\r\n"), std::wstring::npos);

    // A base folder that does not exist is made, and the entries land in it.
    ASSERT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(folder / L"new\\deep\\")), 0);
    EXPECT_EQ(FilesBelow(folder / L"new\\deep"), (std::vector<std::wstring>{L"a.txt", L"c.bin", L"sub\\b.txt"}));
    // Extracting into a base folder must leave the process where it was.
    EXPECT_EQ(CurrentDirectory(), before);

    const std::vector<uint8_t> a = ReadBytes(folder / L"new\\deep\\a.txt");
    std::string expected;
    // The line has 23 characters, so 50 copies give 1150, enough to cut the expected 1000 from.
    for (int i = 0; i < 50; ++i)
        expected += "alpha beta gamma delta\n";
    EXPECT_EQ(a, Bytes(expected.substr(0, 1000)));
    // c.bin is compared through the CRC-16 of its 2000 bytes instead of a copy of its content.
    EXPECT_EQ(UpdateCrc16(0, ReadBytes(folder / L"new\\deep\\c.bin").data(), 2000), 0xAE2D);
    EXPECT_EQ(GetWriteTime(folder / L"new\\deep\\sub\\b.txt"), 1623752430);

    // Without a base folder the entries go into the current folder.
    SetCurrentDirectoryW(folder.Path().c_str());
    CreateDirectoryW(L"here", nullptr);
    SetCurrentDirectoryW(L"here");
    // EXPECT, not ASSERT: a failing ASSERT would leave the test at once, with the process still
    // inside the temporary folder.
    EXPECT_EQ(RunW(L"x -n -gm " + Q(arc) + L" sub/*"), 0);
    SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(FilesBelow(folder / L"here"), (std::vector<std::wstring>{L"sub\\b.txt"}));
}

TEST(LhaArchiveExtract, BaseFolderThatCannotBeMadeEndsTheCommand)
{
    TempFolder folder;
    // A plain file named "file" occupies the path, so "file\sub" cannot be created below it.
    WriteText(folder / L"file", "a file where the base folder should be");
    const std::wstring before = CurrentDirectory();
    // With the temporary folder as current folder, entries that fell back to it would turn up in
    // the list below. The result is kept in a variable so that the old folder is restored before
    // anything is checked.
    SetCurrentDirectoryW(folder.Path().c_str());
    const int result = RunW(L"e -n -gm " + Q(FixturePath(L"three-l2.lzh")) + L" " + Q(folder / L"file\\sub\\"));
    SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(result, 0x8012);
    EXPECT_EQ(FilesBelow(folder.Path()), (std::vector<std::wstring>{L"file"}));
}

TEST(LhaArchiveExtract, HostileNamesStayInsideTheBaseFolder)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries;
    const auto add = [&](const std::string& name, int level) {
        BuiltEntry e;
        e.name = name;
        e.level = level;
        // Stored entries keep compression out of the matter, and the payload repeats the name, so
        // each file tells which entry it came from.
        e.method = 0;
        e.data = Bytes("payload of " + name);
        entries.push_back(e);
    };
    // The first seven names try to leave the base folder. They are not refused but cut down: "..",
    // drive, root, server and share are dropped and the rest is kept, so /abs/evil7.txt becomes
    // abs\evil7.txt.
    add("../../evil1.txt", 0);
    add("..\\evil2.txt", 2);
    add("C:\\kelto-lha-evil3.txt", 0);
    add("\\evil4.txt", 2);
    add("\\\\server\\share\\evil5.txt", 0);
    add("dir/../../evil6.txt", 2);
    add("/abs/evil7.txt", 1);
    // This name and the next two are refused. CON and NUL are Windows device names, the latter
    // even with an extension, and the colon would name an alternate stream of a.txt on NTFS.
    add("CON", 0);
    add("nul.txt", 2);
    add("a.txt:stream", 0);
    add("ok/good.txt", 2);
    WriteBytes(folder / L"hostile.lzh", BuildArchive(entries));

    // No switch, -jf0 and -jf1 must give the same files; only -jf2, tested separately, lets
    // absolute names through.
    for (const wchar_t* mode : {L"", L" -jf0", L" -jf1"}) {
        SCOPED_TRACE(Narrow(mode));
        // The base folder lies one level inside box, so an entry that climbs a single level
        // appears in the list of box. One that climbs further is missing from that list, which
        // fails the comparison too.
        const std::wstring out = folder / L"box\\out";
        std::wstring output;
        const int result = RunW(L"x -n -gm -y" + std::wstring(mode) + L" " + Q(folder / L"hostile.lzh") + L" " +
                                    Q(out + L"\\"),
                                &output);
        // Refused names are skipped with a warning below 0x8012.
        EXPECT_EQ(result, 0x8007) << output;
        EXPECT_EQ(FilesBelow(folder / L"box"),
                  (std::vector<std::wstring>{L"out\\abs\\evil7.txt", L"out\\evil1.txt", L"out\\evil2.txt",
                                             L"out\\evil4.txt", L"out\\evil5.txt", L"out\\evil6.txt",
                                             L"out\\kelto-lha-evil3.txt", L"out\\ok\\good.txt"}));
        // The three paths are where the drive and root names would have gone if taken literally;
        // those with a leading backslash refer to the root of the current drive.
        EXPECT_FALSE(Exists(L"C:\\kelto-lha-evil3.txt"));
        EXPECT_FALSE(Exists(L"\\evil4.txt"));
        EXPECT_FALSE(Exists(L"\\abs"));
        EXPECT_NE(output.find(L"CON"), std::wstring::npos);
        std::error_code ignored;
        // Each mode starts from an empty box; files left by the previous one would hide an entry
        // that was not written.
        std::filesystem::remove_all(std::filesystem::path(folder / L"box"), ignored);
    }
    // e keeps only the file names, and the same names are refused.
    EXPECT_EQ(RunW(L"e -n -gm -y " + Q(folder / L"hostile.lzh") + L" " + Q(folder / L"flat\\")), 0x8007);
    // Eleven entries less the three refused ones. The number also shows that no two of the
    // remaining file names collide once their folders are gone.
    EXPECT_EQ(FilesBelow(folder / L"flat").size(), 8u);
}

TEST(LhaArchiveExtract, AbsoluteNamesOnlyWhenTheCallerAsksForThem)
{
    TempFolder folder;
    const std::wstring target = folder / L"abs\\x.txt";
    BuiltEntry e;
    // The entry's name is the full path of a file in the temporary folder, outside the base folder
    // "out" that both commands are given.
    e.name = Narrow(target);
    e.data = Bytes("absolute");
    WriteBytes(folder / L"abs.lzh", BuildArchive({e}));
    ASSERT_EQ(RunW(L"x -n -gm " + Q(folder / L"abs.lzh") + L" " + Q(folder / L"out\\")), 0);
    EXPECT_FALSE(Exists(target));
    // With -jf2 the stored path wins over the base folder, and its missing parent folder is made
    // as well.
    ASSERT_EQ(RunW(L"x -n -gm -jf2 " + Q(folder / L"abs.lzh") + L" " + Q(folder / L"out\\")), 0);
    EXPECT_EQ(ReadBytes(target), Bytes("absolute"));
}

TEST(LhaArchiveExtract, TestReportsTheFirstDamagedEntry)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(4);
    for (int i = 0; i < 4; ++i) {
        entries[i].name = "f" + std::to_string(i) + ".txt";
        entries[i].method = 0;
        entries[i].data = Bytes("entry number " + std::to_string(i) + " with its own text");
    }
    std::vector<uint8_t> bytes = BuildArchive(entries);
    // The entries are stored, so their text stands in the archive as it is and can be found there.
    // "entry number 2" belongs to f2.txt, the third entry.
    const std::size_t third = FindBytes(bytes, Bytes("entry number 2"));
    ASSERT_NE(third, std::string::npos);
    // Flips one bit, turning the "r" of "entry" into "R". The header and all lengths stay right,
    // so only the CRC of the data can tell.
    bytes[third + 3] ^= 0x20;
    WriteBytes(folder / L"crc.lzh", bytes);
    std::wstring output;
    EXPECT_EQ(RunW(L"t -n -gm " + Q(folder / L"crc.lzh"), &output), 0x800C);
    EXPECT_NE(output.find(L"Testing archive"), std::wstring::npos);
    // Entries are numbered from 1, so f1.txt is [  2]. The damage is in the third, and the missing
    // [  4] shows that the test stops there.
    EXPECT_NE(output.find(L"[  2]  testing: f1.txt"), std::wstring::npos);
    EXPECT_EQ(output.find(L"[  4]"), std::wstring::npos);
    EXPECT_EQ(RunW(L"t -n -gm " + Q(FixturePath(L"three-l1.lzh"))), 0);
    // A damaged header ends a test with its status, not with success.
    std::vector<uint8_t> header = ReadBytes(FixturePath(L"three-l2.lzh"));
    // c.bin becomes d.bin, a name of the same length, so every length in the header still fits and
    // the change shows only through its checksum.
    header[FindBytes(header, Bytes("c.bin"))] = 'd';
    WriteBytes(folder / L"header.lzh", header);
    EXPECT_EQ(RunW(L"t -n -gm " + Q(folder / L"header.lzh")), 0x8016);
}

TEST(LhaArchiveExtract, PrintPutsTheEntriesBytesIntoTheBuffer)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(2);
    entries[0].name = "one.txt";
    entries[0].data = Bytes("first entry;");
    entries[1].name = "two.txt";
    entries[1].data = Bytes("second entry.");
    WriteBytes(folder / L"print.lzh", BuildArchive(entries));
    std::string output;
    ASSERT_EQ(RunA("p -n -gm " + Narrow(Q(folder / L"print.lzh")), &output), 0);
    // The entries follow each other in archive order with no banner, name or separator between
    // them.
    EXPECT_EQ(output, "first entry;second entry.");
    // A UTF-16 caller's buffer is taken as bytes.
    std::vector<wchar_t> wide(64, L'\0');
    // The size is given as 64 wide characters, but what arrives is plain bytes. The vector starts
    // out zeroed, so the 13 characters are ended by a zero in any case.
    ASSERT_EQ(Dll().UnlhaW(nullptr, (L"p -n -gm " + Q(folder / L"print.lzh") + L" two.txt").c_str(), wide.data(), 64),
              0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wide.data())), "second entry.");
}

TEST(LhaArchiveExtract, ExtractionToMemory)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(2);
    entries[0].name = "big.txt";
    entries[0].data = PatternBytes(5000, 1);
    entries[0].time = 1500000000;
    // 0x21 is read-only (0x01) together with archive (0x20), so both flags must come back, not
    // just the usual archive bit.
    entries[0].attributes = 0x21;
    entries[1].name = "small.txt";
    entries[1].method = 0;
    entries[1].data = Bytes("small");
    WriteBytes(folder / L"mem.lzh", BuildArchive(entries));
    const std::wstring arc = Q(folder / L"mem.lzh");

    std::vector<uint8_t> block(1000);
    __time64_t time = 0;
    WORD attributes = 0;
    DWORD written = 0;
    // The block takes 1000 of 5000 bytes. That is reported as 11, not as a failure without data:
    // the first 1000 bytes, the time and the attributes are all delivered.
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, (L"x " + arc + L" big.txt").c_str(), block.data(), 1000, &time,
                                     &attributes, &written),
              11);
    EXPECT_EQ(written, 1000u);
    EXPECT_EQ(block, std::vector<uint8_t>(entries[0].data.begin(), entries[0].data.begin() + 1000));
    EXPECT_EQ(time, 1500000000);
    EXPECT_EQ(attributes, 0x21);

    // Cleared to zeros, so the thousand bytes from the first call can't count towards the
    // comparison. Now the size fits exactly and the result is 0.
    block.assign(5000, 0);
    // The pointers for time and attributes may be null when the caller doesn't want them.
    EXPECT_EQ(Dll().UnlhaExtractMem(nullptr, Narrow(L"x " + arc + L" big.txt").c_str(), block.data(), 5000, nullptr,
                                    nullptr, &written),
              0);
    EXPECT_EQ(block, entries[0].data);
    // A stored entry is cut the same way.
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, (L"x " + arc + L" small.txt").c_str(), block.data(), 3, nullptr, nullptr,
                                     &written),
              11);
    EXPECT_EQ(written, 3u);
    // Nothing selected is no success.
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, (L"x " + arc + L" none.txt").c_str(), block.data(), 100, nullptr, nullptr,
                                     &written),
              0x8025);
    // written held 3 from the call before, so the zero shows that it is set even when no entry was
    // selected.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, L"", block.data(), 100, nullptr, nullptr, nullptr), -1);
}

TEST(LhaArchiveExtract, OverwriteRuleAndItsQuestion)
{
    TempFolder folder;
    BuiltEntry e;
    e.name = "a.txt";
    e.data = Bytes("from the archive");
    // The times given to the file on disk are chosen around this one: 1700000000 is newer,
    // 1500000000 older, and 1600000000 equal.
    e.time = 1600000000;
    WriteBytes(folder / L"one.lzh", BuildArchive({e}));
    const std::wstring line = Q(folder / L"one.lzh") + L" " + Q(folder / L"out\\");
    const std::wstring target = folder / L"out\\a.txt";

    // A newer file on disk is kept: the entry is skipped.
    WriteText(target, "newer on disk");
    SetWriteTime(target, 1700000000);
    std::wstring output;
    // No watcher is set up because no question may appear: the newer file decides the matter, and
    // skipping still counts as success.
    EXPECT_EQ(RunW(L"e -n -gm " + line, &output), 0);
    EXPECT_NE(output.find(L"skipping: a.txt"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(target), Bytes("newer on disk"));

    // An older one is asked about; "no" keeps it, "yes" replaces it.
    SetWriteTime(target, 1500000000);
    {
        std::wstring path;
        DialogWatcher watcher(L"ファイルの上書き", [&](HWND dialog) {
            path = DialogWatcher::ItemText(dialog, 1001);
            // Cancel means "no" for this one file, so the command goes on and returns 0.
            DialogWatcher::Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(RunW(L"e -n -gm " + line), 0);
        EXPECT_EQ(watcher.Count(), 1);
        EXPECT_EQ(path, target);
    }
    EXPECT_EQ(ReadBytes(target), Bytes("newer on disk"));
    {
        DialogWatcher watcher(L"ファイルの上書き", [&](HWND dialog) {
            // Asked while the question is open, so the command must count as running for as long
            // as it waits for an answer.
            EXPECT_EQ(Dll().UnlhaGetRunning(), TRUE);
            DialogWatcher::Click(dialog, IDOK);
        });
        EXPECT_EQ(RunW(L"e -n -gm " + line), 0);
        EXPECT_EQ(watcher.Count(), 1);
    }
    EXPECT_EQ(ReadBytes(target), Bytes("from the archive"));
    // The file takes over the entry's time, which also sets up the equal-times case that follows.
    EXPECT_EQ(GetWriteTime(target), 1600000000);

    // Equal times: skipped, unless -u3 sees another size.
    EXPECT_EQ(RunW(L"e -n -gm " + line, &output), 0);
    EXPECT_NE(output.find(L"skipping"), std::wstring::npos);
    // 10 bytes against the entry's 16. The time is set back to the entry's, so the size is the
    // only difference -u3 can act on.
    WriteText(target, "other size");
    SetWriteTime(target, 1600000000);
    EXPECT_EQ(RunW(L"e -n -gm -u3 -y " + line), 0);
    EXPECT_EQ(ReadBytes(target), Bytes("from the archive"));
    // -c ignores the times.
    WriteText(target, "newest");
    SetWriteTime(target, 1800000000);
    // Neither -y nor a watcher is present: with -c the newer file is replaced without a question.
    EXPECT_EQ(RunW(L"e -n -gm -c " + line), 0);
    EXPECT_EQ(ReadBytes(target), Bytes("from the archive"));
}

TEST(LhaArchiveExtract, ReadOnlyTargetsAndFolderQuestions)
{
    TempFolder folder;
    BuiltEntry e;
    e.name = "dir/a.txt";
    e.data = Bytes("archive text");
    WriteBytes(folder / L"ro.lzh", BuildArchive({e}));
    const std::wstring target = folder / L"out\\dir\\a.txt";
    WriteText(target, "read-only");
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring line = Q(folder / L"ro.lzh") + L" " + Q(folder / L"out\\");

    // -c takes the times out of play, so only the read-only attribute can hold the file back. With
    // -ga2 it is kept without a question and the result is still 0.
    EXPECT_EQ(RunW(L"x -n -gm -c -ga2 " + line), 0);
    EXPECT_EQ(ReadBytes(target), Bytes("read-only"));
    {
        std::wstring question;
        DialogWatcher watcher(L"特殊属性ファイルの上書き確認", [&](HWND dialog) {
            question = DialogWatcher::ItemText(dialog, 1014);
            DialogWatcher::Click(dialog, IDOK);
        });
        // The same command without -ga2 asks first, and after OK the read-only file is replaced.
        EXPECT_EQ(RunW(L"x -n -gm -c " + line), 0);
        EXPECT_EQ(watcher.Count(), 1);
        EXPECT_EQ(question, L"特殊属性のファイルです。上書きしますか？");
    }
    EXPECT_EQ(ReadBytes(target), Bytes("archive text"));

    // -jyc0 asks before a folder is made; "cancel" ends the command.
    {
        DialogWatcher watcher(L"ディレクトリ作成の確認", [&](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        EXPECT_EQ(RunW(L"x -n -gm -jyc0 " + Q(folder / L"ro.lzh") + L" " + Q(folder / L"asked\\")), 0x8020);
        EXPECT_EQ(watcher.Count(), 1);
    }
    // Not even the base folder may exist, since the question comes before the first folder is
    // made.
    EXPECT_FALSE(Exists(folder / L"asked"));
}

TEST(LhaArchiveExtract, NamesOutsideTheCodePage)
{
    TempFolder folder;
    BuiltEntry e;
    // The entry carries two different names. The wide one must win in extraction and listing;
    // xx/yy.txt would turn up if the narrow one were used.
    e.name = "xx/yy.txt";
    e.wideName = L"한국\\단어.txt";
    e.data = Bytes("korean");
    WriteBytes(folder / L"wide.lzh", BuildArchive({e}));
    ASSERT_EQ(RunW(L"x -n -gm " + Q(folder / L"wide.lzh") + L" " + Q(folder / L"out\\")), 0);
    EXPECT_EQ(ReadBytes(folder / L"out\\한국\\단어.txt"), Bytes("korean"));
    // The wide name was given with a backslash but is listed with a slash, like any other entry.
    EXPECT_EQ(EntryNames(folder / L"wide.lzh"), (std::vector<std::wstring>{L"한국/단어.txt"}));
}

TEST(LhaArchiveExtract, LogFileAndOutputBuffer)
{
    TempFolder folder;
    const std::wstring arc = FixturePath(L"three-l2.lzh");
    const std::wstring log = folder / L"log.txt";
    // A null buffer of size 0 is allowed; the log is written all the same.
    ASSERT_EQ(Dll().UnlhaW(nullptr, (L"t -n -gm -gl" + log + L" " + Q(arc)).c_str(), nullptr, 0), 0);
    const std::vector<uint8_t> wideLog = ReadBytes(log);
    ASSERT_GE(wideLog.size(), 4u);
    // FF FE is the byte order mark of little-endian UTF-16, which the wide export puts at the
    // start of its log. The two bytes are skipped below before the rest is read as text, two bytes
    // to a character.
    EXPECT_EQ(wideLog[0], 0xFF);
    EXPECT_EQ(wideLog[1], 0xFE);
    const std::wstring wideText(reinterpret_cast<const wchar_t*>(wideLog.data() + 2), (wideLog.size() - 2) / 2);
    EXPECT_NE(wideText.find(L"testing: a.txt"), std::wstring::npos);
    // Without a caller buffer the banner is not in the log; the command's lines are.
    EXPECT_EQ(wideText.find(L"Testing archive"), std::wstring::npos);

    std::vector<char> buffer(4096, '\0');
    // Same log file, now through the narrow export. It has to be started afresh: the comparison
    // with the buffer fails if anything of the earlier UTF-16 log remains. This time the buffer is
    // there, and with it the banner.
    ASSERT_EQ(Dll().Unlha(nullptr, ("t -n -gm -gl" + Narrow(log) + " " + Narrow(arc)).c_str(), buffer.data(), 4096), 0);
    const std::vector<uint8_t> narrowLog = ReadBytes(log);
    const std::string narrowText(narrowLog.begin(), narrowLog.end());
    EXPECT_NE(narrowText.find("Testing archive"), std::string::npos);
    EXPECT_NE(narrowText.find("testing: a.txt"), std::string::npos);
    EXPECT_EQ(narrowText, std::string(buffer.data()));

    // A buffer of ten bytes holds the first nine characters and the zero.
    char small[10];
    // Filled with '#', so the closing zero has to come from the call itself.
    std::fill(std::begin(small), std::end(small), '#');
    EXPECT_EQ(Dll().Unlha(nullptr, ("t -n -gm " + Narrow(arc)).c_str(), small, 10), 0);
    // Two characters for the line break and seven for "Testing" make nine. Cutting the output
    // short does not change the result of 0.
    EXPECT_EQ(std::string(small), "\r\nTesting");
}

TEST(LhaArchiveExtract, SpecsThatMatchNothing)
{
    std::wstring output;
    // Unlike extraction to memory, a test that selects nothing returns 0 and only says so in its
    // output.
    EXPECT_EQ(RunW(L"t -n -gm " + Q(FixturePath(L"three-l2.lzh")) + L" nothing.*", &output), 0);
    EXPECT_NE(output.find(L"ファイルが見つかりません"), std::wstring::npos);
    // A spec without a folder matches file names only; with -p1 the whole name.
    EXPECT_EQ(RunW(L"t -n -gm " + Q(FixturePath(L"three-l2.lzh")) + L" b.txt", &output), 0);
    EXPECT_NE(output.find(L"testing: b.txt"), std::wstring::npos) << Narrow(output);
    // The entry is stored in the folder sub, so b.txt is not its whole name and -p1 finds no
    // match.
    EXPECT_EQ(RunW(L"t -n -gm -p1 " + Q(FixturePath(L"three-l2.lzh")) + L" b.txt", &output), 0);
    // output held this line after the previous run, so the check also depends on RunW replacing
    // the text, not adding to it.
    EXPECT_EQ(output.find(L"testing: b.txt"), std::wstring::npos);
    // Case-sensitive names with -i1.
    EXPECT_EQ(RunW(L"t -n -gm -i1 " + Q(FixturePath(L"three-l2.lzh")) + L" A.TXT", &output), 0);
    EXPECT_EQ(output.find(L"testing: a.txt"), std::wstring::npos);
    // Without -i1 case does not matter, so the same spec now finds a.txt.
    EXPECT_EQ(RunW(L"t -n -gm " + Q(FixturePath(L"three-l2.lzh")) + L" A.TXT", &output), 0);
    EXPECT_NE(output.find(L"testing: a.txt"), std::wstring::npos);
}

TEST(LhaArchiveExtract, DamagedArchivesNeverEscapeOrCrash)
{
    TempFolder folder;
    const std::vector<uint8_t> original = ReadBytes(FixturePath(L"three-l2.lzh"));
    // A fixed seed makes every run damage the archive in the same way, so a failing round can be
    // repeated.
    uint32_t seed = 2024;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Unsigned arithmetic wraps at 32 bits, which this kind of generator relies on. Its lowest
        // bits repeat after short periods, so the bottom eight are dropped.
        return seed >> 8;
    };
    const std::wstring box = folder / L"box";
    const std::wstring arc = box + L"\\damaged.lzh";
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> bytes = original;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) {
            // The changes stay within the first 200 bytes, or within the file if it is shorter, so
            // they gather near the start of the archive.
            const std::size_t at = next() % std::min<std::size_t>(bytes.size(), 200);
            bytes[at] = static_cast<uint8_t>(next());
        }
        // Every fifth round, 30 of the 150, also cuts the file to a random length, which may be
        // zero and is at least one byte below the original.
        if (round % 5 == 0)
            bytes.resize(next() % bytes.size());
        WriteBytes(arc, bytes);
        // The results here and below are not looked at, since damaged input may give any status.
        // What counts is that each call returns and where files end up.
        Dll().UnlhaCheckArchiveW(arc.c_str(), 3);
        Dll().UnlhaGetFileCountW(arc.c_str());
        if (HARC handle = Dll().UnlhaOpenArchiveW(nullptr, arc.c_str(), 0)) {
            tagArchiveEntryInfoW info;
            // At most 100 entries are walked, so a damaged archive that kept yielding entries
            // could not hold up the test.
            for (int r = Dll().UnlhaFindFirstW(handle, L"*", &info), n = 0; r == 0 && n < 100;
                 r = Dll().UnlhaFindNextW(handle, &info), ++n) {
            }
            Dll().UnlhaCloseArchive(handle);
        }
        RunW(L"x -n -gm -y -ga1 " + Q(arc) + L" " + Q(box + L"\\out\\"));
        RunW(L"l -n -gm " + Q(arc));
        std::vector<uint8_t> block(4096);
        Dll().UnlhaExtractMemW(nullptr, (L"x " + Q(arc)).c_str(), block.data(), 4096, nullptr, nullptr, nullptr);
    }
    // Whatever was written stays in the box.
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(folder.Path())))
        EXPECT_EQ(item.path().filename().wstring(), L"box");
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(box))) {
        const std::wstring name = item.path().filename().wstring();
        // The out folder is kept through all rounds, so one check at the end covers everything
        // they wrote.
        EXPECT_TRUE(name == L"damaged.lzh" || name == L"out") << Narrow(name);
    }
}

// Input that waits on the caller's thread while an entry is decoded: keys and clicks stop
// the command, the arrow keys are dropped, a quit request is left for the caller's loop.
TEST(LhaArchiveExtract, KeysAndClicksDuringDecodingCancel)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(2);
    entries[0].name = "first.txt";
    entries[0].data = Bytes("decoded before any input is looked at");
    entries[1].name = "large.bin";
    // One megabyte, enough for waiting input to be noticed while this entry is being decoded. The
    // short first entry is complete before that, in the cancelled cases too.
    entries[1].data = PatternBytes(1 << 20, 7);
    WriteBytes(folder / L"large.lzh", BuildArchive(entries));
    const std::wstring arc = Q(folder / L"large.lzh");

    struct Case {
        UINT message;
        WPARAM key;
        int expected;
        const wchar_t* dialog;  // -n: none, -n0: the progress dialog
    } cases[] = {
        {WM_KEYDOWN, 'A', 0x8020, L"-n"},     {WM_LBUTTONDOWN, 0, 0x8020, L"-n"}, {WM_RBUTTONDOWN, 0, 0x8020, L"-n"},
        {WM_KEYDOWN, VK_DOWN, 0, L"-n"},      {WM_KEYDOWN, VK_UP, 0, L"-n"},      {WM_QUIT, 3, 0, L"-n"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " key " << c.key << " " << Narrow(c.dialog));
        // A fresh folder for each case, so a large.bin from an earlier one can't be mistaken for
        // this one's.
        const std::wstring out = folder / (L"out" + std::to_wstring(round++));
        // The message is queued before the command starts, on the same thread that runs it, so no
        // timing is involved: it waits there until the decoder looks.
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), c.message, c.key, 0));
        EXPECT_EQ(RunW(L"e " + std::wstring(c.dialog) + L" -gm " + arc + L" " + Q(out + L"\\")), c.expected);
        EXPECT_EQ(ReadBytes(out + L"\\first.txt"), entries[0].data);
        if (c.expected) {
            // The entry that was cut off is not left behind as if it were whole.
            EXPECT_FALSE(Exists(out + L"\\large.bin"));
        } else {
            EXPECT_EQ(ReadBytes(out + L"\\large.bin"), entries[1].data);
        }
        MSG left;
        const bool waiting = PeekMessageW(&left, nullptr, c.message, c.message, PM_REMOVE) != FALSE;
        // Arrow keys must be gone from the queue although they did not stop anything; only WM_QUIT
        // remains. PM_REMOVE takes it out here, so it does not reach the next case.
        EXPECT_EQ(waiting, c.message == WM_QUIT);
    }

    // Extraction to memory has no dialog and is stopped the same way.
    std::vector<uint8_t> block(entries[1].data.size());
    DWORD written = 0;
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_SPACE, 0));
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, (L"x " + arc + L" large.bin").c_str(), block.data(),
                                     static_cast<DWORD>(block.size()), nullptr, nullptr, &written),
              0x8020);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_DOWN, 0));
    EXPECT_EQ(Dll().UnlhaExtractMemW(nullptr, (L"x " + arc + L" large.bin").c_str(), block.data(),
                                     static_cast<DWORD>(block.size()), nullptr, nullptr, &written),
              0);
    EXPECT_EQ(block, entries[1].data);
}

// With the progress dialog shown, a key pressed while the entry is decoded still stops it:
// the dialog's own pump does not take it first.
TEST(LhaArchiveExtract, AKeyDuringDecodingCancelsWithTheDialogShown)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(1);
    entries[0].name = "huge.bin";
    // 24 MB give the other thread time to notice the growing file and send its key before decoding
    // ends.
    entries[0].data = PatternBytes(24 << 20, 11);
    WriteBytes(folder / L"huge.lzh", BuildArchive(entries));
    const std::wstring out = folder / L"out";
    const std::wstring part = out + L"\\huge.bin";

    // The key is sent once the output has grown, that is while the decoder runs.
    const DWORD caller = GetCurrentThreadId();
    // Both flags are shared between the two threads: sent tells that the key was posted, stop ends
    // the polling.
    std::atomic<bool> sent{false}, stop{false};
    std::thread presser([&] {
        while (!stop) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            // The file may not exist yet or may still be empty; only a size above zero proves that
            // decoded data has been written.
            if (GetFileAttributesExW(part.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0) {
                sent = PostThreadMessageW(caller, WM_KEYDOWN, 'A', 0) != FALSE;
                return;
            }
            Sleep(1);
        }
    });
    const int result = RunW(L"e -n0 -gm " + Q(folder / L"huge.lzh") + L" " + Q(out + L"\\"));
    // stop comes before the join, or the thread would poll for ever if the file never grew. The
    // join comes before any ASSERT, because destroying a std::thread that is still joinable ends
    // the program.
    stop = true;
    presser.join();
    // Keeps the two failures apart: a decoder that finished too early for the key, and one that
    // ignored it.
    ASSERT_TRUE(sent) << "the decoding ended before the key could be sent";
    EXPECT_EQ(result, 0x8020);
    EXPECT_FALSE(Exists(part));
}

// Level-2 headers as the OS-9/68k and Atari tools write them (no header CRC, only 0x01,
// 0x02 and 0x40; the OS-9/68k length 2 bytes short), laid out byte by byte: listed, tested
// and extracted like their twins with a CRC; inconsistent ones refused with nothing written.
TEST(LhaArchiveExtract, LevelTwoHeadersWithoutCrcOfOtherTools)
{
    const std::vector<uint8_t> stored = Bytes("stored by another tool\n");
    const std::vector<uint8_t> text = lhatest::TextBytes(6000);
    const lhatest::Packed packed = lhatest::Encode(5, text);
    ASSERT_EQ(packed.result, 0u);
    const auto header = [](bool crc, uint8_t os, int lengthAdjust, const char* name) {
        lhatest::RawHeader h;
        h.os = os;
        h.headerCrc = crc;
        h.lengthAdjust = lengthAdjust;
        h.time = 1600000000;
        // 0x01 holds the file name, 0x02 the folder with 0xFF as its separator, and 0x40 the
        // attributes in two little-endian bytes, here the archive bit. Together they give
        // d/one.txt.
        h.exts = {{0x01, Bytes(name)}, {0x02, {'d', 0xFF}}, {0x40, lhatest::LE(0x20, 2)}};
        return h;
    };
    const auto archive = [&](bool crc, uint8_t os, int lengthAdjust) {
        std::vector<uint8_t> bytes = lhatest::StoredMember(header(crc, os, lengthAdjust, "one.txt"), stored);
        lhatest::RawHeader second = header(crc, os, lengthAdjust, "two.txt");
        second.method = "-lh5-";
        second.original = static_cast<uint32_t>(text.size());
        // The CRC and the original size describe the unpacked text, while the member's data is the
        // packed form.
        second.fileCrc = UpdateCrc16(0, text.data(), text.size());
        const std::vector<uint8_t> member = lhatest::Member(second, packed.data);
        bytes.insert(bytes.end(), member.begin(), member.end());
        // The zero byte is the end mark of the archive.
        bytes.push_back(0);
        return bytes;
    };

    TempFolder folder;
    // All three hold the same two members and must pass the same checks. They differ only in the
    // header CRC, the system letter and the length, which is 2 short for 'K' without a CRC.
    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } readable[] = {
        {L"twin.lzh", archive(true, 'K', 0)},
        {L"atari.lzh", archive(false, 'a', 0)},
        {L"os9.lzh", archive(false, 'K', -2)},
    };
    for (const auto& c : readable) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring arc = folder / c.name;
        WriteBytes(arc, c.bytes);
        EXPECT_EQ(Dll().UnlhaGetFileCountW(arc.c_str()), 2);
        EXPECT_TRUE(Dll().UnlhaCheckArchiveW(arc.c_str(), 2));
        EXPECT_EQ(EntryNames(arc), (std::vector<std::wstring>{L"d/one.txt", L"d/two.txt"}));
        EXPECT_EQ(RunW(L"t -n -gm " + Q(arc)), 0);
        const std::wstring out = folder / (std::wstring(c.name) + L".out");
        ASSERT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(out + L"\\")), 0);
        EXPECT_EQ(ReadBytes(out + L"\\d\\one.txt"), stored);
        EXPECT_EQ(ReadBytes(out + L"\\d\\two.txt"), text);
        EXPECT_EQ(GetWriteTime(out + L"\\d\\one.txt"), 1600000000);
    }

    // One member each, its header not holding together.
    const auto slack = [&] {
        std::vector<uint8_t> bytes = lhatest::StoredMember(header(false, 'a', 0, "one.txt"), stored);
        // A level-2 header starts with its total length in two little-endian bytes, so this is
        // also the offset where the data begins.
        const std::size_t length = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(length), {0, 0});
        // The length now covers the two zero bytes put in behind the last extended header, so the
        // chain ends before the header does. Only the low byte is rewritten, which holds while the
        // new length stays below 256.
        bytes[0] = static_cast<uint8_t>(length + 2);
        bytes.push_back(0);
        return bytes;
    };
    const auto single = [&](int lengthAdjust, uint32_t extraPacked) {
        lhatest::RawHeader h = header(false, 'K', lengthAdjust, "one.txt");
        h.method = "-lh0-";
        // Both sizes claim extraPacked bytes more than follow. With 400 the header promises 423
        // bytes, but only the 23 of the text and the end mark are there.
        h.original = h.packed = static_cast<uint32_t>(stored.size() + extraPacked);
        std::vector<uint8_t> bytes = h.Build();
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        bytes.push_back(0);
        return bytes;
    };
    // -1 and -3 lie on either side of the accepted -2, so the allowance covers exactly that
    // shortfall. The others have slack in the header, data running past the end of the file, and a
    // header length that does so.
    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {L"short1.lzh", single(-1, 0)},
        {L"overrun.lzh", single(-3, 0)},
        {L"slack.lzh", slack()},
        {L"pastend.lzh", single(0, 400)},
        {L"lengthpastend.lzh", single(3000, 0)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring arc = folder / c.name;
        WriteBytes(arc, c.bytes);
        // Counting gives -1 here, not 0, so a refused archive can be told from an empty one.
        EXPECT_EQ(Dll().UnlhaGetFileCountW(arc.c_str()), -1);
        EXPECT_FALSE(Dll().UnlhaCheckArchiveW(arc.c_str(), 1));
        EXPECT_EQ(RunW(L"t -n -gm " + Q(arc)), 0x801B);
        const std::wstring out = folder / L"refused";
        EXPECT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(out + L"\\")), 0x801B);
        // Exists is asked first because FilesBelow throws on a missing folder. All cases share
        // this folder, so a file written by one would fail the later ones as well.
        EXPECT_TRUE(!Exists(out) || FilesBelow(out).empty());
    }
}
