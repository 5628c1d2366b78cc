/*
 * Checks the three functions that cut a path into the steps for walking down the tree. Drive and
 * UNC paths give growing prefixes, each a full path apart from the bare server name, while text
 * paths give one caption per level. A path of the wrong kind gives an empty list instead of an
 * error.
 */
#include "TreeTestSupport.h"

namespace {

using Parts = std::vector<std::wstring>;

// Converts to std::wstring so that whole lists can be compared with the expected ones.
Parts AsParts(const std::vector<CString>& parts)
{
    Parts texts;
    for (const CString& part : parts)
        texts.emplace_back(part.GetString());
    return texts;
}

// The root keeps its backslash as a part of its own, while a trailing one further down adds
// nothing. C:a has no root and gives no parts.
TEST(TreePaths, DrivePathsSplitIntoGrowingPrefixes)
{
    struct Case {
        LPCWSTR path;
        Parts parts;
    } cases[] = {
        {L"C:\\", {L"C:\\"}},
        {L"c:\\a", {L"c:\\", L"c:\\a"}},
        {L"C:\\a\\b", {L"C:\\", L"C:\\a", L"C:\\a\\b"}},
        {L"C:\\a\\b\\", {L"C:\\", L"C:\\a", L"C:\\a\\b"}},
        {L"C:a", {}},
        {L"\\\\srv\\share", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsParts(SplitDrivePath(c.path)), c.parts) << CStringA(c.path).GetString();
}

TEST(TreePaths, UncPathsSplitIntoTheServerAndTheShareLevels)
{
    struct Case {
        LPCWSTR path;
        Parts parts;
    } cases[] = {
        {L"\\\\srv", {L"srv"}},
        {L"\\\\srv\\share", {L"srv", L"\\\\srv\\share"}},
        {L"\\\\srv\\share\\", {L"srv", L"\\\\srv\\share"}},
        {L"\\\\srv\\share\\a\\b", {L"srv", L"\\\\srv\\share", L"\\\\srv\\share\\a", L"\\\\srv\\share\\a\\b"}},
        {L"C:\\a", {}},
        {L"\\\\", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsParts(SplitUncPath(c.path)), c.parts) << CStringA(c.path).GetString();
}

// A run of backslashes is not a separator as a whole: of the three after Network, the first splits
// and the other two stay with srv.
TEST(TreePaths, TextPathsSplitAtSingleBackslashes)
{
    struct Case {
        LPCWSTR path;
        Parts parts;
    } cases[] = {
        {L"Desktop", {L"Desktop"}},
        {L"Desktop\\Computer\\C", {L"Desktop", L"Computer", L"C"}},
        {L"Desktop\\Computer\\", {L"Desktop", L"Computer"}},
        // A mapped drive's caption keeps its server's backslashes.
        {L"Desktop\\share (\\\\srv) (Z:)\\a", {L"Desktop", L"share (\\\\srv) (Z:)", L"a"}},
        {L"Network\\\\\\srv", {L"Network", L"\\\\srv"}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsParts(SplitTextPath(c.path)), c.parts) << CStringA(c.path).GetString();
}

}  // namespace
