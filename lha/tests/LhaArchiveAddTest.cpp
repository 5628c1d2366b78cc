// Add, create, update, freshen and move through the exports; the archives made here are
// also handed to the independent tester.
#include "ArchiveBuilder.h"
#include "DialogWatcher.h"
#include "FolderLink.h"
#include "QelLhaDll.h"

using namespace lhadll;

namespace {

struct EntryInfo {
    std::wstring name;
    DWORD original;
    DWORD packed;
    std::string method;
};

// Lists an archive through the exports in its stored order. An archive that cannot be opened gives
// an empty list, so the comparisons in the tests fail instead of the helper. The search ends at
// the first result other than 0, and the handle is closed before returning.
std::vector<EntryInfo> Entries(const std::wstring& archive)
{
    std::vector<EntryInfo> entries;
    HARC handle = Dll().UnlhaOpenArchiveW(nullptr, archive.c_str(), 0);
    if (!handle)
        return entries;
    tagArchiveEntryInfoW info;
    for (int r = Dll().UnlhaFindFirstW(handle, L"*", &info); r == 0; r = Dll().UnlhaFindNextW(handle, &info))
        entries.push_back({info.szFileName, info.dwOriginalSize, info.dwCompressedSize, Narrow(info.szMode)});
    Dll().UnlhaCloseArchive(handle);
    return entries;
}

// The order is kept, as several tests check where an entry stands; those that depend on the order
// of a folder listing sort the result first.
std::vector<std::wstring> Names(const std::vector<EntryInfo>& entries)
{
    std::vector<std::wstring> names;
    for (const EntryInfo& e : entries)
        names.push_back(e.name);
    return names;
}

// Temporary files are recognised by the prefix FLH. The search does not enter subfolders, so a
// test must pass the very folder in which one could be left.
std::vector<std::wstring> FlhFiles(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
        const std::wstring name = item.path().filename().wstring();
        if (name.rfind(L"FLH", 0) == 0)
            files.push_back(name);
    }
    return files;
}

// Three files under folder\src: a text, a folder member and noise that does not pack.
void MakeSources(const TempFolder& folder)
{
    WriteBytes(folder / L"src\\a.txt", PatternBytes(40000, 1));
    WriteBytes(folder / L"src\\sub\\b.txt", PatternBytes(70000, 2));
    // The generator starts from a fixed number, so the noise is the same in each run. Its
    // multiplication wraps at 32 bits by design, and the top byte is taken because the low bits of
    // such a generator repeat after a short while.
    std::vector<uint8_t> noise(3000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    WriteBytes(folder / L"src\\noise.bin", noise);
    // One fixed time for the three files: tests make a file newer or older than its entry by
    // setting a time above or below it.
    for (const wchar_t* name : {L"src\\a.txt", L"src\\sub\\b.txt", L"src\\noise.bin"})
        SetWriteTime(folder / name, 1600000000);
}

}  // namespace

TEST(LhaArchiveAdd, AddThreeFilesAndExtractThemAgain)
{
    TempFolder folder;
    MakeSources(folder);
    const std::wstring arc = folder / L"new.lzh";
    std::wstring output;
    // The base folder ends in a backslash and the names after it are relative to it. They are
    // given with backslashes and come back from the archive with forward slashes.
    ASSERT_EQ(RunW(L"a -n -gm -x1 " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt sub\\b.txt noise.bin", &output),
              0)
        << Narrow(output);
    EXPECT_NE(output.find(L"Creating archive"), std::wstring::npos);
    EXPECT_NE(output.find(L"[1/3] a.txt\r\n  adding    ==> "), std::wstring::npos) << Narrow(output);
    EXPECT_NE(output.find(L"[3/3] noise.bin"), std::wstring::npos);
    const std::vector<EntryInfo> entries = Entries(arc);
    ASSERT_EQ(Names(entries), (std::vector<std::wstring>{L"a.txt", L"sub/b.txt", L"noise.bin"}));
    EXPECT_EQ(entries[0].method, "-lh5-");
    EXPECT_LT(entries[0].packed, entries[0].original);
    // Data that does not pack is stored, without a trace of the attempt.
    EXPECT_EQ(entries[2].method, "-lh0-");
    // The packed size equals the 3000 bytes of the source: had a packed attempt been left in the
    // archive, the size or the extracted bytes would differ.
    EXPECT_EQ(entries[2].packed, 3000u);
    // The archive must close with the zero byte that marks its end.
    EXPECT_EQ(ReadBytes(arc).back(), 0);
    RecordForPeer(arc, L"add-three.lzh", 3);

    ASSERT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(folder / L"out\\")), 0);
    for (const wchar_t* name : {L"a.txt", L"sub\\b.txt", L"noise.bin"})
        EXPECT_EQ(ReadBytes(folder / (std::wstring(L"out\\") + name)), ReadBytes(folder / (std::wstring(L"src\\") + name)));
    // The time must come back from the entry, as a file just written would otherwise carry the
    // present time.
    EXPECT_EQ(GetWriteTime(folder / L"out\\sub\\b.txt"), 1600000000);
    EXPECT_TRUE(FlhFiles(folder.Path()).empty());
}

