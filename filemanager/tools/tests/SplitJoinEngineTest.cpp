/*
 * Checks the size arithmetic and naming rules behind joining and splitting files, without running
 * a split or a join. The first test measures files through SumJoinParts and hands the total on to
 * the progress bar and number formatting; the second gives DivideTargetClash nothing but path
 * strings and numbers. Large inputs are made by setting a file's length, so the test writes no
 * data for them.
 */
#include "DlgProgConnect.h"
#include "DlgProgDivide.h"
#include "SizeTexts.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

namespace {

// A file of the size whose bytes the system need not store (a sparse file here).
bool SplitJoinSparseFile(const std::wstring& path, ULONGLONG size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    // Moving the pointer past the end does not lengthen the file by itself; SetEndOfFile then sets
    // the length there.
    const bool sized = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return sized;
}

TEST(SplitJoinEngine, PartsOfMoreThanFourGigabytesAreCountedAndShownWhole)
{
    ktest::TempFolder folder(L"連結大");
    // 2,684,354,560 bytes: one part fits in 32 bits, but two make 5,368,709,120, past the limit of
    // 4,294,967,296.
    const ULONGLONG part = 2560ull << 20;
    ASSERT_TRUE(SplitJoinSparseFile(folder / L"big.F01", part));
    ASSERT_TRUE(SplitJoinSparseFile(folder / L"big.F02", part));
    CStringArray parts;
    parts.Add((folder / L"big.F01").c_str());
    parts.Add((folder / L"big.F02").c_str());
    ULONGLONG total = 0;
    CString failed;
    DWORD error = 0;
    ASSERT_TRUE(SumJoinParts(parts, &total, &failed, &error));
    EXPECT_EQ(total, 2 * part);
    // The bar's scale and the byte count go past 32 bits.
    EXPECT_EQ(JoinBarPosition(0, total), 0);
    EXPECT_EQ(JoinBarPosition(part, total), kJoinBarRange / 2);
    // One byte short of the end must still read one step below full, so rounding up would fail
    // here.
    EXPECT_EQ(JoinBarPosition(total - 1, total), kJoinBarRange - 1);
    EXPECT_EQ(JoinBarPosition(total, total), kJoinBarRange);
    wchar_t text[kGroupedNumberChars] = {};
    // 3,758,096,384 lies between 2^31 and 2^32, where a signed 32-bit count would turn negative.
    EXPECT_STREQ(FormatCountWithUnit(part + (1ull << 30), text, FALSE), L"3,758,096,384");
    EXPECT_STREQ(FormatCountWithUnit(2 * part, text, FALSE), L"5,368,709,120");

    // A missing part is named with its error.
    parts.Add((folder / L"big.F03").c_str());
    EXPECT_FALSE(SumJoinParts(parts, &total, &failed, &error));
    EXPECT_STREQ(failed, (folder / L"big.F03").c_str());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SplitJoinEngine, APartNamedLikeTheSourceClashesOnlyWhenItIsOneOfTheParts)
{
    ktest::TempFolder folder(L"分割衝突");
    const std::wstring dir = folder.Path();
    CString clash;
    struct Case {
        LPCWSTR source;
        LPCWSTR partName;
        int type;
        ULONGLONG count;
        LPCWSTR batch;
        bool clashes;
    } cases[] = {
        {L"x.F01", L"x", 0, 3, nullptr, true},
        {L"x.F03", L"x", 2, 3, nullptr, true},
        {L"x.F04", L"x", 0, 3, nullptr, false},  // beyond the last part
        {L"x.f02", L"X", 0, 3, nullptr, true},   // without case
        {L"x.exe", L"x", 1, 3, nullptr, true},
        {L"x.exe", L"x", 0, 3, nullptr, false},
        {L"x.F01", L"x", 1, 3, nullptr, false},  // the self-joining split has no .F01
        {L"x.F01", L"y", 0, 3, nullptr, false},
        {L"s.dat", L"s.dat", 2, 3, L"s.dat", true},  // the batch file over the source
    };
    for (const Case& c : cases) {
        const std::wstring source = dir + L"\\" + c.source;
        // No source or part is created, so the verdict rests on names: a count of 3 gives .F01 to
        // .F03, which leaves x.F04 free. Comparing with FALSE turns any nonzero BOOL into the
        // table's true.
        EXPECT_EQ(DivideTargetClash(source.c_str(), dir.c_str(), c.partName, c.type, c.count, c.batch, clash) != FALSE,
                  c.clashes)
            << ktest::Narrow(c.source) << " " << ktest::Narrow(c.partName) << " " << c.type;
    }
}

}  // namespace
