/*
 * Checks the fault injector that the wrapper tests rely on: which spellings of a path count as
 * refused, how a mask limits a refusal to some operations, and what clearing resets. The list of
 * paths and the counter are global, so the test ends by clearing them.
 */
#include "FsFaultInjector.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

TEST(FsFaultInjectorTest, RefusesAPathInEveryFormAndNothingElse)
{
    EXPECT_FALSE(FsIsRefusedPath(L"C:\\any\\file.txt")) << "nothing is refused unless asked";
    FsRefusePath(L"C:\\Folder\\File.txt");
    wchar_t saved[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, saved);
    SetCurrentDirectoryW(L"C:\\");
    const struct {
        const wchar_t* path;
        bool refused;
    } cases[] = {
        {L"C:\\Folder\\File.txt", true},     {L"c:\\folder\\file.TXT", true},
        {L"\\\\?\\C:\\Folder\\File.txt", true}, {L"C:\\Folder\\.\\File.txt", true},
        {L"C:\\Folder\\File.txt2", false},   {L"C:\\Folder", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FsIsRefusedPath(c.path), c.refused) << (c.path ? c.path : L"(null)");
    SetCurrentDirectoryW(saved);
    // Only queries answered with a refusal count: the four true rows of the table, not the false
    // ones or the first query.
    EXPECT_EQ(FsRefusedCallCount(), 4);
    FsRefusePath(L"C:\\only-moves.txt", FsRefuseMove | FsRefuseMoveEx);
    EXPECT_TRUE(FsIsRefusedPath(L"C:\\only-moves.txt", FsRefuseMoveEx));
    EXPECT_FALSE(FsIsRefusedPath(L"C:\\only-moves.txt", FsRefuseDelete));
    FsClearRefusedPaths();
    EXPECT_FALSE(FsIsRefusedPath(L"C:\\Folder\\File.txt"));
    EXPECT_EQ(FsRefusedCallCount(), 0);
    EXPECT_FALSE(FsIsRefusedPath(L"C:\\only-moves.txt", FsRefuseMove));
}
