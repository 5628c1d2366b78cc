/*
 * Checks the split-file reader and its name, size and path helpers against files built by
 * SplitFixture and against tables of expected results. The tail tests write a part to disk, open
 * it with CFileObj and pass it to ReadSplitTail. The last test inspects the built stub programs
 * instead, because the reader depends on their not containing the marker themselves.
 */
#include "SplitTail.h"

#include "SplitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// No test here compares the stored time, so the value only has to be constant.
const FILETIME kTime{0x5D3B2000, 0x01D9A1B2};

bool ContainsMarker(const std::vector<unsigned char>& bytes)
{
    // The search covers all nine bytes, so the eight-character text without 0xAA does not count as
    // a marker.
    const unsigned char marker[9] = {'-', ' ', 'Z', 'R', 'P', 'K', ' ', '-', 0xAA};
    return std::search(bytes.begin(), bytes.end(), marker, marker + 9) != bytes.end();
}

// Turns "/a/b" into "Z:\a\b". Characters are widened one by one, which suits ASCII paths only.
std::wstring FromUnix(const char* path)
{
    std::wstring out = L"Z:";
    for (const char* p = path; *p; ++p)
        out += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return out;
}

TEST(SplitTail, FindsTheMarkerBehindTheStubEvenAfterADash)
{
    SplitFixture fx(L"joinix-tail");
    // The dash just before the marker must not hide it.
    std::vector<unsigned char> stub = Pattern(5000);
    // The file now holds two dashes in a row. A search that fails on the second one must try again
    // from there, not skip past it.
    stub.back() = '-';
    std::wstring first = fx.Write(stub, "report.doc", Pattern(300), 100000, kTime, FILE_ATTRIBUTE_READONLY);
    CFileObj file;
    ASSERT_TRUE(file.OpenRead(first.c_str()));
    SplitTail tail;
    ASSERT_TRUE(ReadSplitTail(file, tail));
    EXPECT_EQ(tail.ansiName, "report.doc");
    EXPECT_EQ(tail.info.originalSize, 300u);
    EXPECT_EQ(tail.info.partCount, 1u);
    EXPECT_EQ(tail.info.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Stub, marker, length field, "report.doc" with its zero, and record: the data starts at 5076.
    EXPECT_EQ(tail.dataOffset, 5000u + 9 + 4 + 11 + 52);
}

TEST(SplitTail, DamagedTailsAreRejected)
{
    SplitFixture fx(L"joinix-damaged");
    std::wstring first = fx.Write(Pattern(100), "a.txt", Pattern(10), 1000, kTime, 0);
    std::vector<unsigned char> whole = ReadAll(first);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"no marker", Pattern(4000)},
        {"cut inside the record", std::vector<unsigned char>(whole.begin(), whole.begin() + 100 + 9 + 4 + 6 + 30)},
        {"cut inside the name", std::vector<unsigned char>(whole.begin(), whole.begin() + 100 + 9 + 4 + 3)},
    };
    // A name length far beyond any file name.
    std::vector<unsigned char> huge = whole;
    // This is the top byte of the little-endian length at offset 109, so 6 becomes 0x7F000006,
    // still positive as a signed number.
    huge[100 + 9 + 3] = 0x7F;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(fx.folder + L"\\case.exe", c.bytes);
        CFileObj file;
        ASSERT_TRUE(file.OpenRead((fx.folder + L"\\case.exe").c_str()));
        SplitTail tail;
        EXPECT_FALSE(ReadSplitTail(file, tail));
    }
    WriteAll(fx.folder + L"\\case.exe", huge);
    CFileObj file;
    ASSERT_TRUE(file.OpenRead((fx.folder + L"\\case.exe").c_str()));
    SplitTail tail;
    EXPECT_FALSE(ReadSplitTail(file, tail));
}

TEST(SplitTail, OutputNamesStayPlainFileNames)
{
    // The expected name is what follows the last slash of either kind. An empty result means
    // refusal: for "..", a colon left in the name, or a device name in any case, even with an
    // extension. COM10 and console.txt only resemble devices and stay.
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"report.doc", L"report.doc"},
        {L"..\\..\\evil.exe", L"evil.exe"},
        {L"C:\\Windows\\win.ini", L"win.ini"},
        {L"sub/dir/x.txt", L"x.txt"},
        {L"..", L""},
        {L"a\\..", L""},
        {L"C:", L""},
        {L"x.txt:stream", L""},
        {L"CON", L""},
        {L"nul.txt", L""},
        {L"com1", L""},
        {L"LPT9.log", L""},
        {L"COM10", L"COM10"},
        {L"console.txt", L"console.txt"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeOutputName(c.in), c.out) << c.in;
}

TEST(SplitTail, SizeTexts)
{
    // A unit is left only above 1024 of it: 1024 stays in bytes, 1025 becomes 1.00KB, and 1048576
    // is still 1,024KB. Megabytes are the largest unit expected, even for 5 GB.
    struct Case {
        uint64_t size;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 \u30d0\u30a4\u30c8 (0 \u30d0\u30a4\u30c8)"},
        {1024, L"1,024 \u30d0\u30a4\u30c8 (1,024 \u30d0\u30a4\u30c8)"},
        {1025, L"1.00KB (1,025 \u30d0\u30a4\u30c8)"},
        {204800, L"200KB (204,800 \u30d0\u30a4\u30c8)"},
        {1048576, L"1,024KB (1,048,576 \u30d0\u30a4\u30c8)"},
        {1572864, L"1.50MB (1,572,864 \u30d0\u30a4\u30c8)"},
        {5368709120ull, L"5,120MB (5,368,709,120 \u30d0\u30a4\u30c8)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeText(c.size), c.text) << c.size;
}

TEST(SplitTail, PartPaths)
{
    EXPECT_EQ(PartPath(L"C:\\x\\data.exe", 2), L"C:\\x\\data.F02");
    EXPECT_EQ(PartPath(L"C:\\x\\data.exe", 100), L"C:\\x\\data.F100");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(PartPath(L"C:\\x.y\\data", 3), L"C:\\x.y\\data.F03");
}

TEST(SplitTail, StubImagesDoNotCarryTheMarker)
{
    EXPECT_FALSE(ContainsMarker(ReadAll(FromUnix(KELTO_OUTPUT_DIR "/Joinix.bin"))));
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring stub64 = self;
    // The 64-bit stub is expected in the same folder as the test program.
    stub64 = stub64.substr(0, stub64.find_last_of(L'\\')) + L"\\Joinix64.exe";
    std::vector<unsigned char> image = ReadAll(stub64);
    ASSERT_FALSE(image.empty());
    EXPECT_FALSE(ContainsMarker(image));
    // ReadAll returns no bytes for a missing file, which would pass the marker check above; this
    // makes such a file fail the test.
    EXPECT_FALSE(ReadAll(FromUnix(KELTO_OUTPUT_DIR "/Joinix.bin")).empty());
}

} // namespace
