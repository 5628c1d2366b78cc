// The folder's pictures as the viewer steps through them: what is listed, in which order,
// the wrap-around and the single scan.
#include "PictureFolderList.h"
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;
using namespace viewertest;

namespace {

// Fills the reader's place so that the format counts as supported. Listing does not decode
// pictures, so it need not read anything.
BOOL FakeRead(CPicture&, LPCWSTR, int)
{
    return FALSE;
}

// The codec formats count as pictures, as they do once their libraries load.
PictureSupport WithCodecs()
{
    // Starts from the built-in readers and changes just the codec's place and the question whether
    // a codec loads, which is answered yes for each of them.
    PictureSupport s = BuiltInPictureSupport();
    s.readers[static_cast<int>(PictureReader::Codec)] = FakeRead;
    s.codecLoads = [](PictureCodec) -> BOOL { return TRUE; };
    return s;
}

// The part after the last backslash, or the whole path if it has none. The path must not be null,
// so a result of NextFile may be passed only where a next picture is expected.
std::wstring Name(LPCWSTR path)
{
    LPCWSTR slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

TEST(PictureFolderList, ListsThePicturesSortedByNameAndWraps)
{
    TestApp app;
    Support support(WithCodecs());
    TempFolder folder(L"pict-folder");
    // The content is the same for all, so what is left out is left out for its name. The folder
    // named like a picture must not be listed either.
    for (LPCWSTR name : {L"m.gif", L"b.PNG", L"A.jpg", L"a.jpg.png", L"noext"})
        WriteFileBytes(folder.Path() + L"\\" + name, "GIF89a");
    WriteFileBytes(folder.Path() + L"\\notes.txt", "just text");
    ::CreateDirectoryW((folder.Path() + L"\\folder.gif").c_str(), nullptr);
    // The scan must not change the current directory, which belongs to the whole process; it is
    // compared at the end.
    wchar_t before[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, before);

    CPictureFolderList list;
    const std::wstring shown = folder.Path() + L"\\m.gif";
    list.SetCurrentPath(shown.c_str());
    // FALSE asks without scanning, and -1 means that no scan has been made yet. TRUE scans the
    // folder.
    EXPECT_EQ(list.CountPictures(FALSE), -1);
    ASSERT_EQ(list.CountPictures(TRUE), 4);
    std::vector<std::wstring> names;
    for (INT_PTR i = 0; i < list.m_names.GetSize(); ++i)
        names.push_back(Name(list.m_names[i]));
    // Case is ignored, and a name that is the beginning of another comes first: A.JPG before
    // A.JPG.PNG.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.jpg", L"a.jpg.png", L"b.PNG", L"m.gif"}));
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(list.m_names[0])), folder.Path() + L"\\A.jpg");
    // The scan finds the shown file in the sorted list, so stepping goes on from there.
    EXPECT_EQ(list.m_nCurrent, 3);
    // From the last back to the first.
    EXPECT_EQ(Name(list.NextFile()), L"A.jpg");
    EXPECT_EQ(Name(list.NextFile()), L"a.jpg.png");
    // Selecting also moves the current position: after index 2 the next file is index 3.
    EXPECT_EQ(Name(list.SelectFile(2)), L"b.PNG");
    EXPECT_EQ(Name(list.NextFile()), L"m.gif");
    // Valid indexes are 0 to 3. Stepping wraps round, but selecting does not, and throws on either
    // side.
    EXPECT_ANY_THROW(list.SelectFile(4));
    EXPECT_ANY_THROW(list.SelectFile(-1));

    // No second scan, even for a file of another folder.
    WriteFileBytes(folder.Path() + L"\\c.gif", "GIF89a");
    // A new scan would count five files here, or those of the other folder; 4 shows that the first
    // list is kept.
    list.SetCurrentPath(L"C:\\windows\\other.gif");
    EXPECT_EQ(list.CountPictures(TRUE), 4);

