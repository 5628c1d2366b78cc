/*
 * Runs the file class against real files in test folders: reading and writing, failures, status, a
 * derived class and borrowed handles. Failures come out in two ways: Open with an error object
 * returns FALSE and fills that object, while the constructor and the static calls throw a
 * CFileException pointer that the catcher must free. Both carry the system's code and a cause, and
 * the tests compare these.
 */
#include "Framework.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Makes or empties the file and writes the text without its closing null. The file is closed on
// return, so the caller can open, rename or remove it. The name hides the system's WriteFile in
// this namespace.
void WriteFile(const CString& path, const char* text)
{
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.Write(text, static_cast<UINT>(strlen(text)));
}

TEST(CFile, ReadsWritesSeeksAndMeasures)
{
    TestFolder folder(L"file");
    CString path = folder / L"\u30c7\u30fc\u30bf.bin";
    {
        // Lives in a block of its own, so that it is closed before the same path is opened again
        // below.
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
        EXPECT_EQ(file.GetFilePath().CompareNoCase(path), 0);
        EXPECT_STREQ(file.GetFileName(), L"\u30c7\u30fc\u30bf.bin");
        EXPECT_STREQ(file.GetFileTitle(), L"\u30c7\u30fc\u30bf");
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetLength(), 10u);
        // Four back from the end of 10 is position 6, so the read of 16 that follows gets the 4
        // bytes left.
        EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
        // Zeroed, so that the 4 bytes read are followed by a null and compare as a string.
        char buffer[16] = {};
        EXPECT_EQ(file.Read(buffer, 16), 4u);
        EXPECT_STREQ(buffer, "6789");
        EXPECT_EQ(file.Read(buffer, 16), 0u);  // the end is no error
        file.SeekToBegin();
        EXPECT_EQ(file.GetPosition(), 0u);
        file.SetLength(3);
        EXPECT_EQ(file.GetLength(), 3u);
        file.Flush();
        CFileStatus status;
        ASSERT_TRUE(file.GetStatus(status));
        EXPECT_EQ(status.m_size, 3u);
    }
    // modeNoTruncate keeps what is there.
    CFile again(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(again.GetLength(), 3u);
    again.Close();
    // Close resets the handle, so a closed file looks like one that was never opened.
    EXPECT_EQ(again.m_hFile, CFile::hFileNull);
}

// What a refused open must report: the system's own code and the cause the framework makes of it.
// The first field labels the case.
struct OpenFailure {
    const char* what;
    LONG osError;
    int cause;
};

TEST(CFile, OpenFailuresCarryTheSystemCodeAndCause)
{
    TestFolder folder(L"fileerrors");
    CString locked = folder / L"locked.txt";
    WriteFile(locked, "x");
    // Must stay open through the loop: its exclusive hold is what makes the sharing case fail.
    CFile holder(locked, CFile::modeRead | CFile::shareExclusive);

    struct Case {
        OpenFailure expected;
        CString path;
        UINT flags;
    };
    // The two missing cases differ in what is absent: the last name alone, or a folder on the way
    // to it. The system has a code for each, and the causes must keep them apart.
    const Case cases[] = {
        {{"missing file", ERROR_FILE_NOT_FOUND, CFileException::fileNotFound}, folder / L"none.txt", CFile::modeRead},
        {{"missing folder", ERROR_PATH_NOT_FOUND, CFileException::badPath}, folder / L"no\\none.txt", CFile::modeRead},
        {{"sharing violation", ERROR_SHARING_VIOLATION, CFileException::sharingViolation}, locked,
         CFile::modeRead | CFile::shareDenyNone},
        {{"folder opened as a file", ERROR_ACCESS_DENIED, CFileException::accessDenied}, folder.Path(),
         CFile::modeRead},
    };
    for (const auto& c : cases) {
        // New objects for each case, so nothing is left over from the failure before.
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error)) << c.expected.what;
        EXPECT_EQ(error.m_lOsError, c.expected.osError) << c.expected.what;
        EXPECT_EQ(error.m_cause, c.expected.cause) << c.expected.what;
        EXPECT_STREQ(error.m_strFileName, c.path) << c.expected.what;
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
}

