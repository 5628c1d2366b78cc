#include "ArchiveArguments.h"
#include "ArchiverStandins.h"
#include "DocumentTestSupport.h"
#include "ElevatedHelper.h"
#include "Readiness.h"
#include "WindowSearch.h"

#include <algorithm>

using archiver_test::Ansi;
using archiver_test::Utf8;
using archiver_test::Wide;

namespace {

class ArchiveDocument : public DocumentTest, public ArchiverStandins {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        GetCurrentDirectoryW(MAX_PATH, m_previousFolder);
    }
    void TearDown() override
    {
        // Windows doesn't delete a folder that is a process's current one, so the process has to
        // leave the test's folder before that is cleaned up.
        SetCurrentDirectoryW(m_previousFolder);
        DocumentTest::TearDown();
    }
    // The document in `folder` (its current folder too), the named entries marked.
    CKeltoDoc& Browse(const std::wstring& folder, std::initializer_list<LPCWSTR> marked = {})
    {
        // MakeDocument destroys the previous document, so a reference from an earlier Browse is
        // dead after this line.
        CKeltoDoc& document = MakeDocument();
        EXPECT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
        for (LPCWSTR name : marked)
            document.SetItemMark(document.FindItemByName(name, FALSE), TRUE);
        return document;
    }
    // The cursor entry is what the commands take when nothing is marked.
    void PutCursorOn(LPCWSTR name) { doc->m_cursor = doc->FindItemByName(name, FALSE); }
    CString Switches(int type, BOOL move = FALSE)
    {
        // Builds only the switches; no library is called with them, so tests can go through option
        // values without files.
        wchar_t buffer[256] = {};
        doc->BuildArchiveSwitches(type, move, buffer, 256);
        return buffer;
    }
    // The source tree of the pack tests: files and a folder with a file and an empty folder.
    std::wstring MakeSources()
    {
        // Calling it again fills the same folder anew, which brings back files that a move has
        // deleted.
        const std::wstring source = m_folder.MakeFolders(L"元");
        ktest::WriteBytes(source + L"\\一.txt", "one");
        ktest::WriteBytes(source + L"\\二.txt", "two");
        ktest::MakeFolders(source + L"\\フォルダ\\空");
        ktest::WriteBytes(source + L"\\フォルダ\\三.txt", "three");
        return source;
    }
    wchar_t m_previousFolder[MAX_PATH] = {};
};

TEST_F(ArchiveDocument, CompressionSwitchesOfEveryType)
{
    CKeltoDoc& document = MakeDocument();
    // A reference to the document's own options: each change stays in force for the lines that
    // follow, so the order of the steps matters.
    tagArchiveOptions& o = document.m_archiveOptions;
    o.UseTimeStump = 1;
    EXPECT_STREQ(Switches(kArchiverLha), L"u -r2a1x1h2 -jm2 -i4 -ji0 -t1");
    o.UseTimeStump = 0;
    o.HeaderLevel = 1;
    o.ArchType = 4;
    o.PackArchive = 1;
    o.AddFolderMember = 1;
    EXPECT_STREQ(Switches(kArchiverLha, TRUE), L"m -r2a2x1h1 -jm0 -gd");

    SetEnvironmentVariableW(L"KELTO_ARCHIVER_VERSION", L"199");
    o.QelZipPassword = 1;
    o.QelZipMethod = 2;
    EXPECT_STREQ(Switches(kArchiverQelZip), L"-ru -S") << "version 199: nothing past the level";
    ResetQelZipVersion();
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_VERSION", L"215");
    // These two are set at 215 and must not show until the version is 220, where they become
    // -Y=WzAes256 and -UN=UTF8.
    o.QelZipCryptoMethod = 3;
    o.QelZipUnicodeExtension = 1;
    o.CompSpeed = 9;
    EXPECT_STREQ(Switches(kArchiverQelZip, TRUE), L"-rum -S -9 -e -EN -EX- -Z bzip2") << "no AES or Unicode below 220";
    ResetQelZipVersion();
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_VERSION", L"220");
    o.IncludePath = 0;
    EXPECT_STREQ(Switches(kArchiverQelZip), L"-ru -S -j -9 -e -EN -EX- -Z bzip2 -Y=WzAes256 -UN=UTF8");

    o.CabCompType = 2;
    EXPECT_STREQ(Switches(kArchiverCab), L"-a -r");
    o.CabCompType = 1;
    o.CabCompLevel = 6;
    o.CabMutilVolume = 1;
    // The 1423 is the default volume size, which the test hasn't changed; level 6 is printed as
    // 21.
    EXPECT_STREQ(Switches(kArchiverCab), L"-a -r -v:1423 -ml:21");

    o.TarLevel = 9;
    o.TarCompressionType = 1;
    // The same level 9 is printed as 10 for gzip and as 9 for xz.
    EXPECT_STREQ(Switches(kArchiverTar), L"-cv --gzip=10");
    o.TarCompressionType = 3;
    EXPECT_STREQ(Switches(kArchiverTar), L"-cv --xz=9");

    o.CompSpeed = 4;
    EXPECT_STREQ(Switches(kArchiverBgaBzip2, TRUE), L"m -a -r -m2 -l4");

    o.SevenZipHeaderEncrypt = 1;
    EXPECT_STREQ(Switches(kArchiverSevenZip), L"u -t7z -ms=off -r --") << "no -mhe without a password";
    // The space forces quotes around the value. With a password present the header encryption set
    // above takes effect too.
    o.Password = L"pass word";
    o.SevenZipCompLevel = 9;
    o.SevenZipMethod = 1;
    EXPECT_STREQ(Switches(kArchiverSevenZip), L"u -t7z -ms=off -m0=LZMA2 -mhe=on -mx=9 -p\"pass word\" -r --");
    // The method number is read per format: 1 is LZMA2 for 7z and Deflate64 for ZIP. The ZIP line
    // also drops -ms and -mhe, takes its own encryption switch, and turns u into a -sfx because of
    // SelfExtract.
    o.SevenZipArchiveType = 1;
    o.SevenZipEncryptZip = 2;
    o.SelfExtract = 1;
    EXPECT_STREQ(Switches(kArchiverSevenZip), L"a -sfx -tzip -mm=Deflate64 -mem=AES192 -mx=9 -p\"pass word\" -r --");
}

