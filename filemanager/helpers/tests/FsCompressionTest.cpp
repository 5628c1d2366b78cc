/*
 * Checks the NTFS compression and encryption wrappers: what they return, when they turn to the
 * elevated helper and what encryption leaves unchanged. A refused path starts the elevated route
 * only while the seam is enabled; otherwise the access error goes back to the caller.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

class FsCompressionTest : public ElevatedSeamTest {};

TEST_F(FsCompressionTest, CompressionAnswersWithTheSystemsResult)
{
    const std::wstring file = m_folder / L"c.txt";
    ASSERT_TRUE(WriteText(file, "c"));
    SetLastError(0);
    // Not every volume supports compression, so either outcome passes, but a failure must leave an
    // error code. Clearing the last error beforehand keeps an old one from satisfying the check.
    BOOL done = FsSetCompression(file.c_str(), FALSE, TRUE);
    EXPECT_TRUE(done || GetLastError() != 0);
    EXPECT_FALSE(FsSetCompression((m_folder / L"missing").c_str(), FALSE, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FsCompressionTest, RefusalsGoElevatedOnlyUnderUac)
{
    const std::wstring file = m_folder / L"c.txt";
    ASSERT_TRUE(WriteText(file, "c"));
    FsRefusePath(file.c_str());
    // The results are ignored because only the route counts here: one request for each operation,
    // in this order.
    FsSetCompression(file.c_str(), FALSE, TRUE);
    FsSetEncryption(file.c_str(), TRUE);
    EXPECT_EQ(Requests(), (Requested{L"KZNtfsCompress", L"KZNtfsEncrypt"}));

    // A connection of the caller's own does not make it go elevated without UAC.
    ElevatedTestSeam::Enable(false);
    CElevatedFileOps own;
    EXPECT_FALSE(FsSetCompression(file.c_str(), FALSE, TRUE, &own));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(FsSetEncryption(file.c_str(), TRUE, &own));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The object passed in must stay unconnected, which shows that no elevation was even tried.
    EXPECT_FALSE(own.IsConnected());
}

TEST_F(FsCompressionTest, EncryptionKeepsTheLastWriteTimeOfAFile)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring file = DeepPath(m_folder, 300, L"e.txt");
    ASSERT_TRUE(WriteText(file, "e"));
    // The third field is the day of the week, which the conversion ignores. A time far in the past
    // makes an accidental update visible.
    SYSTEMTIME st{2003, 5, 0, 6, 12, 0, 0, 0};
    FILETIME write{};
    SystemTimeToFileTime(&st, &write);
    HANDLE handle = CreateFileW(PathTestFolder::Long(file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SetFileTime(handle, nullptr, nullptr, &write);
    // The handle was opened without sharing, so it must be closed before the file can be
    // encrypted.
    CloseHandle(handle);
    EXPECT_TRUE(FsSetEncryption(file.c_str(), TRUE));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(PathTestFolder::Long(file).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &write), 0);
    EXPECT_FALSE(FsSetEncryption((file + L".none").c_str(), TRUE));
}

}  // namespace
