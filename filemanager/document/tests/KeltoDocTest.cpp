/*
 * Drives a real CKeltoDoc through its public calls and checks both its fields and what reached the
 * fixture's host and view. The usual path is settings first, then MakeDocument, then a call that
 * sets or reads a folder, then the resulting path, history and list. Folder tests work on real
 * temporary folders, so the expected texts come from Windows itself where they depend on the
 * machine. CMessageBoxAnswers counts the message boxes raised while it lives, which is how silent
 * and reported failures are told apart.
 */
#include "DocumentTestSupport.h"

#include "DocumentCommands.h"
#include "PathForms.h"

namespace {

using Document = DocumentTest;

std::wstring WindowsRoot()
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows, 3);
}

TEST_F(Document, TheConstructorReadsItsSettings)
{
    // The masks are Windows attribute bits: 2 is hidden and 4 is system, so setting 1 hides both
    // (2 + 4 = 6). The last pair shows that an out-of-range 7 hides nothing.
    const std::pair<int, DWORD> masks[] = {{0, 0}, {1, 6}, {2, 2}, {3, 4}, {7, 0}};
    for (const auto& [setting, mask] : masks) {
        // The setting has to be in the profile before MakeDocument, because the constructor is
        // what reads it.
        SetProfileInt(L"InitOption", L"DisplayMask", setting);
        CKeltoDoc& document = MakeDocument();
        EXPECT_EQ(document.m_hideAttributes, mask) << setting;
        EXPECT_EQ(host.hiddenMask, mask) << setting;
    }
    AfxGetApp()->WriteProfileString(L"ListView", L"FolderMark", L"[DIR]");
    SetProfileInt(L"ListView", L"IconOverlayShared", 0);
    SetProfileInt(L"ListView", L"TagClearReload", 1);
    SetProfileInt(L"KeyAssign\\QuickKey", L"CustomSet", 1);
    SetProfileInt(L"Parameter", L"SortType", 3);
    SetProfileInt(L"Parameter", L"Ascending", 1);
    SetProfileInt(L"Parameter", L"CompareNoCase", 0);
    CKeltoDoc& document = MakeDocument();
    EXPECT_STREQ(g_folderMark, L"[DIR]");
    EXPECT_FALSE(document.m_iconOverlayShared);
    EXPECT_TRUE(document.m_tagClearReload);
    EXPECT_TRUE(document.m_quickKeyCustom);
    EXPECT_EQ(document.m_sortKey, kSortSize);
    EXPECT_EQ(document.m_sortDirection, 1);
    int settings[kSortSettingCount];
    document.LoadSortSettings(settings);
    // The leading 3 and 1 are the SortType and Ascending values written above, so LoadSortSettings
    // must return what the profile holds.
    EXPECT_EQ(std::vector<int>(settings, settings + kSortSettingCount), (std::vector<int>{3, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(document.m_historyPosition, -1);
    EXPECT_EQ(document.m_currentDrive, -1);

    // The application holds the drive folders while the document lives.
    ASSERT_EQ(host.driveFolders, &document.m_driveFolders);
    // One slot more than the 26 drive letters.
    EXPECT_EQ(document.m_driveFolders.GetSize(), 27);
    // Destroys the document, so the reference above is dead from here on and the check goes
    // through the host alone.
    doc.reset();
    EXPECT_EQ(host.driveFolders, nullptr);
    // The mark is a global that outlives the document; left at [DIR] it would leak into later
    // tests.
    g_folderMark = L"< DIR >";
}

TEST_F(Document, SetPathNameStoresTheNormalFormTheDriveSlotAndTheHistory)
{
    AppTestFolder folder(L"pathname");
    // The drive index below is computed from the first character, which works for a letter path
    // but not for a network path.
    ASSERT_TRUE(HasDriveLetter(folder.c_str()));
    std::wstring lower = folder.Path();
    // The two spellings differ in the drive letter's case alone. Passing the lower one and
    // expecting the upper one proves that SetPathName normalises it.
    lower[0] = static_cast<wchar_t>(towlower(lower[0]));
    std::wstring upper = folder.Path();
    upper[0] = static_cast<wchar_t>(towupper(upper[0]));
    CWinApp* app = AfxGetApp();
    app->m_pRecentFileList = new CRecentFileList(0xE110, L"Recent File List", L"File%d", 4);
    CKeltoDoc& document = MakeDocument();

    document.SetPathName(lower.c_str(), TRUE);
    EXPECT_STREQ(document.GetPathName(), upper.c_str());
    // Slot number of the drive: C gives 2.
    int drive = upper[0] - L'A';
    EXPECT_EQ(document.m_currentDrive, drive);
    EXPECT_STREQ(document.m_driveFolders[drive], upper.c_str());
    EXPECT_STREQ(document.GetTitle(), upper.substr(upper.rfind(L'\\') + 1).c_str());
    ASSERT_EQ(app->m_pRecentFileList->GetSize(), 1);
    EXPECT_STREQ((*app->m_pRecentFileList)[0], upper.c_str());
    ASSERT_EQ(document.m_history.GetSize(), 1);
    EXPECT_FALSE(document.m_isRoot);

    // A folder that cannot become the current one changes nothing.
    {
        // Catches the error box, so the test does not wait for a user and can count exactly one
        // report.
        CMessageBoxAnswers answers;
        std::wstring missing = folder / L"missing";
        document.SetPathName(missing.c_str(), TRUE);
        EXPECT_EQ(answers.GetCount(), 1u);
        EXPECT_STREQ(document.GetPathName(), upper.c_str());
        EXPECT_EQ(document.m_history.GetSize(), 1);
    }

    // A shell folder's text is no path: no current folder, no drive.
    document.m_isShellFolder = TRUE;
    document.SetPathName(L"ネットワーク", FALSE);
    EXPECT_STREQ(document.GetPathName(), L"ネットワーク");
    EXPECT_STREQ(document.GetTitle(), L"ネットワーク");
    EXPECT_EQ(document.m_currentDrive, -1);
    EXPECT_EQ(app->m_pRecentFileList->GetSize(), 1);
    delete app->m_pRecentFileList;
    // The CWinApp destructor deletes this list too, so a stale pointer here would be freed twice.
    app->m_pRecentFileList = nullptr;
}

TEST_F(Document, ANewDocumentShowsTheRootOfTheWindowsDrive)
{
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_STREQ(document.GetPathName(), WindowsRoot().c_str());
    EXPECT_TRUE(document.m_isRoot);
    EXPECT_FALSE(document.m_shownItems.IsEmpty());
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);

    // In navigate mode the tree reads; the document only takes the path.
    CKeltoDoc& navigating = MakeDocument();
    // Set before OnNewDocument, which chooses by this flag whether the document reads the folder
    // itself. The empty m_allItems below shows that it did not.
    navigating.m_navigateMode = TRUE;
    ASSERT_TRUE(navigating.OnNewDocument());
    EXPECT_STREQ(navigating.GetPathName(), WindowsRoot().c_str());
    EXPECT_TRUE(navigating.m_allItems.IsEmpty());
    EXPECT_EQ(host.currentDocument, &navigating);
}

TEST_F(Document, OpeningAFolderFallsBackToTheWindowsDrive)
{
    AppTestFolder folder(L"open");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"inside.txt"));
    CKeltoDoc& document = MakeDocument();
    // The trailing backslash must be gone from the stored path, as the comparison with the plain
    // folder name shows.
    std::wstring typed = folder.Path() + L"\\";
    ASSERT_TRUE(document.OnOpenDocument(typed.c_str()));
    document.SetPathName(typed.c_str());
    EXPECT_STREQ(document.GetPathName(), folder.c_str());
    EXPECT_NE(Shown(L"inside.txt"), nullptr);
    // Opening and the following SetPathName name the same folder, and together they leave one
    // history entry, not two.
    EXPECT_EQ(document.m_history.GetSize(), 1);

    // One network path and one folder on a drive expected to be absent; both must end at the
    // Windows drive without a message.
    for (LPCWSTR path : {L"\\\\server\\share", L"Q:\\no\\such\\folder"}) {
        CKeltoDoc& fallback = MakeDocument();
        CMessageBoxAnswers answers;
        EXPECT_TRUE(fallback.OnOpenDocument(path)) << path;
        // As the framework does after a successful open.
        fallback.SetPathName(path);
        // SetPathName was just given the path that failed to open, and it must not replace the
        // root already chosen.
        EXPECT_STREQ(fallback.GetPathName(), WindowsRoot().c_str()) << path;
        EXPECT_TRUE(fallback.m_isRoot);
        EXPECT_EQ(answers.GetCount(), 0u) << path;
        EXPECT_EQ(fallback.m_history.GetSize(), 1);
    }
}

