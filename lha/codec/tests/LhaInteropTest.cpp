// Black-box interoperability with the independent LHA tools of the system: archives we
// write must list, test and extract byte-equal with theirs, and theirs must decode with ours.
#ifndef _WIN32
#include "LhaRawHeader.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace lhatest;
namespace fs = std::filesystem;

namespace {

// jlha is a Java program: a quick start matters more than a fast run.
const std::string kJlha = "JAVA_TOOL_OPTIONS='-XX:TieredStopAtLevel=1 -XX:+UseSerialGC' /usr/bin/jlha";

bool HasTool(const char* path)
{
    return access(path, X_OK) == 0;
}

// Runs a shell command with its error output merged in and returns the exit code, or -1 if no pipe
// opened or the command did not exit normally. The output is read to its end before pclose, so the
// tool cannot stall on a full pipe while we wait for it.
int RunTool(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep the shell from expanding anything; a quote within the path closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const fs::path& path)
{
    std::string out = "'";
    for (char c : path.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened reads as empty, so callers for whom that matters must check for it.
std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the data is on file before a
    // tool is started on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// Owns a fresh folder for the life of the object; everything the tools put into it goes with it,
// also when an assertion leaves the test early.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "lha-interop-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the string's own buffer and
        // path is set only afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~TempDir()
    {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The order counts: the jlha tests change the zeros by index 1 and drop the long name as the last
// entry. Add new files between those two.
std::vector<FileSpec> InteropFiles()
{
    std::vector<uint8_t> mixed = TextBytes(100000, 3);
    const auto noise = RandomBytes(20000, 2);
    // Random bytes in the middle of text, 120000 bytes in all, make the data switch from
    // compressible to incompressible and back within one member.
    mixed.insert(mixed.begin() + 50000, noise.begin(), noise.end());
    return {
        {"text.txt", TextBytes(30000)},
        {"dir/sub/zeros.bin", std::vector<uint8_t>(70000, 0)},
        {"noise.bin", RandomBytes(4000, 8)},
        {"one", {'x'}},
        {"mixed.dat", mixed},
        {"empty.txt", {}},
        // Headers of 128 bytes and more at levels 0 and 1 carry their true checksum.
        {"long_" + std::string(110, 'n') + ".txt", TextBytes(700, 5)},
    };
}

// Every file packed by each method at each level, under folders of method and level.
std::vector<uint8_t> BuildArchiveOf(const std::vector<FileSpec>& files, const std::vector<int>& methods,
                                    const std::vector<int>& levels,
                                    std::map<std::string, std::vector<uint8_t>>& expected)
{
    const CPortableCodePages codePages(932);
    CLhaHeaderWriter writer(codePages);
    LhaMemoryFile archive;
    for (int method : methods) {
        for (int level : levels) {
            for (const FileSpec& file : files) {
                FileSpec named = file;
                named.path = std::string("m").append(std::to_string(method)).append("/L");
                named.path.append(std::to_string(level)).append("/").append(file.path);
                // Keyed by the full member path, such as m5/L2/dir/sub/zeros.bin, which is also
                // where a tool extracts it. The folders of method and level keep the copies of one
                // file apart.
                expected[named.path] = file.data;
                LhaMemorySource input(named.data);
                tagNewEntry entry = NewEntry(named, level);
                EXPECT_EQ(StoreEntry(writer, input, archive, entry, method), 0u);
            }
        }
    }
    // A zero where the next header would start closes the archive.
    const uint8_t end = 0;
    archive.Write(&end, 1);
    return archive.Bytes();
}

// The totals line of both tools' listings.
std::string TotalLine(std::size_t count)
{
    std::string number = std::to_string(count);
    // The count is right-aligned in nine columns: 140 gets six spaces in front, besides the one
    // after "Total". The text stops at "file", so it is also found in a line that says "files".
    return "Total " + std::string(number.size() < 9 ? 9 - number.size() : 1, ' ') + number + " file";
}

void ExpectExtracted(const fs::path& dir, const std::map<std::string, std::vector<uint8_t>>& expected)
{
    for (const auto& [name, data] : expected) {
        const fs::path file = dir / name;
        // A missing file ends only this function, not the calling test. Files beyond the expected
        // ones are not noticed here; the listing's total covers the count.
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_EQ(ReadFile(file), data) << name;
    }
}

TEST(LhaInterop, OurArchivesListTestAndExtractWithLhasa)
{
    if (!HasTool("/usr/bin/lhasa"))
        GTEST_SKIP() << "lhasa is not installed";
    TempDir temp;
    std::map<std::string, std::vector<uint8_t>> expected;
    const fs::path archive = temp.path / "ours.lzh";
    // Seven files by five methods and four levels make 140 members.
    WriteFile(archive, BuildArchiveOf(InteropFiles(), {0, 1, 5, 6, 7}, {0, 1, 2, 3}, expected));
    std::string listing;
    EXPECT_EQ(RunTool("/usr/bin/lhasa l " + Quote(archive), &listing), 0);
    EXPECT_NE(listing.find(TotalLine(expected.size())), std::string::npos) << listing;
    std::string test;
    EXPECT_EQ(RunTool("/usr/bin/lhasa tq " + Quote(archive), &test), 0) << test;
    const fs::path out = temp.path / "x";
    fs::create_directories(out);
    EXPECT_EQ(RunTool("/usr/bin/lhasa xqfw=" + Quote(out) + " " + Quote(archive)), 0);
    ExpectExtracted(out, expected);
}

// Level-2 headers without a header CRC, at their exact length and in the OS-9/68k form
// (the length 2 bytes short): the independent tester reads the crafted archives, and so
// do we, with the same bytes.
TEST(LhaInterop, LevelTwoHeadersWithoutCrcReadAlikeWithLhasa)
{
    if (!HasTool("/usr/bin/lhasa"))
        GTEST_SKIP() << "lhasa is not installed";
    const CPortableCodePages codePages(932);
    const std::vector<uint8_t> text = TextBytes(5000);
    const Packed packed = Encode(5, text);
    ASSERT_EQ(packed.result, 0u);
    // Build adds lengthAdjust to the stored length only: with -2 the header keeps all its bytes
    // but claims two fewer.
    for (const auto& [os, lengthAdjust] : {std::pair<uint8_t, int>{'a', 0}, {'K', -2}}) {
        SCOPED_TRACE(testing::Message() << "OS id " << os << ", length " << lengthAdjust);
        RawHeader h;
        h.os = os;
        h.headerCrc = false;
        h.lengthAdjust = lengthAdjust;
        h.exts = {{0x01, Bytes("one.txt")}, {0x02, {'d', 0xFF}}, {0x40, LE(0x20, 2)}};
        // StoredMember works on its own copy of h, so the OS id, the length adjustment and the
        // other extended headers carry over to the second member, and only what differs is set
        // below.
        std::vector<uint8_t> archive = StoredMember(h, Bytes("stored data\n"));
        h.method = "-lh5-";
        h.original = static_cast<uint32_t>(text.size());
        h.fileCrc = UpdateCrc16(0, text.data(), text.size());
        h.exts[0].data = Bytes("two.txt");
        const std::vector<uint8_t> second = Member(h, packed.data);
        archive.insert(archive.end(), second.begin(), second.end());
        archive.push_back(0);
        const std::map<std::string, std::vector<uint8_t>> expected = {{"d/one.txt", Bytes("stored data\n")},
                                                                      {"d/two.txt", text}};

        TempDir temp;
        const fs::path file = temp.path / "crafted.lzh";
        WriteFile(file, archive);
        std::string listing;
        EXPECT_EQ(RunTool("/usr/bin/lhasa l " + Quote(file), &listing), 0);
        EXPECT_NE(listing.find(TotalLine(2)), std::string::npos) << listing;
        const fs::path out = temp.path / "x";
        fs::create_directories(out);
        EXPECT_EQ(RunTool("/usr/bin/lhasa xqfw=" + Quote(out) + " " + Quote(file)), 0);
        ExpectExtracted(out, expected);

        const ReadArchiveResult ours = ReadArchive(archive, codePages);
        ASSERT_EQ(ours.openResult, 0u);
        EXPECT_EQ(ours.status, 0u);
        ASSERT_EQ(ours.entries.size(), 2u);
        for (const ReadEntry& e : ours.entries) {
            EXPECT_EQ(e.result, 0u) << e.path;
            // A path that is not expected makes at() throw, which fails the test as well.
            EXPECT_EQ(e.data, expected.at(e.path)) << e.path;
        }
    }
}

TEST(LhaInterop, OurArchivesExtractWithJlha)
{
    if (!HasTool("/usr/bin/jlha"))
        GTEST_SKIP() << "jlha is not installed";
    TempDir temp;
    auto files = InteropFiles();
    // jlha's decoder stops short on a -lh6-/-lh7- member that ends in a long run of
    // zeros, its own archives included: end the run with some text.
    const char tail[] = "end of zeros\n";
    // The zeros are at index 1 of InteropFiles; the - 1 leaves out the literal's terminating null.
    // BuildArchiveOf then records the changed data as expected, so both sides agree.
    files[1].data.insert(files[1].data.end(), tail, tail + sizeof tail - 1);
    // jlha reads levels 0 to 2 of the static methods and stored data.
    std::map<std::string, std::vector<uint8_t>> expected;
    const fs::path archive = temp.path / "ours.lzh";
    WriteFile(archive, BuildArchiveOf(files, {0, 5, 6, 7}, {0, 1, 2}, expected));
    const fs::path out = temp.path / "x";
    fs::create_directories(out);
    std::string log;
    std::string listing;
    // The exit code is not looked at: the log, the listing's total and the extracted bytes decide.
    // SEVERE is the top level of Java's own logging.
    RunTool(kJlha + " xqfw=" + Quote(out) + " " + Quote(archive), &log);
    EXPECT_EQ(log.find("SEVERE"), std::string::npos) << log;
    RunTool(kJlha + " l " + Quote(archive), &listing);
    EXPECT_NE(listing.find(TotalLine(expected.size())), std::string::npos) << listing;
    ExpectExtracted(out, expected);
}

TEST(LhaInterop, JlhaArchivesDecodeWithOurs)
{
    if (!HasTool("/usr/bin/jlha"))
        GTEST_SKIP() << "jlha is not installed";
    TempDir temp;
    const auto files = InteropFiles();
    const fs::path source = temp.path / "src";
    std::string names;
    for (const FileSpec& file : files) {
        WriteFile(source / file.path, file.data);
        names += " " + Quote(file.path);
    }
    // jlha writes no level-0 header of 128 bytes or more: the long name is left out there.
    const std::string level0Names = names.substr(0, names.rfind(" '"));
    const char* const options[] = {"z", "o5", "o6", "o7"};
    // Four at a time: each is a Java start.
    std::string commands = "cd " + Quote(source);
    for (int level = 0; level <= 2; ++level) {
        // Each level is a subshell that starts its four runs in the background and waits for them.
        // For example, c2o6 writes j2o6.lzh.
        commands += " && (";
        for (const char* option : options)
            commands += kJlha + " c" + std::to_string(level) + option + " " +
                        Quote(temp.path / ("j" + std::to_string(level) + option + ".lzh")) +
                        (level == 0 ? level0Names : names) + " > /dev/null 2>&1 & ";
        // A plain wait returns 0 even if a run failed, so the next level still starts. A failed
        // run shows up later as an empty or short archive.
        commands += "wait)";
    }
    RunTool(commands);

    const CPortableCodePages codePages(932);
    for (int level = 0; level <= 2; ++level) {
        for (const char* option : options) {
            SCOPED_TRACE(testing::Message() << "level " << level << " " << option);
            const auto bytes = ReadFile(temp.path / ("j" + std::to_string(level) + option + ".lzh"));
            ASSERT_FALSE(bytes.empty());
            const ReadArchiveResult read = ReadArchive(bytes, codePages);
            ASSERT_EQ(read.openResult, 0u);
            EXPECT_EQ(read.status, 0u);
            std::map<std::string, const ReadEntry*> byName;
            for (const ReadEntry& e : read.entries)
                if (e.method != "-lhd-")
                    byName[e.path] = &e;
            // Leaving off the last file matches level0Names, which lacks the long name.
            const std::size_t count = level == 0 ? files.size() - 1 : files.size();
            EXPECT_EQ(byName.size(), count);
            for (std::size_t f = 0; f < count; ++f) {
                const FileSpec& file = files[f];
                const auto found = byName.find(file.path);
                // Must stop here when the name is missing, as found is dereferenced next.
                ASSERT_NE(found, byName.end()) << file.path;
                EXPECT_EQ(found->second->result, 0u) << file.path;
                EXPECT_EQ(found->second->data, file.data) << file.path;
                EXPECT_EQ(found->second->level, level);
                // The method is checked on plain text to show that the option really selected it.
                if (std::string(option) == "o6" && file.path == "text.txt") {
                    EXPECT_EQ(found->second->method, "-lh6-");
                }
            }
        }
    }
}

}  // namespace
#endif
