// Delete, rename and list through the exports.
#include "ArchiveBuilder.h"
#include "DialogWatcher.h"
#include "QelLhaDll.h"

#include <cstdio>

using namespace lhadll;

namespace {

// The sizes run 1000, 1500, 2000, 2500 and 3000 bytes, each with its own pattern number, so data
// that ended up under a neighbour's name would show in its length.
std::vector<BuiltEntry> FiveEntries(int level = 2)
{
    std::vector<BuiltEntry> entries(5);
    for (int i = 0; i < 5; ++i) {
        entries[i].name = "f" + std::to_string(i + 1) + ".txt";
        entries[i].level = level;
        entries[i].data = PatternBytes(1000 + 500 * i, i);
    }
    return entries;
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[256];
    // snprintf cuts the text at 255 characters. The arguments pass through C varargs unchecked, so
    // each must have exactly the type its format names; that is why callers write 2000u for %u.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

void SetEditText(HWND dialog, int id, const std::wstring& text)
{
    DWORD_PTR ignored;
    // WM_SETTEXT is sent, not posted, so the text has been taken over when the call returns and
    // may then go out of scope. The timeout ends the wait after two seconds if the dialog's thread
    // does not answer.
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                        2000, &ignored);
}

}  // namespace

TEST(LhaArchiveEdit, DeleteTwoOfFive)
{
    TempFolder folder;
    const std::wstring arc = folder / L"five.lzh";
    WriteBytes(arc, BuildArchive(FiveEntries()));
    std::wstring output;
    // f2 and f4 are not neighbours, so the kept entries move by different distances: f3 past one
    // removed entry, f5 past two. The test command further down then has to find all three whole.
    ASSERT_EQ(RunW(L"d -n -gm " + Q(arc) + L" f2.txt f4.txt", &output), 0);
    EXPECT_NE(output.find(L"Deleting from archive"), std::wstring::npos);
    EXPECT_NE(output.find(L"Deleted  f2.txt\r\n"), std::wstring::npos);
    EXPECT_NE(output.find(L"Deleted  f4.txt\r\n"), std::wstring::npos);
    EXPECT_EQ(EntryNames(arc), (std::vector<std::wstring>{L"f1.txt", L"f3.txt", L"f5.txt"}));
    EXPECT_EQ(RunW(L"t -n -gm " + Q(arc)), 0);
    RecordForPeer(arc, L"deleted.lzh", 3);

    // Nothing selected: the archive stays as it was.
    const std::vector<uint8_t> before = ReadBytes(arc);
    ASSERT_EQ(RunW(L"d -n -gm " + Q(arc) + L" none.txt"), 0);
    EXPECT_EQ(ReadBytes(arc), before);
    // No spec: every entry goes, the end mark stays.
    ASSERT_EQ(RunW(L"d -n -gm " + Q(arc)), 0);
    EXPECT_EQ(ReadBytes(arc), std::vector<uint8_t>{0});

    // A missing archive gives 0x8029 for delete and rename alike, before any question could come
    // up.
    EXPECT_EQ(RunW(L"d -n -gm " + Q(folder / L"missing.lzh")), 0x8029);
    EXPECT_EQ(RunW(L"n -n -gm " + Q(folder / L"missing.lzh")), 0x8029);
}

TEST(LhaArchiveEdit, DeleteAsksWhenAskedTo)
{
    TempFolder folder;
    const std::wstring arc = folder / L"ask.lzh";
    WriteBytes(arc, BuildArchive(FiveEntries()));
    std::vector<std::wstring> asked;
    // Counts the questions. The first is cancelled and f1.txt stays, the second is confirmed and
    // f3.txt goes. Cancel refuses just the one entry here: the command goes on and still returns
    // 0.
    int answer = 0;
    {
        DialogWatcher watcher(L"ファイルの削除", [&](HWND dialog) {
            asked.push_back(DialogWatcher::ItemText(dialog, 1013));
            DialogWatcher::Click(dialog, answer++ == 0 ? IDCANCEL : IDOK);
        });
        ASSERT_EQ(RunW(L"d -n -gm -jyd0 " + Q(arc) + L" f1.txt f3.txt"), 0);
    }
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"f1.txt", L"f3.txt"}));
    EXPECT_EQ(EntryNames(arc), (std::vector<std::wstring>{L"f1.txt", L"f2.txt", L"f4.txt", L"f5.txt"}));
}

