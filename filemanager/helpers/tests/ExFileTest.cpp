/*
 * Checks that CExFile opens paths beyond MAX_PATH and relative names, reports the full path
 * without the long-path prefix, and keeps CFile's rules for sharing, truncation and errors. Each
 * test works in its own temporary folder.
 */
#include "ExFile.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

TEST(ExFileTest, OpensLongPathsAndNamesThemWithoutThePrefix)
{
    PathTestFolder folder(L"exfile");
    // 300 characters exceed MAX_PATH, which is 260.
    const std::wstring path = DeepPath(folder, 300, L"data.bin");
    CExFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(file.GetFilePath(), CString(path));
    file.Write("abc", 3);
    file.Close();

    CExFile reader;
    ASSERT_TRUE(reader.Open(PathTestFolder::Long(path).c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(reader.GetFilePath(), CString(path)) << "the long-path prefix is removed";
    char text[4] = {};
    EXPECT_EQ(reader.Read(text, 3), 3u);
    EXPECT_STREQ(text, "abc");
    CExFile writer;
    CFileException error;
    // The reader must still be open here, since its shareDenyWrite is what causes the sharing
    // violation.
    EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeWrite, &error)) << "the reader denies writing";
    EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
    reader.Close();

    CExFile appender;
    // With modeNoTruncate, modeCreate opens an existing file and keeps its content, here the three
    // bytes written above.
    ASSERT_TRUE(appender.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(appender.GetLength(), 3u) << "no truncation";
    EXPECT_TRUE(appender.IsKindOf(RUNTIME_CLASS(CExFile)));
    EXPECT_TRUE(appender.IsKindOf(RUNTIME_CLASS(CFile)));
}

TEST(ExFileTest, AFailedOpenFillsTheException)
{
    PathTestFolder folder(L"exfile");
    const std::wstring missing = folder / L"missing.bin";
    CExFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.m_strFileName, CString(missing));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // After a failed open the object must own no handle, so that its destructor has nothing to
    // close and it can be opened again, as the last check does.
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_FALSE(file.m_bCloseOnDelete);
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead)) << "no exception object needed";
}

TEST(ExFileTest, ARelativeNameBecomesItsFullPath)
{
    PathTestFolder folder(L"exfile");
    wchar_t saved[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    CExFile file;
    BOOL opened = file.Open(L"rel.txt", CFile::modeCreate | CFile::modeWrite);
    // Restored before the result is asserted, so that a failure does not leave the process in the
    // test folder, which could not be deleted while it is the current directory.
    SetCurrentDirectoryW(saved);
    ASSERT_TRUE(opened);
    EXPECT_EQ(file.GetFilePath(), CString(folder / L"rel.txt"));
}
