// The viewer's LHA listing and decoding: names and bytes against lhasa on archives of
// jlha-utils and of the project's encoder, the listing's columns and its bounds, the
// header statuses and the decoder's progress and failure answers.
#include "LhaListing.h"

#include "LhaMemoryStreams.h"
#include "LhaRawHeader.h"
#include "LhaResult.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace lhatest;
namespace fs = std::filesystem;

namespace {

// Formats in UTC, so the dates the listing test expects do not depend on the machine's time zone:
// 1700000000 gives 2023-11-14 22:13:20. A time gmtime cannot represent gives empty text.
struct ListingUtcClock : lhalisting::ListingClock {
    std::string FormatLocal(int64_t time) const override
    {
        time_t t = static_cast<time_t>(time);
        const std::tm* tm = std::gmtime(&t);
        if (!tm)
            return {};
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", tm);
        return text;
    }
};

// The peers (jlha-utils, lhasa) run on the build machine only.
#ifndef _WIN32
std::string ListingShell(const std::string& command)
{
    // Collects standard output alone; error text arrives only when the command itself redirects
    // it. The exit status is dropped, and a failed popen looks like a silent command, so callers
    // check what the command produced.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::vector<uint8_t> ListingFileBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector, which is why ExpectLikeLhasa asserts
    // that the archive's bytes are not empty before it goes on.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files lhasa lists: the last column, which starts where the rule's last dashes do.
std::vector<std::string> LhasaNames(const fs::path& archive)
{
    std::istringstream lines(ListingShell("lhasa l '" + archive.string() + "' 2>&1"));
    std::vector<std::string> names;
    std::string line;
    std::size_t column = 0;
    int rules = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("----", 0) == 0) {
            // The last " -" is where the final run of dashes begins: in "---- -- -----" it is
            // found at 7, so names start at column 8.
            column = line.rfind(" -") + 1;
            ++rules;
            continue;
        }
        // Directory entries are no members to the viewer.
        if (rules == 1 && line.size() > column && line.back() != '/')
            names.push_back(line.substr(column));
    }
    return names;
}

class LhaListingPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time out of each other's folder; whatever an
        // earlier process with the same id left there is removed first.
        m_dir = fs::temp_directory_path() / ("lha_listing_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        // The folders have to exist before Write is called, because an ofstream creates the file
        // but not its parent folder.
        fs::create_directories(m_dir / "in/sub");
        Write("in/a.txt", TextBytes(5000));
        Write("in/sub/b.bin", RandomBytes(3000, 5));
        Write("in/zero.txt", {});
        Write("in/sub/long-text-member-with-a-long-name.txt", TextBytes(70000, 3));
    }
    // Runs after a failed assertion in the test body too, so the folder does not outlive the test.
    void TearDown() override { fs::remove_all(m_dir); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Every name matches lhasa's and every member decodes to the bytes lhasa extracts.
    void ExpectLikeLhasa(const fs::path& archive)
    {
        // An ASSERT in this helper leaves the helper, not the test that called it, so a caller's
        // loop goes on with its next archive. The trace tells which archive a failure belongs to.
        SCOPED_TRACE(archive.string());
        const std::vector<uint8_t> bytes = ListingFileBytes(archive);
        ASSERT_FALSE(bytes.empty());
        LhaMemorySource source(bytes);
        const CPortableCodePages codePages(932);
        std::vector<std::wstring> names;
        std::vector<uint64_t> offsets;
        ASSERT_TRUE(lhalisting::ListMembers(source, codePages, names, offsets));
        const std::vector<std::string> peer = LhasaNames(archive);
        // The loop below indexes peer with positions from names, so unequal counts must stop here.
        // The message runs lhasa again to show its listing.
        ASSERT_EQ(peer.size(), names.size()) << ListingShell("lhasa l '" + archive.string() + "'");
        const fs::path out = m_dir / "out";
        // The archives of one test share member names, so a file left from the previous archive
        // could pass for one that lhasa failed to extract from this one.
        fs::remove_all(out);
        fs::create_directories(out);
        ListingShell("cd '" + out.string() + "' && lhasa xq '" + archive.string() + "' 2>&1");
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Narrows each wide character to one byte, which holds for the ASCII names these
            // archives use.
            const std::string name(names[i].begin(), names[i].end());
            EXPECT_EQ(peer[i], name);
            lhalisting::MemberLookup lookup;
            // A return of 0 does not mean that the member was found: a name that is absent also
            // returns 0, so bFound is asserted separately.
            ASSERT_EQ(0u, lhalisting::FindMember(source, codePages, names[i], lookup));
            ASSERT_TRUE(lookup.bFound && lookup.pMethod) << name;
            std::vector<uint8_t> block(lhalisting::DecodeBlockSize(lookup.nOriginalSize));
            int failure = -1;
            ASSERT_TRUE(lhalisting::DecodeMember(source, lookup.nDataPos, lookup.nPackedSize, lookup.nOriginalSize,
                                                 *lookup.pMethod, block.data(), nullptr, &failure));
            // The block is larger than the member, 4 bytes for an empty one, so it is cut to the
            // original size before the comparison with the extracted file.
            block.resize(lookup.nOriginalSize);
            EXPECT_EQ(ListingFileBytes(out / name), block) << name;
        }
    }

    fs::path m_dir;
};