TEST_F(ArchiveDocument, TypesComeFromTheNameFirstThenFromTheLibraries)
{
    CKeltoDoc& document = MakeDocument();
    const std::wstring zip = MakeStandinArchive(L"a.zip", "7-ZIP32.DLL");
    EXPECT_EQ(document.GetArchiverType(zip.c_str()), kArchiverSevenZip);
    // Collects which libraries were asked, in order: a log line starts with the library's name, a
    // space and the call. For ".zip" three can be responsible, and the search ends with the first
    // that accepts.
    std::vector<std::string> asked;
    for (const std::string& line : LogLines())
        if (line.find(" CheckArchive") != std::string::npos)
            asked.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(asked, (std::vector<std::string>{"QELZIP64.DLL", "UNZIP32.DLL", "7-ZIP32.DLL"}));

    ClearLog();
    // No such file is made: the double extension decides alone.
    EXPECT_EQ(document.GetArchiverType((m_folder / L"x.tar.gz").c_str()), kArchiverTar);
    EXPECT_TRUE(LogLines().empty()) << "no library asked";
    const std::wstring bare = MakeStandinArchive(L"noextension", "UNGCA32.DLL");
    EXPECT_EQ(document.GetArchiverType(bare.c_str()), kArchiverGca);
    const std::wstring lzh = MakeStandinArchive(L"fake.lzh", "CAB32.DLL");
    EXPECT_EQ(document.GetArchiverType(lzh.c_str()), kArchiverCab) << "found by asking every library";
    // The name leads to a library that refuses, and so do the others, which ends in -1.
    const std::wstring none = MakeStandinArchive(L"none.rar", "NOBODY");
    EXPECT_EQ(document.GetArchiverType(none.c_str()), -1);
}

TEST_F(ArchiveDocument, ListFilesInUtf16OrTheAnsiCodePage)
{
    CKeltoDoc& document = Browse(MakeSources(), {L"一.txt", L"フォルダ"});
    CString list;
    // The list starts with the byte order mark and the base folder, then the entries with the
    // given prefix. The folder comes before the file because the order is that of the display and
    // not of the marking, and it is written as a pattern for its contents.
    ASSERT_TRUE(document.WriteArchiveListFile(list, kArchiverCab, TRUE, L"C:\\基準", L"下", TRUE));
    std::wstring text = L"\xFEFF\"C:\\基準\\\"\r\n\"下\\フォルダ\\*.*\"\r\n\"下\\一.txt\"\r\n";
    std::string bytes = ktest::ReadBytes(list.GetString());
    // Compared as bytes, two for each wchar_t, so that the mark and the line ends are checked as
    // well.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));

    // Without a base folder and a prefix the bare names remain, in the code page, without a byte
    // order mark and without the pattern.
    ASSERT_TRUE(document.WriteArchiveListFile(list, kArchiverArj, FALSE, L"C:\\基準", nullptr, FALSE));
    EXPECT_EQ(ktest::ReadBytes(list.GetString()), Ansi(L"\"フォルダ\"\r\n\"一.txt\"\r\n"));
    DeleteFileW(list);
}

