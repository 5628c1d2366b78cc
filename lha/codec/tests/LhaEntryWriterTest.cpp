/*
 * Tests the path that adds one file to an archive: StoreEntry writes the header and the packed or
 * stored data, then fills in the entry's method, sizes and CRC. The round trips build whole
 * archives for each pair of method and header level and read them back through the header reader
 * and decoder. The remaining tests look at the bytes and result codes of single calls, including
 * the fallback to stored data, cancelling and short input.
 */
#include "LhaEntryWriter.h"

#include "LhaTestSupport.h"
#include "LhaWin32CodePages.h"

#include <gtest/gtest.h>

using namespace lhatest;

namespace {

// "日本語\表.txt" in code page 932: the trail byte of "表" is 0x5C.
const std::string kJapaneseSjis = "\x93\xFA\x96\x7B\x8C\xEA\\\x95\x5C.txt";
// The backslash that separates folders becomes '/', but the 0x5C after 0x95 is the second half of
// a character and must stay.
const std::string kJapaneseStored = "\x93\xFA\x96\x7B\x8C\xEA/\x95\x5C.txt";

// Builds the file list for the round trips. The order matters: corpus items are numbered from 0,
// and the test names some of those numbers, while the directory entry comes last, where the test
// looks for it.
std::vector<FileSpec> CorpusFiles(const LhaCodePages& codePages)
{
    std::vector<FileSpec> files;
    int i = 0;
    for (CorpusItem& item : Corpus())
        files.push_back({"dir/sub/item" + std::to_string(i++) + ".bin", std::move(item.data)});
    files.push_back({kJapaneseSjis, TextBytes(3000, 9)});
    // A name outside the ANSI code page: the multibyte form lost characters.
    const std::wstring wide = L"\u65E5\u672C/\u30D5\u30A1\u30A4\u30EB\u00E9.txt";
    bool lost = false;
    // The last member is the wide name. It is kept only if the conversion lost characters;
    // otherwise the multibyte path says everything and the wide one is cleared.
    FileSpec outside{codePages.FromWide(codePages.AnsiCodePage(), wide, &lost), TextBytes(500, 4), wide};
    if (!lost)
        outside.pathW.clear();
    files.push_back(std::move(outside));
    files.push_back({"dir/empty/", {}});
    return files;
}

// The tuple holds the method first and the header level second.
class ArchiveRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ArchiveRoundTrip, EveryFileComesBackByteEqualWithItsName)
{
    const auto [method, level] = GetParam();
    const CPortableCodePages codePages(932);
    const auto files = CorpusFiles(codePages);
    const auto archive = BuildArchive(files, method, level, codePages);
    const ReadArchiveResult read = ReadArchive(archive, codePages);
    ASSERT_EQ(read.openResult, 0u);
    EXPECT_EQ(read.status, 0u);
    // Stops here on a wrong count, since the loop indexes both lists with the same i.
    ASSERT_EQ(read.entries.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileSpec& file = files[i];
        const ReadEntry& entry = read.entries[i];
        SCOPED_TRACE(file.path);
        const std::string path = file.path == kJapaneseSjis ? kJapaneseStored : file.path;
        // The tiny items and the noise do not pack.
        if (path == "dir/sub/item1.bin" || path == "dir/sub/item2.bin" || path == "dir/sub/item4.bin" ||
            file.data.empty() || method == 0) {
            EXPECT_TRUE(entry.method == "-lh0-" || entry.method == "-lhd-") << entry.method;
        }
        EXPECT_EQ(entry.path, path);
        EXPECT_EQ(entry.level, level);
        EXPECT_EQ(entry.result, 0u);
        EXPECT_EQ(entry.data, file.data);
        // Wide names are compared from level 2 up; below that the test relies on the multibyte
        // path alone.
        if (!file.pathW.empty() && level >= 2) {
            std::wstring expected = file.pathW;
            std::replace(expected.begin(), expected.end(), L'\\', L'/');
            EXPECT_EQ(entry.nameW, expected);
        }
    }
    EXPECT_EQ(read.entries.back().method, "-lhd-");
}

// Five methods times four levels give 20 runs.
INSTANTIATE_TEST_SUITE_P(MethodsAndLevels, ArchiveRoundTrip,
                         ::testing::Combine(::testing::Values(0, 1, 5, 6, 7), ::testing::Values(0, 1, 2, 3)));

