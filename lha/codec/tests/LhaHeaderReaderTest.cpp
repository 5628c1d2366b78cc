/*
 * Tests the header reader on headers built byte by byte, both well formed and damaged on purpose.
 * Most tests set the fields of a RawHeader, build it, sometimes patch single bytes, and pass the
 * result to the fixture's Read, which reads one header at offset 0; then they compare the reader's
 * public members. ReadHeader has three outcomes to tell apart: true, false with status 0 for the
 * plain end of an archive, and false with an error code. Two tests bring their own sources, for
 * sizes beyond 4 GB and for headers behind other data.
 */
#include "LhaHeaderReader.h"

#include "LhaRawHeader.h"
#include "LhaTestSupport.h"
#include "LhaTime.h"

#include <gtest/gtest.h>

#include <map>

using namespace lhatest;

namespace {

// A large file of zeros with a few pieces of data in it.
class SparseSource : public LhaRandomSource {
public:
    // The map goes from a position in the file to the bytes that start there.
    SparseSource(uint64_t size, std::map<uint64_t, std::vector<uint8_t>> pieces)
        : m_size(size), m_pieces(std::move(pieces))
    {
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        // The inner min keeps the subtraction from wrapping when the position was set past the
        // end; the read then returns 0 bytes.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, m_size - std::min(m_size, m_pos)));
        auto* out = static_cast<uint8_t*>(buffer);
        std::fill(out, out + n, uint8_t{0});
        // Tests every byte of every piece against the range being read, so a piece may start
        // before the range or run past it. The position must not move until this is done.
        for (const auto& [at, bytes] : m_pieces)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (at + i >= m_pos && at + i < m_pos + n)
                    out[at + i - m_pos] = bytes[i];
        m_pos += n;
        return n;
    }
    void Seek(uint64_t position) override { m_pos = position; }
    uint64_t Position() override { return m_pos; }
    uint64_t Size() override { return m_size; }

private:
    uint64_t m_size;
    uint64_t m_pos = 0;
    std::map<uint64_t, std::vector<uint8_t>> m_pieces;
};

// The fixture holds one reader that later reads within a test reuse, so fields from one header
// must be checked or copied before the next Read.
class HeaderReader : public ::testing::Test {
protected:
    // Declared before the reader, which takes it in its constructor; members are initialised in
    // order of declaration.
    CPortableCodePages codePages{932};

