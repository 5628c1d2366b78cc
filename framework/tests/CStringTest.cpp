/*
 * Pins down the string class's behaviour at its edges: formatting, loading from resources,
 * extraction, searching, case rules, direct buffer access, editing, splitting and code page
 * conversion. Most checks build a small string, make one call and compare the whole result.
 * Positions out of range, empty strings and null pointers are used as input on purpose, since
 * callers may rely on their mild outcome.
 */
#include "Framework.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const wchar_t* expected;
    CString text;
};

TEST(CString, FormatFollowsTheWindowsRuntimeRules)
{
    // Arguments are taken by value, so string literals arrive in Format as plain pointers.
    auto make = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    const FormatCase cases[] = {
        {L"wide", make(L"%s", L"wide")},                      // %s is wide in wide formatting
        {L"narrow", make(L"%S", "narrow")},                    // %S and %hs are ANSI
        {L"h", make(L"%hs", "h")},
        {L"l", make(L"%ls", L"l")},
        {L"00000000001234ab", make(L"%016I64x", 0x1234abULL)},  // window handles as text
        {L"-9000000000", make(L"%I64d", -9000000000LL)},
        {L"18446744073709551615", make(L"%I64u", ~0ULL)},
        {L"-5", make(L"%lld", -5LL)},
        {L"mutexKeltoCopy07", make(L"mutexKeltoCopy%02d", 7)},
        {L"C:\\", make(L"%c:\\", L'C')},
        {L"[  3.14]", make(L"[%6.2f]", 3.14159)},
        {L"[ab   ]", make(L"[%-5s]", L"ab")},
        {L"100%", make(L"%d%%", 100)},
        {L"ff FF", make(L"%x %X", 255, 255u)},
        {L"", make(L"")},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, c.expected);
}

TEST(CString, FormatPassesStringObjectsAsText)
{
    CString name(L"\u540d\u524d");
    CString s;
    s.Format(L"[%s][%d]", name, 3);
    EXPECT_STREQ(s, L"[\u540d\u524d][3]");
    s.AppendFormat(L"+%s", name);
    EXPECT_STREQ(s, L"[\u540d\u524d][3]+\u540d\u524d");
    // A long result is not cut.
    s.Format(L"%s", CString(L'x', 5000).GetString());
    EXPECT_EQ(s.GetLength(), 5000);
}

TEST(CString, FormatFromAStringResource)
{
    CString s;
    s.Format(IDS_TEST_FORMAT, L"\u30d5\u30a1\u30a4\u30eb", 12);
    EXPECT_STREQ(s, L"\u30d5\u30a1\u30a4\u30eb \u306f 12 \u500b");
}

TEST(CString, LoadsStringsOfTheGivenModule)
{
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_TEST_TEXT));
    EXPECT_STREQ(s, L"\u30c6\u30b9\u30c8\u7528\u306e\u6587\u5b57\u5217");
    // No string has this id. A failed load also empties the string, so the text loaded before does
    // not linger.
    EXPECT_FALSE(s.LoadString(4242));
    EXPECT_TRUE(s.IsEmpty());
    // A resource id given where a text is expected loads the string.
    EXPECT_STREQ(CString(MAKEINTRESOURCEW(IDS_TEST_TEXT)), L"\u30c6\u30b9\u30c8\u7528\u306e\u6587\u5b57\u5217");

    HMODULE library = LoadLibraryExW(L"framework_testdll.dll", nullptr, 0);
    ASSERT_NE(library, nullptr);
    // The library has another text under the same id, so the result shows that the given module
    // was searched.
    ASSERT_TRUE(s.LoadString(library, IDS_TEST_TEXT));
    EXPECT_STREQ(s, L"\u30e9\u30a4\u30d6\u30e9\u30ea\u306e\u6587\u5b57\u5217");
    FreeLibrary(library);
}

