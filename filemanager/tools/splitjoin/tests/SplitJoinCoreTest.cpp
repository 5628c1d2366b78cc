/*
 * Checks the arithmetic and text building behind splitting and joining files against values worked
 * out by hand. Numbers go from dialog units to bytes and part counts, names become part paths, and
 * the facts about a file become either the binary header of a self-joining first part or the text
 * of a joining batch file. The header is read back through tagDivideInfo, so that the bytes
 * written and the record's layout are held together. Each test builds its own input and none
 * depends on another.
 */
#include "SplitJoinCore.h"
#include "SplitTail.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace splitjoin;

TEST(SplitJoinUnits, ConversionsBetweenTheDialogsUnits)
{
    // The megabyte limit keeps the product within kMaxPartBytes: 4095 x 1,048,576 is
    // 4,293,918,720, while 4096 megabytes would be 4,294,967,296, one byte more than the split
    // takes.
    struct Case {
        uint64_t number;
        int from, to;
        uint64_t expected;
    } cases[] = {
        {5000, kMegabytes, kBytes, 4095ull * 1048576},  // limited to 4095 MB
        {2, kMegabytes, kBytes, 2ull * 1048576},
        {1423, kKilobytes, kBytes, 1423ull * 1024},
        {1000, kBytes, kKilobytes, 1},  // under 1024 bytes: 1
        {1023, kBytes, kKilobytes, 1},
        {4096, kBytes, kKilobytes, 4},
        {3, kMegabytes, kKilobytes, 3072},
        {100, kBytes, kMegabytes, 1},  // 0 becomes 1
        {3 * 1048576 + 5, kBytes, kMegabytes, 3},
        {2048, kKilobytes, kMegabytes, 2},
        {700, kMegabytes, kMegabytes, 700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertUnit(c.number, c.from, c.to), c.expected) << c.number << " " << c.from << "->" << c.to;
    EXPECT_EQ(ToBytes(1185, kKilobytes), 1185u * 1024);
    // ToBytes has no 4095 limit as ConvertUnit has, so the product itself must stop at the top of
    // the range; wrapped, it would pass for a real size.
    EXPECT_EQ(ToBytes(UINT64_MAX / 2, kMegabytes), UINT64_MAX);
    // Sizes are cut down where part counts are rounded up: one byte over 5 MB still reads 5, and
    // 3000 bytes read 2 KB, so the rewritten number does not exceed the file.
    EXPECT_EQ(SizeInUnit(5 * 1048576 + 1, kMegabytes), 5u);
    EXPECT_EQ(SizeInUnit(3000, kKilobytes), 2u);
}

TEST(SplitJoinUnits, PartCountRoundsUpAndZeroMeansNone)
{
    EXPECT_EQ(PartCount(3000, 1000), 3u);
    EXPECT_EQ(PartCount(2500, 1000), 3u);
    EXPECT_EQ(PartCount(1000, 1000), 1u);
    EXPECT_EQ(PartCount(1000, 0), 0u);
    EXPECT_EQ(PartCount(0, 1000), 0u);
    // Needs 64-bit arithmetic: 5 x 2^32 is 5 x (2^32 - 1) with 5 bytes left over, and those 5
    // bytes take a sixth part.
    EXPECT_EQ(PartCount(5ull << 32, 0xFFFFFFFFull), 6u);
}

TEST(SplitJoinNames, PartExtensionsPathsAndTheProposedJoinName)
{
    EXPECT_EQ(PartExtension(1, false), L".F01");
    EXPECT_EQ(PartExtension(1, true), L".exe");
    // The numbering goes by the part's position, so after the .exe the second part is .F02 and the
    // self-joining type has no .F01.
    EXPECT_EQ(PartExtension(2, true), L".F02");
    EXPECT_EQ(PartExtension(99, false), L".F99");
    EXPECT_EQ(PartExtension(100, false), L".F100");
    EXPECT_EQ(PartPath(L"C:\\a", L"x.bin", L".F01"), L"C:\\a\\x.bin.F01");
    EXPECT_EQ(PartPath(L"C:\\", L"x", L".F02"), L"C:\\x.F02");
    EXPECT_EQ(ProposedJoinName(L"data.avi.F01"), L"data.avi");
    EXPECT_EQ(ProposedJoinName(L"a.F01"), L"a");
    EXPECT_EQ(ProposedJoinName(L"noext"), L"noext");
    // The dot belongs to the folder; cutting there would leave "dir" and lose the file name.
    EXPECT_EQ(ProposedJoinName(L"dir.x\\noext"), L"dir.x\\noext");
    EXPECT_EQ(ProposedJoinName(L"dir/a.b"), L"dir/a");
}

TEST(SplitJoinHeader, TheHeaderIsWhatTheStubReads)
{
    DivideHeader header;
    header.ansiName = "\x93\xfa\x96\x7b.bin";  // two-byte characters count as their bytes
    // Wider than 32 bits, so a size field cut to its low half would show.
    header.fileSize = 0x123456789ull;
    header.lastWrite = 0x01D9000011112222ull;
    header.creation = 0x01D8000033334444ull;
    header.attributes = 0x21;
    header.partCount = 7;
    const std::vector<unsigned char> bytes = BuildDivideHeader(header);
    // The stored length counts the closing zero: 8 name bytes give 9, and the whole header is 65 +
    // 9 = 74 bytes.
    const uint32_t n = static_cast<uint32_t>(header.ansiName.size() + 1);
    // Stops the test on a wrong size, because the reads below index up to the last byte of the
    // record.
    ASSERT_EQ(bytes.size(), kHeaderFixedBytes + n);
    EXPECT_EQ(std::memcmp(bytes.data(), "- ZRPK -", 8), 0);
    EXPECT_EQ(bytes[8], 0xAA);
    uint32_t length = 0;
    std::memcpy(&length, &bytes[9], 4);
    EXPECT_EQ(length, n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[13]), n), header.ansiName + '\0');
    tagDivideInfo info;
    // The record starts right after the name, here at 13 + 9 = 22, an offset with no alignment; it
    // is copied out instead of being read through a pointer.
    std::memcpy(&info, &bytes[13 + n], sizeof info);
    // Copies: the packed record's fields cannot bind to references.
    const uint32_t recordSize = info.recordSize, attributes = info.attributes;
    const uint64_t originalSize = info.originalSize;
    const uint32_t writtenLow = info.lastWrite.dwLowDateTime, writtenHigh = info.lastWrite.dwHighDateTime;
    const uint32_t createdLow = info.creation.dwLowDateTime;
    EXPECT_EQ(recordSize, 52u);
    EXPECT_EQ(originalSize, header.fileSize);
    EXPECT_EQ(writtenLow, 0x11112222u);
    // The two halves of the time are checked apart, so swapped halves would fail.
    EXPECT_EQ(writtenHigh, 0x01D90000u);
    EXPECT_EQ(createdLow, 0x33334444u);
    EXPECT_EQ(attributes, 0x21u);
    // The part count's low byte lies at offset 32 of the record; the 16 bytes from offset 36 to
    // its end must be zero.
    EXPECT_EQ(bytes[13 + n + 32], 7);
    for (int i = 36; i < 52; ++i)
        EXPECT_EQ(bytes[13 + n + i], 0) << i;
}

