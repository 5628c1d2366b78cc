// The exact command lines that the file manager builds for compressing and extracting
// (its switch tables and list files), run through UnlhaW as it runs them.
#include "DialogWatcher.h"
#include "QelLhaDll.h"

using namespace lhadll;

namespace {

// The file manager's list file: UTF-16LE with a byte-order mark, one quoted line each.
void WriteListFile(const std::wstring& path, const std::vector<std::wstring>& lines)
{
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (const std::wstring& line : lines) {
        // The quoted line is one temporary string that lives for the whole loop, so iterating over
        // it directly is valid. An empty line still gives a pair of quotes and a line end.
        for (wchar_t c : L"\"" + line + L"\"\r\n") {
            // The low byte goes first, so a quote (0x0022) becomes 22 00. wchar_t is 16 bits on
            // Windows, so two bytes hold a full unit and a surrogate pair goes out as two units in
            // order.
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
    }
    WriteBytes(path, bytes);
}

// One archive entry as the tests compare it. The method text is narrowed so that it can be checked
// against plain literals such as "-lh5-".
struct Listed {
    std::wstring name;
    std::string method;
};

// Lists the entries in the order the library finds them. An archive that can't be opened gives an
// empty list instead of an error, so callers check the size or the names.
std::vector<Listed> Entries(const std::wstring& archive)
{
    std::vector<Listed> entries;
    HARC handle = Dll().UnlhaOpenArchiveW(nullptr, archive.c_str(), 0);
    if (!handle)
        return entries;
    tagArchiveEntryInfoW info;
    // A find call that returns 0 has filled info, and any other value ends the loop. The same info
    // is reused, so name and method are copied out before the next call.
    for (int r = Dll().UnlhaFindFirstW(handle, L"*", &info); r == 0; r = Dll().UnlhaFindNextW(handle, &info))
        entries.push_back({info.szFileName, Narrow(info.szMode)});
    Dll().UnlhaCloseArchive(handle);
    return entries;
}

// Sorting frees the expectations from archive order. It goes by character code: "-d.txt" (0x2D)
// comes before "@list.txt" (0x40), and "sub/" before "sub/notes.txt".
std::vector<std::wstring> SortedNames(const std::wstring& archive)
{
    std::vector<std::wstring> names;
    for (const Listed& e : Entries(archive))
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own docs tree and makes docs the current folder, so that bare names such as
// report.txt resolve there. The current folder belongs to the whole process, so these tests must
// not run side by side in one process.
class CallerLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(m_folder / L"docs\\report.txt", PatternBytes(20000, 4));
        WriteBytes(m_folder / L"docs\\sub\\notes.txt", Bytes("notes in a folder"));
        WriteBytes(m_folder / L"docs\\pic.bin", PatternBytes(3000, 5));
        wchar_t current[MAX_PATH];
        // The old folder has to be read before the switch below, since TearDown goes back to it.
        GetCurrentDirectoryW(MAX_PATH, current);
        m_saved = current;
        // The file manager runs its commands in the folder it shows.
        SetCurrentDirectoryW((m_folder / L"docs").c_str());
    }
    // Runs before m_folder is destroyed. Windows won't remove a folder that is a process's current
    // one, so the tree would stay behind without this step.
    void TearDown() override { SetCurrentDirectoryW(m_saved.c_str()); }

    TempFolder m_folder;
    std::wstring m_saved;
};

}  // namespace