TEST_F(ArchiveDocument, MarkedEntriesGoThroughAListFileAndCursorNamesNeverPassForSwitches)
{
    const std::wstring source = MakeSources();
    ktest::WriteBytes(source + L"\\-d", "a name like a switch");
    CKeltoDoc& document = Browse(source, {L"一.txt", L"二.txt", L"フォルダ"});
    const std::wstring archive = m_folder / L"書庫.zip";
    document.m_archiveOptions.Exclusions = L"*.bak";
    ASSERT_TRUE(document.AddToArchive(nullptr, archive.c_str(), nullptr, nullptr, kArchiverQelZip, FALSE, FALSE, FALSE));
    std::vector<std::string> lines = LinesOf("QELZIP64.DLL");
    ASSERT_FALSE(lines.empty());
    const std::string& zip = lines.back();
    // The list file's name isn't known beforehand, so only the head up to "@" and the tail are
    // compared. The 9 in the next check is the length of " -x *.bak".
    const std::string start = "ZipW -ru -S \"" + Utf8(archive) + "\" @";
    EXPECT_EQ(zip.substr(0, start.size()), start);
    EXPECT_EQ(zip.substr(zip.size() - 9), " -x *.bak");
    // The exclusions serve one command and are emptied by it.
    EXPECT_TRUE(document.m_archiveOptions.Exclusions.IsEmpty());
    std::string made = ktest::ReadBytes(archive);
    EXPECT_NE(made.find(Utf8(L"一.txt")), std::string::npos);
    EXPECT_NE(made.find(Utf8(L"フォルダ\\三.txt")), std::string::npos);

    ClearLog();
    // With the marks gone the command falls back to the cursor entry, which goes on the line
    // itself instead of through a list file.
    for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
        document.SetItemMark(i, FALSE);
    PutCursorOn(L"-d");
    document.m_archiveOptions.Exclusions = L"*.bak";
    const std::wstring cab = m_folder / L"one.cab";
    ASSERT_TRUE(document.AddToArchive(nullptr, cab.c_str(), L"C:\\base", nullptr, kArchiverCab, FALSE, FALSE, FALSE));
    // The ".\" in front keeps the name "-d" from being read as a switch.
    EXPECT_EQ(LinesOf("CAB32.DLL").back(), "CabW -a -r -mz \"" + Utf8(cab) + "\" \"C:\\base\\\" \".\\-d\"")
        << "exclusions only for the zip library";
}

