#include "ArchiverStandins.h"

using archiver_test::Ansi;
using archiver_test::Utf8;
using archiver_test::Wide;

namespace {

using ArchiverDll = ArchiverStandinTest;

TEST_F(ArchiverDll, LoadsOnlyKnownTypesFromTheProgramsFolder)
{
    // Both numbers lie outside the known types, so Load has to refuse them before a real type is
    // tried on the same object.
    CArchiverDll dll;
    EXPECT_FALSE(dll.Load(-1));
    EXPECT_FALSE(dll.Load(12));
    ASSERT_TRUE(dll.Load(kArchiverCab));
    EXPECT_EQ(std::wstring(dll.GetLibraryPath()), archiver_test::StandinFolder() + L"\\CAB32.DLL");
    dll.Unload();
    EXPECT_FALSE(dll.IsLoaded());

    // A library planted in the browsed (current) folder never loads.
    ktest::TempFolder empty(L"archivers-none");
    ktest::TempFolder browsed(L"archivers-browsed");
    ASSERT_TRUE(CopyFileW((archiver_test::StandinFolder() + L"\\UNZIP32.DLL").c_str(), (browsed / L"UNZIP32.DLL").c_str(),
                          FALSE));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(browsed.c_str());
    // The fixture's folder holds an UNZIP32.DLL that would load and prove nothing. With an empty
    // folder set instead, a load could succeed here by falling back to the current directory.
    SetArchiverLibraryFolder(empty.c_str());
    CArchiverDll planted;
    EXPECT_FALSE(planted.Load(kArchiverUnZip));
    EXPECT_EQ(GetModuleHandleW(L"UNZIP32.DLL"), nullptr);
    // The current directory belongs to the whole process, and Windows does not remove a folder
    // while it is current.
    SetCurrentDirectoryW(previous);
}

TEST_F(ArchiverDll, TheResultRuleAcceptsWarningsUpTo0x8011)
{
    // Without warnings accepted, 1, -1 and 0x8011 all fail. With them, 0x8011 passes and 0x8012
    // does not, and -1 passes too, so the comparison is signed: taken as unsigned, -1 would be far
    // above the limit.
    struct Case {
        int code;
        BOOL acceptWarnings;
        BOOL expected;
    } cases[] = {
        {0, FALSE, TRUE},       {0x8011, TRUE, TRUE},   {0x8012, TRUE, FALSE}, {0x8011, FALSE, FALSE},
        {1, FALSE, FALSE},      {1, TRUE, TRUE},        {-1, TRUE, TRUE},      {-1, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SetResult(c.code);
        CArchiverDll dll;
        ASSERT_TRUE(dll.Load(kArchiverCab));
        EXPECT_EQ(dll.Command(nullptr, L"-x \"a.cab\"", FALSE, c.acceptWarnings, FALSE), c.expected)
            << std::hex << c.code << " warnings " << c.acceptWarnings;
    }
}

TEST_F(ArchiverDll, UnicodeLibrariesGetTheLineAsItIsAfterTheirCursorSwitch)
{
    // Japanese names and a backslash before the closing quote would show up any conversion or
    // requoting on the way.
    const std::wstring line = L"-x \"C:\\書庫\\データ.cab\" \"C:\\展開先\\\"";
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverCab));
    EXPECT_TRUE(dll.HasUnicodeCommand());
    EXPECT_TRUE(dll.Command(nullptr, line.c_str(), TRUE, FALSE, FALSE));
    EXPECT_EQ(LinesOf("CAB32.DLL"), (std::vector<std::string>{"SetCursorMode 0", "CabW " + Utf8(line)}))
        << "the second export is the first for every type but 2";
}

TEST_F(ArchiverDll, TheZipLibraryCompressesThroughItsSecondExport)
{
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverQelZip));
    // The third argument picks the export: TRUE reaches ZipW and FALSE reaches UnzipW, both in the
    // one loaded library.
    EXPECT_TRUE(dll.Command(nullptr, L"-ru -S \"a.zip\" \"b\"", TRUE, FALSE, FALSE));
    EXPECT_TRUE(dll.Command(nullptr, L"-u \"a.zip\"", FALSE, FALSE, FALSE));
    EXPECT_EQ(LinesOf("QELZIP64.DLL"), (std::vector<std::string>{"SetCursorMode 0", "ZipW -ru -S \"a.zip\" \"b\"",
                                                                  "SetCursorMode 0", "UnzipW -u \"a.zip\""}));
}

