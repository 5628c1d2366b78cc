/*
 * Checks that FsSetFileTime sets times on read-only files, long paths and folders, goes through
 * the helper when refused, and reports failures in a message box. Each test prepares a file,
 * installs CMessageBoxAnswers to catch the boxes, calls the wrapper and reads the result back. The
 * reading back uses direct system calls on the long form of the path, so it depends neither on the
 * wrappers nor on injected refusals.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

// Gives midnight UTC on 4 March of the year, a fixed time far from the one a newly written file
// gets by itself.
FILETIME Time(int year)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = 3;
    st.wDay = 4;
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// If the attributes cannot be read, the zeroed data holds the time 0, which equals none of the
// expected times, so the answer is false.
bool HasLastWrite(const std::wstring& path, const FILETIME& expected)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(PathTestFolder::Long(path).c_str(), GetFileExInfoStandard, &data);
    return CompareFileTime(&data.ftLastWriteTime, &expected) == 0;
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(PathTestFolder::Long(path).c_str()); }

class FsFileTimeTest : public ElevatedSeamTest {};

TEST_F(FsFileTimeTest, ReadOnlyFilesAndLongPathsGetTheirTimes)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring file = DeepPath(m_folder, 300, L"times.txt");
    ASSERT_TRUE(WriteText(file, "t"));
    ASSERT_TRUE(SetFileAttributesW(PathTestFolder::Long(file).c_str(), FILE_ATTRIBUTE_READONLY));
    CMessageBoxAnswers boxes;
    FILETIME write = Time(2004);
    EXPECT_TRUE(FsSetFileTime(file.c_str(), nullptr, nullptr, &write, TRUE));
    EXPECT_TRUE(HasLastWrite(file, write));
    // A read-only file cannot be opened for writing its times, so the wrapper has to take the bit
    // off first and put it back afterwards.
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY) << "read-only again";

    const std::wstring folder = file.substr(0, file.rfind(L'\\'));
    // Win32 opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, so this covers a case the file
    // above does not.
    EXPECT_TRUE(FsSetFileTime(folder.c_str(), nullptr, nullptr, &write, TRUE));
    EXPECT_TRUE(HasLastWrite(folder, write));
    EXPECT_EQ(boxes.GetCount(), 0u);
}

TEST_F(FsFileTimeTest, ARefusedOpenGoesToTheHelperAndTheFileStaysReadOnly)
{
    const std::wstring file = DeepPath(m_folder, 280, L"refused.txt");
    ASSERT_TRUE(WriteText(file, "r"));
    ASSERT_TRUE(SetFileAttributesW(PathTestFolder::Long(file).c_str(), FILE_ATTRIBUTE_READONLY));
    FsRefusePath(file.c_str());
    CMessageBoxAnswers boxes;
    FILETIME write = Time(2006);
    EXPECT_TRUE(FsSetFileTime(file.c_str(), nullptr, nullptr, &write, TRUE));
    EXPECT_TRUE(HasLastWrite(file, write));
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY);
    // The read-only bit went both ways through the helper, the times once, in long form.
    EXPECT_EQ(Requests(), (Requested{L"KZSetFileAttributes", L"KZSetFileTime", L"KZSetFileAttributes"}));
    // Index 1 is the time request, between the two attribute requests.
    EXPECT_EQ(RequestPaths()[1], L"\\\\?\\" + file);
    EXPECT_EQ(boxes.GetCount(), 0u);
}

TEST_F(FsFileTimeTest, FailuresShowTheSystemsText)
{
    const std::wstring missing = m_folder / L"missing.txt";
    {
        CMessageBoxAnswers boxes;
        FILETIME write = Time(2006);
        EXPECT_FALSE(FsSetFileTime(missing.c_str(), nullptr, nullptr, &write, FALSE));
        // The error code must still be readable after the box was shown, though showing a box
        // makes many system calls.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        ASSERT_EQ(boxes.GetCount(), 1u);
        // The type also carries the button flags, so the mask leaves just the icon to compare.
        EXPECT_EQ(boxes.GetShown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_FALSE(boxes.GetShown()[0].text.IsEmpty());
    }
    {
        // Refused with nobody to ask: the refusal is shown and returned.
        ElevatedTestSeam::Enable(false);
        const std::wstring file = m_folder / L"plain.txt";
        ASSERT_TRUE(WriteText(file, "p"));
        FsRefusePath(file.c_str());
        CMessageBoxAnswers boxes;
        FILETIME write = Time(2006);
        EXPECT_FALSE(FsSetFileTime(file.c_str(), nullptr, nullptr, &write, FALSE));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(boxes.GetCount(), 1u);
    }
}

}  // namespace