TEST_F(ArchiveDocument, AListFileThatCannotBeWrittenEndsTheCommand)
{
    CKeltoDoc& document = Browse(MakeSources(), {L"一.txt", L"二.txt"});
    wchar_t saved[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    // Temporary files go where TMP points; a folder that doesn't exist makes writing the list file
    // fail.
    SetEnvironmentVariableW(L"TMP", (m_folder / L"missing\\folder").c_str());
    BOOL done = document.AddToArchive(nullptr, (m_folder / L"a.cab").c_str(), nullptr, nullptr, kArchiverCab, FALSE,
                                      FALSE, FALSE);
    // Put back before the checks, because ASSERT_EQ leaves the test at once and later tests need
    // their temporary folder.
    SetEnvironmentVariableW(L"TMP", saved);
    EXPECT_FALSE(done);
    EXPECT_EQ(LinesOf("CAB32.DLL"), std::vector<std::string>{}) << "the library was not called";
    ASSERT_EQ(m_messages.size(), 1u);
}

TEST_F(ArchiveDocument, NamesWithoutAnExactAnsiFormAreRefusedForAnsiLibraries)
{
    const std::wstring source = MakeSources();
    // Code page 932 has no é, and a best-fit conversion would turn the name into cafe.txt, a
    // different file. The command ends with one message before the library is called.
    ktest::WriteBytes(source + L"\\caf\u00e9.txt", "x");
    CKeltoDoc& document = Browse(source, {L"caf\u00e9.txt", L"一.txt"});
    EXPECT_FALSE(document.AddToArchive(nullptr, (m_folder / L"a.arj").c_str(), nullptr, nullptr, kArchiverArj, FALSE,
                                       FALSE, FALSE));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(LinesOf("UNARJ32.DLL"), std::vector<std::string>{});
}

TEST_F(ArchiveDocument, AfterAMoveOnlyWhatTheArchiveHoldsIsDeletedAndOnlyEmptyFolders)
{
    const std::wstring source = MakeSources();
    const std::wstring archive = m_folder / L"moved.cab";
    // The library took the files but left the folders: they go without a question.
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_REMOVE", L"1");
    CKeltoDoc& document = Browse(source, {L"一.txt", L"フォルダ"});
    ASSERT_TRUE(document.AddToArchive(nullptr, archive.c_str(), nullptr, nullptr, kArchiverCab, TRUE, FALSE, FALSE));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(ktest::Exists(source + L"\\フォルダ"));
    EXPECT_FALSE(ktest::Exists(source + L"\\一.txt"));
    EXPECT_TRUE(ktest::Exists(source + L"\\二.txt"));
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_REMOVE", nullptr);

    // Files left: the question; No keeps everything; Yes deletes what the archive holds.
    const std::wstring second = MakeSources();
    m_answer = IDNO;
    CKeltoDoc& again = Browse(second, {L"二.txt", L"フォルダ"});
    // The result is TRUE although the answer is No, since the packing itself succeeded.
    ASSERT_TRUE(again.AddToArchive(nullptr, (m_folder / L"kept.cab").c_str(), nullptr, nullptr, kArchiverCab, TRUE,
                                   FALSE, FALSE));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(ktest::Exists(second + L"\\フォルダ\\三.txt"));
    m_messages.clear();

    m_answer = IDYES;
    // This file must survive a Yes because the archive doesn't hold it, and so must the folder
    // around it, while the empty folder inside goes.
    ktest::WriteBytes(second + L"\\フォルダ\\四.txt", "not in the archive");
    CKeltoDoc& third = Browse(second, {L"二.txt", L"フォルダ"});
    // An archive that holds only 二.txt and 三.txt, made before 四.txt was there.
    ASSERT_TRUE(third.AddToArchive(nullptr, (m_folder / L"kept.cab").c_str(), nullptr, nullptr, kArchiverCab, TRUE,
                                   FALSE, FALSE));
    EXPECT_FALSE(ktest::Exists(second + L"\\二.txt"));
    EXPECT_FALSE(ktest::Exists(second + L"\\フォルダ\\三.txt"));
    EXPECT_FALSE(ktest::Exists(second + L"\\フォルダ\\空"));
    EXPECT_TRUE(ktest::Exists(second + L"\\フォルダ\\四.txt"));
    // The question is the first message; the second names what was left behind.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_NE(m_messages[1].text.find(L"フォルダ\\四.txt"), std::wstring::npos) << "the user is told";

    // Nothing is deleted after a failed command.
    m_messages.clear();
    SetResult(0x8020);
    CKeltoDoc& failing = Browse(second, {L"フォルダ"});
    EXPECT_FALSE(failing.AddToArchive(nullptr, (m_folder / L"x.cab").c_str(), nullptr, nullptr, kArchiverCab, TRUE,
                                      FALSE, FALSE));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(ktest::Exists(second + L"\\フォルダ\\四.txt"));
}

TEST_F(ArchiveDocument, SevenZipPasswordsServeOneCommandAndMustBeQuotable)
{
    CKeltoDoc& document = Browse(MakeSources());
    PutCursorOn(L"一.txt");
    // A quote inside the password can't be written on a quoted command line, so the command is
    // refused before the library sees anything. The password is wiped on this path as well.
    document.m_archiveOptions.Password = L"say \"hi\"";
    EXPECT_FALSE(document.AddToArchive(nullptr, (m_folder / L"a.7z").c_str(), nullptr, nullptr, kArchiverSevenZip,
                                       FALSE, FALSE, FALSE));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(document.m_archiveOptions.Password.IsEmpty());
    EXPECT_EQ(LinesOf("7-ZIP32.DLL"), std::vector<std::string>{});

    // Spaces and Japanese characters are accepted, and the log shows them in UTF-8.
    document.m_archiveOptions.Password = L"秘密 の";
    ASSERT_TRUE(document.AddToArchive(nullptr, (m_folder / L"b.7z").c_str(), nullptr, nullptr, kArchiverSevenZip,
                                      FALSE, FALSE, TRUE));
    // The last argument, TRUE, changes the extension of the archive from .7z to .exe.
    EXPECT_EQ(LinesOf("7-ZIP32.DLL").back(), "SevenZipW u -t7z -ms=off -p\"" + Utf8(L"秘密 の") + "\" -r -- \"" +
                                                 Utf8(m_folder / L"b.exe") + "\" \"" + Utf8(L"一.txt") + "\"");
    EXPECT_TRUE(document.m_archiveOptions.Password.IsEmpty()) << "wiped after the command";
}

// One archive per entry takes the same road: the password checked first and used up by the
// run, the zip library's exclusions on each of its lines and then gone.
TEST_F(ArchiveDocument, PerEntryArchivesCheckAndUseUpThePasswordAndTheExclusions)
{
    CKeltoDoc& document = Browse(MakeSources(), {L"一.txt", L"フォルダ"});
    const std::wstring target = m_folder.MakeFolders(L"先");
    document.m_archiveOptions.Password = L"say \"hi\"";
    EXPECT_FALSE(document.ArchiveEachItem(nullptr, target.c_str(), kArchiverSevenZip, FALSE));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(document.m_archiveOptions.Password.IsEmpty());
    EXPECT_EQ(LinesOf("7-ZIP32.DLL"), std::vector<std::string>{});

    document.m_archiveOptions.Password = L"pw";
    ASSERT_TRUE(document.ArchiveEachItem(nullptr, target.c_str(), kArchiverSevenZip, FALSE));
    std::vector<std::string> lines = LinesOf("7-ZIP32.DLL");
    // Each archive is called after its entry with the extension added, so "一.txt" becomes
    // "一.txt.7z". The lines are searched for and not compared by position, as the log holds other
    // calls too.
    for (LPCWSTR name : {L"一.txt", L"フォルダ"}) {
        const std::string line = "SevenZipW u -t7z -ms=off -p\"pw\" -r -- \"" + Utf8(target + L"\\" + name + L".7z") +
                                 "\" \"" + Utf8(name) + "\"";
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    EXPECT_TRUE(document.m_archiveOptions.Password.IsEmpty()) << "wiped after the run";

    document.m_archiveOptions.Exclusions = L"*.bak";
    ASSERT_TRUE(document.ArchiveEachItem(nullptr, target.c_str(), kArchiverQelZip, FALSE));
    lines = LinesOf("QELZIP64.DLL");
    size_t packs = 0;
    for (const std::string& line : lines) {
        // Keeps only the lines that name an archive followed by something else; other calls to the
        // library are passed over.
        if (line.find(".zip\" ") == std::string::npos)
            continue;
        ++packs;
        const std::string excluded = " -x *.bak";
        // The min keeps the start from wrapping below zero for a line shorter than the switch,
        // where substr would throw.
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), excluded.size())), excluded) << line;
    }
    // One pack for each of the two marked entries; without this count the loop could pass without
    // having checked a line.
    EXPECT_EQ(packs, 2u);
    EXPECT_TRUE(document.m_archiveOptions.Exclusions.IsEmpty());
}

