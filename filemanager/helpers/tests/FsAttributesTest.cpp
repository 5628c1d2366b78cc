/*
 * Checks the attribute wrappers on long paths and on refused access. Direct calls come first; a
 * change refused for lack of access is passed to the elevated helper, whose requests the test seam
 * records, while other errors go straight back to the caller. Requests accumulate, so tests clear
 * them before an action whose requests they count.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

class FsAttributesTest : public ElevatedSeamTest {};

TEST_F(FsAttributesTest, LongPathsReadAndSetAttributes)
{
    // With the helper switched off, success can come only from the direct call on the long path.
    ElevatedTestSeam::Enable(false);
    const std::wstring file = DeepPath(m_folder, 320, L"file.txt");
    ASSERT_TRUE(WriteText(file, "f"));
    EXPECT_TRUE(FsSetFileAttributes(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(FsGetFileAttributes(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(FsGetFileAttributesEx(file.c_str(), &data));
    // The file holds the single byte "f".
    EXPECT_EQ(data.nFileSizeLow, 1u);
    const std::wstring folder = file.substr(0, file.rfind(L'\\'));
    EXPECT_TRUE(IsDirectoryByFind(folder.c_str()));
    EXPECT_FALSE(IsDirectoryByFind(file.c_str()));
    EXPECT_FALSE(IsDirectoryByFind((folder + L"\\missing").c_str()));

    EXPECT_EQ(FsGetFileAttributes((folder + L"\\missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FsAttributesTest, AMissingLongUncPathKeepsTheFirstError)
{
    // The start is 22 characters and each round adds 10, so the loop ends at 302, past MAX_PATH.
    std::wstring unc = L"\\\\nowhere-server\\share";
    while (unc.size() < 300)
        unc += L"\\component";
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(unc.c_str()), INVALID_FILE_ATTRIBUTES);
    // The plain call sets the standard: trying the long form as well must not replace this error
    // with its own.
    const DWORD plain = GetLastError();
    EXPECT_EQ(FsGetFileAttributes(unc.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), plain);
}

TEST_F(FsAttributesTest, ARefusedAttributeChangeGoesToTheHelperOnce)
{
    const std::wstring file = m_folder / L"a.txt";
    ASSERT_TRUE(WriteText(file, "a"));
    FsRefusePath(file.c_str());
    EXPECT_TRUE(FsSetFileAttributes(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Requests(), Requested{L"KZSetFileAttributes"});
    EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // The long form of a long path goes to the helper in that form.
    const std::wstring deep = DeepPath(m_folder, 300, L"deep.txt");
    ASSERT_TRUE(WriteText(deep, "d"));
    FsRefusePath(deep.c_str());
    ElevatedTestSeam::ClearRequests();
    EXPECT_TRUE(FsSetFileAttributes(deep.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(Requests(), Requested{L"KZSetFileAttributes"});
    // The helper receives the prefixed path, so it can open a file beyond MAX_PATH too.
    EXPECT_EQ(RequestPaths()[0], L"\\\\?\\" + deep);

    const std::wstring missing = m_folder / L"missing.txt";
    // The refusal sends the call to the helper although the file does not exist, so the error seen
    // below is the one the helper met.
    FsRefusePath(missing.c_str());
    ElevatedTestSeam::ClearRequests();
    EXPECT_FALSE(FsSetFileAttributes(missing.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the helper's own refusal";
    EXPECT_EQ(Requests().size(), 1u);

    // A caller's own connection goes first.
    CElevatedFileOps own;
    ElevatedTestSeam::ClearRequests();
    // The file is still refused from the first step, so this call needs elevation and must connect
    // the caller's own object.
    EXPECT_TRUE(FsSetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL, -1, &own));
    EXPECT_TRUE(own.IsConnected());
}

TEST_F(FsAttributesTest, OtherErrorsNeverReachTheHelper)
{
    EXPECT_FALSE(FsSetFileAttributes((m_folder / L"missing.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing file is not an access problem, so elevation would not help and no request may be
    // made.
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