TEST(LhaArchiveAdd, EveryMethodAndHeaderLevel)
{
    TempFolder folder;
    MakeSources(folder);
    WriteBytes(folder / L"src\\empty.txt", {});
    // The -jm rows choose the method. The -h rows change the header level and must leave the
    // default method as it is; -o and -o3 bring a method of their own.
    const struct {
        const wchar_t* switches;
        const char* method;
    } cases[] = {
        {L"-jm0", "-lh0-"}, {L"-jm1", "-lh1-"}, {L"-jm2", "-lh5-"}, {L"-jm3", "-lh6-"}, {L"-jm4", "-lh7-"},
        {L"-h0", "-lh5-"},  {L"-h1", "-lh5-"},  {L"-h3", "-lh5-"},  {L"-o", "-lh1-"},  {L"-o3", "-lh6-"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.switches));
        const std::wstring arc = folder / (L"m" + std::to_wstring(index) + L".lzh");
        ASSERT_EQ(RunW(L"a -n -gm -x1 -r2 " + std::wstring(c.switches) + L" " + Q(arc) + L" " + Q(folder / L"src\\") +
                       L" *.*"),
                  0);
        const std::vector<EntryInfo> entries = Entries(arc);
        // The three files of MakeSources and the empty one; -r2 is what brings in the file under
        // sub, as the pattern alone names no folder.
        ASSERT_EQ(entries.size(), 4u);
        int packed = 0;
        for (const EntryInfo& e : entries) {
            // -o and -o3 store names in capitals.
            std::wstring name = e.name;
            // Lowered in place, so one comparison serves the rows that store capitals and those
            // that do not.
            CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
            if (name == L"a.txt" || name == L"sub/b.txt") {
                EXPECT_EQ(e.method, c.method);
                ++packed;
            }
            if (name == L"empty.txt") {
                // An empty file has nothing to pack, so it is stored whatever method the switch
                // asks for.
                EXPECT_EQ(e.method, "-lh0-");
                EXPECT_EQ(e.original, 0u);
            }
        }
        // Guards the loop above: if neither name matched, its method check would never run and the
        // case would pass without testing anything.
        EXPECT_EQ(packed, 2);
        std::wstring output;
        EXPECT_EQ(RunW(L"t -n -gm " + Q(arc), &output), 0) << Narrow(output);
        ASSERT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(folder / (L"out" + std::to_wstring(index) + L"\\"))), 0);
        EXPECT_EQ(ReadBytes(folder / (L"out" + std::to_wstring(index) + L"\\sub\\b.txt")),
                  ReadBytes(folder / L"src\\sub\\b.txt"));
        RecordForPeer(arc, L"method-" + std::to_wstring(index) + L".lzh", 4);
        // The number goes into the names of the archive and the output folder, so no case finds
        // the files of the one before.
        ++index;
    }
}

TEST(LhaArchiveAdd, MethodCodesWithoutAnEncoderFailAndWriteNothing)
{
    TempFolder folder;
    MakeSources(folder);
    for (const wchar_t* method : {L"-jm5", L"-jm6", L"-jm7", L"-jm8"}) {
        EXPECT_EQ(RunW(L"a -n -gm " + std::wstring(method) + L" " + Q(folder / L"none.lzh") + L" " +
                       Q(folder / L"src\\") + L" a.txt"),
                  -1)
            << Narrow(method);
        // The refusal must come before the archive is created, so not even an empty file may
        // exist.
        EXPECT_FALSE(Exists(folder / L"none.lzh"));
    }
}

