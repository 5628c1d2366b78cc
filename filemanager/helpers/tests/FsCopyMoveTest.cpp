/*
 * Checks the copy and move wrappers on real files: paths beyond the usual length, refused calls
 * handed to the elevated helper, and a replace whose target refuses. A test writes its files,
 * marks a path with FsRefusePath so that the wrapper meets an access refusal, calls the wrapper,
 * then compares the files, the last error and the requests the seam recorded. Refusals and
 * recorded requests are shared state that outlasts a single call, so a test with several stages
 * clears them between stages.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

// Matches the Win32 copy progress signature and uses only the last argument, which must point to
// an int that lives until the copy returns. Any result other than PROGRESS_CONTINUE would cancel,
// stop or silence the copy.
DWORD CALLBACK CountProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE,
                             LPVOID data)
{
    ++*static_cast<int*>(data);
    return PROGRESS_CONTINUE;
}

// The seam starts enabled in this fixture, so a test that wants a refusal to stay a refusal has to
// call Enable(false) itself.
class FsCopyMoveTest : public ElevatedSeamTest {};

TEST_F(FsCopyMoveTest, LongPathsCopyAndMove)
{
    // With the helper out of reach, a success below can come only from the wrapper's own handling
    // of the long path.
    ElevatedTestSeam::Enable(false);
    const std::wstring source = DeepPath(m_folder, 300, L"source.txt");
    ASSERT_GE(source.size(), 300u);
    ASSERT_TRUE(WriteText(source, "deep"));
    const std::wstring copy = source + L".copy", progress = source + L".progress", moved = source + L".moved";
    EXPECT_TRUE(FsCopyFile(source.c_str(), copy.c_str(), TRUE));
    // TRUE as the last argument means fail if the target exists, and the line above has just made
    // it.
    EXPECT_FALSE(FsCopyFile(source.c_str(), copy.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    int calls = 0;
    BOOL cancel = FALSE;
    EXPECT_TRUE(FsCopyFileEx(source.c_str(), progress.c_str(), CountProgress, &calls, &cancel));
    EXPECT_EQ(ReadText(progress), "deep");
    EXPECT_TRUE(FsMoveFile(copy.c_str(), moved.c_str()));
    EXPECT_FALSE(Exists(copy));
    // The target is the file the progress copy wrote, so this move succeeds only because
    // MOVEFILE_REPLACE_EXISTING reaches the system.
    EXPECT_TRUE(FsMoveFileEx(moved.c_str(), progress.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText(progress), "deep");
    // The target exists and the flags do not allow replacing it, yet the missing source is what
    // gets reported.
    EXPECT_FALSE(FsMoveFileEx((m_folder / L"none").c_str(), progress.c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FsCopyMoveTest, ARefusedCopyOrMoveGoesToTheHelperOnce)
{
    const std::wstring a = m_folder / L"a.txt";
    ASSERT_TRUE(WriteText(a, "alpha"));
    // Each row pairs the request name the helper should receive with the wrapper that should cause
    // it. The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const wchar_t* method;
        const wchar_t* target;
        BOOL (*call)(LPCWSTR, LPCWSTR);
    } cases[] = {
        {L"KZCopyFile", L"copy.txt", [](LPCWSTR s, LPCWSTR t) { return FsCopyFile(s, t, TRUE); }},
        {L"KZMoveFile", L"moved.txt", [](LPCWSTR s, LPCWSTR t) { return FsMoveFile(s, t); }},
        {L"KZMoveFileEx", L"moved-ex.txt", [](LPCWSTR s, LPCWSTR t) { return FsMoveFileEx(s, t, 0); }},
    };
    // The file travels through the rows: a.txt is copied to copy.txt, then moved to moved.txt, and
    // from there to moved-ex.txt.
    std::wstring source = a;
    for (const auto& c : cases) {
        const std::wstring target = m_folder / c.target;
        // Leaves just this turn's target refused. Otherwise moved.txt, the target of the second
        // row, would still be refused when it serves as the source of the third.
        FsClearRefusedPaths();
        FsRefusePath(target.c_str());
        ElevatedTestSeam::ClearRequests();
        EXPECT_TRUE(c.call(source.c_str(), target.c_str())) << c.method;
        // The list must hold exactly one name, which rules out a second request as well as a
        // missing one.
        EXPECT_EQ(Requests(), Requested{c.method});
        EXPECT_EQ(ReadText(target), "alpha") << c.method;
        // A copy leaves its source in place, so only the two moves change where the next row has
        // to start.
        if (std::wstring(c.method) != L"KZCopyFile")
            source = target;
    }

    // The helper's own failure comes back with the system's code.
    ASSERT_TRUE(WriteText(a, "alpha"));
    FsRefusePath(a.c_str());
    ElevatedTestSeam::ClearRequests();
    // The loop left copy.txt behind, so the helper's copy, told not to overwrite, fails on its own
    // account after the refusal sent it there.
    EXPECT_FALSE(FsCopyFile(a.c_str(), (m_folder / L"copy.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Requests(), Requested{L"KZCopyFile"});
}

TEST_F(FsCopyMoveTest, WithoutUacARefusalIsTheAnswer)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring a = m_folder / L"a.txt";
    ASSERT_TRUE(WriteText(a, "alpha"));
    FsRefusePath(a.c_str());
    // Overwriting is allowed here and b.txt does not exist, so the refusal of the source is the
    // only thing that can fail the call.
    EXPECT_FALSE(FsCopyFile(a.c_str(), (m_folder / L"b.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(FsMoveFile(a.c_str(), (m_folder / L"b.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(Exists(m_folder / L"b.txt"));
}

TEST_F(FsCopyMoveTest, RelativeMovesHandTheCurrentFolderFirst)
{
    wchar_t saved[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder.Path().c_str()));
    ASSERT_TRUE(WriteText(m_folder / L"r.txt", "r"));
    FsRefusePath(L"r.txt");
    EXPECT_TRUE(FsMoveFile(L"r.txt", L"s.txt"));
    // The current folder belongs to the whole process, and Windows does not remove a folder that
    // is some process's current one, so it is put back before the results are checked.
    SetCurrentDirectoryW(saved);
    // The helper is a separate process with a current folder of its own. A relative name means the
    // same file there only after the folder has been sent, hence the order of the two requests.
    EXPECT_EQ(Requests(), (Requested{L"KZSetCurrentDirectory", L"KZMoveFile"}));
    EXPECT_EQ(RequestPaths()[0], m_folder.Path());
    EXPECT_TRUE(Exists(m_folder / L"s.txt"));
}

TEST_F(FsCopyMoveTest, ReplacingARefusingTargetKeepsOneOfTheTwoFiles)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring source = m_folder / L"new.txt", target = m_folder / L"old.txt";
    ASSERT_TRUE(WriteText(source, "new"));
    ASSERT_TRUE(WriteText(target, "old"));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));

    // A read-only target that the system refuses to replace is set aside, the source moved
    // in with the plain move, and the set-aside target removed.
    FsRefusePath(target.c_str(), FsRefuseMoveEx);
    EXPECT_TRUE(FsMoveFileEx(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText(target), "new");
    // The file now under the target's name is the moved source, which brought its own attributes
    // along.
    EXPECT_FALSE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Exists(source));

    // When the source cannot go in, the target comes back as it was, read-only included.
    ASSERT_TRUE(WriteText(source, "newer"));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    // The target still refuses the replacing move from the first stage. Refusing the plain move of
    // the source as well makes the second step fail after the target has been set aside.
    FsRefusePath(source.c_str(), FsRefuseMove);
    DWORD error = 0;
    EXPECT_FALSE(FsMoveFileEx(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ReadText(source), "newer");
    FsClearRefusedPaths();

    // Errors that the target does not cause never touch it: a missing or a locked source.
    error = 0;
    // The refusals are cleared by now, so this error and the next come from the system itself.
    EXPECT_FALSE(FsMoveFileEx((m_folder / L"missing.txt").c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadText(target), "new");
    // The handle shares reading but not deletion, and a move needs delete access, so the source
    // counts as locked until the handle is closed.
    HANDLE held = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FsMoveFileEx(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    EXPECT_EQ(ReadText(target), "new");

    // Nothing was left beside the target.
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((m_folder / L"old.txt.~*").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << testing::PrintToString(std::wstring(found.cFileName));
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

}  // namespace
