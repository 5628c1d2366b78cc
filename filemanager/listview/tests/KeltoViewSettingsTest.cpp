/*
 * Checks that the list view's settings reach the profile only when they really change, and that a
 * new view reads them back. The tests call a setter, look at the raw profile entry through Stored
 * or StoredText, and compare it with what the view's getter reports. An entry that was never
 * written reads as a marker value, which tells "left at its default" from "stored as 0". Creating
 * the view comes first, since the setters compare with the values it holds.
 */
#include "ListViewTestSupport.h"

namespace {

constexpr int kAbsent = -12345;

// GetProfileInt returns an unsigned number, so the cast is what brings back negative values such
// as kAbsent itself.
int Stored(LPCWSTR section, LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, entry, kAbsent));
}

CString StoredText(LPCWSTR section, LPCWSTR entry)
{
    return AfxGetApp()->GetProfileString(section, entry, L"<absent>");
}

TEST_F(ListViewTest, ExtensionListsIgnoreALetterCaseChange)
{
    MakeView();
    EXPECT_STREQ(view->GetPictureExtensions(), L".bmp;.gif;.jpg;.jpeg;.tif;.png");
    // The same list in capitals counts as equal, so nothing is written; a list with other members
    // is.
    view->SetPictureExtensions(L".BMP;.GIF;.JPG;.JPEG;.TIF;.PNG");
    EXPECT_STREQ(StoredText(L"ListView", L"ExternPictureExt"), L"<absent>");
    view->SetPictureExtensions(L".png;.webp");
    EXPECT_STREQ(StoredText(L"ListView", L"ExternPictureExt"), L".png;.webp");
    EXPECT_TRUE(view->IsPictureFile(L"C:\\pics\\a.WEBP"));
    EXPECT_FALSE(view->IsPictureFile(L"C:\\pics\\a.jpg"));

    const CString archivers = view->GetArchiverExtensions();
    EXPECT_EQ(archivers.Left(9), CString(L".lzh;.zip"));
    CString upper = archivers;
    upper.MakeUpper();
    view->SetArchiverExtensions(upper);
    EXPECT_STREQ(StoredText(L"ListView", L"ExternArchiverExt"), L"<absent>");
    view->SetArchiverExtensions(L".lzh");
    EXPECT_STREQ(view->GetArchiverExtensions(), L".lzh");
    EXPECT_TRUE(view->IsArchiverFile(L"x.LZH"));
    EXPECT_FALSE(view->IsArchiverFile(L"x.zip"));
}