TEST(LhaArchiveAdd, UpdateReplacesNewerFilesInPlace)
{
    TempFolder folder;
    MakeSources(folder);
    const std::wstring arc = folder / L"u.lzh";
    const std::wstring line = Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt sub\\b.txt noise.bin";
    ASSERT_EQ(RunW(L"a -n -gm -x1 " + line), 0);

    WriteBytes(folder / L"src\\sub\\b.txt", Bytes("a newer b"));
    // Now b.txt is newer than its entry and a.txt older, so one update has both an entry to
    // replace and one to copy.
    SetWriteTime(folder / L"src\\sub\\b.txt", 1700000000);
    WriteBytes(folder / L"src\\a.txt", Bytes("an older a"));
    SetWriteTime(folder / L"src\\a.txt", 1500000000);
    std::wstring output;
    ASSERT_EQ(RunW(L"u -n -gm -x1 " + line, &output), 0);
    EXPECT_NE(output.find(L"Updating archive"), std::wstring::npos);
    EXPECT_NE(output.find(L"copying"), std::wstring::npos);
    EXPECT_NE(output.find(L"updating"), std::wstring::npos);
    std::vector<EntryInfo> entries = Entries(arc);
    ASSERT_EQ(Names(entries), (std::vector<std::wstring>{L"a.txt", L"sub/b.txt", L"noise.bin"}));
    // The old entry of 40000 bytes stays although the file on disk is now short; b.txt shrinks to
    // the 9 bytes of its new text, and both keep their places.
    EXPECT_EQ(entries[0].original, 40000u);
    EXPECT_EQ(entries[1].original, 9u);

    // A newer empty file replaces its entry with an empty one.
    WriteBytes(folder / L"src\\noise.bin", {});
    SetWriteTime(folder / L"src\\noise.bin", 1800000000);
    ASSERT_EQ(RunW(L"u -n -gm -x1 " + line), 0);
    entries = Entries(arc);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].original, 0u);
    EXPECT_EQ(entries[2].method, "-lh0-");
    RecordForPeer(arc, L"update.lzh", 3);

    // Nothing newer: nothing changes, and no temporary file stays behind.
    CreateDirectoryW((folder / L"work").c_str(), nullptr);
    // The whole file is compared, not its entries, so a rewrite that changed a single byte would
    // show.
    const std::vector<uint8_t> before = ReadBytes(arc);
    ASSERT_EQ(RunW(L"u -n -gm -x1 -w" + (folder / L"work") + L" " + line), 0);
    EXPECT_EQ(ReadBytes(arc), before);
    EXPECT_TRUE(FlhFiles(folder / L"work").empty());
    ASSERT_EQ(RunW(L"a -n -gm -x1 -w0 " + line), 0);
    EXPECT_TRUE(FlhFiles(folder.Path()).empty());
}