    struct Result {
        bool ok = false;
        uint32_t status = 0;
    };
    // Reads the first header of bytes (at offset 0).
    Result Read(const std::vector<uint8_t>& bytes)
    {
        // Many tests pass a temporary. Copying it into a member keeps the bytes for the source
        // after Read returns.
        m_bytes = bytes;
        m_source = std::make_unique<LhaMemorySource>(m_bytes);
        reader.SetArchive(m_source.get());
        // ReadHeader starts at this position, so the header is read where it lies without a search
        // by FindFirstHeader.
        reader.m_nNextHeaderPos = 0;
        Result r;
        r.ok = reader.ReadHeader(r.status);
        return r;
    }
    static std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    CLhaHeaderReader reader{codePages};

private:
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<LhaMemorySource> m_source;
};

TEST_F(HeaderReader, LevelThreeFixtureReadsWithFourByteSizes)
{
    RawHeader h;
    h.level = 3;
    h.method = "-lh5-";
    h.packed = 3;
    h.original = 9;
    h.time = 1600000000;
    h.fileCrc = 0x4321;
    h.exts = {{0x01, Bytes("file.txt")},
              {0x02, {'a', 0xFF, 'b', 0xFF}},
              {0xFF, std::vector<uint8_t>(20, 0x7F)},
              {0x99, Bytes("unknown types are skipped")}};
    // Three bytes of packed data and a zero that ends the archive. Hence the header is 4 bytes
    // shorter than the whole, and the next header position is that of the last byte.
    const auto bytes = Cat(h.Build(), {1, 2, 3, 0});
    const Result r = Read(bytes);
    ASSERT_TRUE(r.ok) << r.status;
    EXPECT_EQ(reader.m_nLevel, 3);
    EXPECT_EQ(reader.m_strPath, "a/b/file.txt");
    EXPECT_EQ(reader.FileName(), "file.txt");
    // The directory part is "a/b/", its last separator included.
    EXPECT_EQ(reader.m_nDirLen, 4u);
    EXPECT_EQ(reader.m_strEntryNameW, L"a/b/file.txt");
    EXPECT_EQ(reader.m_tEntryTime, 1600000000);
    EXPECT_EQ(reader.m_ftWrite, UnixTimeToFileTime(1600000000));
    EXPECT_EQ(reader.m_wFileCrc, 0x4321);
    EXPECT_EQ(reader.m_nPackedSize, 3u);
    EXPECT_EQ(reader.m_nOriginalSize, 9u);
    EXPECT_EQ(reader.m_nNextHeaderPos, bytes.size() - 1);
    EXPECT_EQ(reader.m_nHeaderLen, bytes.size() - 4);
}

TEST_F(HeaderReader, ChecksumOfLevelZeroAndOne)
{
    RawHeader h;
    h.level = 0;
    // For level 0 the size byte is 22 plus the length of the name: 22 + 108 = 130.
    h.name = std::string(108, 'c');  // header size 130
    EXPECT_TRUE(Read(h.Build()).ok) << "the true sum";
    h.checksum = 0;
    EXPECT_TRUE(Read(h.Build()).ok) << "0 for a header of 128 to 255 bytes, as some writers put it";

    // The sum is still forced to 0, but 22 + 78 = 100 is below 128, so the exception for 0 does
    // not apply.
    h.name = std::string(78, 'c');  // header size 100
    const Result wrong = Read(h.Build());
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.status, LhaResult::kHeaderChecksum);

    // Header size 0x1A with a bad sum is a DOS end-of-file mark: the archive simply ends.
    h.name = std::string(4, 'c');
    // 22 + 4 = 26, which is 0x1A. The sum is still the forced 0.
    auto eof = h.Build();
    ASSERT_EQ(eof[0], 0x1A);
    const Result end = Read(eof);
    EXPECT_FALSE(end.ok);
    EXPECT_EQ(end.status, 0u);
}

TEST_F(HeaderReader, StatusesOfBadHeaders)
{
    RawHeader level4;
    level4.level = 4;
    auto bytes4 = level4.Build();
    // Sets a first byte that is neither 0 nor 0x1A, so the level is what gets judged. The second
    // try changes this byte alone and turns the error into a plain end.
    bytes4[0] = 0x30;
    EXPECT_EQ(Read(bytes4).status, LhaResult::kHeaderLevel);
    bytes4[0] = 0x1A;
    EXPECT_EQ(Read(bytes4).status, 0u) << "an end-of-file mark";

    RawHeader noCrc;
    noCrc.level = 3;
    noCrc.headerCrc = false;
    noCrc.exts = {{0x01, Bytes("x")}};
    EXPECT_EQ(Read(noCrc.Build()).status, LhaResult::kHeaderNoCrc) << "level 3 always carries its CRC";

    RawHeader badCrc;
    badCrc.exts = {{0x01, Bytes("x")}};
    auto bytes = badCrc.Build();
    // Bytes 24 and 25 hold the size of the first extended header and byte 26 its type, so byte 27
    // is the 'x'. The lengths stay valid and only the CRC can object.
    bytes[27] ^= 1;  // inside the name
    const Result r = Read(bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, LhaResult::kHeaderCrc);

    EXPECT_EQ(Read({0, 1, 2}).status, 0u) << "end mark";
    EXPECT_EQ(Read(std::vector<uint8_t>(10, 0x30)).status, 0u) << "too short for a header";
}