TEST(SplitJoinHeader, SelfJoiningCountIncludesStubAndHeaderOrRefusesTooSmallParts)
{
    // Stub 1000, name 5 bytes with its zero: overhead 1070.
    EXPECT_EQ(SelfJoiningPartCount(1000, 5, 3000, 2000), 3u);   // 4070 / 2000
    // 930 + 1070 is 2000, which fills one part to the last byte and must not round up to a second.
    EXPECT_EQ(SelfJoiningPartCount(1000, 5, 930, 2000), 1u);    // exactly one part
    EXPECT_EQ(SelfJoiningPartCount(1000, 5, 3000, 1070), 0u);   // no room for data
    // One byte above the refused size: 4070 / 1071 is a little over 3.8, so 4 parts.
    EXPECT_EQ(SelfJoiningPartCount(1000, 5, 3000, 1071), 4u);  // 1 byte in the first part
}

// Short labels, each different, so that a label put on the wrong remark line shows in the compared
// text.
BatchTexts SplitJoinTexts()
{
    BatchTexts t;
    t.title = "T";
    t.nameLabel = "N:";
    t.sizeLabel = "S:";
    t.createdLabel = "C:";
    t.writtenLabel = "W:";
    t.countLabel = "K:";
    t.missingText = "missing";
    return t;
}