TEST_F(Document, ClosingIsRefusedWhileTheDocumentOrABackgroundCopyWorks)
{
    CKeltoDoc& document = MakeDocument();
    EXPECT_TRUE(document.CanCloseFrame(nullptr));
    // Each counter is raised while the other is zero, so either one is shown to block closing by
    // itself.
    document.m_backgroundCopies = 1;
    EXPECT_FALSE(document.CanCloseFrame(nullptr));
    document.m_backgroundCopies = 0;
    document.m_busyCount = 2;
    EXPECT_FALSE(document.CanCloseFrame(nullptr));
    document.m_busyCount = 0;
    // Nothing in the program sets the modified flag, so closing never asks.
    CMessageBoxAnswers answers;
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.SaveModified());
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST_F(Document, VolumeInformationOfDiskAndShellFolders)
{
    AppTestFolder folder(L"volume");
    CKeltoDoc& document = MakeDocument();
    // With the shell flag set the text is not treated as a path, so even a meaningless one
    // succeeds and gets the fixed label.
    EXPECT_TRUE(document.UpdateVolumeInfo(L"anything", TRUE));
    EXPECT_STREQ(document.m_volumeLabel, L"仮想 フォルダ");

    ASSERT_TRUE(document.UpdateVolumeInfo(folder.c_str(), FALSE));
    CString root;
    EXPECT_STREQ(GetVolumeRootPath(root, folder.c_str()), std::wstring(folder.Path(), 0, 3).c_str());
    wchar_t label[MAX_PATH + 1] = {}, fileSystem[MAX_PATH + 1] = {};
    // The expected label and file system are asked from Windows for the same root, so the test
    // holds on whatever volume the temporary folder uses.
    ASSERT_TRUE(GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1));
    EXPECT_STREQ(document.m_volumeLabel, label);
    EXPECT_TRUE(document.m_volumeLabelKnown);
    EXPECT_EQ(document.m_isNtfs, lstrcmpiW(fileSystem, L"NTFS") == 0);
    EXPECT_FALSE(document.m_isUdf);

    // An empty path fails and must also clear m_isNtfs, or the previous volume's answer would
    // remain.
    EXPECT_FALSE(document.UpdateVolumeInfo(L"", FALSE));
    EXPECT_FALSE(document.m_isNtfs);
}