// Level-2 headers with only 0x01, 0x02 and 0x40, as the OS-9/68k and Atari tools write
// them: read like their twins with a header CRC when their lengths hold together.
TEST_F(HeaderReader, LevelTwoHeadersWithoutCrc)
{
    const std::vector<uint8_t> data = Bytes("stored member data");
    // Makes the common header of the cases. The name is nameLength bytes long with its ".txt", so
    // the default 5 gives "n.txt"; lengthAdjust changes the written length, not the bytes.
    const auto header = [](bool crc, int lengthAdjust, std::size_t nameLength = 5) {
        RawHeader h;
        h.os = 'K';
        h.headerCrc = crc;
        h.lengthAdjust = lengthAdjust;
        h.exts = {{0x01, Bytes(std::string(nameLength - 4, 'n') + ".txt")}, {0x02, {'d', 0xFF}}, {0x40, LE(0x21, 2)}};
        return h;
    };
    // Header, data and the zero that ends the archive.
    const auto member = [&](const RawHeader& h) { return Cat(StoredMember(h, data), {0}); };
    const auto withSlack = [&](std::vector<uint8_t> b) {
        // Two bytes between the last extended header and the data, counted in the length.
        const std::size_t length = static_cast<std::size_t>(b[0] | b[1] << 8);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(length), {0, 0});
        // Just the low byte is rewritten, which is enough while the length stays below 254. Here
        // it is 26 + 8 + 5 + 5 = 44, so 46 is written.
        b[0] = static_cast<uint8_t>(length + 2);
        return b;
    };
    const auto longerData = [&](bool crc) {
        RawHeader h = header(crc, 0);
        // Claims 118 bytes of data where 18 follow, so the member would end beyond the archive.
        h.packed = static_cast<uint32_t>(data.size() + 100);
        return Cat(Cat(h.Build(), data), {0});
    };

    // trueLength is what must be added to the written length to get the real one: a header of 44
    // bytes that says 42 has 2.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t status;  // 0: read
        uint32_t trueLength;
    } cases[] = {
        {"without 0x00", member(header(false, 0)), 0, 0},
        {"length 2 short (OS-9/68k)", member(header(false, -2)), 0, 2},
        {"length 2 short with a CRC", member(header(true, -2)), 0, 2},
        {"padding byte of a 256-byte header", member(header(false, 0, 217)), 0, 0},
        {"length 1 short", member(header(false, -1)), LhaResult::kHeaderDamaged, 0},
        {"length 3 short: the walk overruns", member(header(false, -3)), LhaResult::kHeaderDamaged, 0},
        {"bytes after the walk", withSlack(member(header(false, 0))), LhaResult::kHeaderNoCrc, 0},
        {"data past the archive", longerData(false), LhaResult::kHeaderNoCrc, 0},
        {"length past the archive", member(header(false, 2000)), LhaResult::kHeaderDamaged, 0},
        // With a CRC, data cut short are the reading command's to find, as before.
        {"data past the archive with a CRC", longerData(true), 0, 0},
    };
    // Makes sure that name length 217 still hits the case: 26 + 220 + 5 + 5 = 256, whose low byte
    // 0 would read as an end mark, so one byte of padding makes it 257. The index 3 depends on the
    // order of the table.
    ASSERT_EQ(cases[3].bytes[0] | cases[3].bytes[1] << 8, 257) << "the padded case";
    for (const auto& c : cases) {
        const Result r = Read(c.bytes);
        EXPECT_EQ(r.ok, c.status == 0) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        if (!r.ok)
            continue;
        // The reader must report the real header length and place the data there, not at the
        // shorter length written in the header.
        const std::size_t length = static_cast<std::size_t>(c.bytes[0] | c.bytes[1] << 8) + c.trueLength;
        EXPECT_EQ(reader.m_nHeaderLen, length) << c.what;
        EXPECT_EQ(reader.m_nDataPos, length) << c.what;
    }

    // Every field as the twin with a CRC gives it, and the next header behind the data.
    for (const int adjust : {0, -2}) {
        // Reads the twin first and copies its fields, since the next Read overwrites them in the
        // same reader.
        ASSERT_TRUE(Read(member(header(true, 0))).ok);
        const std::string twinPath = reader.m_strPath;
        const std::wstring twinName = reader.m_strEntryNameW;
        const uint32_t twinAttributes = reader.m_dwAttributes;
        // The twin's header is longer by its CRC, so the header length is taken off; what remains
        // is the distance over the data, which must be equal.
        const uint64_t twinNext = reader.m_nNextHeaderPos - reader.m_nHeaderLen;
        const auto bytes = member(header(false, adjust));
        ASSERT_TRUE(Read(bytes).ok) << adjust;
        EXPECT_EQ(reader.m_strPath, twinPath);
        EXPECT_EQ(reader.m_strPath, "d/n.txt");
        EXPECT_EQ(reader.m_strEntryNameW, twinName);
        EXPECT_EQ(reader.m_dwAttributes, twinAttributes);
        EXPECT_EQ(reader.m_nPackedSize, data.size());
        EXPECT_EQ(reader.m_wFileCrc, UpdateCrc16(0, data.data(), data.size()));
        EXPECT_EQ(reader.m_cOsIdRead, 'K');
        EXPECT_EQ(reader.m_nHeaderCrcPos, -1);
        EXPECT_EQ(reader.m_nNextHeaderPos - reader.m_nHeaderLen, twinNext);
        EXPECT_EQ(reader.m_nNextHeaderPos, bytes.size() - 1);
    }
}

