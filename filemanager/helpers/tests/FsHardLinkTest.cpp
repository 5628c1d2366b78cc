/*
 * Checks the elevated retry of a hard link that has already failed. RetryHardLinkElevated decides
 * by the thread's last error, so the tests set that code directly before each call instead of
 * refusing a path. Access denied with the seam enabled leads to one helper request, and otherwise
 * the original error stays.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

class FsHardLinkTest : public ElevatedSeamTest {};

TEST_F(FsHardLinkTest, ARefusedLinkIsMadeByTheHelperOnce)
{
    const std::wstring existing = DeepPath(m_folder, 300, L"existing.txt"), link = m_folder / L"link.txt";
    ASSERT_TRUE(WriteText(existing, "e"));
    const std::wstring longExisting = PathTestFolder::Long(existing);
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(RetryHardLinkElevated(link.c_str(), longExisting.c_str()));
    EXPECT_EQ(Requests(), Requested{L"KZCreateHardLink"});
    EXPECT_EQ(ReadText(link), "e");

    ElevatedTestSeam::ClearRequests();
    // Set again because the calls in between may have changed the last error. The link now exists,
    // so this time the helper itself fails.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(RetryHardLinkElevated(link.c_str(), longExisting.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the helper's own refusal";
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(FsHardLinkTest, OnlyARefusalUnderUacIsRetried)
{
    SetLastError(ERROR_NOT_SAME_DEVICE);
    EXPECT_FALSE(RetryHardLinkElevated(L"C:\\a", L"D:\\b"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    ElevatedTestSeam::Enable(false);
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(RetryHardLinkElevated(L"C:\\a", L"C:\\b"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FsHardLinkTest, AHelperThatCannotBeHadFailsWithItsError)
{
    const std::wstring existing = m_folder / L"e.txt", link = m_folder / L"l.txt";
    ASSERT_TRUE(WriteText(existing, "e"));
    // Without its registration, COM cannot start the helper.
    ASSERT_EQ(RunAndWait(HelperExe(), L"/UnregServer"), 0u);
    SetLastError(ERROR_ACCESS_DENIED);
    BOOL made = RetryHardLinkElevated(link.c_str(), existing.c_str());
    // Saved at once, because running the registration below can overwrite it. Registering comes
    // before the checks so that later tests find the helper again.
    DWORD error = GetLastError();
    ASSERT_EQ(RunAndWait(HelperExe(), L"/RegServer"), 0u);
    EXPECT_FALSE(made);
    EXPECT_EQ(error, static_cast<DWORD>(REGDB_E_CLASSNOTREG));
    EXPECT_FALSE(Exists(link));
}

}  // namespace