TEST(LhaArchiveAdd, FreshenOnlyReplaces)
{
    TempFolder folder;
    MakeSources(folder);
    const std::wstring arc = folder / L"f.lzh";
    // Freshening needs an existing archive: without one it gives an error code and must not create
    // the file.
    EXPECT_EQ(RunW(L"f -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0x8029);
    EXPECT_FALSE(Exists(arc));
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0);
    WriteBytes(folder / L"src\\a.txt", Bytes("fresh a"));
    SetWriteTime(folder / L"src\\a.txt", 1700000000);
    std::wstring output;
    ASSERT_EQ(RunW(L"f -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt noise.bin", &output), 0);
    EXPECT_NE(output.find(L"Freshening archive"), std::wstring::npos);
    const std::vector<EntryInfo> entries = Entries(arc);
    // noise.bin was named in the command but has no entry, so freshening leaves it out; a.txt is
    // newer and is replaced by its 7 new bytes.
    ASSERT_EQ(Names(entries), (std::vector<std::wstring>{L"a.txt"}));
    EXPECT_EQ(entries[0].original, 7u);
}

TEST(LhaArchiveAdd, MoveDeletesOnlyWhatWasStored)
{
    TempFolder folder;
    MakeSources(folder);
    const std::wstring arc = folder / L"m.lzh";
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0);
    // Read-only on purpose: an ordinary delete of such a file fails in Windows, so the move has to
    // deal with the attribute itself.
    SetFileAttributesW((folder / L"src\\noise.bin").c_str(), FILE_ATTRIBUTE_READONLY);
    // The entry of a.txt is only copied: the file stays. The read-only source goes.
    ASSERT_EQ(RunW(L"m -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" noise.bin"), 0);
    EXPECT_TRUE(Exists(folder / L"src\\a.txt"));
    EXPECT_FALSE(Exists(folder / L"src\\noise.bin"));
    EXPECT_EQ(Names(Entries(arc)), (std::vector<std::wstring>{L"a.txt", L"noise.bin"}));
    // Now a.txt is named itself, so it is stored again and its file goes; b.txt was never named
    // and stays.
    ASSERT_EQ(RunW(L"m -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0);
    EXPECT_FALSE(Exists(folder / L"src\\a.txt"));
    EXPECT_TRUE(Exists(folder / L"src\\sub\\b.txt"));
}

TEST(LhaArchiveAdd, FoldersWithTheDirectorySwitches)
{
    TempFolder folder;
    MakeSources(folder);
    CreateDirectoryW((folder / L"src\\empty dir").c_str(), nullptr);
    CreateDirectoryW((folder / L"src\\空のフォルダ").c_str(), nullptr);
    // These Korean names have no form in Shift-JIS, so they come back intact only if the archive
    // also keeps them as UTF-16.
    WriteBytes(folder / L"src\\폴더\\파일.txt", Bytes("korean file"));
    const std::wstring arc = folder / L"d.lzh";
    ASSERT_EQ(RunW(L"a -n -gm -d " + Q(arc) + L" " + Q(folder / L"src\\") + L" *.*"), 0);
    std::vector<std::wstring> names = Names(Entries(arc));
    // Sorted because the order in which a folder lists its files is not what this test is about.
    std::sort(names.begin(), names.end());
    // Folders are entries of their own, marked by the slash at the end, which is how the two empty
    // ones survive to be extracted.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.txt", L"empty dir/", L"noise.bin", L"sub/", L"sub/b.txt",
                                                L"空のフォルダ/", L"폴더/", L"폴더/파일.txt"}));
    RecordForPeer(arc, L"folders.lzh", 8);
    ASSERT_EQ(RunW(L"x -n -gm " + Q(arc) + L" " + Q(folder / L"out\\")), 0);
    EXPECT_EQ(ReadBytes(folder / L"out\\폴더\\파일.txt"), Bytes("korean file"));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder / L"out\\empty dir")));
}