TEST_F(LhaListingPeerTest, JlhaArchivesOfEveryMethodAndLevelListAndExtractLikeLhasa)
{
    // Each option string also names its archive, so the six archives stand side by side in the
    // folder.
    const char* const kOptions[] = {"c0", "c1", "c2", "co5", "cz1", "co5z2"};
    for (const char* options : kOptions) {
        const fs::path archive = m_dir / (std::string(options) + ".lzh");
        ListingShell("cd '" + (m_dir / "in").string() + "' && jlha " + options + " '" + archive.string() +
                     "' a.txt sub/b.bin zero.txt sub/long-text-member-with-a-long-name.txt >/dev/null 2>&1");
        // The output of jlha is discarded and ListingShell reports no exit status, so the
        // existence of the archive is the check that the tool ran.
        ASSERT_TRUE(fs::exists(archive)) << "jlha " << options;
        ExpectLikeLhasa(archive);
    }
}

TEST_F(LhaListingPeerTest, EncoderArchivesOfLh1ToLh7AtLevelsZeroToTwoListAndExtractLikeLhasa)
{
    const CPortableCodePages codePages(932);
    // The "sub/" entry tests that directories are left out: LhasaNames drops names ending in a
    // slash, so the counts agree only when ListMembers omits the entry as well.
    const std::vector<FileSpec> files = {
        {"a.txt", TextBytes(40000)}, {"sub/b.bin", RandomBytes(3000, 9)}, {"sub/", {}}, {"empty", {}}};
    for (int method : {0, 1, 5, 6, 7}) {
        for (int level : {0, 1, 2}) {
            const std::vector<uint8_t> bytes = BuildArchive(files, method, level, codePages);
            const fs::path archive = m_dir / ("m" + std::to_string(method) + "l" + std::to_string(level) + ".lzh");
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before ExpectLikeLhasa reads it.
            std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
            ExpectLikeLhasa(archive);
        }
    }
}

#endif

// Reads the archive from memory and drops the offsets. The opened flag carries ListMembers' own
// answer, since an empty name list alone does not tell whether an archive was recognised.
std::vector<std::wstring> ListingNames(const std::vector<uint8_t>& bytes, bool* opened = nullptr)
{
    LhaMemorySource source(bytes);
    const CPortableCodePages codePages(932);
    std::vector<std::wstring> names;
    std::vector<uint64_t> offsets;
    const bool ok = lhalisting::ListMembers(source, codePages, names, offsets);
    if (opened)
        *opened = ok;
    return names;
}

