/*
 * Checks how names stored in an archive become paths on disk. First come the two helpers alone,
 * one removing parent references and one making a relative path or refusing the name, then the
 * command object's method, whose result also depends on the base folder, the absolute path mode
 * and the switch that drops folders.
 */
#include "LhaArchive.h"
#include "LhaSafePath.h"

#include <gtest/gtest.h>

TEST(LhaSafePath, ParentReferences)
{
    // A lone parent reference becomes the current folder, while a/.. below cancels out to nothing.
    EXPECT_EQ(StripParentRefs(L".."), L".");
    EXPECT_EQ(StripParentRefs(L"a/b.txt"), L"a/b.txt");
    EXPECT_EQ(StripParentRefs(L"../../a.txt"), L"a.txt");
    EXPECT_EQ(StripParentRefs(L"x/../y/z.txt"), L"y/z.txt");
    EXPECT_EQ(StripParentRefs(L"x\\..\\y"), L"y");
    EXPECT_EQ(StripParentRefs(L"a/.."), L"");
    // Two dots count only as a whole path component, not inside a name.
    EXPECT_EQ(StripParentRefs(L"a..b/c"), L"a..b/c");
}

TEST(LhaSafePath, RelativeEntryPaths)
{
    // For refused names the path column is a filler and is not compared. Device names are refused
    // in either case, with an extension and inside folders, but console.txt and com10 merely begin
    // like one.
    const struct {
        const wchar_t* name;
        bool accepted;
        const wchar_t* path;
    } cases[] = {
        {L"a/b.txt", true, L"a\\b.txt"},
        {L"../../a.txt", true, L"a.txt"},
        {L"dir/../../x.txt", true, L"x.txt"},
        {L"C:\\data\\a.txt", true, L"data\\a.txt"},
        {L"C:a.txt", true, L"a.txt"},
        {L"/etc/passwd", true, L"etc\\passwd"},
        {L"\\\\server\\share\\x.txt", true, L"x.txt"},
        {L"\\\\?\\C:\\x.txt", true, L"x.txt"},
        {L"./a//b/./c", true, L"a\\b\\c"},
        {L"dir/", true, L"dir\\"},
        {L"a\xFFFF" L"b", true, L"a\\b"},
        {L"..", true, L""},
        {L"CON", false, L""},
        {L"dir/nul.txt", false, L""},
        {L"com1", false, L""},
        {L"LPT9.log", false, L""},
        {L"conin$", false, L""},
        {L"a.txt:stream", false, L""},
        {L"dir/x:y/z", false, L""},
        {L"a|b", false, L""},
        {L"a?b", false, L""},
        {L"bad\x01name", false, L""},
        {L"...", false, L""},
        {L"dir/ . /x", false, L""},
        {L"console.txt", true, L"console.txt"},
        {L"com10", true, L"com10"},
    };
    for (const auto& c : cases) {
        std::wstring path;
        EXPECT_EQ(MakeRelativeEntryPath(c.name, path), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

TEST(LhaSafePath, OutputPathsOfTheCommand)
{
    CLhaArchive archive;
    archive.Reset();
    archive.m_nCommand = 1;
    archive.m_strBaseDir = L"D:\\out\\";
    archive.m_bNoPath = false;
    EXPECT_EQ(archive.MakeOutputPath(L"dir/a.txt"), L"D:\\out\\dir\\a.txt");
    EXPECT_EQ(archive.MakeOutputPath(L"../../a.txt"), L"D:\\out\\a.txt");
    // Absolute names stay under the base folder in modes 0 and 1; mode 2 takes them as they are.
    EXPECT_EQ(archive.MakeOutputPath(L"C:\\data\\a.txt"), L"D:\\out\\data\\a.txt");
    archive.m_nAbsPathMode = 0;
    EXPECT_EQ(archive.MakeOutputPath(L"C:\\data\\a.txt"), L"D:\\out\\data\\a.txt");
    archive.m_nAbsPathMode = 2;
    EXPECT_EQ(archive.MakeOutputPath(L"C:\\data\\a.txt"), L"C:\\data\\a.txt");
    // Two parent references after one folder stop at the drive's root instead of climbing past it.
    EXPECT_EQ(archive.MakeOutputPath(L"C:/data/../../a.txt"), L"C:\\a.txt");
    EXPECT_EQ(archive.MakeOutputPath(L"\\\\.\\PhysicalDrive0"), L"");
    EXPECT_TRUE(archive.m_bUnsafeName);
    EXPECT_EQ(archive.MakeOutputPath(L"C:\\CON"), L"");
    archive.m_bNoPath = true;
    EXPECT_EQ(archive.MakeOutputPath(L"dir/a.txt"), L"D:\\out\\a.txt");
    // An empty result has two meanings: with folders dropped, dir/ leaves no file name and the
    // flag is clear, while a refused name such as dir/aux sets it. Callers must read m_bUnsafeName
    // to tell them apart.
    EXPECT_EQ(archive.MakeOutputPath(L"dir/"), L"");
    EXPECT_FALSE(archive.m_bUnsafeName);
    EXPECT_EQ(archive.MakeOutputPath(L"dir/aux"), L"");
    EXPECT_TRUE(archive.m_bUnsafeName);
}