TEST_F(ArchiveDocument, StampedArchivesTakeTheirNewestFilesTime)
{
    const std::wstring source = MakeSources();
    FILETIME older{}, newer{};
    SYSTEMTIME when{2021, 3, 0, 4, 5, 6, 7, 0};
    SystemTimeToFileTime(&when, &older);
    when.wYear = 2022;
    SystemTimeToFileTime(&when, &newer);
    // Sets only the last write time, for which the right to write attributes is enough. The flags
    // are a parameter because CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    auto setTime = [](const std::wstring& path, const FILETIME& time, DWORD flags) {
        HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, flags, nullptr);
        SetFileTime(h, nullptr, nullptr, &time);
        CloseHandle(h);
    };
    setTime(source + L"\\一.txt", older, 0);
    setTime(source + L"\\フォルダ\\三.txt", newer, 0);
    // Three times compete: 2021 on the marked file, 2022 on the file inside the folder and 2030 on
    // the folder itself. The archive has to get 2022, which proves that the search goes into
    // folders and counts files alone.
    when.wYear = 2030;
    FILETIME future{};
    SystemTimeToFileTime(&when, &future);
    setTime(source + L"\\フォルダ", future, FILE_FLAG_BACKUP_SEMANTICS);  // folders do not count
    CKeltoDoc& document = Browse(source, {L"一.txt", L"フォルダ"});
    document.m_archiveOptions.UseTimeStump = 1;
    const std::wstring archive = m_folder / L"stamped.tar";
    ASSERT_TRUE(document.AddToArchive(nullptr, archive.c_str(), nullptr, nullptr, kArchiverTar, FALSE, FALSE, FALSE));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(archive.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &newer), 0);
}

TEST_F(ArchiveDocument, ExtractionLinesByType)
{
    CKeltoDoc& document = MakeDocument();
    const std::wstring target = m_folder / L"解凍先";
    // One extraction per row: the file to make, the library that accepts it, the three flags of
    // ExtractArchive and the start of the expected line. The first three rows share an extension,
    // so the library that accepts the file decides. The flags at FALSE, TRUE, FALSE give a plain x
    // for m.7z below, and turned round they give "e -aoa -y" for k.7z. The cab and tar rows have
    // no target on the line, because these libraries extract into the current folder.
    struct Case {
        LPCWSTR file;
        const char* accepted;
        const char* library;
        BOOL ignoreTime, keep, quiet;
        std::wstring expected;  // the switches; the archive and target follow
        bool withTarget;
    } cases[] = {
        {L"a.zip", "UNZIP32.DLL", "UNZIP32.DLL", FALSE, TRUE, FALSE, L"UnZipW -u ", true},
        {L"b.zip", "QELZIP64.DLL", "QELZIP64.DLL", FALSE, TRUE, FALSE, L"UnzipW -u -j ", true},
        {L"c.zip", "QELZIP64.DLL", "QELZIP64.DLL", TRUE, FALSE, FALSE, L"UnzipW -x ", true},
        {L"d.cab", "CAB32.DLL", "CAB32.DLL", TRUE, FALSE, FALSE, L"CabW -x -j -o ", false},
        {L"e.tar", "TAR32.DLL", "TAR32.DLL", FALSE, FALSE, FALSE, L"TarW --check-all-path=1 --use-directory=0 -xvf ",
         false},
        {L"f.arj", "UNARJ32.DLL", "UNARJ32.DLL", TRUE, TRUE, TRUE, L"x -p -hk -c -y -ha ", true},
        {L"g.arj", "UNARJ32.DLL", "UNARJ32.DLL", FALSE, FALSE, FALSE, L"e -p -hk -jyc+ -jyd+ -jyk- -jyn- -jyo- -ha ",
         true},
        {L"h.gca", "UNGCA32.DLL", "UNGCA32.DLL", FALSE, TRUE, TRUE, L"UnGCAW e -sx1 -xx1 -yx0 ", true},
        {L"i.gza", "BGA32.DLL", "BGA32.DLL", FALSE, FALSE, FALSE, L"BgaW x -a -j -n ", true},
        {L"j.yz1", "YZ1.DLL", "YZ1.DLL", TRUE, TRUE, TRUE, L"Yz1W x -x1 -c2 -y1 ", true},
        {L"k.7z", "7-ZIP32.DLL", "7-ZIP32.DLL", TRUE, FALSE, TRUE, L"SevenZipW e -aoa -y ", true},
        {L"l.rar", "UNRAR32.DLL", "UNRAR32.DLL", FALSE, TRUE, TRUE, L"UnrarW -x -o ", true},
    };
    for (const Case& c : cases) {
        const std::wstring archive = MakeStandinArchive(c.file, c.accepted);
        // Clears the log so that the last line read below belongs to this row.
        ClearLog();
        ASSERT_TRUE(document.ExtractArchive(archive.c_str(), target.c_str(), c.ignoreTime, c.keep, c.quiet, FALSE,
                                            FALSE))
            << Utf8(c.file);
        std::wstring line = c.expected + L"\"" + archive + L"\"" + (c.withTarget ? L" \"" + target + L"\\\"" : L"");
        // The ARJ library receives its line in the ANSI code page, the others in UTF-8 as logged.
        std::string expected = c.library == std::string("UNARJ32.DLL") ? Ansi(line) : Utf8(line);
        EXPECT_EQ(LinesOf(c.library).back(), expected) << Utf8(c.file);
    }
    // The target didn't exist before; extracting has to create it.
    EXPECT_TRUE(ktest::Exists(target));

    // The target already ending in '\' gets no second one.
    const std::wstring archive = MakeStandinArchive(L"m.7z", "7-ZIP32.DLL");
    ASSERT_TRUE(document.ExtractArchive(archive.c_str(), (target + L"\\").c_str(), FALSE, TRUE, FALSE, FALSE, FALSE));
    EXPECT_EQ(LinesOf("7-ZIP32.DLL").back(), "SevenZipW x \"" + Utf8(archive) + "\" \"" + Utf8(target) + "\\\"");
}