// A part written as {0} is a vector of one zero byte, not an empty one; the tests append it as the
// archive's end mark.
std::vector<uint8_t> ListingJoin(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Places the names where each level keeps them. Level 0 has folder and file in one name field,
// level 1 moves the folder to extension 0x02, and higher levels put the file name in extension
// 0x01 too. The caller supplies the folder's separator, a backslash at level 0 and 0xFF in an
// extension.
RawHeader ListingRaw(int level, const std::string& dir, const std::string& file)
{
    RawHeader h;
    h.level = level;
    if (level <= 0) {
        h.name = dir + file;
        h.headerCrc = false;
    } else {
        if (level == 1)
            h.name = file;
        else
            h.exts.push_back({0x01, {file.begin(), file.end()}});
        if (!dir.empty())
            h.exts.push_back({0x02, {dir.begin(), dir.end()}});
    }
    return h;
}

TEST(LhaListingHeaderTest, EveryLevelGivesTheSameNamesAndDataInFrontIsSkipped)
{
    const std::vector<uint8_t> data = Bytes("member data");
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        RawHeader h = ListingRaw(level, level == 0 ? "dir\\" : "dir\xFF", "a.txt");
        RawHeader u = ListingRaw(level, "", "b.txt");
        if (level >= 2) {
            // UTF-16 names take the place of the byte names.
            u.exts.push_back({0x44, Utf16(L"b.txt")});
            u.exts.push_back({0x45, Utf16(L"x/")});
        }
        const auto archive = ListingJoin({StoredMember(h, data), StoredMember(u, data), {0}});
        // Both stored separators, the backslash and 0xFF, must come out as a forward slash.
        EXPECT_EQ((std::vector<std::wstring>{L"dir/a.txt", level >= 2 ? L"x/b.txt" : L"b.txt"}), ListingNames(archive));
        // The text in front holds decoys, among them a complete "-lh5-" with no valid header
        // around it, so the search must go on past a bare signature to the first real member.
        const auto sfx = ListingJoin({Bytes("MZ- -- -x- -lh5- junk"), std::vector<uint8_t>(3000, 0x90), archive});
        EXPECT_EQ(ListingNames(archive), ListingNames(sfx));
    }
    // Starts as true, so the false expected below can only have been set by the call. The text
    // nearly holds a method signature, broken by a blank.
    bool opened = true;
    EXPECT_TRUE(ListingNames(Bytes("no archive here at all -lh5 -"), &opened).empty());
    EXPECT_FALSE(opened);
    ListingNames({}, &opened);
    EXPECT_FALSE(opened);
}

TEST(LhaListingHeaderTest, ALongLevelZeroPathPassesItsChecksum)
{
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    RawHeader h = ListingRaw(0, std::string(120, 'd') + "\\", "name.txt");
    #pragma GCC diagnostic pop
    // The path has 120 + 1 + 8 = 129 bytes, so its length no longer fits a signed byte, and the
    // byte sum passes 255 many times over and must be cut to eight bits.
    EXPECT_EQ(1u, ListingNames(ListingJoin({StoredMember(h, Bytes("x")), {0}})).size());
}