TEST(CString, ExtractsWithinBounds)
{
    CString s(L"abcdef");
    EXPECT_STREQ(s.Mid(2), L"cdef");
    EXPECT_STREQ(s.Mid(2, 2), L"cd");
    // A count that runs past the end is cut to what is left, and a start past the end gives an
    // empty string.
    EXPECT_STREQ(s.Mid(4, 100), L"ef");
    EXPECT_STREQ(s.Mid(10), L"");
    // A negative start is taken as 0 while the count stays 2, which gives "ab".
    EXPECT_STREQ(s.Mid(-3, 2), L"ab");
    EXPECT_STREQ(s.Left(0), L"");
    EXPECT_STREQ(s.Left(-1), L"");
    EXPECT_STREQ(s.Left(100), L"abcdef");
    EXPECT_STREQ(s.Right(2), L"ef");
    EXPECT_STREQ(s.Right(100), L"abcdef");
    CString empty;
    EXPECT_STREQ(empty.Mid(0, 5), L"");
    EXPECT_EQ(empty.Find(L'a'), -1);
    EXPECT_EQ(empty.ReverseFind(L'a'), -1);
    EXPECT_STREQ(empty.Right(3), L"");
}

TEST(CString, Finds)
{
    CString s(L"C:\\dir\\file.txt");
    EXPECT_EQ(s.Find(L'\\'), 2);
    // The search begins at index 3, but the result still counts from the start of the string.
    EXPECT_EQ(s.Find(L'\\', 3), 6);
    EXPECT_EQ(s.Find(L'\\', 100), -1);
    EXPECT_EQ(s.Find(L"dir"), 3);
    EXPECT_EQ(s.Find(L"DIR"), -1);
    EXPECT_EQ(s.ReverseFind(L'\\'), 6);
    // The earliest match in the string wins, not the first character of the set: the colon at 1
    // comes before the dot.
    EXPECT_EQ(s.FindOneOf(L".:"), 1);
    EXPECT_EQ(s.FindOneOf(L""), -1);
}

TEST(CString, CaseRulesFoldOnlyAToZ)
{
    // Letters beyond ASCII (full-width, accented) keep their case, as in the "C" locale.
    CString s(L"abc\uff41\u00e4Z");
    s.MakeUpper();
    EXPECT_STREQ(s, L"ABC\uff41\u00e4Z");
    s.MakeLower();
    EXPECT_STREQ(s, L"abc\uff41\u00e4z");
    EXPECT_EQ(CString(L"Folder").CompareNoCase(L"fOLDER"), 0);
    // These two are the small and capital full-width A. They stay different because only A to Z
    // are folded.
    EXPECT_NE(CString(L"\uff41").CompareNoCase(L"\uff21"), 0);
    EXPECT_NE(CString(L"\u00e4").CompareNoCase(L"\u00c4"), 0);
    // Folding makes this a against b. By plain character codes "a" (97) would come after "B" (66).
    EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
    EXPECT_GT(CString(L"b").Compare(L"B"), 0);
    // A null pointer compares as an empty string.
    EXPECT_EQ(CString().CompareNoCase(nullptr), 0);
    EXPECT_TRUE(CString(L"x") == L"x");
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
}

TEST(CString, GetBufferWithANewLength)
{
    CString s(L"abc");
    wchar_t* p = s.GetBuffer(MAX_PATH);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], L'a');  // the old text stays in the buffer
    lstrcpyW(p, L"\u9577\u3044\u540d\u524d\u306e\u30d5\u30a1\u30a4\u30eb");
    // Text written through the pointer does not update the length. This call measures it again up
    // to the null, so it must come before the string is used as one.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 9);
    EXPECT_STREQ(s, L"\u9577\u3044\u540d\u524d\u306e\u30d5\u30a1\u30a4\u30eb");

    p = s.GetBuffer(2);  // smaller than the text: keeps it whole
    EXPECT_EQ(s.GetLength(), 9);
    // A length given here cuts the text instead of searching for the null.
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, L"\u9577\u3044");

    // The length is 4 at once. The first two characters are kept, and the other two must be filled
    // in before the string is read.
    p = s.GetBufferSetLength(4);
    p[2] = L'x';
    p[3] = L'y';
    s.ReleaseBuffer();
    EXPECT_STREQ(s, L"\u9577\u3044xy");

    // A system call that writes into the buffer.
    CString path;
    DWORD n = GetModuleFileNameW(nullptr, path.GetBuffer(MAX_PATH), MAX_PATH);
    // The system call returns the number of characters without the null, so it can be passed on as
    // the new length.
    path.ReleaseBuffer(static_cast<int>(n));
    EXPECT_EQ(path.GetLength(), static_cast<int>(n));
    EXPECT_EQ(path.Right(4).CompareNoCase(L".exe"), 0);
}