TEST_F(HeaderReader, LengthsThatReachPastTheHeaderOrTheFileAreDamage)
{
    RawHeader base;
    base.exts = {{0x01, Bytes("name")}};
    const auto good = base.Build();
    // Offset of the size field of the first extended header in a level-2 header.
    const std::size_t firstSize = 24;

    const struct {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
    } cases[] = {
        {"header cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 3); }},
        {"header length below its base",
         [&] {
             auto b = good;
             // The fixed part takes 24 bytes plus a 2-byte size, so 25 is one too few.
             b[0] = 25;
             b[1] = 0;
             return b;
         }},
        {"header length beyond the buffer",
         [&] {
             auto b = good;
             b[0] = 0x01;
             b[1] = 0x20;
             // The file is padded to the 0x2001 bytes that the header claims. The length then fits
             // the archive, and the limit of the buffer is left to refuse it.
             b.resize(0x2001, 0);
             return b;
         }},
        {"extended header larger than the rest",
         [&] {
             auto b = good;
             // The size 200 reaches beyond the few bytes that remain in this header.
             b[firstSize] = 200;
             return b;
         }},
        {"extended header smaller than its own fields",
         [&] {
             auto b = good;
             // An extended header needs 3 bytes for its own 2-byte size and its type, so a size of
             // 2 cannot be true.
             b[firstSize] = 2;
             return b;
         }},
        {"level-0 name past the header",
         [&] {
             RawHeader h;
             h.level = 0;
             h.name = "abc";
             auto b = h.Build();
             // Byte 21 is the name length, raised from 3 to 50. The checksum is then made right
             // again, so that the length and not the sum is what fails.
             b[21] = 50;
             b[1] = HeaderChecksum(b.data());
             return b;
         }},
        {"level-1 extended headers past the buffer",
         [&] {
             RawHeader h;
             h.level = 1;
             h.name = "n";
             // Each of these takes 250 + 3 bytes, 5060 in all.
             for (int i = 0; i < 20; ++i)
                 h.exts.push_back({0x7E, std::vector<uint8_t>(250, 1)});
             return h.Build();
         }},
        {"level-1 extended headers longer than the skip size",
         [&] {
             RawHeader h;
             h.level = 1;
             h.name = "n";
             h.exts = {{0x01, Bytes("long name")}};
             auto b = h.Build();
             // The extended header with "long name" alone takes 9 + 3 = 12 bytes, so a skip size
             // of 2 would leave a negative size for the data.
             b[7] = 2;  // skip size below the extended headers
             b[1] = HeaderChecksum(b.data());
             // the CRC no longer fits either, but the sizes are checked first
             return b;
         }},
    };
    for (const auto& c : cases) {
        const Result r = Read(c.make());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.status, LhaResult::kHeaderDamaged) << c.what;
    }
}

