// The attribute scan of the selection, on threads and on one, and the change that keeps
// what the dialog left mixed.
#include "DocumentTestSupport.h"

#include "WindowSearch.h"

namespace {

using Attributes = DocumentTest;

// Clears the marks by index through SetItemMark, so a mark left by an earlier round cannot leak
// into the next scan.
void AttributesUnmarkAll(CKeltoDoc& document)
{
    for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
        document.SetItemMark(i, FALSE);
}

// FindItemByName gives a negative index for an unknown name. ASSERT_GE returns from this helper
// alone, so the calling test is recorded as failed but runs on without the mark.
void AttributesMark(CKeltoDoc& document, LPCWSTR name)
{
    const INT_PTR index = document.FindItemByName(name, FALSE);
    ASSERT_GE(index, 0) << ktest::Narrow(name);
    document.SetItemMark(index, TRUE);
}

TEST_F(Attributes, FoldersAreDealtOutInContiguousRunsTheFirstTakingMore)
{
    // Six folders over four shares leave a remainder of two, and the first two shares take one
    // extra each. Five leave one extra, and two folders give two shares rather than four with
    // empty ones.
    EXPECT_EQ(CKeltoDoc::AttributeScanShares(6), (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(CKeltoDoc::AttributeScanShares(5), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(CKeltoDoc::AttributeScanShares(2), (std::vector<int>{1, 1}));
}

TEST_F(Attributes, TheThreadedScanAgreesWithScanningEachFolderAlone)
{
    AppTestFolder folder(L"scan");
    for (LPCWSTR name : {L"d1\\deep", L"d2", L"d3"})
        folder.MakeFolders(name);
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d1\\deep\\r.txt", 1));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d2\\h.txt", 1));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d3\\p.txt", 1));
    ASSERT_TRUE(SetFileAttributesW((folder / L"d1\\deep\\r.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW((folder / L"d2\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));

    // The starting value for the AND below: a bit stays in aloneCommon if each of the three
    // folders reports it, and bits outside this value can never enter.
    DWORD aloneCommon = 0x4837, aloneMixed = 0;
    for (LPCWSTR name : {L"d1", L"d2", L"d3"}) {
        AttributesUnmarkAll(document);
        AttributesMark(document, name);
        DWORD common = 0, mixed = 0;
        document.ScanMarkedAttributes(&common, &mixed);
        aloneCommon &= common;
        // A bit common within one folder may be absent from another, which makes it mixed for the
        // whole selection. So common is merged in here too, and the bits shared by all three
        // folders are taken out after the loop.
        aloneMixed |= mixed | common;
    }
    aloneMixed &= ~aloneCommon;
    AttributesUnmarkAll(document);
    for (LPCWSTR name : {L"d1", L"d2", L"d3"})
        AttributesMark(document, name);
    DWORD common = 0, mixed = 0;
    document.ScanMarkedAttributes(&common, &mixed);
    EXPECT_EQ(common, aloneCommon);
    EXPECT_EQ(mixed, aloneMixed);
    EXPECT_TRUE(mixed & FILE_ATTRIBUTE_READONLY);  // found two levels down
    EXPECT_TRUE(mixed & FILE_ATTRIBUTE_HIDDEN);
    // The files inside lack the directory bit, so it cannot be common once the scan goes into the
    // folders.
    EXPECT_FALSE(common & FILE_ATTRIBUTE_DIRECTORY);

    // Without looking into folders only the folders' own attributes count.
    SetProfileInt(L"Parameter", L"AttrScanSubDir", 0);
    // The marks are unchanged, and the setting counts from the next scan on. Both variables still
    // hold the previous result, so the scan must overwrite them, not add to them, for the checks
    // below to hold.
    document.ScanMarkedAttributes(&common, &mixed);
    EXPECT_TRUE(common & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(mixed & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(Attributes, AMixedBitStaysAsEachEntryHasItWhileAnotherIsSet)
{
    AppTestFolder folder(L"change");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"ro.txt", 1));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"plain.txt", 1));
    folder.MakeFolders(L"d\\inner");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d\\inner\\f.txt", 1));
    ASSERT_TRUE(SetFileAttributesW((folder / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    AttributesMark(document, L"ro.txt");
    AttributesMark(document, L"plain.txt");
    DWORD common = 0, mixed = 0;
    document.ScanMarkedAttributes(&common, &mixed);
    // One marked file has the bit and the other does not. Without this difference the check of the
    // kept bit would prove nothing.
    ASSERT_TRUE(mixed & FILE_ATTRIBUTE_READONLY);
    // Read-only left mixed, hidden checked, archive unchecked.
    const DWORD keep = FILE_ATTRIBUTE_READONLY | ~0x4827u;
    // Bits in keep stay as each entry has them, and the others are taken from the first argument.
    // Hidden is in 0x4827 and so not kept: both files gain it. Read-only is added back to keep, so
    // ro.txt retains it and plain.txt does not get it. Archive is in neither and is cleared.
    ASSERT_TRUE(document.ChangeMarkedAttributes(FILE_ATTRIBUTE_HIDDEN, keep, FALSE, FALSE));
    // (Wine reports the archive bit of a file whatever was set.)
    constexpr DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    EXPECT_EQ(GetFileAttributesW((folder / L"ro.txt").c_str()) & kShown,
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW((folder / L"plain.txt").c_str()) & kShown, DWORD(FILE_ATTRIBUTE_HIDDEN));
    // The records show the change without a reload.
    EXPECT_TRUE(Shown(L"plain.txt")->m_findData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    // Changing the attributes must not cost the entry its mark.
    EXPECT_TRUE(Shown(L"plain.txt")->m_marked);

    // Inside a folder, not the folder itself: only the contents change.
    AttributesUnmarkAll(document);
    AttributesMark(document, L"d");
    // Read-only is not in the kept bits this time, so it is set on what the call reaches: f.txt,
    // two levels below the marked folder.
    ASSERT_TRUE(document.ChangeMarkedAttributes(FILE_ATTRIBUTE_READONLY, ~0x4827u, TRUE, TRUE));
    EXPECT_TRUE(GetFileAttributesW((folder / L"d\\inner\\f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(GetFileAttributesW((folder / L"d").c_str()) & FILE_ATTRIBUTE_READONLY);
    // Windows refuses to delete a read-only file, so the attributes go back to normal while the
    // folder object still exists.
    SetFileAttributesW((folder / L"d\\inner\\f.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((folder / L"d\\inner").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((folder / L"ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
