/*
 * Each test fills an entry, has CLhaHeaderWriter write its header into a memory file and checks
 * the bytes against fixed offsets or against the list ParseExts returns. The fixture gives every
 * test a fresh writer under code page 932 with a fixed time zone bias. Together the tests pin the
 * layout of levels 0 to 3, the order of the extended headers, the checksum and the header CRC.
 * Expected values are mostly spelled out as literals, so a changed layout shows up here even where
 * writer and reader still agree.
 */
#include "LhaHeaderWriter.h"

#include "LhaRawHeader.h"
#include "LhaTime.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

using namespace lhatest;

namespace {

struct Laid {
    std::vector<uint8_t> bytes;
    std::size_t length = 0;
};

// A length of 0 is how the writer refuses an entry; tests must check it before they index the
// bytes.
Laid Write(CLhaHeaderWriter& writer, const tagNewEntry& e)
{
    LhaMemoryFile file;
    Laid out;
    out.length = writer.WriteHeader(file, e);
    out.bytes = file.Bytes();
    return out;
}

tagNewEntry Entry(int level, std::string path, uint64_t packed = 100, uint64_t original = 200)
{
    tagNewEntry e;
    e.nLevel = static_cast<uint8_t>(level);
    e.strPath = std::move(path);
    e.nPackedSize = packed;
    e.nOriginalSize = original;
    // Six bytes take in the terminating null after the five characters of the method.
    std::memcpy(e.szMethod, "-lh5-", 6);
    e.wCrc = 0xBEEF;
    e.tWrite = 1700000000;
    e.ftWrite = UnixTimeToFileTime(1700000000);
    return e;
}

std::vector<uint8_t> Types(const std::vector<RawExt>& exts)
{
    std::vector<uint8_t> types;
    for (const RawExt& e : exts)
        types.push_back(e.type);
    return types;
}

uint32_t Get32(const std::vector<uint8_t>& h, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, as 0x80 or more shifted by 24 does not
    // fit a signed int.
    return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24;
}

class HeaderWriter : public ::testing::Test {
protected:
    CPortableCodePages codePages{932};
    CLhaHeaderWriter writer{codePages};
    // The bias goes into the information byte, so a fixed one keeps that byte at 7 on every
    // machine.
    void SetUp() override { writer.m_nTimeZoneBias = -540; }
};

TEST_F(HeaderWriter, LevelZeroHoldsTheWholePathAndAlwaysItsTrueChecksum)
{
    for (std::size_t n : {10u, 108u}) {  // header sizes 32 and 130
        const Laid h = Write(writer, Entry(0, "dir\\sub/" + std::string(n - 8, 'x')));
        // Level 0 has 22 bytes before the name and a 2-byte CRC after it. The first byte leaves
        // out itself and the checksum: n = 10 gives length 34 and first byte 32.
        ASSERT_EQ(h.length, 24 + n);
        EXPECT_EQ(h.bytes[0], 22 + n);
        EXPECT_EQ(h.bytes[1], HeaderChecksum(h.bytes.data()));
        EXPECT_NE(h.bytes[1], 0);
        EXPECT_EQ(std::string(h.bytes.begin() + 22, h.bytes.begin() + 30), "dir/sub/");
        EXPECT_EQ(Get32(h.bytes, 7), 100u);
    }
    // 22 + 234 = 256 no longer fits the one-byte header size; 233 would give 255.
    EXPECT_EQ(Write(writer, Entry(0, std::string(234, 'x'))).length, 0u) << "too long for a level-0 header";
    EXPECT_EQ(Write(writer, Entry(0, "big", 100, 5000000000ULL)).length, 0u) << "sizes a level-0 header cannot hold";
}

TEST_F(HeaderWriter, LevelOneMovesANameOver230BytesIntoItsExtendedHeader)
{
    const std::string name(231, 'n');
    const Laid h = Write(writer, Entry(1, "d/" + name));
    // A name length of 0 in the base header sends the reader to the 0x01 header for the name.
    EXPECT_EQ(h.bytes[21], 0);
    const auto exts = ParseExts(h.bytes);
    EXPECT_EQ(Types(exts), (std::vector<uint8_t>{0x01, 0x02, 0x00}));
    EXPECT_EQ(std::string(exts[0].data.begin(), exts[0].data.end()), name);
    EXPECT_EQ(exts[1].data, (std::vector<uint8_t>{'d', 0xFF}));
    EXPECT_EQ(exts[2].data.size(), 3u);
    EXPECT_EQ(exts[2].data[2], 0x40) << "the information byte of level 1";
    // The size field is the extended headers plus the packed size.
    EXPECT_EQ(Get32(h.bytes, 7), h.length - (h.bytes[0] + 2u) + 100);

    const Laid plain = Write(writer, Entry(1, "d/short.txt"));
    // With the 9 bytes of "short.txt" in the base header, the CRC follows at 22 + 9 and the OS id
    // at 24 + 9.
    EXPECT_EQ(plain.bytes[21], 9);
    EXPECT_EQ(plain.bytes[24 + 9], 'M');
}

TEST_F(HeaderWriter, LevelTwoWritesItsExtendedHeadersInOrder)
{
    tagNewEntry e = Entry(2, "dir\\name.txt", 10, 5000000000ULL);
    // The wide path differs from the narrow one, so headers 0x44 and 0x45 can only pass if they
    // were built from strPathW.
    e.strPathW = L"dir\\n\u00E4me\u4E00.txt";
    e.nAttributes = 0x21;
    const Laid h = Write(writer, e);
    const auto exts = ParseExts(h.bytes);
    EXPECT_EQ(Types(exts), (std::vector<uint8_t>{0x46, 0x01, 0x02, 0x44, 0x45, 0x40, 0x41, 0x42, 0x00}));
    EXPECT_EQ(exts[0].data, LE(932, 4));
    EXPECT_EQ(exts[2].data, (std::vector<uint8_t>{'d', 'i', 'r', 0xFF}));
    EXPECT_EQ(exts[3].data, Utf16(L"n\u00E4me\u4E00.txt"));
    EXPECT_EQ(exts[4].data, (std::vector<uint8_t>{'d', 0, 'i', 0, 'r', 0, 0xFF, 0xFF}));
    EXPECT_EQ(exts[5].data, LE(0x21, 2));
    EXPECT_EQ(exts[6].data.size(), 24u);
    // Sizes of 4 GB or more: 0x42 carries them, the base header their low 32 bits.
    EXPECT_EQ(exts[7].data, [] {
        auto v = LE(10, 8);
        auto o = LE(5000000000ULL, 8);
        v.insert(v.end(), o.begin(), o.end());
        return v;
    }());
    // 5000000000 - 4294967296 = 705032704 is what remains in the 32-bit field.
    EXPECT_EQ(Get32(h.bytes, 11), static_cast<uint32_t>(5000000000ULL));
    // Information byte for a bias of -540 minutes: (-9 - 16) AND 0x1F.
    EXPECT_EQ(exts[8].data, (std::vector<uint8_t>{exts[8].data[0], exts[8].data[1], 7}));
    // The header CRC over the header with its field zero.
    std::vector<uint8_t> copy = h.bytes;
    // Counted from the end: 2 bytes of closing size, then the information byte and the two CRC
    // bytes. This holds only for a header without a padding byte, as here.
    const std::size_t crcAt = h.length - 2 - 3;
    copy[crcAt] = copy[crcAt + 1] = 0;
    EXPECT_EQ(UpdateCrc16(0, copy.data(), copy.size()), h.bytes[crcAt] | h.bytes[crcAt + 1] << 8);
}

TEST_F(HeaderWriter, AttributeByteOtherThanArchiveWritesAttributeHeader)
{
    for (const auto& [attributes, expected] : {std::pair{0x20, false}, {0x21, true}, {0x00, true}}) {
        tagNewEntry e = Entry(2, "a");
        e.nAttributes = static_cast<uint8_t>(attributes);
        const auto types = Types(ParseExts(Write(writer, e).bytes));
        // Zero needs the header as much as 0x21 does, or it could not be told from the 0x20 that
        // is left out.
        EXPECT_EQ(std::count(types.begin(), types.end(), 0x40), expected ? 1 : 0) << attributes;
    }
}

TEST_F(HeaderWriter, LevelTwoHeaderThatWouldBe256BytesGetsAPaddingByte)
{
    bool seen = false;
    // Names growing by one byte move the header length past 256 in single steps. Length 257 comes
    // up twice, first padded from 256 and then natural, hence the check on seen.
    for (std::size_t n = 1; n < 200; ++n) {
        const Laid h = Write(writer, Entry(2, std::string(n, 'p')));
        // A first byte of 0 stands for the end of the archive, so a length with a low byte of 0
        // would hide the member.
        ASSERT_NE(h.length & 0xFF, 0u) << "the first byte of a level-2 header is never 0";
        EXPECT_EQ(h.bytes[0] | h.bytes[1] << 8, h.length);
        if (h.length == 257 && !seen) {
            // The first 257 is the one padded from 256: the closing size, then the 0.
            seen = true;
            EXPECT_EQ(h.bytes[253], 7) << "information byte";
            EXPECT_EQ(h.bytes[254] | h.bytes[255] << 8, 0);
            EXPECT_EQ(h.bytes[256], 0);
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(HeaderWriter, LevelThreeHasFourByteSizesAndTheUnixExtendedHeader)
{
    tagNewEntry e = Entry(3, "x/y.bin");
    e.nAttributes = 0x21;  // read-only: no 0x80 in the mode
    const Laid h = Write(writer, e);
    EXPECT_EQ(h.bytes[0] | h.bytes[1] << 8, 4);
    EXPECT_EQ(Get32(h.bytes, 24), h.length);
    const auto exts = ParseExts(h.bytes);
    EXPECT_EQ(Types(exts), (std::vector<uint8_t>{0x46, 0x01, 0x02, 0x40, 0xFF, 0x41, 0x00}));
    // The 5 added bytes are the type and the four-byte size that ParseExts strips.
    EXPECT_EQ(exts[4].data.size() + 5, 25u);
    // 0x8124 is octal 100444, a regular file that nobody may write.
    EXPECT_EQ(Get32(exts[4].data, 0), 0x8124u);
    tagNewEntry dir = Entry(3, "x/");
    dir.nAttributes = 0x10;
    // 0x416D is octal 040555, a directory; 0x80 adds the owner's write bit and makes it 040755.
    EXPECT_EQ(Get32(ParseExts(Write(writer, dir).bytes)[4].data, 0), 0x416Du + 0x80);
}

TEST_F(HeaderWriter, DirectoryWithAPathEndsItsDirectoryHeadersWithSeparators)
{
    tagNewEntry e = Entry(2, "top/sub/", 0, 0);
    std::memcpy(e.szMethod, "-lhd-", 6);
    e.strPathW = L"top/s\u4E00b/";
    const auto exts = ParseExts(Write(writer, e).bytes);
    EXPECT_EQ(Types(exts), (std::vector<uint8_t>{0x46, 0x01, 0x02, 0x44, 0x45, 0x41, 0x00}));
    // The trailing separator leaves no file part, so the name header is there but empty and the
    // whole path goes into the directory headers.
    EXPECT_TRUE(exts[1].data.empty());
    EXPECT_EQ(exts[2].data.back(), 0xFF);
    EXPECT_EQ(exts[4].data, Utf16(L"top\uFFFFs\u4E00b\uFFFF"));
}

TEST_F(HeaderWriter, TrailBytesOfDoubleByteCharactersAreNoSeparators)
{
    // "表" in code page 932 is 0x95 0x5C; its trail byte looks like '\'.
    const std::string path = "\x95\x5C\\f.txt";
    const Laid h = Write(writer, Entry(0, path));
    EXPECT_EQ(std::string(h.bytes.begin() + 22, h.bytes.begin() + 22 + 8), std::string("\x95\x5C/f.txt"));
    const auto exts = ParseExts(Write(writer, Entry(2, path)).bytes);
    EXPECT_EQ(exts[1].data, Bytes("f.txt"));
    EXPECT_EQ(exts[2].data, (std::vector<uint8_t>{0x95, 0x5C, 0xFF}));
}

TEST_F(HeaderWriter, InformationByteIsKeptForTheHeadersThatFollow)
{
    writer.m_nTimeZoneBias = 960;  // (16 - 16) AND 0x1F = 0: no information byte
    auto exts = ParseExts(Write(writer, Entry(2, "a")).bytes);
    EXPECT_EQ(exts.back().data.size(), 2u);
    // The bias still yields 0 here, so the 0x55 can only come from the kept field.
    writer.m_nHeaderInfo = 0x55;  // as the header last read left it
    exts = ParseExts(Write(writer, Entry(2, "a")).bytes);
    EXPECT_EQ(exts.back().data.back(), 0x55);
}

TEST_F(HeaderWriter, TheSameEntryAlwaysGivesTheSameLength)
{
    // A stable length lets a header be written before packing and overwritten in place once packed
    // size, CRC and method are known, without moving the data behind it.
    for (int level = 0; level <= 3; ++level) {
        tagNewEntry e = Entry(level, "some/path.dat", 0, 300);
        const std::size_t first = Write(writer, e).length;
        e.nPackedSize = 120;
        e.wCrc = 0x1234;
        std::memcpy(e.szMethod, "-lh7-", 6);
        EXPECT_EQ(Write(writer, e).length, first) << level;
    }
}

}  // namespace