TEST_F(HeaderReader, AttributeHeaderCountsOnlyUnderOsIdM)
{
    // Under the other two ids the 0x40 header is passed over and the attributes stay at 0x20;
    // under 'M' its value 0x21 counts.
    for (const auto& [os, expected] : {std::pair<uint8_t, uint32_t>{'M', 0x21}, {'U', 0x20}, {'W', 0x20}}) {
        RawHeader h;
        h.os = os;
        h.exts = {{0x01, Bytes("f")}, {0x40, LE(0x21, 2)}};
        ASSERT_TRUE(Read(h.Build()).ok);
        EXPECT_EQ(reader.m_dwAttributes, expected) << os;
        EXPECT_EQ(reader.m_cOsIdRead, os);
    }
}

TEST_F(HeaderReader, LevelOneTakesItsUnixTimeButKeepsTheFileTimesOfTheDosTime)
{
    RawHeader h;
    h.level = 1;
    h.name = "t.txt";
    // The date word 0x5A21 splits into year 45 after 1980, month 1 and day 1; the time word is 0.
    h.time = 0x5A210000;  // 2025-01-01 00:00:00 local
    h.exts = {{0x54, LE(1234567890, 4)}};
    ASSERT_TRUE(Read(h.Build()).ok);
    EXPECT_EQ(reader.m_tEntryTime, 1234567890);
    EXPECT_EQ(reader.m_dwDosDateTime, 0x5A210000u);
    // The 0x54 header changes the entry time alone, so code that needs the write time gets the DOS
    // value.
    EXPECT_EQ(reader.m_ftWrite, UnixTimeToFileTime(DosDateTimeToUnixTime(0x5A210000)));
    EXPECT_FALSE(reader.m_bWinTimes);
    EXPECT_EQ(reader.m_nHeaderInfo, 0u);
}

TEST_F(HeaderReader, LevelOnePackedSizeIsTheSkipSizeLessTheExtendedHeaders)
{
    RawHeader h;
    h.level = 1;
    h.name = "d.bin";
    h.packed = 7;
    // This header takes 3 + 4 = 7 bytes, which the skip size counts together with the 7 bytes of
    // data. Taking the skip size as it stands would give a packed size that is too large.
    h.exts = {{0x02, {'s', 'u', 'b', 0xFF}}};
    const auto bytes = Cat(h.Build(), std::vector<uint8_t>(7, 0xAA));
    ASSERT_TRUE(Read(bytes).ok);
    EXPECT_EQ(reader.m_nPackedSize, 7u);
    EXPECT_EQ(reader.m_strPath, "sub/d.bin");
    // No end mark was added, so the next header position is the end of the archive.
    EXPECT_EQ(reader.m_nNextHeaderPos, bytes.size());
}

TEST_F(HeaderReader, LevelZeroWithoutFileCrcIsLevelMinusOne)
{
    RawHeader h;
    h.level = 0;
    h.name = "nocrc";
    auto b = h.Build();
    // Cuts off the file CRC, the last two bytes of this header, and then corrects size and
    // checksum. The size byte goes from 22 + 5 = 27 to 25, which is how the reader can tell that
    // the CRC is absent.
    b.erase(b.end() - 2, b.end());
    b[0] = static_cast<uint8_t>(b.size() - 2);
    b[1] = HeaderChecksum(b.data());
    ASSERT_TRUE(Read(b).ok);
    EXPECT_EQ(reader.m_nLevel, -1);
    EXPECT_EQ(reader.m_strPath, "nocrc");
}

