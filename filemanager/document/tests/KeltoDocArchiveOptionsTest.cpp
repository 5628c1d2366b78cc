/*
 * Checks how the archive and extract options travel between the document and the profile. Loading
 * reads them, destroying the document writes them back, and a document that never loaded them
 * writes nothing. The tests therefore end a document with doc.reset() or a new MakeDocument and
 * look at the registry or at the next document.
 */
#include "DocumentTestSupport.h"

namespace {

using ArchiveOptions = DocumentTest;

// Asks the registry itself, because GetProfileInt returns the caller's default for a missing value
// and so can't tell the two apart. The key that GetSectionKey returns has to be closed by the
// caller.
bool HasValue(LPCWSTR entry)
{
    HKEY key = AfxGetApp()->GetSectionKey(L"Archive Options");
    if (!key)
        return false;
    bool found = RegQueryValueExW(key, entry, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

TEST_F(ArchiveOptions, NothingIsWrittenUntilTheyWereRead)
{
    MakeDocument();
    doc.reset();
    EXPECT_FALSE(HasValue(L"Version"));
    EXPECT_FALSE(HasValue(L"ExtractPath"));
}

TEST_F(ArchiveOptions, TheyGoBackToTheProfileWhenTheDocumentGoes)
{
    CKeltoDoc& document = MakeDocument();
    document.LoadArchiveOptions();
    document.LoadExtractOptions();
    // The profile was emptied in SetUp, so these are the defaults.
    EXPECT_EQ(document.m_archiveOptions.Version, 100);
    EXPECT_EQ(document.m_archiveOptions.CompSpeed, 6);
    EXPECT_EQ(document.m_archiveOptions.CabVolumeSize, 1423);
    EXPECT_EQ(document.m_archiveOptions.QelZipExtraNTFS, 1);
    EXPECT_EQ(document.m_archiveOptions.SevenZipCompLevel, 5);
    EXPECT_EQ(document.m_archiveOptions.TarLevel, 5);
    EXPECT_EQ(document.m_extractOptions.Version, 100);
    EXPECT_EQ(document.m_extractOptions.OverWriteMode, 1);

    document.m_archiveOptions.CompSpeed = 9;
    document.m_archiveOptions.SevenZipArchiveType = 1;
    document.m_archiveOptions.SevenZipMethod = 2;
    document.m_archiveOptions.SevenZipEncryptZip = 3;
    document.m_archiveOptions.ExtArray = L".jpg;.zip";
    document.m_archiveOptions.Password = L"secret";
    document.m_extractOptions.OverWriteMode = 2;
    // Destroying the document is what saves. The password is left out, and the method goes under a
    // name that depends on the archive type, here 1 for ZIP, so no value for 7z appears.
    doc.reset();
    EXPECT_FALSE(HasValue(L"Password"));
    EXPECT_TRUE(HasValue(L"7-Zip Method_Zip"));
    EXPECT_FALSE(HasValue(L"7-Zip Method_7Zip"));

    CKeltoDoc& again = MakeDocument();
    again.LoadArchiveOptions();
    again.LoadExtractOptions();
    EXPECT_EQ(again.m_archiveOptions.CompSpeed, 9);
    EXPECT_EQ(again.m_archiveOptions.SevenZipMethod, 2);
    EXPECT_EQ(again.m_archiveOptions.SevenZipEncryptZip, 3);
    EXPECT_STREQ(again.m_archiveOptions.ExtArray, L".jpg;.zip");
    EXPECT_TRUE(again.m_archiveOptions.Password.IsEmpty());
    EXPECT_EQ(again.m_extractOptions.OverWriteMode, 2);

    // The 7z format keeps its own method and no ZIP encryption.
    again.m_archiveOptions.SevenZipArchiveType = 0;
    again.m_archiveOptions.SevenZipMethod = 4;
    doc.reset();
    CKeltoDoc& third = MakeDocument();
    third.LoadArchiveOptions();
    EXPECT_EQ(third.m_archiveOptions.SevenZipMethod, 4);
    third.m_archiveOptions.SevenZipArchiveType = 1;
    // The 2 stored with type 1 must have outlived the save with type 0 and method 4. The third
    // document still exists, so its own change to type 1 has not reached the profile.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"Archive Options", L"7-Zip Method_Zip", -1), 2u);
}

}  // namespace
