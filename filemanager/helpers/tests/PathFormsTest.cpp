/*
 * Checks functions that work on the form of a path: finding separators and extensions, cutting to
 * a parent or root, and converting to and from the "\\?\" long form. Tables pair an input with its
 * expected answer, and one loop per table runs them and prints the input on failure. Where a
 * function has a CString form and a buffer form, both go through the same table and must agree.
 * Buffer sizes matter in the long-form tests, since a result that does not fit must be refused and
 * not cut.
 */
#include "PathForms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where a finder points, as an offset into its argument; -1 for null.
template <class F>
int OffsetOf(F finder, const wchar_t* path)
{
    // The finders return a pointer into the text they were given, so the difference is an index
    // that a table can hold.
    const wchar_t* found = finder(path);
    return found ? static_cast<int>(found - path) : -1;
}

struct Finding {
    const wchar_t* path;
    int offset;
};

TEST(PathFormsTest, FindExtensionTakesTheLastDotOfTheLastComponent)
{
    // In "archive.tar.gz" the dots are at 7 and 11, and the last one counts. A dot before a
    // separator of either kind belongs to a folder, so "dir.x\name" has no extension. A dot in
    // first or last place still counts.
    const Finding cases[] = {
        {L"archive.tar.gz", 11}, {L"dir.x\\name", -1}, {L"dir.x/name", -1}, {L"", -1},
        {L"C:\\a.b\\c.txt", 8},  {L".hidden", 0},      {L"name.", 4},       {L"a.b/c", -1},
    };
    // The cast names one signature, so that F can be deduced even for a function with overloads.
    for (const Finding& c : cases)
        EXPECT_EQ(OffsetOf(static_cast<LPCWSTR (*)(LPCWSTR)>(FindExtension), c.path), c.offset) << c.path;
    EXPECT_EQ(FindExtension(static_cast<LPCWSTR>(nullptr)), nullptr);
}

TEST(PathFormsTest, FindLastSeparatorSkipsPairsOfSeparators)
{
    // Two separators side by side are passed over together, counted from the left: "a\\b" has none
    // left, while in "a\\\b" the pair at 1 and 2 is skipped and the one at 3 is found. This keeps
    // the start of "\\server" from being taken for a place to cut.
    const Finding cases[] = {
        {L"\\\\server", -1}, {L"\\\\server\\share", 8}, {L"C:\\", 2},   {L"a\\\\b", -1}, {L"", -1},
        {L"a/b", 1},         {L"a\\b/c", 3},            {L"a\\\\\\b", 3}, {L"name", -1}, {L"C:\\dir\\", 6},
    };
    for (const Finding& c : cases)
        EXPECT_EQ(OffsetOf(static_cast<LPCWSTR (*)(LPCWSTR)>(FindLastSeparator), c.path), c.offset) << c.path;
}

struct Transform {
    const wchar_t* in;
    const wchar_t* out;
};

TEST(PathFormsTest, GetParentPathCutsAtTheLastSeparator)
{
    // A drive root keeps its separator, so "C:\dir" gives "C:\" and not "C:". A path with nothing
    // to cut comes back whole, and one that ends with a separator loses just that: "C:\dir\"
    // becomes "C:\dir".
    const Transform cases[] = {
        {L"\\\\server\\share", L"\\\\server"}, {L"name", L"name"},       {L"C:\\", L"C:\\"},
        {L"C:\\dir", L"C:\\"},                 {L"C:\\a\\b", L"C:\\a"},  {L"C:/a/b", L"C:/a"},
        {L"\\\\server", L"\\\\server"},        {L"C:\\dir\\", L"C:\\dir"},
    };
    for (const Transform& c : cases) {
        // Old content shows that the result replaces the string, even where the path comes back
        // unchanged.
        CString parent = L"junk";
        GetParentPath(c.in, parent);
        EXPECT_STREQ(parent, c.out) << c.in;
    }
}