TEST_F(CallerLines, CompressMarkedEntriesThroughTheListFile)
{
    // AddFolderMember 0, IncludePath 1, ArchType 0, HeaderLevel 0, UseTimeStump 1.
    const std::wstring arc = m_folder / L"out\\marked.lzh";
    CreateDirectoryW((m_folder / L"out").c_str(), nullptr);
    const std::wstring list = m_folder / L"KZQ1.tmp";
    // A folder is listed by its bare name. Its file is expected in the archive as "sub/notes.txt",
    // with no entry for "sub" itself.
    WriteListFile(list, {L"report.txt", L"sub"});
    SetWriteTime(m_folder / L"docs\\sub\\notes.txt", 1650000000);
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 -t1 " + Q(arc) + L" @" + list), 0);
    EXPECT_EQ(SortedNames(arc), (std::vector<std::wstring>{L"report.txt", L"sub/notes.txt"}));
    // Index 0 is the first entry in archive order, not in the sorted order used above.
    EXPECT_EQ(Entries(arc)[0].method, "-lh5-");
    RecordForPeer(arc, L"caller-marked.lzh", 2);

    // With a base folder, the list's first line names it and the entries follow under it.
    const std::wstring based = m_folder / L"out\\based.lzh";
    // The blanks in this name make the quotes after the @ necessary, while the first list was
    // passed without them.
    const std::wstring spaced = m_folder / L"list with blanks.tmp";
    WriteListFile(spaced, {m_folder / L"docs\\", L"sub\\notes.txt", L"pic.bin"});
    // From here neither "sub\notes.txt" nor "pic.bin" exists relative to the current folder, so
    // they can be found only through the base folder on the list's first line.
    SetCurrentDirectoryW(m_folder.Path().c_str());
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 -t1 " + Q(based) + L" @" + Q(spaced)), 0);
    EXPECT_EQ(SortedNames(based), (std::vector<std::wstring>{L"pic.bin", L"sub/notes.txt"}));
}

TEST_F(CallerLines, CompressTheCursorEntry)
{
    const std::wstring arc = m_folder / L"cursor.lzh";
    // The base folder is an argument of its own, ending in a backslash, and the entry follows
    // relative to it. Only the relative part may show up in the stored name.
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 " + Q(arc) + L" " + Q(m_folder / L"docs\\") + L" " + Q(L"sub\\notes.txt")),
              0);
    EXPECT_EQ(SortedNames(arc), (std::vector<std::wstring>{L"sub/notes.txt"}));
    // One archive per entry.
    const std::wstring each = m_folder / L"report.txt.lzh";
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 " + Q(each) + L" " + Q(L"report.txt")), 0);
    EXPECT_EQ(SortedNames(each), (std::vector<std::wstring>{L"report.txt"}));
}