TEST(CString, EditsInPlace)
{
    CString s(L"  a b  ");
    // Trimming changes the object itself, so each check works on a temporary copy of s.
    EXPECT_STREQ(CString(s).Trim(), L"a b");
    EXPECT_STREQ(CString(s).TrimLeft(), L"a b  ");
    EXPECT_STREQ(CString(s).TrimRight(), L"  a b");
    EXPECT_STREQ(CString(L"\\\\x\\").TrimRight(L'\\'), L"\\\\x");
    EXPECT_STREQ(CString(L"..x..").Trim(L"."), L"x");
    EXPECT_STREQ(CString(L"....").Trim(L'.'), L"");

    CString r(L"a.b.c");
    EXPECT_EQ(r.Replace(L'.', L'/'), 2);
    EXPECT_STREQ(r, L"a/b/c");
    EXPECT_EQ(r.Replace(L"/", L"--"), 2);
    EXPECT_STREQ(r, L"a--b--c");
    // An empty search text matches nowhere, so nothing is replaced.
    EXPECT_EQ(r.Replace(L"", L"x"), 0);
    // Each of the two separators is now two dashes, so four characters go.
    EXPECT_EQ(r.Remove(L'-'), 4);
    EXPECT_STREQ(r, L"abc");
    r.Insert(1, L"XY");
    // An index past the end appends: the text has 5 characters, so the mark goes to position 5.
    // Deleting past the end, further down, changes nothing.
    r.Insert(100, L'!');
    EXPECT_STREQ(r, L"aXYbc!");
    r.Delete(1, 2);
    r.Delete(10, 2);
    EXPECT_STREQ(r, L"abc!");
    EXPECT_STREQ(r.MakeReverse(), L"!cba");
}

TEST(CString, Tokenizes)
{
    CString list(L";exe;;com; bat");
    int pos = 0;
    std::vector<CString> parts;
    // Tokenize moves pos past each token and skips runs of separators, so no empty parts appear.
    // When nothing is left it sets pos to -1. The last part is still stored, as pos is not yet
    // negative when it is returned.
    for (CString t = list.Tokenize(L";", pos); pos >= 0; t = list.Tokenize(L";", pos))
        parts.push_back(t);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_STREQ(parts[0], L"exe");
    EXPECT_STREQ(parts[1], L"com");
    // The blank stays, because only the semicolon separates.
    EXPECT_STREQ(parts[2], L" bat");
    EXPECT_STREQ(CString(L"abc123").SpanIncluding(L"abc"), L"abc");
    EXPECT_STREQ(CString(L"abc;def").SpanExcluding(L";"), L"abc");
}

TEST(CString, ConvertsWithTheThreadCodePage)
{
    // The test runs under code page 932: the same text as ANSI and back.
    CStringA ansi(L"\u65e5\u672c\u8a9e.txt");
    // In code page 932 each of the three Japanese characters takes two bytes, and ".txt" adds
    // four: 3 * 2 + 4 = 10.
    EXPECT_EQ(ansi.GetLength(), 10);
    EXPECT_EQ(static_cast<unsigned char>(ansi.GetString()[0]), 0x93u);
    EXPECT_STREQ(CString(ansi), L"\u65e5\u672c\u8a9e.txt");
    EXPECT_STREQ(CString("plain"), L"plain");
    // %S converts as the runtime does (its "C" locale), so only plain text goes through it.
    CString s;
    s.Format(L"%S", CStringA("plain.txt").GetString());
    EXPECT_STREQ(s, L"plain.txt");
}

TEST(CString, ConcatenatesAndCompares)
{
    CString a(L"ab");
    CString b = a + L"cd" + L'e';
    EXPECT_STREQ(b, L"abcde");
    EXPECT_STREQ(L"<" + a, L"<ab");
    a += b;
    EXPECT_STREQ(a, L"ababcde");
    // The cast makes the null a text pointer, so the overload for text is chosen. It adds nothing.
    a += static_cast<const wchar_t*>(nullptr);
    EXPECT_STREQ(a, L"ababcde");
    CString self(L"xy");
    // The source lies inside the string's own buffer, so the assignment must not free or overwrite
    // that text before it has read it.
    self = self.GetString() + 1;  // assigning from its own text
    EXPECT_STREQ(self, L"y");
    EXPECT_EQ(CString(L'-', 3), L"---");
    EXPECT_EQ(CString(L"abc", 2), L"ab");
}

}  // namespace