TEST_F(ArchiveDocument, ExtractionStopsWithAMessageForNoArchiveOrNoTargetFolder)
{
    CKeltoDoc& document = MakeDocument();
    const std::wstring plain = m_folder / L"plain.zip";
    ktest::WriteBytes(plain, "not an archive");
    EXPECT_FALSE(document.ExtractArchive(plain.c_str(), m_folder.c_str(), FALSE, TRUE, FALSE, FALSE, FALSE));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              L"指定されたファイルは、圧縮書庫ファイルで無いか、または対応したDLLがインストールされていません。");

    const std::wstring archive = MakeStandinArchive(L"a.7z", "7-ZIP32.DLL");
    // A file can't contain a folder, so creating file\sub has to fail.
    ktest::WriteBytes(m_folder / L"file", "a file where a folder should be");
    ClearLog();
    EXPECT_FALSE(document.ExtractArchive(archive.c_str(), (m_folder / L"file\\sub").c_str(), FALSE, TRUE, FALSE, FALSE,
                                         FALSE));
    // The messages weren't cleared in between: one is from the first extraction, the second from
    // this one.
    EXPECT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(LinesOf("7-ZIP32.DLL"), (std::vector<std::string>{"SetCursorMode 0", "CheckArchiveW " + Utf8(archive) + " 0"}))
        << "no command ran in another folder";
}

// A target past MAX_PATH on a volume without short names cannot be made current: a library
// given the target on its line extracts there all the same; one that extracts into the
// current folder is not started anywhere else.
TEST_F(ArchiveDocument, ADeepTargetWithoutShortNamesIsExtractedIntoByPathOnly)
{
    CKeltoDoc& document = MakeDocument();
    std::wstring target = m_folder.Path();
    // Each round adds a backslash and 60 equal letters, a new letter each time, until the path has
    // at least 320 characters. That is beyond MAX_PATH, while each single name stays within what
    // the file system takes.
    for (wchar_t level = L'a'; target.size() < 320; ++level)
        target += L"\\" + std::wstring(60, level);
    const std::wstring sevenZip = MakeStandinArchive(L"deep.7z", "7-ZIP32.DLL");
    const std::wstring cab = MakeStandinArchive(L"deep.cab", "CAB32.DLL");
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    ClearLog();
    // Both results are kept and the variable is unset before the first check, so a failing ASSERT
    // can't leave the switch on for other tests.
    const BOOL named = document.ExtractArchive(sevenZip.c_str(), target.c_str(), FALSE, TRUE, FALSE, FALSE, FALSE);
    const BOOL current = document.ExtractArchive(cab.c_str(), target.c_str(), FALSE, TRUE, FALSE, FALSE, FALSE);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    EXPECT_TRUE(named);
    EXPECT_EQ(LinesOf("7-ZIP32.DLL").back(), "SevenZipW x \"" + Utf8(sevenZip) + "\" \"" + Utf8(target) + "\\\"");
    EXPECT_TRUE(ktest::Exists(target));
    EXPECT_FALSE(current);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text.rfind(L"解凍先のフォルダを作成できませんでした。", 0), 0u);
    // The library may have been asked about the archive; only a line starting with CabW would mean
    // that it ran.
    for (const std::string& line : LinesOf("CAB32.DLL"))
        EXPECT_EQ(line.rfind("CabW", 0), std::string::npos) << line;
}