TEST_F(CallerLines, MethodTextsOfEveryArchiveType)
{
    // Each row holds the switches, the method expected in the archive and the name expected there.
    // The rows with -jm0 to -jm4 expect -lh0-, -lh1-, -lh5-, -lh6- and -lh7-; the one without -jm
    // expects -lh5-. The two rows with -ji1 expect the name in capitals.
    const struct {
        const wchar_t* switches;
        const char* method;
        const wchar_t* name;
    } cases[] = {
        {L"u -r2a1x1h2 -jm2 -i4 -ji0", "-lh5-", L"report.txt"},
        {L"u -r2a1x1h2 -jm3 -i4 -ji0", "-lh6-", L"report.txt"},
        {L"u -r2a1x1h2 -jm2 -i0 -ji1", "-lh5-", L"REPORT.TXT"},
        {L"u -r2a1x1h0 -jm1 -i0 -ji1", "-lh1-", L"REPORT.TXT"},
        {L"u -r2a1x1z1", "-lh5-", L"report.txt"},
        {L"u -r2a1x1h2 -jm4", "-lh7-", L"report.txt"},
        {L"u -r2a1x1h1 -jm0", "-lh0-", L"report.txt"},
        {L"u -r2a1x1h3 -jm4 -t1 -gd", "-lh7-", L"report.txt"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // All rows share the same assertions, so the switches are added to a failure message to
        // tell which row it was.
        SCOPED_TRACE(Narrow(c.switches));
        // The counter gives each row a new archive, type0.lzh to type7.lzh, so no row updates the
        // result of an earlier one.
        const std::wstring arc = m_folder / (L"type" + std::to_wstring(index++) + L".lzh");
        ASSERT_EQ(RunW(std::wstring(c.switches) + L" " + Q(arc) + L" " + Q(L"report.txt")), 0);
        const std::vector<Listed> entries = Entries(arc);
        // Must stop the test here when it fails, because the next lines index the first entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, c.name);
        EXPECT_EQ(entries[0].method, c.method);
        EXPECT_EQ(RunW(L"t -n -gm " + Q(arc)), 0);
    }
}

TEST_F(CallerLines, MoveIntoTheArchiveWithFolders)
{
    const std::wstring arc = m_folder / L"moved.lzh";
    const std::wstring list = m_folder / L"KZQ2.tmp";
    WriteListFile(list, {L"sub", L"pic.bin"});
    // Unlike the lines with a1, this one has a2, and the folder itself is expected as the entry
    // "sub/". That makes three entries from two list lines, which is also the count recorded for
    // the peer.
    ASSERT_EQ(RunW(L"m -r2a2x1h2 -jm2 -i4 -ji0 " + Q(arc) + L" @" + list), 0);
    EXPECT_EQ(SortedNames(arc), (std::vector<std::wstring>{L"pic.bin", L"sub/", L"sub/notes.txt"}));
    // The library removes the files; the folders are left to the caller.
    EXPECT_FALSE(Exists(m_folder / L"docs\\pic.bin"));
    EXPECT_FALSE(Exists(m_folder / L"docs\\sub\\notes.txt"));
    EXPECT_TRUE(Exists(m_folder / L"docs\\sub"));
    // report.txt was not on the list, so it shows that only listed files are removed.
    EXPECT_TRUE(Exists(m_folder / L"docs\\report.txt"));
    RecordForPeer(arc, L"caller-moved.lzh", 3);
}

TEST_F(CallerLines, ExtractionLines)
{
    const std::wstring arc = m_folder / L"all.lzh";
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 " + Q(arc) + L" " + Q(L"report.txt") + L" " + Q(L"sub")), 0);

    // Keep folders, restore attributes, times checked, asking (no question arises), mode 1.
    const std::wstring kept = m_folder / L"kept";
    // The target folder doesn't exist yet, and the command is expected to make both it and its
    // "sub" without help.
    ASSERT_EQ(RunW(L"x -jf0 -p2 -a1 -jyc1 -jyd1 -jyk0 -jyn0 -jyo0 -gn0 " + Q(arc) + L" " + Q(kept + L"\\")), 0);
    EXPECT_EQ(ReadBytes(kept + L"\\sub\\notes.txt"), Bytes("notes in a folder"));

    // No folders, times ignored, quiet, read-only files not replaced without -ga.
    const std::wstring flat = m_folder / L"flat";
    // The e command drops stored folders, so "sub/notes.txt" lands on exactly this file and the
    // two collide.
    WriteText(flat + L"\\notes.txt", "an old read-only copy");
    // The attribute is set after the write, since a read-only file could not be opened for
    // writing. RemoveTree clears it again when the test folder goes.
    SetFileAttributesW((flat + L"\\notes.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    {
        // Both watchers are in place before the command starts, because RunW returns only when it
        // has ended. They would answer with Cancel, and the sum of their counts must stay 0.
        DialogWatcher special(L"特殊属性ファイルの上書き確認", [](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        DialogWatcher overwrite(L"ファイルの上書き", [](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        ASSERT_EQ(RunW(L"e -p2 -c -y1 -ga0 -gn0 " + Q(arc) + L" " + Q(flat + L"\\")), 0);
        EXPECT_EQ(special.Count() + overwrite.Count(), 0);
    }
    // The archived text must now be in the file that was read-only, which shows that it was
    // replaced without a question.
    EXPECT_EQ(ReadBytes(flat + L"\\notes.txt"), Bytes("notes in a folder"));
    EXPECT_TRUE(Exists(flat + L"\\report.txt"));
    // Asking before folders are made (-jyc0), answered with "make all further ones".
    {
        DialogWatcher watcher(L"ディレクトリ作成の確認", [](HWND dialog) {
            // The choice is clicked before OK; the other way round the dialog would close without
            // it.
            PostMessageW(GetDlgItem(dialog, 1017), BM_CLICK, 0, 0);
            DialogWatcher::Click(dialog, IDOK);
        });
        ASSERT_EQ(RunW(L"x -p2 -a1 -jyc0 -jyd0 -jyk1 -jyn1 -jn -gn1 " + Q(arc) + L" " + Q(m_folder / L"more\\")), 0);
        // Two folders are missing, "more" and "more\sub", but only one question may come. The
        // answer given to the first must therefore cover the second.
        EXPECT_EQ(watcher.Count(), 1);
    }
    EXPECT_TRUE(Exists(m_folder / L"more\\sub\\notes.txt"));
}

TEST_F(CallerLines, SelfExtractorLinesAreRejected)
{
    // The library makes no self-extracting programs: such lines end with -1 and touch nothing.
    const std::wstring arc = m_folder / L"sfx.lzh";
    // A good archive is made first, so the -1 below can't come from a missing one. Its bytes are
    // kept to show that neither line changes it.
    ASSERT_EQ(RunW(L"u -r2a1x1 " + Q(arc) + L" " + Q(L"report.txt")), 0);
    const std::vector<uint8_t> before = ReadBytes(arc);
    EXPECT_EQ(RunW(L"s -jwj0 -x0 " + Q(arc) + L" " + Q(m_folder / L"sfx\\")), -1);
    EXPECT_EQ(RunW(L"s -gw1 -x0 -gu1 -gd " + Q(arc) + L" " + Q(m_folder / L"sfx\\")), -1);
    EXPECT_EQ(ReadBytes(arc), before);
    EXPECT_FALSE(Exists(m_folder / L"sfx"));
}

TEST_F(CallerLines, QuotedNamesThatLookLikeSwitchesOrListsStayFiles)
{
    WriteBytes(m_folder / L"docs\\-d.txt", Bytes("a file named like a switch"));
    WriteBytes(m_folder / L"docs\\@list.txt", Bytes("a file named like a list"));
    // Were "@list.txt" read as a list, this one would name what goes in.
    WriteText(m_folder / L"docs\\list.txt", "report.txt\r\n");
    const std::wstring arc = m_folder / L"quoted.lzh";
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" \"-d.txt\" \"@list.txt\""), 0);
    EXPECT_EQ(SortedNames(arc), (std::vector<std::wstring>{L"-d.txt", L"@list.txt"}));
    RecordForPeer(arc, L"caller-quoted.lzh", 2);

    // Marked in the file manager, they reach the library through its list file.
    const std::wstring listed = m_folder / L"listed.lzh";
    const std::wstring list = m_folder / L"KZQ3.tmp";
    WriteListFile(list, {L"-d.txt", L"@list.txt"});
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 " + Q(listed) + L" @" + list), 0);
    EXPECT_EQ(SortedNames(listed), (std::vector<std::wstring>{L"-d.txt", L"@list.txt"}));

    const std::wstring out = m_folder / L"out";
    // The same quoted names now select entries for extraction, so the rule is checked in this
    // direction too.
    ASSERT_EQ(RunW(L"x -n -gm " + Q(listed) + L" " + Q(out + L"\\") + L" \"-d.txt\" \"@list.txt\""), 0);
    EXPECT_EQ(ReadBytes(out + L"\\-d.txt"), Bytes("a file named like a switch"));
    EXPECT_EQ(ReadBytes(out + L"\\@list.txt"), Bytes("a file named like a list"));
    EXPECT_FALSE(Exists(out + L"\\report.txt"));
}

TEST_F(CallerLines, ExclusionsAppendedToACompression)
{
    // The mask b*.txt fits two of these names and leaves the other two. *.txt also picks up
    // report.txt from SetUp, but not notes.txt one folder down, so three entries remain.
    for (const wchar_t* name : {L"a.txt", L"b1.txt", L"b2.txt", L"c.txt"})
        WriteBytes(m_folder / (std::wstring(L"docs\\") + name), Bytes("text"));
    const std::wstring arc = m_folder / L"excluded.lzh";
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" *.txt -x \"b*.txt\""), 0);
    EXPECT_EQ(SortedNames(arc), (std::vector<std::wstring>{L"a.txt", L"c.txt", L"report.txt"}));
    RecordForPeer(arc, L"caller-excluded.lzh", 3);

    // The file manager's whole line: its list file, then " -x " and the masks.
    const std::wstring listed = m_folder / L"listed.lzh";
    const std::wstring list = m_folder / L"KZQ4.tmp";
    WriteListFile(list, {L"report.txt", L"pic.bin", L"sub", L"b1.txt"});
    // Both masks after -x count: "*.bin" drops pic.bin and "b?.txt" drops b1.txt, although the
    // list names them. The file inside "sub" fits neither and stays.
    ASSERT_EQ(RunW(L"u -r2a1x1h2 -jm2 -i4 -ji0 " + Q(listed) + L" @" + list + L" -x \"*.bin\" \"b?.txt\""), 0);
    EXPECT_EQ(SortedNames(listed), (std::vector<std::wstring>{L"report.txt", L"sub/notes.txt"}));

    // Unquoted, the -x after the archive is the path switch and the name a file, as ever.
    const std::wstring plain = m_folder / L"plain.lzh";
    ASSERT_EQ(RunW(L"a -n -gm " + Q(plain) + L" -x sub\\notes.txt"), 0);
    EXPECT_EQ(SortedNames(plain), (std::vector<std::wstring>{L"sub/notes.txt"}));
}