TEST(PathFormsTest, TrailingBackslashIsAddedOnceAndRemovedOutsideRoots)
{
    // Only a backslash counts as already there: "a/" still gets one. The empty string becomes "\".
    const Transform added[] = {{L"C:\\dir", L"C:\\dir\\"}, {L"C:\\", L"C:\\"}, {L"", L"\\"}, {L"a/", L"a/\\"}};
    for (const Transform& c : added) {
        CString text = c.in;
        EXPECT_STREQ(AddTrailingBackslash(text), c.out) << c.in;
        wchar_t buffer[16];
        wcscpy(buffer, c.in);
        EXPECT_STREQ(AddTrailingBackslashBuf(buffer), c.out) << c.in;
    }
    // Roots keep their final backslash, of a drive as well as of a share. Strings of three
    // characters or fewer are left alone whatever they hold, as "ab\" shows. One separator goes
    // per call, so "C:\dir\\" still ends with one.
    const Transform removed[] = {
        {L"C:\\", L"C:\\"},         {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"ab\\", L"ab\\"},         {L"C:\\dir\\", L"C:\\dir"},
        {L"C:\\dir\\\\", L"C:\\dir\\"}, {L"C:\\dir/", L"C:\\dir"},
        {L"a\\", L"a\\"},           {L"\\", L"\\"},
        {L"C:\\dir", L"C:\\dir"},   {L"", L""},
    };
    for (const Transform& c : removed) {
        CString text = c.in;
        RemoveTrailingBackslash(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

struct FormCase {
    const wchar_t* path;
    BOOL root, full, unc;
};

TEST(PathFormsTest, FormTestsTellRootsFullAndUncPathsApart)
{
    // A server alone counts as a root, becomes full with its final backslash, and is UNC once a
    // share name follows. The "\\?\" forms pass as UNC because they too begin with two backslashes
    // and have a further part. A drive needs a letter and a separator after the colon, so "1:\"
    // and "C:dir" are not full.
    const FormCase cases[] = {
        // path                       root   full   unc
        {L"X:",                        FALSE, FALSE, FALSE},
        {L"C:\\",                      TRUE,  TRUE,  FALSE},
        {L"c:\\dir",                   FALSE, TRUE,  FALSE},
        {L"C:dir",                     FALSE, FALSE, FALSE},
        {L"\\\\server",                TRUE,  FALSE, FALSE},
        {L"\\\\server\\",              TRUE,  TRUE,  FALSE},
        {L"\\\\server\\share",         TRUE,  TRUE,  TRUE},
        {L"\\\\server\\share\\",       TRUE,  TRUE,  TRUE},
        {L"\\\\server\\share\\dir",    FALSE, TRUE,  TRUE},
        {L"\\\\?\\C:\\x",              FALSE, TRUE,  TRUE},
        {L"\\\\?\\UNC\\srv\\sh\\x",    FALSE, TRUE,  TRUE},
        {L"\\dir",                     FALSE, FALSE, FALSE},
        {L"dir\\sub",                  FALSE, FALSE, FALSE},
        {L"1:\\",                      FALSE, FALSE, FALSE},
        {L"http://host/",              FALSE, FALSE, FALSE},
        {L"",                          FALSE, FALSE, FALSE},
    };
    for (const FormCase& c : cases) {
        // EXPECT_EQ compares the numbers, so the functions must return exactly TRUE and not just
        // some nonzero value.
        EXPECT_EQ(IsRootPath(c.path), c.root) << c.path;
        EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
        EXPECT_EQ(IsUncPath(c.path), c.unc) << c.path;
    }
    EXPECT_FALSE(IsRootPath(nullptr));
    EXPECT_FALSE(IsFullPath(nullptr));
    EXPECT_FALSE(IsUncPath(nullptr));
}

TEST(PathFormsTest, GetRootPathKeepsTheDriveOrTheShare)
{
    // With a colon in second place the first three characters are taken as they are, hence "C:a"
    // from "C:abc". A server or share root gets a final backslash even if the input had none, and
    // a path with neither drive nor server gives an empty root.
    const Transform cases[] = {
        {L"C:\\dir\\file", L"C:\\"},
        {L"C:abc", L"C:a"},
        {L"C:", L"C:"},
        {L"\\dir", L""},
        {L"dir", L""},
        {L"\\\\server\\share\\dir\\x", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"\\\\server", L"\\\\server\\"},
    };
    for (const Transform& c : cases) {
        CString root = L"junk";
        EXPECT_STREQ(GetRootPath(root, c.in), c.out) << c.in;
        wchar_t buffer[64] = L"junk";
        EXPECT_STREQ(GetRootPathBuf(c.in, buffer), c.out) << c.in;
    }
    // A null path must clear the old content, not leave it.
    CString root = L"junk";
    EXPECT_STREQ(GetRootPath(root, nullptr), L"");
}

TEST(PathFormsTest, LongFormsOfDriveAndUncPaths)
{
    // Windows does not resolve ".." or turn '/' round behind the prefix, so both must be dealt
    // with before it is added. Input that already has the prefix is taken literally and passes
    // unchanged, ".." included.
    const Transform cases[] = {
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"C:\\dir\\file", L"\\\\?\\C:\\dir\\file"},
        {L"C:\\a\\..\\b", L"\\\\?\\C:\\b"},
        {L"C:/a/b", L"\\\\?\\C:\\a\\b"},
        {L"\\\\?\\C:\\as is\\..", L"\\\\?\\C:\\as is\\.."},
        {L"\\\\?\\UNC\\s\\h", L"\\\\?\\UNC\\s\\h"},
        // A name Win32 would alter keeps what makes it itself.
        {L"C:\\dir\\keep.txt ", L"\\\\?\\C:\\dir\\keep.txt "},
        {L"C:\\dot.\\x", L"\\\\?\\C:\\dot.\\x"},
        {L"\\\\server\\share\\nul.txt", L"\\\\?\\UNC\\server\\share\\nul.txt"},
    };
    for (const Transform& c : cases) {
        wchar_t buffer[kFullPathChars] = L"junk";
        EXPECT_TRUE(MakeLongPathBuf(c.in, buffer)) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
        CString text;
        EXPECT_TRUE(MakeLongPath(c.in, text)) << c.in;
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(PathFormsTest, NamesWin32WouldAlter)
{
    // A final blank or dot counts in a folder name as well as in the last one, but "." and ".."
    // are no such names. Device names match in either case and with an extension, even with a
    // blank before it ("Com7 .log"); "lpt0" and longer words such as "console" are ordinary.
    const struct {
        const wchar_t* path;
        bool altered;
    } cases[] = {
        {L"C:\\dir\\keep.txt", false},
        {L"C:\\dir\\keep.txt ", true},
        {L"C:\\dir\\keep.txt.", true},
        {L"C:\\dir \\keep.txt", true},
        {L"C:\\dir\\", false},
        {L"C:\\a\\..\\b\\.\\c", false},
        {L"..", false},
        {L"C:\\dir\\NUL", true},
        {L"C:\\dir\\con.txt", true},
        {L"C:\\dir\\Com7 .log", true},
        {L"C:\\dir\\lpt0", false},
        {L"C:\\dir\\console", false},
        {L"C:\\dir\\auxiliary.txt", false},
        {L"\\\\?\\C:\\dir\\keep.txt ", false},  // already the long form
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win32AltersName(c.path), c.altered) << c.path;
    EXPECT_FALSE(Win32AltersName(nullptr));
    EXPECT_FALSE(OutOfShellReach(L"C:\\dir\\keep.txt"));
    EXPECT_TRUE(OutOfShellReach(L"C:\\dir\\keep.txt "));
    // MAX_PATH is 260 with the terminator: 3 + 256 = 259 characters still fit, and 3 + 257 = 260
    // do not.
    EXPECT_FALSE(OutOfShellReach((L"C:\\" + std::wstring(MAX_PATH - 4, L'a')).c_str()));
    EXPECT_TRUE(OutOfShellReach((L"C:\\" + std::wstring(MAX_PATH - 3, L'a')).c_str()));
}

TEST(PathFormsTest, RelativePathsBecomeLongFormsOfTheCurrentFolder)
{
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    // Putting the plain prefix in front is right for a current folder on a drive letter.
    CString expected = CString(L"\\\\?\\") + current;
    // The current folder may be a root that already ends with a backslash, so the separator is
    // added through the function that avoids a second one.
    AddTrailingBackslash(expected) += L"rel.txt";
    wchar_t buffer[kFullPathChars];
    ASSERT_TRUE(MakeLongPathBuf(L"rel.txt", buffer));
    EXPECT_STREQ(buffer, expected);
    // A final blank or dot stays.
    CString text;
    ASSERT_TRUE(MakeLongPath(L"rel.txt ", text));
    EXPECT_STREQ(text, expected + L" ");
    ASSERT_TRUE(MakeLongPathBuf(L"rel.txt.", buffer));
    EXPECT_STREQ(buffer, expected + L".");
}

TEST(PathFormsTest, LongFormsMustFitTheBuffer)
{
    // A full path of n characters needs n + 4 and the terminator in the 512-character buffer.
    for (int length : {259, 260, 300, 507, 508, 511, 512, 600}) {
        // "C:\" takes three of the characters, and the rest is one long name.
        std::wstring path = L"C:\\" + std::wstring(static_cast<size_t>(length - 3), L'a');
        wchar_t buffer[kFullPathChars] = L"junk";
        BOOL made = MakeLongPathBuf(path.c_str(), buffer);
        // 507 + 4 + 1 = 512 just fills the buffer; 508 is the first length refused, and then the
        // buffer must be empty, not hold a cut path.
        EXPECT_EQ(made, length <= 507) << length;
        if (made)
            EXPECT_EQ(std::wstring(buffer), L"\\\\?\\" + path) << length;
        else
            EXPECT_STREQ(buffer, L"") << length;
        // The string form has no such limit.
        CString text = L"untouched";
        ASSERT_TRUE(MakeLongPath(path.c_str(), text)) << length;
        EXPECT_EQ(text.str(), L"\\\\?\\" + path);
    }
    // A UNC path grows by 6: "\\?\UNC\" in place of "\\".
    std::wstring unc = L"\\\\server\\share\\" + std::wstring(490, L'b');  // 505 characters
    wchar_t buffer[kFullPathChars];
    // 505 + 6 + 1 = 512 fits exactly, so the single character added below is enough to make it
    // fail.
    EXPECT_TRUE(MakeLongPathBuf(unc.c_str(), buffer));
    unc += L'b';
    EXPECT_FALSE(MakeLongPathBuf(unc.c_str(), buffer));
}

TEST(PathFormsTest, RemovingTheLongPathPrefix)
{
    // A volume name keeps its prefix, since the rest would be no usable path without it. For a
    // share, "\\?\UNC\" turns back into "\\".
    const Transform cases[] = {
        {L"\\\\?\\C:\\x", L"C:\\x"},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share\\x"},
        {L"\\\\?\\Volume{1}\\x", L"\\\\?\\Volume{1}\\x"},
        {L"C:\\x", L"C:\\x"},
        {L"\\\\server\\share", L"\\\\server\\share"},
    };
    for (const Transform& c : cases) {
        wchar_t buffer[64];
        wcscpy(buffer, c.in);
        EXPECT_STREQ(RemoveLongPathPrefix(buffer), c.out) << c.in;
        CString text = c.in;
        EXPECT_STREQ(RemoveLongPathPrefix(text), c.out) << c.in;
    }
}

TEST(PathFormsTest, LongPathThreshold)
{
    std::wstring path(259, L'a');
    EXPECT_FALSE(NeedsLongPath(path.c_str()));
    path += L'a';
    EXPECT_TRUE(NeedsLongPath(path.c_str()));
    // A length passed in replaces the measured one: this text of 260 characters passes as 10, and
    // the five of "short" pass as 260 below.
    EXPECT_FALSE(NeedsLongPath(path.c_str(), 10));
    EXPECT_TRUE(NeedsLongPath(L"short", 260));
    EXPECT_FALSE(NeedsLongPath(nullptr));
}

}  // namespace