    wchar_t after[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
}

TEST(PictureFolderList, FoldersWithNothingToStepTo)
{
    TestApp app;
    TempFolder folder(L"pict-alone");
    WriteFileBytes(folder.Path() + L"\\only.gif", "GIF89a");
    WriteFileBytes(folder.Path() + L"\\readme.txt", "text");
    CPictureFolderList alone;
    alone.SetCurrentPath((folder.Path() + L"\\only.gif").c_str());
    // A folder whose one picture is the shown file has nothing to step to: the result is null and
    // the list is left empty, not with one entry.
    EXPECT_EQ(alone.NextFile(), nullptr);
    EXPECT_EQ(alone.m_nCount, 0);
    EXPECT_EQ(alone.m_names.GetSize(), 0);

    CPictureFolderList missing;
    missing.SetCurrentPath((folder.Path() + L"\\no such folder\\x.gif").c_str());
    // A folder that cannot be found counts as 0, unlike the -1 of a list not scanned yet.
    EXPECT_EQ(missing.CountPictures(TRUE), 0);
    CPictureFolderList empty;
    // A null path is allowed and behaves like a folder without pictures.
    empty.SetCurrentPath(nullptr);
    EXPECT_EQ(empty.NextFile(), nullptr);
}

// Opening one picture must not read the documents beside it: in a cloud folder each read
// downloads the file.
TEST(PictureFolderList, ReadsOnlyNamesAReaderTakesWhoseDataIsOnTheDisk)
{
    TestApp app;
    Support support(WithCodecs());
    TempFolder folder(L"pict-skip");
    // picture.dat holds a picture too, but its name does not say so. Finding out would mean
    // opening it, so it stays out of the list.
    for (LPCWSTR name : {L"a.gif", L"b.gif", L"picture.dat", L"report.docx"})
        WriteFileBytes(folder.Path() + L"\\" + name, "GIF89a");
    CPictureFolderList list;
    list.SetCurrentPath((folder.Path() + L"\\a.gif").c_str());
    ASSERT_EQ(list.CountPictures(TRUE), 2);
    EXPECT_EQ(Name(list.m_names[1]), L"b.gif");

    // As the system reports files whose data is elsewhere.
    struct Case {
        LPCWSTR name;
        DWORD attributes;
        BOOL listed;
    } cases[] = {
        {L"x.jpg", FILE_ATTRIBUTE_ARCHIVE, TRUE},
        {L"x.jpg", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, FALSE},
        {L"x.jpg", FILE_ATTRIBUTE_RECALL_ON_OPEN, FALSE},
        {L"x.jpg", FILE_ATTRIBUTE_OFFLINE, FALSE},
        {L"x.jpg", FILE_ATTRIBUTE_DIRECTORY, FALSE},
        {L"x.pdf", FILE_ATTRIBUTE_ARCHIVE, FALSE},
        {L"x.", FILE_ATTRIBUTE_ARCHIVE, FALSE},
    };
    for (const Case& c : cases) {
        // Just the name and the attributes are filled in, with no such file on the disk, so the
        // decision has to be made from the directory entry alone.
        WIN32_FIND_DATAW found{};
        found.dwFileAttributes = c.attributes;
        lstrcpynW(found.cFileName, c.name, MAX_PATH);
        EXPECT_EQ(MayListPicture(found), c.listed) << c.attributes;
    }
}

// '_' is 0x5F, between 'A' (0x41) and 'a' (0x61), so it sorts after the letter only because both
// names are upper-cased first.
TEST(PictureFolderList, NamesCompareUpperCasedOnTheirFirst259Characters)
{
    struct Case {
        std::wstring a, b;
        int sign;
    };
    // These two differ at character 280, past the 259 compared, and so count as equal. The last
    // case differs at character 101 and is told apart.
    const std::wstring long1 = std::wstring(279, L'x') + L"a", long2 = std::wstring(279, L'x') + L"b";
    const Case cases[] = {
        {L"A.jpg", L"b.PNG", -1},
        {L"a.jpg", L"A.JPG", 0},
        {L"a.jpg", L"a.jpg.png", -1},
        {L"_", L"a", 1},  // '_' above 'A' once upper-cased
        {long1, long2, 0},
        {std::wstring(100, L'x') + L"a" + long1, std::wstring(100, L'x') + L"b" + long1, -1},
    };
    for (const Case& c : cases) {
        const int r = CompareFileNames(c.a.c_str(), c.b.c_str());
        // Just the sign of the result has a meaning, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << ktest::Narrow(c.a.substr(0, 12)) << " " << ktest::Narrow(c.b.substr(0, 12));
        // Swapping the names must turn the sign round, or the comparison could not be used for
        // sorting.
        const int back = CompareFileNames(c.b.c_str(), c.a.c_str());
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

}  // namespace