TEST(LhaEntryWriter, PackingThatDoesNotPayLeavesNoTraceOfTheAttempt)
{
    const CPortableCodePages codePages;
    CLhaHeaderWriter writer(codePages);
    const auto data = RandomBytes(20000, 11);
    // Random data makes method 7 fail to pay, so the entry has to come out as stored at every
    // header level.
    for (int level = 0; level <= 3; ++level) {
        LhaMemoryFile archive;
        LhaMemorySource input(data);
        tagNewEntry entry = NewEntry({"noise.bin", data}, level);
        ASSERT_EQ(StoreEntry(writer, input, archive, entry, 7), 0u);
        EXPECT_EQ(std::string(entry.szMethod), "-lh0-");
        EXPECT_EQ(entry.nPackedSize, data.size());
        EXPECT_EQ(entry.wCrc, UpdateCrc16(0, data.data(), data.size()));
        std::vector<uint8_t> header(CLhaHeaderWriter::kHeaderBufSize);
        // Rebuilds the header from the entry as StoreEntry left it, to learn how long it is. Any
        // bytes left from the packing attempt would make the archive longer than this header plus
        // the data.
        const std::size_t headerLength = writer.BuildHeader(entry, header.data(), nullptr);
        EXPECT_EQ(archive.Bytes().size(), headerLength + data.size()) << level;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), archive.Bytes().begin() + headerLength));
    }
}

TEST(LhaEntryWriter, EmptyFileIsAHeaderOnly)
{
    const CPortableCodePages codePages;
    CLhaHeaderWriter writer(codePages);
    LhaMemoryFile archive;
    LhaMemorySource input(std::span<const uint8_t>{});
    tagNewEntry entry = NewEntry({"empty.txt", {}}, 2);
    ASSERT_EQ(StoreEntry(writer, input, archive, entry, 5), 0u);
    const ReadArchiveResult read = ReadArchive(archive.Bytes(), codePages);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].method, "-lh0-");
    EXPECT_TRUE(read.entries[0].data.empty());
    // The CRC starts at 0 and no bytes are added to it.
    EXPECT_EQ(entry.wCrc, 0);
}

// Asks to stop at the given call: with 2, the first Continue counts down to 1 and returns true,
// the second reaches 0 and returns false.
class CancelAfter : public LhaProgress {
public:
    explicit CancelAfter(int calls) : m_calls(calls) {}
    bool Continue(uint64_t) override { return --m_calls > 0; }

private:
    int m_calls;
};

TEST(LhaEntryWriter, FailuresComeBackAsCodes)
{
    const CPortableCodePages codePages;
    CLhaHeaderWriter writer(codePages);
    const auto data = TextBytes(300000);
    for (int method : {0, 5}) {
        LhaMemoryFile archive;
        LhaMemorySource input(data);
        // Made anew for each method, because its count is used up by one run.
        CancelAfter cancel(2);
        tagNewEntry entry = NewEntry({"big.txt", data}, 2);
        EXPECT_EQ(StoreEntry(writer, input, archive, entry, method, &cancel), LhaResult::kCancelled) << method;
    }
    LhaMemoryFile archive;
    LhaMemorySource input(data);
    // A level-0 header keeps its size in one byte, so a name of 300 bytes cannot fit. The check
    // below shows that nothing is written before this is found.
    tagNewEntry tooLong = NewEntry({std::string(300, 'n'), data}, 0);
    EXPECT_EQ(StoreEntry(writer, input, archive, tooLong, 5), LhaResult::kFileError);
    EXPECT_TRUE(archive.Bytes().empty());
    tagNewEntry noEncoder = NewEntry({"x", data}, 2);
    EXPECT_EQ(StoreEntry(writer, input, archive, noEncoder, 3), LhaResult::kNoEncoder);
    // A file shorter than its size: stored copies stop with the read error.
    LhaMemorySource shortInput(std::span<const uint8_t>(data.data(), 100));
    tagNewEntry shortEntry = NewEntry({"short", data}, 2);
    EXPECT_EQ(StoreEntry(writer, shortInput, archive, shortEntry, 0), LhaResult::kReadError);
}

#ifdef _WIN32
TEST(LhaEntryWriter, JapaneseNamesConvertWithTheSystemCodePage)
{
    const Win32CodePages codePages;
    // The names are code page 932 bytes, so the conversion by the system can be tested only where
    // that is the ANSI code page.
    if (codePages.AnsiCodePage() != 932)
        GTEST_SKIP() << "the ANSI code page is " << codePages.AnsiCodePage();
    const std::vector<FileSpec> files = {{kJapaneseSjis, Bytes("naiyou")}};
    for (int level = 0; level <= 3; ++level) {
        const ReadArchiveResult read = ReadArchive(BuildArchive(files, 5, level, codePages), codePages);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].nameW, L"\u65E5\u672C\u8A9E/\u8868.txt") << level;
        EXPECT_EQ(read.entries[0].data, Bytes("naiyou"));
    }
}
#endif

}  // namespace