TEST(LhaArchiveEdit, RenameThroughTheDialog)
{
    TempFolder folder;
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        const std::wstring arc = folder / (L"rename" + std::to_wstring(level) + L".lzh");
        std::vector<BuiltEntry> entries = FiveEntries(level);
        // Stored with a slash. The dialog and the "Renamed" line show it with a backslash, while
        // EntryNames gives slashes again, so the checks below use both forms.
        entries[1].name = "dir/f2.txt";
        WriteBytes(arc, BuildArchive(entries));
        // Level 1 gets a much longer name: 231 + 4 = 235 characters with ".txt", or 242 with
        // "newdir/" in front. The other levels use 44 and 51.
        const std::wstring longName(level == 1 ? 231 : 40, L'n');
        std::wstring shownName;
        {
            DialogWatcher watcher(L"名前の変更", [&](HWND dialog) {
                shownName = DialogWatcher::ItemText(dialog, 1001);
                // The folder and the file name are separate fields: 1027 takes the folder without
                // a separator, 1028 the name, and the command joins the two.
                SetEditText(dialog, 1027, L"newdir");
                SetEditText(dialog, 1028, longName + L".txt");
                DialogWatcher::Click(dialog, IDOK);
            });
            std::wstring output;
            ASSERT_EQ(RunW(L"n -n -gm " + Q(arc) + L" dir/f2.txt", &output), 0) << Narrow(output);
            EXPECT_NE(output.find(L"Renamed  dir\\f2.txt"), std::wstring::npos) << Narrow(output);
            EXPECT_EQ(watcher.Count(), 1);
        }
        EXPECT_EQ(shownName, L"dir\\f2.txt");
        const std::vector<std::wstring> names = EntryNames(arc);
        ASSERT_EQ(names.size(), 5u);
        EXPECT_EQ(names[1], L"newdir/" + longName + L".txt");
        EXPECT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(folder / (L"out" + std::to_wstring(level) + L"\\"))), 0);
        // Renaming rewrites the header, so the entry is unpacked under its new name to show that
        // its data still belongs to it.
        EXPECT_EQ(ReadBytes(folder / (L"out" + std::to_wstring(level) + L"\\newdir\\" + longName + L".txt")),
                  entries[1].data);
        RecordForPeer(arc, L"renamed-" + std::to_wstring(level) + L".lzh", 5);
    }
}

TEST(LhaArchiveEdit, RenameToANameOutsideTheCodePageSkipAndCancel)
{
    TempFolder folder;
    const std::wstring arc = folder / L"wide.lzh";
    WriteBytes(arc, BuildArchive(FiveEntries()));
    {
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) {
            // Only the name field is set, as f5.txt has no folder. It is the last entry, so the
            // new name is looked for at the back of the list.
            SetEditText(dialog, 1028, L"이름.txt");
            DialogWatcher::Click(dialog, IDOK);
        });
        ASSERT_EQ(RunW(L"n -n -gm " + Q(arc) + L" f5.txt"), 0);
    }
    EXPECT_EQ(EntryNames(arc).back(), L"이름.txt");
    EXPECT_EQ(RunW(L"t -n -gm " + Q(arc)), 0);

    const std::vector<uint8_t> before = ReadBytes(arc);
    {
        // Control 1026 passes over the entry: the command returns 0 and the archive keeps its
        // bytes.
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) { DialogWatcher::Click(dialog, 1026); });
        ASSERT_EQ(RunW(L"n -n -gm " + Q(arc) + L" f1.txt"), 0);
        EXPECT_EQ(watcher.Count(), 1);
    }
    EXPECT_EQ(ReadBytes(arc), before);
    {
        // Unlike the skip button, IDCANCEL ends the whole command with 0x8020, and again nothing
        // in the archive may change.
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        EXPECT_EQ(RunW(L"n -n -gm " + Q(arc)), 0x8020);
    }
    EXPECT_EQ(ReadBytes(arc), before);
}

TEST(LhaArchiveEdit, ListAndVerboseList)
{
    TempFolder folder;
    std::vector<BuiltEntry> entries(3);
    // 24 characters, too long for the name column: the short list shows the first 14 and a blank,
    // the verbose list the whole name on a line of its own.
    entries[0].name = "abcdefghijklmnopqrst.txt";
    entries[0].data = PatternBytes(2000, 1);
    entries[1].name = "dir/x.txt";
    // Stored without compression, so the packed size equals the original and the ratio is exactly
    // 100.0%. The compressed entry is checked only up to its original size, which does not depend
    // on the encoder.
    entries[1].method = 0;
    entries[1].data = Bytes("0123456789");
    entries[2].name = "empty.txt";
    const std::wstring arc = folder / L"list.lzh";
    WriteBytes(arc, BuildArchive(entries));
    std::string output;
    ASSERT_EQ(RunA("l -n -gm " + Narrow(Q(arc)), &output), 0);
    EXPECT_NE(output.find("  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC\r\n"
                          "--------------  --------  -------- ------ -------- -------- ---- ----- ----\r\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\r\n" + Format("%-15.15s%9u ", "abcdefghijklmn", 2000u)), std::string::npos) << output;
    // An entry inside a folder is listed as "+ " and its file name; the folder itself appears only
    // in the verbose list.
    EXPECT_NE(output.find("\r\n" + Format("%-15.15s%9u %9u %5.1f%% ", "+ x.txt", 10u, 10u, 100.0)), std::string::npos)
        << output;
    EXPECT_NE(output.find(" a--w -lh0- "), std::string::npos);
    // The empty entry counts as a file but adds no bytes: 2000 + 10 + 0 = 2010 for three files.
    EXPECT_NE(output.find("\r\n" + Format("%6d files %11u ", 3, 2010u)), std::string::npos) << output;

    ASSERT_EQ(RunA("v -n -gm " + Narrow(Q(arc)), &output), 0);
    EXPECT_NE(output.find("\r\nabcdefghijklmnopqrst.txt\r\n" + Format("              %10u", 2000u)), std::string::npos)
        << output;
    EXPECT_NE(output.find("\r\ndir/x.txt\r\n" + Format("              %10u%10u %5.1f%%", 10u, 10u, 100.0)),
              std::string::npos)
        << output;

    // A spec that matches nothing is no error for a listing: the result is 0 and "no file" follows
    // the ruler directly.
    ASSERT_EQ(RunA("l -n -gm " + Narrow(Q(arc)) + " nothing", &output), 0);
    EXPECT_NE(output.find("----\r\n  no file\r\n"), std::string::npos) << output;
}