TEST(LhaListingHeaderTest, AFailedHeaderEndsTheListingAndMarksLaterMembersBad)
{
    const std::vector<uint8_t> data = Bytes("abc");
    auto bad = StoredMember(ListingRaw(2, "", "bad.txt"), data);
    bad[10] ^= 1;  // the original size: the header CRC no longer matches
    auto noCrc = ListingRaw(2, "", "nocrc.txt");
    noCrc.headerCrc = false;
    const auto good = StoredMember(ListingRaw(2, "", "good.txt"), data);
    struct Case {
        std::vector<uint8_t> second;
        uint32_t status;
    } cases[] = {{bad, LhaResult::kHeaderCrc}, {StoredMember(noCrc, data), LhaResult::kHeaderNoCrc}};
    for (const Case& c : cases) {
        // The failed header stands between two good members, so the listing shows whether the walk
        // stops there: good.txt is kept and late.txt is not reached.
        const auto archive = ListingJoin({good, c.second, StoredMember(ListingRaw(2, "", "late.txt"), data), {0}});
        EXPECT_EQ(std::vector<std::wstring>{L"good.txt"}, ListingNames(archive));
        LhaMemorySource source(archive);
        const CPortableCodePages codePages(932);
        lhalisting::MemberLookup lookup;
        // The call itself succeeds although the walk met a failed header; the reason that late.txt
        // was not found is in nStatus.
        ASSERT_EQ(0u, lhalisting::FindMember(source, codePages, L"LATE.TXT", lookup));
        EXPECT_FALSE(lookup.bFound);
        EXPECT_EQ(c.status, lookup.nStatus);
        // Upper case in the request still matches good.txt. The lookup is reused after a failure,
        // so the zero status also shows that the old one does not linger.
        ASSERT_EQ(0u, lhalisting::FindMember(source, codePages, L"GOOD.txt", lookup));
        EXPECT_TRUE(lookup.bFound);
        EXPECT_EQ(0u, lookup.nStatus);
    }
    // An end mark of 0x1A with a wrong checksum ends the archive quietly.
    RawHeader eof = ListingRaw(0, "", "eof");
    eof.checksum = 0;
    auto mark = StoredMember(eof, data);
    mark[0] = 0x1A;
    const auto ended = ListingJoin({good, mark});
    LhaMemorySource source(ended);
    lhalisting::MemberLookup lookup;
    const CPortableCodePages codePages(932);
    lhalisting::FindMember(source, codePages, L"none", lookup);
    // The name is absent here as well, but the zero status sets a normal end of the archive apart
    // from the failed headers above.
    EXPECT_EQ(0u, lookup.nStatus);
}

TEST(LhaListingHeaderTest, HeadersThatReachPastThemselvesAreRefused)
{
    // A level-2 length below its fixed part, a level-3 length past the header buffer,
    // a level-0 name longer than the header.
    auto small = StoredMember(ListingRaw(2, "", "a"), Bytes("x"));
    // Level 2 keeps its header length in bytes 0 and 1, low byte first, so these two writes make
    // it 20.
    small[0] = 20;
    small[1] = 0;
    auto huge = StoredMember(ListingRaw(3, "", "a"), Bytes("x"));
    // The level-3 length starts at byte 24, low byte first: 1 + 32 * 256 = 8193.
    huge[24] = 0x01;
    huge[25] = 0x20;  // 8193 bytes
    auto name = StoredMember(ListingRaw(0, "", "abc"), Bytes("x"));
    // The name length byte of a level-0 header now claims 200 bytes where the name has 3.
    name[21] = 200;
    for (const auto& bytes : {small, huge, name})
        EXPECT_TRUE(ListingNames(ListingJoin({bytes, {0}})).empty());
}

TEST(LhaListingFormatTest, ColumnsFollowTheirRules)
{
    const CPortableCodePages codePages(932);
    // Sizes have grouped digits up to 99,999,999. From there on, five characters stand before MB:
    // 95.367 is shown as 95.36, and a value just short of 4096 as "4096." with no decimals.
    EXPECT_EQ("0", lhalisting::SizeText(0));
    EXPECT_EQ("1,234,567", lhalisting::SizeText(1234567));
    EXPECT_EQ("99,999,999", lhalisting::SizeText(99999999));
    EXPECT_EQ("95.36MB", lhalisting::SizeText(100000000));
    EXPECT_EQ("4096.MB", lhalisting::SizeText(0xFFFFFFFFu));
    // An original size of 0 gives 0 instead of a division by zero. 100 packed bytes for 1 would be
    // 10000%, which is held at 9999 to keep four digits.
    EXPECT_EQ(0, lhalisting::RatioPercent(5, 0));
    EXPECT_EQ(50, lhalisting::RatioPercent(1, 2));
    EXPECT_EQ(9999, lhalisting::RatioPercent(100, 1));
    EXPECT_EQ(9999, lhalisting::RatioPercent(0xFFFFFFFFu, 1));
    // The places are archive, system, hidden and read-only. 0x23 is 0x20 + 0x02 + 0x01, hence a, h
    // and r; without the read-only bit the last place shows w.
    EXPECT_EQ("a-hr", lhalisting::AttributeText(0x23));
    EXPECT_EQ("-s-w", lhalisting::AttributeText(0x04));
    // A name of 24 bytes fits as it is; one of 25 is cut to 21 and three dots, which makes 24
    // again.
    EXPECT_EQ(std::string(24, 'n'), lhalisting::ClipName(std::string(24, 'n'), codePages));
    EXPECT_EQ(std::string(21, 'n') + "...", lhalisting::ClipName(std::string(25, 'n'), codePages));
    // A double-byte character that would cross byte 21 is left out whole.
    EXPECT_EQ(std::string(20, 'n') + "...", lhalisting::ClipName(std::string(20, 'n') + "\x93\xFA" + "xyz", codePages));
}