TEST_F(ArchiveDocument, SelfExtractorsOfCabBgaAndYz1Archives)
{
    const std::wstring source = MakeSources();
    CKeltoDoc& document = Browse(source);
    const std::wstring cab = MakeStandinArchive(L"s.cab", "CAB32.DLL");
    // No target is given, so the document's own folder is used, with a backslash at its end.
    EXPECT_TRUE(document.MakeSelfExtractor(cab.c_str(), nullptr, 0, FALSE, kArchiverCab, FALSE, FALSE));
    EXPECT_EQ(LinesOf("CAB32.DLL").back(), "CabW -f \"" + Utf8(cab) + "\" \"" + Utf8(source) + "\\\"");
    const std::wstring yz1 = MakeStandinArchive(L"s.yz1", "YZ1.DLL");
    EXPECT_TRUE(document.MakeSelfExtractor(yz1.c_str(), nullptr, 0, FALSE, kArchiverYz1, FALSE, FALSE));
    EXPECT_EQ(LinesOf("YZ1.DLL").back(), "Yz1W s \"" + Utf8(yz1) + "\" \"" + Utf8(source) + "\\\"");
    // The type is passed in and not worked out from the file: a cab that was accepted above is
    // refused when 7-Zip is named.
    EXPECT_FALSE(document.MakeSelfExtractor(cab.c_str(), nullptr, 0, FALSE, kArchiverSevenZip, FALSE, FALSE));
}