TEST_F(ListViewTest, APictureIsKnownByTheExtensionOfTheNameOnly)
{
    MakeView();
    // A dot in a folder name doesn't count: C:/a.png/shot has no extension, while C:/a.b/shot.png
    // has .png. Only the last extension decides, so photo.jpg.txt is no picture.
    const struct {
        LPCWSTR path;
        BOOL picture;
    } cases[] = {
        {L"C:\\pics\\README", FALSE},        {L"C:\\pics.jpg\\README", FALSE}, {L"C:\\pics\\PHOTO.JPG", TRUE},
        {L"photo.jpeg", TRUE},               {L"C:/a.b/shot.png", TRUE},       {L"C:/a.png/shot", FALSE},
        {L"C:\\pics\\photo.", FALSE},         {L"C:\\pics\\photo.jpg.txt", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view->IsPictureFile(c.path), c.picture) << static_cast<const char*>(CStringA(c.path));
}

TEST_F(ListViewTest, EnterKeyActionsAreStoredPerSlotAndReadByTheNextList)
{
    MakeView();
    int action = -1, mode = -1;
    const int defaults[4] = {0, 2, 3, 1};
    for (int slot = 0; slot < 4; ++slot) {
        view->GetEnterKeyAction(slot, action, mode);
        EXPECT_EQ(action, defaults[slot]);
        EXPECT_EQ(mode, 1);
    }
    view->SetEnterKeyAction(2, 1, 0);
    EXPECT_EQ(Stored(L"Parameter", L"EnterKey2"), 1);
    EXPECT_EQ(Stored(L"Parameter", L"ShellOpenMode2"), 0);
    EXPECT_EQ(Stored(L"Parameter", L"EnterKey1"), kAbsent);
    // The second view has only the profile to learn from, so slot 2 coming back as 1 and 0 proves
    // the stored values are read.
    DestroyView();
    MakeView();
    view->GetEnterKeyAction(2, action, mode);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(mode, 0);
}

TEST_F(ListViewTest, OnlyChangedOptionsAreStored)
{
    MakeView();
    view->SetCursorOptions(TRUE, TRUE);  // page change is already on
    EXPECT_EQ(Stored(L"ListView", L"CorsorPageChange"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"CorsorRapAround"), 1);
    BOOL pageChange = FALSE, wrap = FALSE;
    view->GetCursorOptions(pageChange, wrap);
    EXPECT_TRUE(pageChange && wrap);

    view->SetInitialPathOptions(TRUE, FALSE, TRUE, FALSE);  // defaults 0, 0, 1, 1
    EXPECT_EQ(Stored(L"ListView", L"InitPathChgFolder"), 1);
    EXPECT_EQ(Stored(L"ListView", L"InitPathCopyFile"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"InitPathUnpack"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"InitPathPackFile"), 0);
    // Option 3 is the last argument above, the one stored as InitPathPackFile.
    EXPECT_FALSE(view->GetInitialPathOption(3));

    // Mode 2 and 100 icons are already in force and leave no entry; the thread count of 3 is
    // stored as 8.
    view->SetIconOptions(2, 100, TRUE, 3);
    EXPECT_EQ(Stored(L"ListView", L"IconCacheMode"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"CacheIconNum"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"NumThreads"), 8);
    view->SetIconOptions(1, 40, FALSE, 1);  // without icon threads the limit stays
    EXPECT_EQ(Stored(L"ListView", L"IconCacheMode"), 1);
    EXPECT_EQ(Stored(L"ListView", L"CacheIconNum"), 40);
    EXPECT_EQ(Stored(L"ListView", L"IconThread"), 0);
    EXPECT_EQ(view->GetIconThreadLimit(), 8);
}

TEST_F(ListViewTest, FolderWatchIntervalsAndTheMarksReload)
{
    MakeView();
    // Starts at 1 while the call below passes 2. Both mean a reload, so the field keeps 1 and
    // nothing is stored.
    doc->m_tagClearReload = 1;
    view->SetFolderWatchOptions(TRUE, TRUE, 3, 0, 2);
    EXPECT_EQ(Stored(L"ListView", L"FolderWatch"), kAbsent);
    EXPECT_EQ(Stored(L"ListView", L"ReloadOnSetFocus"), 1);
    EXPECT_EQ(Stored(L"ListView", L"WatchIntervalLocal"), kAbsent);
    // A remote interval of 0 holds in this run; the stored one stays.
    EXPECT_EQ(view->GetWatchIntervalRemote(), 0);
    EXPECT_EQ(Stored(L"ListView", L"WatchIntervalRemote"), kAbsent);
    // From one kind of reload to another is no change.
    EXPECT_EQ(doc->m_tagClearReload, 1);
    EXPECT_EQ(Stored(L"ListView", L"TagClearReload"), kAbsent);

    // Intervals are given in seconds and kept in milliseconds: 7 becomes 7000 and 9 becomes 9000.
    // The final 0 turns the marks' reload off, which is a real change and is stored.
    view->SetFolderWatchOptions(FALSE, TRUE, 7, 9, 0);
    EXPECT_EQ(view->GetWatchIntervalLocal(), 7000);
    EXPECT_EQ(Stored(L"ListView", L"WatchIntervalLocal"), 7000);
    EXPECT_EQ(Stored(L"ListView", L"WatchIntervalRemote"), 9000);
    EXPECT_EQ(Stored(L"ListView", L"FolderWatch"), 0);
    EXPECT_EQ(doc->m_tagClearReload, 0);
    EXPECT_EQ(Stored(L"ListView", L"TagClearReload"), 0);
}

TEST_F(ListViewTest, HidingIconsNarrowsTheRowsOnlyWhenTheChoiceChanges)
{
    MakeView();
    ASSERT_TRUE(view->IsIconVisible());
    // Icons are visible from the start, so asking for them again writes no entry and leaves the
    // icon column 20 wide.
    view->SetIconVisible(TRUE);
    EXPECT_EQ(Stored(L"ListView", L"IconVisible"), kAbsent);
    EXPECT_EQ(view->GetIconColumnWidth(), 20);
    view->SetIconVisible(FALSE);
    EXPECT_EQ(Stored(L"ListView", L"IconVisible"), 0);
    EXPECT_EQ(view->GetIconColumnWidth(), 0);
    EXPECT_GT(view->GetLineHeight(), 0);
}

}  // namespace