TEST_F(ArchiverDll, AnsiOnlyLibrariesGetExactCodePageTextOrNothing)
{
    // The expected bytes and the refusal further down hold for this code page alone, so another
    // one stops the test here.
    ASSERT_EQ(GetACP(), 932u);
    const std::wstring line = L"x -p \"C:\\書庫\\データ.arj\" \"C:\\展開先\\\"";
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverArj));
    EXPECT_FALSE(dll.HasUnicodeCommand());
    EXPECT_TRUE(dll.Command(nullptr, line.c_str(), FALSE, FALSE, FALSE));
    EXPECT_EQ(LinesOf("UNARJ32.DLL"), (std::vector<std::string>{"SetCursorMode 0", Ansi(line)}));
    EXPECT_TRUE(m_messages.empty());

    // 'é' has no form in code page 932: sent as '?', it would be a wildcard.
    ClearLog();
    // Warnings are accepted here, which shows that the refusal is not a result code the warning
    // rule could let through.
    EXPECT_FALSE(dll.Command(nullptr, L"x \"C:\\caf\u00e9.arj\" \"C:\\out\\\"", FALSE, TRUE, FALSE));
    EXPECT_TRUE(dll.WasRefused());
    EXPECT_TRUE(LogLines().empty()) << "nothing reached the library";
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(ArchiverDll, ArchivesAreCheckedWithTheirTypesMode)
{
    // The two files share an extension and differ in the library named inside, so the answers
    // below depend on the content.
    const std::wstring bga = MakeStandinArchive(L"a.gza", "BGA32.DLL");
    const std::wstring other = MakeStandinArchive(L"b.gza", "CAB32.DLL");
    CArchiverDll dll;
    EXPECT_EQ(dll.CheckArchive(bga.c_str()), 0) << "nothing loaded";
    ASSERT_TRUE(dll.Load(kArchiverBgaGzip));
    EXPECT_NE(dll.CheckArchive(bga.c_str()), 0);
    EXPECT_EQ(dll.CheckArchive(other.c_str()), 0);
    EXPECT_EQ(LinesOf("BGA32.DLL")[1], "CheckArchiveW " + Utf8(bga) + " 24");
}

// Holds copies, so a listing can still be examined after CloseEntries.
struct ListedEntry {
    std::wstring name;
    INT64 time;
    int attributes;
};

std::vector<ListedEntry> ListAll(CArchiverDll& dll, const std::wstring& path)
{
    std::vector<ListedEntry> entries;
    // A failed first find skips the loop, and the caller gets an empty list; the entries are
    // closed in that case too.
    for (BOOL more = dll.FindFirstEntry(nullptr, path.c_str()); more; more = dll.FindNextEntry())
        entries.push_back({dll.GetEntryName(), dll.GetEntryTime(), dll.GetEntryAttributes()});
    dll.CloseEntries();
    return entries;
}

TEST_F(ArchiverDll, EntriesListThroughBothRecordFormsHostileOnesToo)
{
    // 2020-01-02 10:04:05 UTC.
    const ULONGLONG fileTime = 132224330450000000ull;
    char line[128];
    // An entry line gives the attributes in hex, the file time in hex and the name, so "20" comes
    // back as 0x20.
    std::snprintf(line, sizeof line, "20 %llx ", fileTime);
    const std::vector<std::string> entries = {std::string(line) + Utf8(L"フォルダ\\データ.txt"), "!hostile",
                                              "10 0 sub\\"};
    for (int type : {kArchiverCab, kArchiverArj}) {
        SCOPED_TRACE(type);
        const std::wstring path = MakeStandinArchive(L"list" + std::to_wstring(type), "*", entries);
        CArchiverDll dll;
        ASSERT_TRUE(dll.Load(type));
        std::vector<ListedEntry> listed = ListAll(dll, path);
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed[0].name, L"フォルダ\\データ.txt");
        // A file time counts 100 ns steps from 1601: 132224330450000000 / 10000000 = 13222433045
        // seconds, less the 11644473600 up to 1970, gives 1577959445.
        EXPECT_EQ(listed[0].time, 1577959445) << "seconds since 1970";
        EXPECT_EQ(listed[0].attributes, 0x20);
        EXPECT_EQ(listed[1].name, std::wstring(513, L'N')) << "cut at the record's end";
        EXPECT_EQ(listed[1].time, 0) << "month 15, hour 31: no time";
        EXPECT_EQ(listed[1].attributes, -1);
        EXPECT_EQ(listed[2].name, L"sub\\");
    }
}

TEST_F(ArchiverDll, AListingWithoutExtensionFindsTheTypesDefault)
{
    MakeStandinArchive(L"plain.cab", "CAB32.DLL", {"20 0 a.txt"});
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverCab));
    // No file is called just "plain". The one entry shows that plain.cab was opened, and
    // GetArchivePath still names it after the listing is closed.
    EXPECT_EQ(ListAll(dll, m_folder / L"plain").size(), 1u);
    EXPECT_EQ(std::wstring(dll.GetArchivePath()), m_folder / L"plain.cab");
    EXPECT_FALSE(dll.FindFirstEntry(nullptr, (m_folder / L"missing").c_str()));
}

}  // namespace