TEST(SplitJoinBatch, ShortNamesJoinInOneLine)
{
    BatchFacts facts;
    facts.sourceName = "a b.dat";
    facts.fileSize = 3000;
    facts.creationText = "2020/01/02 03:04";
    facts.lastWriteText = "2021/05/06 07:08";
    facts.parts = {"a b.dat.F01", "a b.dat.F02", "a b.dat.F03"};
    const std::string expected =
        "@echo off\r\n"
        "rem T\r\n"
        "rem N:a b.dat\r\n"
        "rem S:3000\r\n"
        "rem C:2020/01/02 03:04\r\n"
        "rem W:2021/05/06 07:08\r\n"
        "rem K:3\r\n"
        "rem ========================================================\r\n"
        "if not exist \"a b.dat.F01\" goto ERROR\r\n"
        "if not exist \"a b.dat.F02\" goto ERROR\r\n"
        "if not exist \"a b.dat.F03\" goto ERROR\r\n"
        "copy /b \"a b.dat.F01\"+\"a b.dat.F02\"+\"a b.dat.F03\" \"a b.dat\"\r\n"
        "goto EXIT\r\n:ERROR\r\n@echo missing\r\n:EXIT\r\n";
    EXPECT_EQ(BuildBatchText(facts, SplitJoinTexts()), expected);
}

TEST(SplitJoinBatch, TheLengthRuleCountsTheQuotedFormAndLongNamesAppend)
{
    BatchFacts facts;
    facts.sourceName = std::string(20, 'x');  // quoted 22 + 1
    // Four parts of quoted 22 + 1: 5 x 23 = 115, one line.
    for (int i = 1; i <= 4; ++i)
        facts.parts.push_back(std::string(20, 'p'));
    // Only lengths matter here, so the four parts may share one name.
    EXPECT_EQ(JoinLineLength(facts), 115u);
    // The append form begins its first line with a plain "copy" and its "copy /b" lines with the
    // output name, so this text appears only in the single-line form.
    EXPECT_NE(BuildBatchText(facts, SplitJoinTexts()).find("copy /b \"pppp"), std::string::npos);
    // 50% doubles to 50%%: the quoted part grows past the limit.
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    facts.parts[3] = std::string(17, 'p') + "50%";
    #pragma GCC diagnostic pop
    // The length is taken after doubling: 17 + 4 characters, two quotes and a separator are 24,
    // and 3 x 23 + 24 + 23 = 116.
    EXPECT_EQ(JoinLineLength(facts), 116u);
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    facts.parts[3] = std::string(16, 'p') + "%%%%";
    #pragma GCC diagnostic pop
    // Four percent signs become eight: 16 + 8 + 2 + 1 = 27, and 92 + 27 = 119. A length equal to
    // kSingleLineLimit already takes the append form, so the single line needs a smaller one.
    EXPECT_EQ(JoinLineLength(facts), 119u);
    const std::string text = BuildBatchText(facts, SplitJoinTexts());
    const std::string x = "\"" + std::string(20, 'x') + "\"";
    // The first part is copied to the output name, then each further part is appended by naming
    // the output as both first source and target.
    EXPECT_NE(text.find("copy \"" + std::string(20, 'p') + "\" " + x + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("copy /b " + x + "+\"" + std::string(16, 'p') + "%%%%%%%%\" " + x + "\r\n"),
              std::string::npos)
        << text;
}

TEST(SplitJoinBatch, PercentSignsAreDoubledInRemarksAndNames)
{
    // Inside the quotes the other special characters stay as they are; only the percent sign is
    // changed.
    EXPECT_EQ(BatchQuote("100% & (x)^!"), "\"100%% & (x)^!\"");
    EXPECT_EQ(BatchRemark("%~f0"), "%%~f0");
    BatchFacts facts;
    facts.sourceName = "%PATH%";
    facts.parts = {"%PATH%.F01"};
    const std::string text = BuildBatchText(facts, SplitJoinTexts());
    EXPECT_NE(text.find("rem N:%%PATH%%\r\n"), std::string::npos);
    EXPECT_NE(text.find("if not exist \"%%PATH%%.F01\" goto ERROR"), std::string::npos);
}

}  // namespace