TEST_F(HeaderReader, Utf16NamesAndSeparators)
{
    RawHeader h;
    // The 0x44 and 0x45 headers carry the file name and directory in UTF-16. There both U+FFFF and
    // a backslash act as separators and come out as '/'.
    h.exts = {{0x01, Bytes("x.txt")},
              {0x02, Bytes("d")},
              {0x44, Utf16(L"\u65E5\u672C.txt")},
              {0x45, Utf16(L"\u30C7\uFFFFsub\\")}};
    ASSERT_TRUE(Read(h.Build()).ok);
    EXPECT_EQ(reader.m_strEntryNameW, L"\u30C7/sub/\u65E5\u672C.txt");
    EXPECT_EQ(reader.m_strPath, "d/x.txt") << "a directory part without separator gets one";

    // Only a UTF-16 file name: the directory comes from its bytes.
    RawHeader nameOnly;
    nameOnly.exts = {{0x01, Bytes("x.txt")}, {0x02, {'d', 0xFF}}, {0x44, Utf16(L"\u65E5.txt")}};
    ASSERT_TRUE(Read(nameOnly.Build()).ok);
    EXPECT_EQ(reader.m_strEntryNameW, L"d/\u65E5.txt");
}

TEST_F(HeaderReader, NamesKeepDoubleByteTrailBytesAndEndAtAZero)
{
    RawHeader h;
    h.level = 0;
    // The literal is split before "b.txt" because a hex escape takes in every hex digit that
    // follows, and "\xFFb" would be read as one escape. The name has a double-byte character
    // ending in 0x5C, then a backslash and a 0xFF as separators.
    h.name = std::string("\x95\x5C\\a\xFF") + "b.txt";
    ASSERT_TRUE(Read(h.Build()).ok);
    EXPECT_EQ(reader.m_strPath, std::string("\x95\x5C/a/b.txt"));
    EXPECT_EQ(reader.FileName(), "b.txt");

    RawHeader zero;
    // What follows the zero must not reach the path, in either the multibyte or the wide name.
    zero.exts = {{0x01, {'s', 'a', 'f', 'e', 0, '.', '.', '/', 'x'}}};
    ASSERT_TRUE(Read(zero.Build()).ok);
    EXPECT_EQ(reader.m_strPath, "safe");
    EXPECT_EQ(reader.m_strEntryNameW, L"safe");
}

TEST_F(HeaderReader, ParentReferencesAndRootedNamesAreReadAsTheyAre)
{
    // Confining names to the target folder is the extraction's job; the reader must
    // hand them over unchanged, with '/' separators, and not stumble over them.
    for (const std::string name : {"../../evil.txt", "/etc/passwd", "a/../../b", "..", "C:\\x\\y"}) {
        RawHeader h;
        h.level = 0;
        h.name = name;
        ASSERT_TRUE(Read(h.Build()).ok) << name;
        // Separators are the one thing that changes, so "C:\x\y" comes out as "C:/x/y" and the
        // ".." parts stay.
        std::string expected = name;
        std::replace(expected.begin(), expected.end(), '\\', '/');
        EXPECT_EQ(reader.m_strPath, expected);
    }
}

TEST_F(HeaderReader, UnknownCodePageIsNotTaken)
{
    RawHeader h;
    h.exts = {{0x46, LE(12345, 4)}, {0x01, Bytes("n")}};
    ASSERT_TRUE(Read(h.Build()).ok);
    EXPECT_EQ(reader.m_nCodePage, 0u);
    // The refused number is kept apart, so a caller can report it while the code page in use stays
    // 0, as if none had been given.
    EXPECT_EQ(reader.m_nUnknownCodePage, 12345u);
    h.exts = {{0x46, LE(932, 4)}, {0x01, Bytes("n")}};
    ASSERT_TRUE(Read(h.Build()).ok);
    EXPECT_EQ(reader.m_nCodePage, 932u);
}