// A folder link is never entered: with the directory switch it is stored as a folder entry,
// and a move stores and deletes none of the files it points to, a link to a folder above
// included.
TEST(LhaArchiveAdd, FolderLinksAreNeverEntered)
{
    TempFolder folder, elsewhere;
    MakeSources(folder);
    WriteBytes(elsewhere / L"大事.txt", Bytes("linked"));
    WriteBytes(elsewhere / L"下\\b.bin", PatternBytes(3000, 11));
    // Taken before the commands run and compared at the end, to show that nothing behind the link
    // was changed.
    const std::vector<std::string> linked = ktest::LinkListing(elsewhere.Path());
    // Points back to a folder that contains it, so a search that entered it would meet the same
    // files again and again.
    ktest::FolderLink up(folder / L"src\\sub\\上", folder / L"src");
    ktest::FolderLink out(folder / L"src\\外", elsewhere.Path());
    if (!up.Made() || !out.Made())
        GTEST_SKIP() << "no folder link can be made here";
    const std::wstring arc = folder / L"links.lzh";
    ASSERT_EQ(RunW(L"a -n -gm -d " + Q(arc) + L" " + Q(folder / L"src\\") + L" *.*"), 0);
    std::vector<std::wstring> names = Names(Entries(arc));
    std::sort(names.begin(), names.end());
    // Both links appear as bare folder entries, with no file from behind them.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.txt", L"noise.bin", L"sub/", L"sub/b.txt", L"sub/上/", L"外/"}));

    ASSERT_EQ(RunW(L"m -n -gm -r2 -x1 " + Q(folder / L"moved.lzh") + L" " + Q(folder / L"src\\") + L" *.*"), 0);
    names = Names(Entries(folder / L"moved.lzh"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.txt", L"noise.bin", L"sub/b.txt"}));
    EXPECT_EQ(ktest::LinkListing(elsewhere.Path()), linked);
    // The moved files are gone, but the folder sub and both links, marked with @, are still there.
    EXPECT_EQ(ktest::LinkListing(folder / L"src"), (std::vector<std::string>{"sub/", "sub/上@", "外@"}));
}

TEST(LhaArchiveAdd, TimeFiltersAndTheArchiveItself)
{
    TempFolder folder;
    MakeSources(folder);
    SetWriteTime(folder / L"src\\a.txt", 1300000000);  // 2011
    // The archive lies in the folder it is made from, so the pattern *.* matches it too.
    const std::wstring arc = folder / L"src\\self.lzh";
    ASSERT_EQ(RunW(L"a -n -gm -jo120101 " + Q(arc) + L" " + Q(folder / L"src\\") + L" *.*"), 0);
    // a.txt dates from 2011 and falls before the filter's date, noise.bin from 2020 and passes.
    // The file under sub is not reached, as no switch asks for folders.
    EXPECT_EQ(Names(Entries(arc)), (std::vector<std::wstring>{L"noise.bin"}));
    // The archive is never stored in itself.
    SetWriteTime(folder / L"src\\a.txt", 1700000000);
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" *.*"), 0);
    // The entry already there keeps its place and the new one follows it.
    EXPECT_EQ(Names(Entries(arc)), (std::vector<std::wstring>{L"noise.bin", L"a.txt"}));
    // -t gives the archive the time of its newest entry.
    ASSERT_EQ(RunW(L"a -n -gm -t " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0);
    // The entry of a.txt carries 1700000000 and noise.bin the earlier 1600000000, so the later one
    // becomes the archive's time.
    EXPECT_EQ(GetWriteTime(arc), 1700000000);
}

TEST(LhaArchiveAdd, ReadOnlyArchiveIsReplaced)
{
    TempFolder folder;
    MakeSources(folder);
    const std::wstring arc = folder / L"ro.lzh";
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" a.txt"), 0);
    SetFileAttributesW(arc.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(RunW(L"a -n -gm " + Q(arc) + L" " + Q(folder / L"src\\") + L" noise.bin"), 0);
    EXPECT_EQ(Names(Entries(arc)).size(), 2u);
    // The new archive takes the old one's place without its read-only attribute.
    EXPECT_FALSE(GetFileAttributesW(arc.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST(LhaArchiveAdd, ProgressDialogOfACompression)
{
    TempFolder folder;
    MakeSources(folder);
    // Enough work for the dialog to be seen.
    WriteBytes(folder / L"src\\large.txt", PatternBytes(6 << 20, 9));
    // Both strings are written on the watcher's thread. They are declared outside the block and
    // checked after it, when the watcher's destructor has joined that thread, so they need no
    // lock.
    std::wstring caption;
    std::wstring archiveText;
    {
        DialogWatcher watcher(L"圧縮状況", [&](HWND dialog) {
            // The window shows before the command has named the archive in it.
            for (int i = 0; i < 200 && IsWindow(dialog) && caption.size() <= 4; ++i) {
                Sleep(10);
                archiveText = DialogWatcher::ItemText(dialog, 1005);
                caption = DialogWatcher::Caption(dialog);
            }
        });
        // Run without -n, unlike the other commands here, because this one has to show its
        // progress dialog.
        ASSERT_EQ(RunW(L"a -gm " + Q(folder / L"p.lzh") + L" " + Q(folder / L"src\\") + L" *.*"), 0);
        EXPECT_GE(watcher.Count(), 1);
    }
    EXPECT_EQ(caption, L"圧縮状況  p.lzh");
    EXPECT_EQ(archiveText, folder / L"p.lzh");
}