// Maps an absolute Unix path to drive Z: and turns the slashes round: "/src/lha" becomes
// "Z:\src\lha". The leading slash is needed, as nothing else is put after the colon.
std::wstring ArchiveTestWindowsPath(const std::string& unix)
{
    std::wstring path = L"Z:" + Wide(unix);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// The tree the LHA packs are made of and that the independent tester must give back.
void WriteLhaTree(const std::wstring& root)
{
    ktest::MakeFolders(root + L"\\フォルダ\\深い");
    ktest::WriteBytes(root + L"\\一.txt", std::string(3000, 'a') + "one");
    ktest::WriteBytes(root + L"\\二.txt", "two");
    ktest::WriteBytes(root + L"\\フォルダ\\三.txt", "three");
    ktest::WriteBytes(root + L"\\フォルダ\\深い\\四.txt", std::string(5000, '4'));
}

// The archives go to the peer folder with a manifest (archive, entry count, the tree it must
// give back); a check on the build machine tests and unpacks them with lhasa.
TEST_F(ArchiveDocument, LhaPacksOfJapaneseNamesForTheIndependentTester)
{
    UseProgramFolder();
    const std::wstring peer = ArchiveTestWindowsPath(KELTO_ARCHIVE_PEER_DIR);
    // Leftovers of an earlier run are removed, so that the outside tester can't be given old
    // archives.
    ktest::RemoveTree(peer);
    ASSERT_TRUE(ktest::MakeFolders(peer));
    std::string manifest;

    const std::wstring plain = m_folder.MakeFolders(L"plain");
    WriteLhaTree(plain);
    // The expected tree is written from the same constants and not copied from the source, so
    // damage done to the source by packing can't slip into it.
    WriteLhaTree(peer + L"\\plain.expected");
    CKeltoDoc& document = Browse(plain, {L"一.txt", L"二.txt", L"フォルダ"});
    ASSERT_TRUE(document.AddToArchive(nullptr, (peer + L"\\plain.lzh").c_str(), nullptr, nullptr, kArchiverLha, FALSE,
                                      FALSE, FALSE));
    manifest += "plain.lzh 4 plain.expected\n";
    EXPECT_EQ(document.GetArchiverType((peer + L"\\plain.lzh").c_str()), kArchiverLha);

    // The program's own unpacking gives the same files back.
    const std::wstring out = m_folder / L"解凍";
    ASSERT_TRUE(document.ExtractArchive((peer + L"\\plain.lzh").c_str(), out.c_str(), FALSE, TRUE, TRUE, FALSE, FALSE));
    EXPECT_EQ(ktest::ReadBytes(out + L"\\フォルダ\\深い\\四.txt"), std::string(5000, '4'));
    EXPECT_EQ(ktest::ReadBytes(out + L"\\二.txt"), "two");

    // A move: the source held open survives, the rest is gone.
    const std::wstring moved = m_folder.MakeFolders(L"moved");
    WriteLhaTree(moved);
    WriteLhaTree(peer + L"\\moved.expected");
    // Others may read the file but not delete it, as FILE_SHARE_DELETE is missing: the library can
    // pack it but can't take it away.
    HANDLE held = CreateFileW((moved + L"\\二.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    m_answer = IDYES;
    CKeltoDoc& mover = Browse(moved, {L"一.txt", L"二.txt", L"フォルダ"});
    // The library tells of the file it could not take away.
    ktest::WhenShown sharing(ktest::DialogOfThisThread(L"QELLHA64"),
                             [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    BOOL packed = mover.AddToArchive(nullptr, (peer + L"\\moved.lzh").c_str(), nullptr, nullptr, kArchiverLha, TRUE,
                                     FALSE, FALSE);
    // Closed before the ASSERT, which would otherwise leave the handle open when the packing
    // fails.
    CloseHandle(held);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(ktest::Exists(moved + L"\\二.txt"));
    EXPECT_EQ(ktest::ReadBytes(moved + L"\\二.txt"), "two");
    EXPECT_FALSE(ktest::Exists(moved + L"\\一.txt"));
    EXPECT_FALSE(ktest::Exists(moved + L"\\フォルダ"));
    // Still 4 entries: the held file was packed even though its source stayed.
    manifest += "moved.lzh 4 moved.expected\n";

    // Through the elevated helper, User Account Control in force by the test switch: its
    // code-page export gets a list file in the code page.
    {
        ArchiverHelperCopy helper;
        ASSERT_TRUE(helper.Ready());
        const std::wstring raised = m_folder.MakeFolders(L"elevated");
        WriteLhaTree(raised);
        WriteLhaTree(peer + L"\\elevated.expected");
        CKeltoDoc& elevated = Browse(raised, {L"一.txt", L"二.txt", L"フォルダ"});
        // The switch holds for the process, so it is on only around this one command and the
        // requests are copied before it is turned off. The list is cleared first so that it shows
        // this command alone.
        ElevatedTestSeam::Enable(true);
        ElevatedTestSeam::ClearRequests();
        const BOOL raisedPack = elevated.AddToArchive(nullptr, (peer + L"\\elevated.lzh").c_str(), nullptr, nullptr,
                                                      kArchiverLha, FALSE, TRUE, FALSE);
        const std::vector<std::wstring> requests = ElevatedTestSeam::Requests();
        ElevatedTestSeam::Enable(false);
        ASSERT_TRUE(raisedPack);
        // The pack has to have gone through the helper and not straight to the library; this
        // request among the recorded ones shows it.
        EXPECT_NE(std::find(requests.begin(), requests.end(), L"KZExtractFile"), requests.end());
        EXPECT_TRUE(helper.Ended());
        manifest += "elevated.lzh 4 elevated.expected\n";
    }

    // A name like a switch is packed as a name.
    const std::wstring dash = m_folder.MakeFolders(L"dash");
    ktest::WriteBytes(dash + L"\\-d", "dash");
    // This file must neither be packed nor disappear, which would happen if the command took in
    // more than the cursor entry; the 1 in the manifest line says the same to the outside tester.
    ktest::WriteBytes(dash + L"\\other.txt", "not packed");
    ktest::MakeFolders(peer + L"\\dash.expected");
    ktest::WriteBytes(peer + L"\\dash.expected\\-d", "dash");
    CKeltoDoc& dashed = Browse(dash);
    PutCursorOn(L"-d");
    ASSERT_TRUE(dashed.AddToArchive(nullptr, (peer + L"\\dash.lzh").c_str(), nullptr, nullptr, kArchiverLha, FALSE,
                                    FALSE, FALSE));
    EXPECT_TRUE(ktest::Exists(dash + L"\\other.txt"));
    manifest += "dash.lzh 1 dash.expected\n";

    // Archives of an independent archiver unpack.
    for (LPCWSTR fixture : {L"three-l0.lzh", L"three-l1.lzh", L"three-l2.lzh"}) {
        const std::wstring target = m_folder / (std::wstring(L"jlha-") + fixture);
        // These archives are read from the source tree and extracted each into a folder of its
        // own, so one can't pass on the files of another.
        const std::wstring archive = ArchiveTestWindowsPath(KELTO_SOURCE_DIR "/lha/tests/fixtures/") + fixture;
        ASSERT_TRUE(dashed.ExtractArchive(archive.c_str(), target.c_str(), FALSE, TRUE, TRUE, FALSE, FALSE)) << fixture;
        EXPECT_EQ(ktest::ReadBytes(target + L"\\sub\\b.txt").size(), 3000u) << fixture;
    }

    // Without a self-extractor stub the library refuses.
    EXPECT_FALSE(dashed.MakeSelfExtractor((peer + L"\\plain.lzh").c_str(), m_folder.c_str(), 0, FALSE, kArchiverLha,
                                          FALSE, FALSE));
    // Written last: the peer folder was emptied at the start, so a run that an ASSERT ended early
    // leaves no manifest behind.
    EXPECT_TRUE(ktest::WriteBytes(peer + L"\\manifest.txt", manifest));
}

}  // namespace