TEST_F(HeaderReader, SixtyFourBitSizesPlaceTheNextHeaderBeyondFourGigabytes)
{
    const uint64_t packed = 5000000000ULL;
    RawHeader first;
    // The 32-bit field keeps 5000000000 - 4294967296 = 705032704. The true size comes from the
    // 0x42 header, and without it the next header would be sought in the wrong place.
    first.packed = static_cast<uint32_t>(packed);
    first.original = static_cast<uint32_t>(packed);
    std::vector<uint8_t> sizes = LE(packed, 8);
    const auto original = LE(packed, 8);
    sizes.insert(sizes.end(), original.begin(), original.end());
    first.exts = {{0x01, Bytes("big")}, {0x42, sizes}};
    const auto header1 = first.Build();
    RawHeader second;
    second.exts = {{0x01, Bytes("after")}};
    const auto header2 = second.Build();
    const uint64_t secondAt = header1.size() + packed;
    // The one extra byte reads as zero, like all others outside the pieces, and so serves as the
    // end mark after the second header.
    SparseSource source(secondAt + header2.size() + 1, {{0, header1}, {secondAt, header2}});
    reader.SetArchive(&source);
    uint32_t status = 0;
    ASSERT_TRUE(reader.ReadHeader(status));
    EXPECT_EQ(reader.m_nPackedSize, packed);
    EXPECT_EQ(reader.m_nOriginalSize, packed);
    EXPECT_EQ(reader.m_nNextHeaderPos, secondAt);
    ASSERT_TRUE(reader.ReadHeader(status));
    EXPECT_EQ(reader.m_strPath, "after");
    // Status 0 shows that the zero byte was taken as the end and not as a damaged header.
    EXPECT_FALSE(reader.ReadHeader(status));
    EXPECT_EQ(status, 0u);
}

TEST_F(HeaderReader, FindsTheFirstHeaderBehindOtherData)
{
    RawHeader h;
    h.exts = {{0x01, Bytes("in.txt")}};
    // The sizes place the header at the start, shortly after it, well inside, across the 64 KB
    // boundary and just past it.
    for (std::size_t stub : {0u, 2u, 30000u, 65534u, 65537u}) {
        // The stub is full of near misses: '-' pairs that start no header.
        std::vector<uint8_t> bytes(stub, 0);
        // The bound keeps the 5-byte copies inside the stub; for sizes 0 and 2 none is made.
        for (std::size_t i = 0; i + 5 <= stub; i += 7)
            std::memcpy(bytes.data() + i, "-lh5-", 5);
        bytes = Cat(bytes, h.Build());
        bytes.push_back(0);
        // Runs the shared reader on an empty archive before the search, so the search starts after
        // a read that found nothing. The outcome itself is not tested.
        const Result r = Read({});
        (void)r;
        LhaMemorySource source(bytes);
        reader.SetArchive(&source);
        ASSERT_EQ(reader.FindFirstHeader(), 0u) << stub;
        EXPECT_EQ(reader.m_nFirstHeaderPos, stub);
        EXPECT_FALSE(reader.m_bEndOfArchive);
        uint32_t status = 0;
        ASSERT_TRUE(reader.ReadHeader(status));
        EXPECT_EQ(reader.m_strPath, "in.txt");
    }
    // Every byte could begin a method name but none does, so the search must run to the end and
    // give up.
    const std::vector<uint8_t> nothing(1000, '-');
    LhaMemorySource source(nothing);
    reader.SetArchive(&source);
    EXPECT_EQ(reader.FindFirstHeader(), LhaResult::kNoHeader);
    EXPECT_TRUE(reader.m_bEndOfArchive);
}

}  // namespace
