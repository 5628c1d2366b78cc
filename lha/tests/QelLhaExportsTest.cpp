// The library frame and the browsing functions, through the exports, on archives made by
// an independent archiver.
#include "QelLhaDll.h"

#include <cmath>
#include <cstring>

using namespace lhadll;

namespace {

// One row of what the browsing functions must report for an entry. The packed and original sizes
// also feed ExpectedRatio, so no ratio is kept here.
struct ExpectedEntry {
    const char* name;
    DWORD original;
    DWORD packed;
    WORD crc;
    const char* method;
};

// The three files of the fixtures, as the independent archiver stored them.
constexpr ExpectedEntry kThree[] = {
    {"a.txt", 1000, 36, 0x728B, "-lh5-"},
    {"sub/b.txt", 3000, 55, 0xD8B7, "-lh5-"},
    {"c.bin", 2000, 2000, 0xAE2D, "-lh0-"},
};
constexpr __time64_t kFixtureTime = 1623752430;  // 2021-06-15 10:20:30 UTC

// Gives the packed size in thousandths of the original, halves rounded up: 55 of 3000 is 18.33 and
// yields 18, while 2091 of 6000 is 348.5 and yields 349. The original size must not be zero.
WORD ExpectedRatio(uint64_t packed, uint64_t original)
{
    return static_cast<WORD>(static_cast<double>(packed) * 1000.0 / static_cast<double>(original) + 0.5);
}

// Builds the DOS date and time a record should show for a UTC time, with the date in the high
// word. The conversion follows the machine's time zone, so the expected value is computed at run
// time; on a machine set to UTC, kFixtureTime gives 0x52CF528F. DOS times count in steps of two
// seconds, which the fixture's 30 seconds fit exactly.
DWORD LocalDosDateTime(__time64_t time)
{
    // Seconds become units of 100 nanoseconds, and the added constant moves the origin from 1970
    // to 1601, where FILETIME starts counting.
    const uint64_t value = static_cast<uint64_t>(time) * 10000000ULL + 116444736000000000ULL;
    const FILETIME utc{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    FILETIME local;
    WORD date = 0, dosTime = 0;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToDosDateTime(&local, &date, &dosTime);
    return static_cast<DWORD>(date) << 16 | dosTime;
}

// Ties an open archive to a scope, so that a failed ASSERT, which returns from the test at once,
// still closes it. The constructor does not report a failed open; a test has to check handle
// before using it.
class ScopedArchive {
public:
    explicit ScopedArchive(const std::wstring& path) : handle(Dll().UnlhaOpenArchiveW(nullptr, path.c_str(), 0)) {}
    ~ScopedArchive()
    {
        if (handle)
            Dll().UnlhaCloseArchive(handle);
    }
    // A copy would close the same handle a second time.
    ScopedArchive(const ScopedArchive&) = delete;
    ScopedArchive& operator=(const ScopedArchive&) = delete;
    HARC handle;
};

}  // namespace

TEST(QelLhaExports, EveryNameOfTheInterfaceIsExported)
{
    ASSERT_NE(Dll().module, nullptr);
    EXPECT_EQ(ExportNames().size(), 62u);
    for (const char* name : ExportNames())
        EXPECT_NE(GetProcAddress(Dll().module, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(Dll().module, "UnlhaGetAttributes"), GetProcAddress(Dll().module, "UnlhaGetAttribute"));
    // One function serves both forms of find-next, because the last find-first decides which form
    // of record is filled. A caller must therefore pass the record type that matches that
    // find-first.
    EXPECT_EQ(GetProcAddress(Dll().module, "UnlhaFindNextW"), GetProcAddress(Dll().module, "UnlhaFindNext"));
}

TEST(QelLhaExports, LibraryState)
{
    EXPECT_EQ(Dll().UnlhaGetVersion(), 111);
    EXPECT_EQ(Dll().UnlhaGetRunning(), FALSE);
    EXPECT_EQ(Dll().UnlhaGetCursorInterval(), 80);
    // The library is loaded once and its state outlives a test, so the interval is put back to 80
    // after the change.
    EXPECT_TRUE(Dll().UnlhaSetCursorInterval(120));
    EXPECT_EQ(Dll().UnlhaGetCursorInterval(), 120);
    Dll().UnlhaSetCursorInterval(80);
    // Setting the cursor mode is expected to change nothing: the call returns 0 and the mode still
    // reads 0.
    EXPECT_EQ(Dll().UnlhaSetCursorMode(TRUE), 0);
    EXPECT_EQ(Dll().UnlhaGetCursorMode(), 0);
    // The two lists meet at the edges of the accepted ranges: 113 is answered with true and 114
    // with false, 3 with true and 4 with false.
    for (int yes : {1, 2, 3, 6, 7, 8, 16, 18, 19, 23, 24, 25, 26, 40, 44, 57, 72, 82, 86, 101, 111, 112, 113})
        EXPECT_TRUE(Dll().UnlhaQueryFunctionList(yes)) << yes;
    for (int no : {0, 4, 5, 9, 17, 45, 56, 73, 81, 87, 100, 110, 114})
        EXPECT_FALSE(Dll().UnlhaQueryFunctionList(no)) << no;
}

TEST(QelLhaExports, LinesWithoutACommandAreRejectedAndWriteNothing)
{
    for (const wchar_t* line : {L"archive.lzh", L"", L"   ", L"x -", L"s -jwj0 -x0 archive.lzh"}) {
        wchar_t buffer[64];
        // The # fill tells an untouched buffer from one that was given an empty text, which would
        // start with a zero.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(Dll().UnlhaW(nullptr, line, buffer, 64), -1) << line;
        EXPECT_EQ(buffer[0], L'#') << line;
    }
    EXPECT_EQ(Dll().Unlha(nullptr, nullptr, nullptr, 0), -1);
}

// Walks the same three files through each header level and expects identical records, so kThree
// serves all three fixtures. Inside the loop the single getters are compared with the record,
// since both describe the entry found last.
TEST(QelLhaExports, BrowsingRecordsOfEveryHeaderLevel)
{
    for (const wchar_t* fixture : {L"three-l0.lzh", L"three-l1.lzh", L"three-l2.lzh"}) {
        SCOPED_TRACE(Narrow(fixture));
        const std::wstring path = FixturePath(fixture);
        ScopedArchive archive(path);
        ASSERT_NE(archive.handle, nullptr);
        tagArchiveEntryInfo info;
        int index = 0;
        // Find calls return 0 for a found entry, and any other value ends the walk.
        for (int r = Dll().UnlhaFindFirst(archive.handle, "*", &info); r == 0;
             r = Dll().UnlhaFindNext(archive.handle, &info), ++index) {
            // Stops before kThree is read past its end, should the library report more than three
            // entries.
            ASSERT_LT(index, 3);
            const ExpectedEntry& e = kThree[index];
            EXPECT_STREQ(info.szFileName, e.name);
            EXPECT_EQ(info.dwOriginalSize, e.original);
            EXPECT_EQ(info.dwCompressedSize, e.packed);
            EXPECT_EQ(info.dwCRC, e.crc);
            EXPECT_STREQ(info.szMode, e.method);
            EXPECT_EQ(info.wRatio, ExpectedRatio(e.packed, e.original));
            EXPECT_EQ(info.uFlag, 0u);
            EXPECT_STREQ(info.szAttribute, "a--w");
            // Levels 0 and 1 keep the header's DOS time, level 2 derives it from its UTC time.
            const DWORD dos = static_cast<DWORD>(info.wDate) << 16 | info.wTime;
            EXPECT_EQ(dos, LocalDosDateTime(kFixtureTime));
            EXPECT_EQ(Dll().UnlhaGetCRC(archive.handle), e.crc);
            EXPECT_EQ(Dll().UnlhaGetOriginalSize(archive.handle), e.original);
            EXPECT_EQ(Dll().UnlhaGetCompressedSize(archive.handle), e.packed);
            EXPECT_EQ(Dll().UnlhaGetRatio(archive.handle), ExpectedRatio(e.packed, e.original));
            // 0x20 is the Windows archive attribute, the same fact that the record spells as a--w.
            EXPECT_EQ(Dll().UnlhaGetAttribute(archive.handle), 0x20);
            char method[8];
            EXPECT_EQ(Dll().UnlhaGetMethod(archive.handle, method, 8), 0);
            EXPECT_STREQ(method, e.method);
            // Three bytes hold two characters and the zero, so the method is cut to -l and the
            // call reports failure. UnlhaGetFileName differs: its short buffer gets nothing.
            EXPECT_NE(Dll().UnlhaGetMethod(archive.handle, method, 3), 0);
            EXPECT_STREQ(method, "-l");
            EXPECT_EQ(Dll().UnlhaGetDate(archive.handle), info.wDate);
            // Asked a second time to show that reading the date does not alter it.
            EXPECT_EQ(Dll().UnlhaGetDate(archive.handle), info.wDate);
            EXPECT_EQ(Dll().UnlhaGetTime(archive.handle), info.wTime);
            __time64_t written = 0;
            EXPECT_TRUE(Dll().UnlhaGetWriteTime64(archive.handle, &written));
            EXPECT_EQ(written, kFixtureTime);
        }
        // Catches a walk that ended too early, which the checks inside the loop cannot notice.
        EXPECT_EQ(index, 3);
        // The end stays the end for find-next; find-first starts again.
        EXPECT_EQ(Dll().UnlhaFindNext(archive.handle, &info), -1);
        EXPECT_EQ(Dll().UnlhaFindFirst(archive.handle, "*", &info), 0);
        EXPECT_STREQ(info.szFileName, "a.txt");
    }
}

TEST(QelLhaExports, WideRecordsAndTheFormOfTheLastFindFirst)
{
    ScopedArchive archive(FixturePath(L"three-l2.lzh"));
    ASSERT_NE(archive.handle, nullptr);
    tagArchiveEntryInfoW wide;
    ASSERT_EQ(Dll().UnlhaFindFirstW(archive.handle, L"*", &wide), 0);
    EXPECT_STREQ(wide.szFileName, L"a.txt");
    EXPECT_STREQ(wide.szMode, L"-lh5-");
    EXPECT_STREQ(wide.szAttribute, L"a--w");
    ASSERT_EQ(Dll().UnlhaFindNextW(archive.handle, &wide), 0);
    EXPECT_STREQ(wide.szFileName, L"sub/b.txt");
    wchar_t nameW[16];
    EXPECT_EQ(Dll().UnlhaGetFileNameW(archive.handle, nameW, 16), 0);
    EXPECT_STREQ(nameW, L"sub/b.txt");

    tagArchiveEntryInfo narrow;
    // A new find-first may come in the middle of a walk: it starts over with its own pattern and
    // here also switches the handle to 8-bit records. The upper-case pattern finds c.bin, so case
    // is ignored.
    ASSERT_EQ(Dll().UnlhaFindFirst(archive.handle, "*.BIN", &narrow), 0);
    EXPECT_STREQ(narrow.szFileName, "c.bin");
    // A pattern without a folder matches entries in folders too: the whole name is compared.
    ASSERT_EQ(Dll().UnlhaFindFirst(archive.handle, "*.TXT", &narrow), 0);
    EXPECT_STREQ(narrow.szFileName, "a.txt");
    ASSERT_EQ(Dll().UnlhaFindNext(archive.handle, &narrow), 0);
    EXPECT_STREQ(narrow.szFileName, "sub/b.txt");
    // c.bin is left but does not match, so the search ends with -1 instead of returning it.
    EXPECT_EQ(Dll().UnlhaFindNext(archive.handle, &narrow), -1);
}

// The size totals cover the entries visited so far, not the whole archive, so the order of the
// find calls decides each expected number.
TEST(QelLhaExports, TotalsNamesAndSizesOfTheArchive)
{
    const std::wstring path = FixturePath(L"three-l1.lzh");
    ScopedArchive archive(path);
    ASSERT_NE(archive.handle, nullptr);
    tagArchiveEntryInfo info;
    ASSERT_EQ(Dll().UnlhaFindFirst(archive.handle, "*", &info), 0);
    ASSERT_EQ(Dll().UnlhaFindNext(archive.handle, &info), 0);
    // After two entries: 1000 + 3000.
    EXPECT_EQ(Dll().UnlhaGetArcOriginalSize(archive.handle), 4000u);
    ASSERT_EQ(Dll().UnlhaFindNext(archive.handle, &info), 0);
    EXPECT_EQ(Dll().UnlhaGetArcOriginalSize(archive.handle), 6000u);
    // After all three: 36 + 55 + 2000 = 2091 packed, against 6000 original.
    EXPECT_EQ(Dll().UnlhaGetArcCompressedSize(archive.handle), 2091u);
    EXPECT_EQ(Dll().UnlhaGetArcRatio(archive.handle), ExpectedRatio(2091, 6000));
    // Find-first clears the totals and counts its own entry again. It also makes a.txt the current
    // entry, on which the name checks at the end rely.
    ASSERT_EQ(Dll().UnlhaFindFirst(archive.handle, "*", &info), 0);
    EXPECT_EQ(Dll().UnlhaGetArcOriginalSize(archive.handle), 1000u);

    const ULONGLONG fileSize = ReadBytes(path).size();
    EXPECT_EQ(Dll().UnlhaGetArcFileSize(archive.handle), fileSize);
    ULONGLONG size64 = 0;
    EXPECT_TRUE(Dll().UnlhaGetArcFileSizeEx(archive.handle, &size64));
    EXPECT_EQ(size64, fileSize);
    wchar_t arcName[MAX_PATH];
    EXPECT_EQ(Dll().UnlhaGetArcFileNameW(archive.handle, arcName, MAX_PATH), 0);
    EXPECT_EQ(std::wstring(arcName), path);
    // A buffer of exactly the path's length has no room for the closing zero.
    EXPECT_EQ(Dll().UnlhaGetArcFileNameW(archive.handle, arcName, static_cast<int>(path.size())), -1);

    // A buffer one byte short of the name and its zero gets nothing.
    char name[16];
    EXPECT_EQ(Dll().UnlhaGetFileName(archive.handle, name, 5), -1);
    EXPECT_EQ(Dll().UnlhaGetFileName(archive.handle, name, 6), 0);
    EXPECT_STREQ(name, "a.txt");
}

// Pins the error value of each return type: -1 for int, all bits set for DWORD and WORD, FALSE for
// the Ex functions. Those also get a null result pointer, so they must refuse before writing
// through it.
TEST(QelLhaExports, GettersOnANullHandle)
{
    HARC none = nullptr;
    tagArchiveEntryInfo info;
    char buffer[16];
    EXPECT_EQ(Dll().UnlhaFindFirst(none, "*", &info), -1);
    EXPECT_EQ(Dll().UnlhaFindNext(none, &info), -1);
    EXPECT_EQ(Dll().UnlhaGetFileName(none, buffer, 16), -1);
    EXPECT_EQ(Dll().UnlhaGetArcFileName(none, buffer, 16), -1);
    EXPECT_EQ(Dll().UnlhaGetArcFileSize(none), static_cast<DWORD>(-1));
    EXPECT_FALSE(Dll().UnlhaGetArcFileSizeEx(none, nullptr));
    EXPECT_EQ(Dll().UnlhaGetOriginalSize(none), static_cast<DWORD>(-1));
    EXPECT_FALSE(Dll().UnlhaGetOriginalSizeEx(none, nullptr));
    EXPECT_EQ(Dll().UnlhaGetDate(none), 0xFFFF);
    EXPECT_EQ(Dll().UnlhaGetTime(none), 0xFFFF);
    EXPECT_FALSE(Dll().UnlhaGetWriteTimeEx(none, nullptr));
    EXPECT_EQ(Dll().UnlhaGetAttribute(none), -1);
    EXPECT_EQ(Dll().UnlhaGetRatio(none), 0xFFFF);
    EXPECT_EQ(Dll().UnlhaGetMethod(none, buffer, 16), -1);
    EXPECT_EQ(Dll().UnlhaCloseArchive(none), -1);
    // A handle that was never given out counts as none.
    EXPECT_EQ(Dll().UnlhaGetAttribute(reinterpret_cast<HARC>(&info)), -1);
}

TEST(QelLhaExports, CheckAndCount)
{
    const std::wstring ten = FixturePath(L"ten.lzh");
    EXPECT_EQ(Dll().UnlhaGetFileCountW(ten.c_str()), 10);
    EXPECT_EQ(Dll().UnlhaGetFileCount(Narrow(ten).c_str()), 10);
    for (int mode : {0, 1, 2, 3})
        EXPECT_TRUE(Dll().UnlhaCheckArchiveW(ten.c_str(), mode)) << mode;
    EXPECT_TRUE(Dll().UnlhaCheckArchive(Narrow(ten).c_str(), 1));
    EXPECT_EQ(Dll().UnlhaGetFileCountW(FixturePath(L"three-l0.lzh").c_str()), 3);

    TempFolder folder;
    const std::vector<uint8_t> bytes = ReadBytes(ten);
    // A header of the sixth entry that fails its CRC: damaged, beyond the first three.
    std::vector<uint8_t> damaged = bytes;
    std::size_t sixth = 0;
    // Finds the first place where the name f5.txt stands. The bound keeps all six compared bytes
    // inside the vector, and the seen counter keeps a later match from replacing the first.
    for (int seen = 0, i = 0; i + 5 < static_cast<int>(damaged.size()); ++i) {
        if (std::memcmp(&damaged[i], "f5.txt", 6) == 0 && ++seen == 1)
            sixth = static_cast<std::size_t>(i);
    }
    // Zero means the name was not found; a real match lies further on, as header fields precede
    // the name.
    ASSERT_NE(sixth, 0u);
    damaged[sixth] = 'g';
    WriteBytes(folder / L"damaged.lzh", damaged);
    // Mode 0 accepts the archive because the damage lies beyond the entries it looks at, while
    // mode 1 reaches the sixth header.
    EXPECT_TRUE(Dll().UnlhaCheckArchiveW((folder / L"damaged.lzh").c_str(), 0));
    EXPECT_FALSE(Dll().UnlhaCheckArchiveW((folder / L"damaged.lzh").c_str(), 1));
    // The count fails as a whole; the five good entries before the damage are not reported.
    EXPECT_EQ(Dll().UnlhaGetFileCountW((folder / L"damaged.lzh").c_str()), -1);

    // Cut inside a header, and inside the data of the last entry.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sixth) + 3);
    WriteBytes(folder / L"cut.lzh", cut);
    EXPECT_FALSE(Dll().UnlhaCheckArchiveW((folder / L"cut.lzh").c_str(), 1));
    std::vector<uint8_t> cutData = ReadBytes(FixturePath(L"three-l2.lzh"));
    // The last entry, c.bin, is stored in 2000 bytes, so dropping 500 shortens its data and leaves
    // the headers whole.
    cutData.resize(cutData.size() - 500);
    WriteBytes(folder / L"cut2.lzh", cutData);
    EXPECT_FALSE(Dll().UnlhaCheckArchiveW((folder / L"cut2.lzh").c_str(), 1));
    EXPECT_EQ(Dll().UnlhaGetFileCountW((folder / L"cut2.lzh").c_str()), -1);

    // A flipped data byte shows only when the data are tested.
    std::vector<uint8_t> badData = ReadBytes(FixturePath(L"three-l2.lzh"));
    // The changed byte lies within c.bin's 2000 stored bytes. Sizes and headers still agree, so
    // mode 1 passes and mode 2 fails.
    badData[badData.size() - 100] ^= 0x55;
    WriteBytes(folder / L"baddata.lzh", badData);
    EXPECT_TRUE(Dll().UnlhaCheckArchiveW((folder / L"baddata.lzh").c_str(), 1));
    EXPECT_FALSE(Dll().UnlhaCheckArchiveW((folder / L"baddata.lzh").c_str(), 2));

    // The end may be marked with 0x1A bytes in place of the zero.
    std::vector<uint8_t> eof = ReadBytes(FixturePath(L"three-l0.lzh"));
    ASSERT_EQ(eof.back(), 0);
    // Replaces the end mark and adds 40 more such bytes, which must not be taken for a damaged
    // entry.
    eof.back() = 0x1A;
    eof.insert(eof.end(), 40, 0x1A);
    WriteBytes(folder / L"eof.lzh", eof);
    EXPECT_TRUE(Dll().UnlhaCheckArchiveW((folder / L"eof.lzh").c_str(), 1));
    EXPECT_EQ(Dll().UnlhaGetFileCountW((folder / L"eof.lzh").c_str()), 3);

    // The dashes matter because method names such as -lh5- are framed by them; a dash alone must
    // not pass for a header.
    WriteText(folder / L"text.lzh", "no archive at all, only some text - with dashes -");
    EXPECT_FALSE(Dll().UnlhaCheckArchiveW((folder / L"text.lzh").c_str(), 1));
    EXPECT_EQ(Dll().UnlhaGetFileCountW((folder / L"text.lzh").c_str()), -1);
    EXPECT_EQ(Dll().UnlhaOpenArchiveW(nullptr, (folder / L"text.lzh").c_str(), 0), nullptr);
}

TEST(QelLhaExports, ArchiveBehindAProgramStub)
{
    TempFolder folder;
    // The archive starts at offset 30000, so the library has to search for the first header.
    // Counting and browsing are both tried, as each opens the file by its own call.
    std::vector<uint8_t> bytes = PatternBytes(30000, 3);
    const std::vector<uint8_t> archive = ReadBytes(FixturePath(L"three-l2.lzh"));
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    WriteBytes(folder / L"stub.exe", bytes);
    EXPECT_EQ(Dll().UnlhaGetFileCountW((folder / L"stub.exe").c_str()), 3);
    EXPECT_EQ(EntryNames(folder / L"stub.exe"), (std::vector<std::wstring>{L"a.txt", L"sub/b.txt", L"c.bin"}));
}