TEST_F(Document, TheFolderPathEndsInABackslash)
{
    AppTestFolder folder(L"folderpath");
    CKeltoDoc& document = MakeDocument();
    CString path;
    // With no folder set yet, the result is a lone backslash rather than an empty string.
    EXPECT_STREQ(document.GetFolderPath(path, FALSE), L"\\");
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    EXPECT_STREQ(document.GetFolderPath(path, FALSE), (folder.Path() + L"\\").c_str());
    wchar_t shortForm[MAX_PATH] = {};
    // On a volume without short names this call returns the long form, and the comparison still
    // holds.
    GetShortPathNameW((folder.Path() + L"\\").c_str(), shortForm, MAX_PATH);
    EXPECT_STREQ(document.GetFolderPath(path, TRUE), shortForm);
}

TEST_F(Document, AFailedVolumeLabelShowsTheSystemText)
{
    CKeltoDoc& document = MakeDocument();
    CMessageBoxAnswers answers;
    EXPECT_FALSE(document.SetVolumeLabel(L"Q:\\", L"LABEL"));
    ASSERT_EQ(answers.GetCount(), 1u);
    std::wstring text = answers.GetShown()[0].text.GetString();
    // A search limited to position 0 tests for a prefix. The system text after the blank line
    // varies with the Windows language, so it is left unchecked.
    EXPECT_EQ(text.rfind(L"ボリュームラベルの設定\n\n", 0), 0u) << text;
    // The busy count must return to zero on failure too, otherwise CanCloseFrame would refuse from
    // then on.
    EXPECT_EQ(document.m_busyCount, 0);
}

TEST_F(Document, ReloadAndRefreshComeThroughTheMessageMap)
{
    AppTestFolder folder(L"commands");
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    // Created after the folder was read, so it can appear in the list only through the reload.
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"later.txt"));
    EXPECT_TRUE(document.OnCmdMsg(kCmdReload, CN_COMMAND, nullptr, nullptr));
    EXPECT_NE(Shown(L"later.txt"), nullptr);

    ASSERT_TRUE(DeleteFileW((folder / L"later.txt").c_str()));
    document.m_busyCount = 1;  // nothing is re-read while the document works
    EXPECT_TRUE(document.OnCmdMsg(kCmdRefresh, CN_COMMAND, nullptr, nullptr));
    EXPECT_NE(Shown(L"later.txt"), nullptr);
    document.m_busyCount = 0;
    EXPECT_TRUE(document.OnCmdMsg(kCmdRefresh, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Shown(L"later.txt"), nullptr);

    CTestCmdUI ui;
    ui.m_nID = kCmdReload;
    // OnCmdMsg returns TRUE here only if an update handler exists for the command, which is
    // checked apart from running it.
    EXPECT_TRUE(document.OnCmdMsg(kCmdReload, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnableChanged && ui.m_bEnabled);

    // With the tree linked a refresh tells it too.
    document.m_navigateMode = TRUE;
    // Drops the notices of the earlier reloads so that entries 0 and 1 belong to this refresh:
    // first the list, then the tree.
    view.updates.clear();
    document.OnRefresh();
    ASSERT_EQ(view.updates.size(), 2u);
    EXPECT_EQ(view.updates[0].hint, kHintRebuild);
    EXPECT_EQ(view.updates[1].hint, kHintRefreshTree);
}

}  // namespace