TEST(LhaListingFormatTest, TheListingShowsEveryMemberAndStaysInsideItsBuffer)
{
    const CPortableCodePages codePages(932);
    RawHeader dir = ListingRaw(2, "photos\xFF", "");
    dir.method = "-lhd-";
    RawHeader odd = ListingRaw(2, "", "odd.bin");
    odd.method = "-lz5-";
    odd.original = 1;  // packed 7: a ratio of 700%
    RawHeader crafted = ListingRaw(2, "", "crafted.bin");
    crafted.method = "-lh5-";
    crafted.original = 1;
    crafted.time = 1700000000;
    crafted.packed = 0xFFFFFFFFu;  // a ratio past any column
    // Just the header is built, with no data behind it although it claims 0xFFFFFFFF bytes. It
    // goes last in the archive, because a walk that skips the claimed data would pass over
    // anything after it.
    const auto craftedBytes = crafted.Build();
    const auto archive = ListingJoin({Member(dir, {}), Member(odd, Bytes("1234567")), craftedBytes});
    LhaMemorySource source(archive);
    std::vector<tagLhaListEntry> entries;
    ASSERT_TRUE(lhalisting::CollectEntries(source, codePages, entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(" <DIR>", entries[0].strName);
    EXPECT_EQ("photos/", entries[0].strDir);
    // The 0 is the time shown in the totals row, which the UTC clock writes as 1970-01-01
    // 00:00:00.
    const std::string text = lhalisting::FormatListing(entries, 0, ListingUtcClock(), codePages);
    EXPECT_LE(text.size(), lhalisting::ListingCapacity(entries));
    // The totals are 32-bit sums, as the column shows them: 7 + 0xFFFFFFFF packed is 6.
    EXPECT_NE(std::string::npos, text.find("  FileName                     Size Ratio    Date      Time   Attr Type  Path\r\n"));
    EXPECT_NE(std::string::npos, text.find(" <DIR>                            0    0% "));
    EXPECT_NE(std::string::npos, text.find("odd.bin                           1  700% "));
    EXPECT_NE(std::string::npos, text.find("crafted.bin                       1 9999% 2023-11-14 22:13:20 a--w -lh5- \r\n"));
    // The original sizes add up to 0 + 1 + 1 = 2, and the wrapped packed sum of 6 over 2 gives the
    // 300%.
    EXPECT_NE(std::string::npos, text.find("     3 files                      2  300% 1970-01-01 00:00:00\r\n"));
    // Only the decodable methods are members to the picture side.
    std::vector<std::wstring> names;
    std::vector<uint64_t> offsets;
    ASSERT_TRUE(lhalisting::ListMembers(source, codePages, names, offsets));
    EXPECT_EQ(std::vector<std::wstring>{L"crafted.bin"}, names);
}

TEST(LhaListingDecodeTest, BlockSizesAreComputedWithoutWrapping)
{
    // The block size is the next multiple of four above the member's size, so at least one spare
    // byte remains. For 0xFFFFFFFF that is 2 to the 32nd, which 32-bit arithmetic would turn into
    // 0.
    EXPECT_EQ(4u, lhalisting::DecodeBlockSize(0));
    EXPECT_EQ(8u, lhalisting::DecodeBlockSize(5));
    EXPECT_EQ(0x100000000ull, lhalisting::DecodeBlockSize(0xFFFFFFFFu));
}

struct ListingRecordingProgress : LhaProgress {
    std::vector<uint64_t> points;
    std::size_t cancelAt = SIZE_MAX;
    bool Continue(uint64_t bytesDone) override
    {
        // The point is recorded before the answer, so a refused call is in the list too. With
        // cancelAt 0 the first call is refused; the default never refuses.
        points.push_back(bytesDone);
        return points.size() <= cancelAt;
    }
};

TEST(LhaListingDecodeTest, ProgressComesAtTheEighthFillThenEveryFourthAndCancels)
{
    // At 600 KB even the 64 KB dictionary of method 7 reaches its first point, 7 * 64 = 448 KB.
    // Its second would be at 704 KB, past the end, so the check of points[1] is conditional;
    // method 5, with 8 KB, reaches 88 KB easily.
    const std::vector<uint8_t> input = TextBytes(600 * 1024);
    for (int method : {5, 7}) {
        const Packed packed = Encode(method, input);
        const tagLhaMethod& row = *FindLhaMethodByCode(method);
        const uint64_t dict = uint64_t{1} << row.nDictBits;
        LhaMemorySource source(packed.data);
        std::vector<uint8_t> block(lhalisting::DecodeBlockSize(input.size()));
        ListingRecordingProgress progress;
        int failure = -1;
        ASSERT_TRUE(lhalisting::DecodeMember(source, 0, packed.data.size(), input.size(), row, block.data(), &progress,
                                             &failure));
        ASSERT_FALSE(progress.points.empty());
        EXPECT_EQ(7 * dict, progress.points[0]);
        if (progress.points.size() > 1) {
            EXPECT_EQ(11 * dict, progress.points[1]);
        }
        block.resize(input.size());
        EXPECT_EQ(input, block);
        ListingRecordingProgress cancel;
        cancel.cancelAt = 0;
        EXPECT_FALSE(lhalisting::DecodeMember(source, 0, packed.data.size(), input.size(), row, block.data(), &cancel,
                                              &failure));
        EXPECT_EQ(lhalisting::kDecodeCancelled, failure);
    }
}

TEST(LhaListingDecodeTest, ShortStreamsDecodeOnAndBadTablesFail)
{
    const std::vector<uint8_t> input = TextBytes(20000);
    const tagLhaMethod& lh5 = *FindLhaMethodByCode(5);
    const Packed packed = Encode(5, input);
    std::vector<uint8_t> block(lhalisting::DecodeBlockSize(input.size()));
    int failure = -1;
    {
        // Cut in half: the first part decodes as it was, the rest follows from zero bits.
        LhaMemorySource source(packed.data);
        EXPECT_TRUE(lhalisting::DecodeMember(source, 0, packed.data.size() / 2, input.size(), lh5, block.data(),
                                             nullptr, &failure));
        // The comparison stops at 1000 bytes because the output is no longer the input's once the
        // packed data has run out. Running out is not a failure: the call still returns true.
        EXPECT_TRUE(std::equal(input.begin(), input.begin() + 1000, block.begin()));
    }
    {
        // A stored member shorter than its size leaves the rest zero.
        const std::vector<uint8_t> stored = Bytes("abc");
        LhaMemorySource source(stored);
        std::vector<uint8_t> out(lhalisting::DecodeBlockSize(8), 0x55);
        std::fill(out.begin(), out.end(), 0);
        EXPECT_TRUE(lhalisting::DecodeMember(source, 0, 3, 8, *FindLhaMethodByCode(0), out.data(), nullptr, &failure));
        // The 12 bytes are DecodeBlockSize(8), so the comparison covers the spare bytes after the
        // member as well as its five missing ones.
        EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0}), out);
    }
    {
        // A code-length set that does not fill the code space.
        const std::vector<uint8_t> junk(64, 0xFF);
        LhaMemorySource source(junk);
        EXPECT_FALSE(lhalisting::DecodeMember(source, 0, junk.size(), 1000, lh5, block.data(), nullptr, &failure));
        // A cancelled decode returns false too, so the failure code is checked to tell the two
        // apart.
        EXPECT_EQ(lhalisting::kDecodeBadTable, failure);
    }
}

}  // namespace