TEST(CFile, AReadOnlyFileRefusesRemovalAndWriting)
{
    TestFolder folder(L"filereadonly");
    CString readOnly = folder / L"readonly.txt";
    WriteFile(readOnly, "x");
    SetFileAttributesW(readOnly, FILE_ATTRIBUTE_READONLY);
    // Stays -1 if nothing is thrown, and the check after the catch then fails.
    int cause = -1;
    try {
        CFile::Remove(readOnly);
    } catch (CFileException* e) {
        cause = e->m_cause;
        EXPECT_EQ(e->m_lOsError, ERROR_ACCESS_DENIED);
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::accessDenied);

    CFile file;
    CFileException error;
    BOOL opened = file.Open(readOnly, CFile::modeWrite, &error);
    // Closes the file if the open went through and does no harm if it did not. The attribute is
    // then reset before the possible skip, so that the file can be deleted on either way out.
    file.Abort();
    SetFileAttributesW(readOnly, FILE_ATTRIBUTE_NORMAL);
    if (opened)
        GTEST_SKIP() << "this account may write read-only files (the superuser of a Unix host)";
    EXPECT_EQ(error.m_lOsError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(CFile, ThrowingCallsThrowFileExceptionPointers)
{
    TestFolder folder(L"filethrow");
    CString missing = folder / L"\u306a\u3044.txt";
    try {
        CFile file(missing, CFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
        wchar_t text[512];
        ASSERT_TRUE(e->GetErrorMessage(text, 512));
        // The message names the file as well as the reason.
        EXPECT_NE(wcsstr(text, missing), nullptr);
        EXPECT_NE(wcsstr(text, L"\u898b\u3064\u304b\u308a\u307e\u305b\u3093"), nullptr);  // not found
        e->Delete();
    }

    // Runs the call and gives the cause of the exception it throws, freeing the exception, or -1
    // when it throws none. So -1 below means success.
    auto causeOf = [](auto&& call) {
        try {
            call();
        } catch (CFileException* e) {
            int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    };
    EXPECT_EQ(causeOf([&] { CFile::Remove(missing); }), CFileException::fileNotFound);
    EXPECT_EQ(causeOf([&] { CFile::Rename(missing, folder / L"b.txt"); }), CFileException::fileNotFound);
    CString a = folder / L"a.txt", b = folder / L"b.txt";
    WriteFile(a, "a");
    WriteFile(b, "b");
    // The order matters: the refused rename leaves both files in place, then b.txt is removed and
    // the same rename goes through, which leaves b.txt for the write-only open.
    EXPECT_EQ(causeOf([&] { CFile::Rename(a, b); }), CFileException::accessDenied);  // the target exists
    EXPECT_EQ(causeOf([&] { CFile::Remove(b); }), -1);
    EXPECT_EQ(causeOf([&] { CFile::Rename(a, b); }), -1);
    EXPECT_EQ(GetFileAttributesW(a), INVALID_FILE_ATTRIBUTES);
    // Reading a file opened for writing only fails with the system's code.
    CFile writeOnly(b, CFile::modeWrite);
    char byte;
    EXPECT_EQ(causeOf([&] { writeOnly.Read(&byte, 1); }), CFileException::accessDenied);
}

TEST(CFile, StatusOfANamedFile)
{
    TestFolder folder(L"filestatus");
    CString path = folder / L"s.txt";
    WriteFile(path, "hello");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(CString(status.m_szFullName).CompareNoCase(path), 0);
    EXPECT_FALSE(status.m_attribute & FILE_ATTRIBUTE_DIRECTORY);
    // Two minutes of slack, as the file's time and the clock are read at different moments.
    EXPECT_LE(llabs(status.m_mtime.GetTime() - CTime::GetCurrentTime().GetTime()), 120);
    EXPECT_FALSE(CFile::GetStatus(folder / L"none", status));

    // New times and attributes, also for a file that is read-only.
    status.m_mtime = CTime(2001, 2, 3, 4, 5, 6);
    // Read-only first, so that the second SetStatus has to change a file that is read-only by
    // then; the year 2002 below shows that it did.
    status.m_attribute = FILE_ATTRIBUTE_READONLY;
    CFile::SetStatus(path, status);
    status.m_attribute = FILE_ATTRIBUTE_ARCHIVE;
    status.m_mtime = CTime(2002, 2, 3, 4, 5, 6);
    CFile::SetStatus(path, status);
    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(path, after));
    EXPECT_EQ(after.m_mtime, CTime(2002, 2, 3, 4, 5, 6));
    // Both bits are masked in, so the check also fails if the read-only bit is still set.
    EXPECT_EQ(after.m_attribute & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_ARCHIVE));
}

// A file class whose open goes elsewhere, as the program's own file class does.
class CRedirectedFile : public CFile {
    DECLARE_DYNAMIC(CRedirectedFile)
public:
    // Notes the name asked for and opens m_target in its place, so m_target must be set before the
    // call.
    BOOL Open(LPCTSTR fileName, UINT flags, CFileException* error = nullptr) override
    {
        m_opened = fileName;
        return CFile::Open(m_target, flags, error);
    }
    CString m_target;
    CString m_opened;
};
IMPLEMENT_DYNAMIC(CRedirectedFile, CFile)

TEST(CFile, ADerivedClassOverridesOpen)
{
    TestFolder folder(L"filederived");
    CRedirectedFile redirected;
    redirected.m_target = folder / L"real.txt";
    // Called through the base pointer, so the test fails if Open is not virtual: the base would
    // open asked.txt itself and m_opened would stay empty.
    CFile* file = &redirected;
    ASSERT_TRUE(file->Open(L"asked.txt", CFile::modeCreate | CFile::modeWrite));
    EXPECT_STREQ(redirected.m_opened, L"asked.txt");
    file->Write("x", 1);
    file->Close();
    EXPECT_NE(GetFileAttributesW(redirected.m_target), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(file->IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_TRUE(file->IsKindOf(RUNTIME_CLASS(CRedirectedFile)));
    EXPECT_FALSE(file->IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_STREQ(file->GetRuntimeClass()->m_lpszClassName, "CRedirectedFile");
}

TEST(CFile, AFileOfAHandleIsNotClosedByIt)
{
    TestFolder folder(L"filehandle");
    HANDLE h = CreateFileW(folder / L"h.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        // A file made from a handle borrows it: the end of the block leaves the handle open, and
        // the caller still has to close it.
        CFile wrapped(h);
        wrapped.Write("abc", 3);
    }
    DWORD written = 0;
    // Qualified, because the helper above has the same name. That the write succeeds shows the
    // handle is still open.
    EXPECT_TRUE(::WriteFile(h, "d", 1, &written, nullptr));
    CloseHandle(h);
}

}  // namespace
