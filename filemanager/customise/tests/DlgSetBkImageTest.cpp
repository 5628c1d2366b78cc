/*
 * Tests the background picture dialog by running it modal and working its controls from inside the
 * message loop. The steps given to Run copy what they see into local variables, and the checks
 * follow when DoModal has returned. A file chooser of the tests stands in for the real one, and
 * the history of used pictures is a list file in the tests' data folder that is written before or
 * read after a run. The folder from which browsing starts is tested separately, without a window.
 */
#include "DlgSetBkImage.h"

#include "CustomiseStylePagesResource.h"
#include "Histories.h"
#include "StylePagesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace stylepages;

namespace {

CString g_chooserFolder;
CString g_chooserAnswer;
// Keeps the folder the dialog asked to start in, for the test to compare. An empty answer counts
// as a cancel.
BOOL ChooseTestPicture(CWnd*, LPCWSTR initialFolder, CString& path)
{
    g_chooserFolder = initialFolder;
    path = g_chooserAnswer;
    return !path.IsEmpty();
}

class DlgSetBkImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set on the class and shared by all its dialogs, so TearDown has to remove it again.
        CDlgSetBkImage::SetFileChooser(ChooseTestPicture);
        picture = data.Folder() + L"\\back.bmp";
        // The stream is a temporary and closes at the end of this statement, so the file is on
        // disk before a dialog looks for it. Two bytes will do, because these tests need the
        // picture to exist, not to be drawn.
        std::ofstream(picture.c_str()) << "BM";
    }
    void TearDown() override
    {
        CDlgSetBkImage::SetFileChooser(nullptr);
        ::DeleteFileW(picture.c_str());
    }
    // Runs the dialog; steps gets it once shown and must end it.
    INT_PTR Run(CDlgSetBkImage& dialog, std::function<void(CDlgSetBkImage&)> steps)
    {
        return ktest::RunWhenShown(ktest::DialogOfThisThread(), [&](HWND) { steps(dialog); },
                                   [&] { return dialog.DoModal(); });
    }
    // Reads the file anew on each call, so it shows what the dialog has really written.
    std::vector<std::wstring> History() const
    {
        std::vector<std::wstring> lines;
        ReadListFileLines(data.Path(L".BKI").c_str(), lines);
        return lines;
    }

    TestDataFiles data;
    std::wstring picture;
};

TEST_F(DlgSetBkImageTest, ShowsTheValuesAndTheControlsFollowTheCheckBox)
{
    WriteListFileLines(data.Path(L".BKI").c_str(), {L"C:\\old\\one.jpg", L"C:\\old\\two.gif"});
    CDlgSetBkImage dialog;
    dialog.m_strPath = L"C:\\old\\two.gif";
    int position = -1, items = 0;
    // Both start at the opposite of what is expected, so the test also fails if the steps never
    // ran.
    bool enabledBefore = true, enabledAfter = false;
    CString path;
    INT_PTR result = Run(dialog, [&](CDlgSetBkImage& d) {
        PumpMessages(300);
        SaveWindowPicture(d.m_hWnd, L"DlgSetBkImage");
        position = static_cast<int>(d.SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_GETPOS));
        items = static_cast<int>(d.SendDlgItemMessage(IDC_BKIMAGE_PATH, CB_GETCOUNT));
        path = Text(d, IDC_BKIMAGE_PATH);
        // Joined with "or" here, so a single enabled control fails the check; joined with "and"
        // below, so a single disabled one does.
        enabledBefore = Enabled(d, IDC_BKIMAGE_PATH) || Enabled(d, IDC_BKIMAGE_BRIGHTNESS) ||
                        Enabled(d, IDC_BKIMAGE_BROWSE) || Enabled(d, IDC_BKIMAGE_GROUP);
        Check(d, IDC_BKIMAGE_ENABLE, true);
        enabledAfter = Enabled(d, IDC_BKIMAGE_PATH) && Enabled(d, IDC_BKIMAGE_BRIGHTNESS) &&
                       Enabled(d, IDC_BKIMAGE_BROWSE) && Enabled(d, IDC_BKIMAGE_GROUP);
        // Posted, so the steps return before the dialog closes.
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(position, 16);  // the middle, "標準"
    EXPECT_EQ(items, 2);
    EXPECT_STREQ(path, L"C:\\old\\two.gif");
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
}

TEST_F(DlgSetBkImageTest, AnEnabledPictureMustExistBeforeOKCloses)
{
    CMessageBoxAnswers answers;
    CDlgSetBkImage dialog;
    dialog.m_bEnable = TRUE;
    bool openAfterEmpty = false, openAfterMissing = false;
    INT_PTR result = Run(dialog, [&](CDlgSetBkImage& d) {
        // OK is pressed three times in this run. With an empty path the dialog stays open and says
        // nothing; with a missing file it stays open and shows a message; with the real picture it
        // closes.
        d.SendMessage(WM_COMMAND, IDOK);
        openAfterEmpty = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd) && answers.GetCount() == 0;
        d.SetDlgItemText(IDC_BKIMAGE_PATH, (data.Folder() + L"\\missing.bmp").c_str());
        d.SendMessage(WM_COMMAND, IDOK);
        openAfterMissing = ::IsWindowVisible(d.m_hWnd) != FALSE;
        d.SetDlgItemText(IDC_BKIMAGE_PATH, picture.c_str());
        d.SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_SETPOS, TRUE, 20);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_TRUE(openAfterMissing);
    // One message for three presses: the empty path gave none and neither did the accepted one.
    ASSERT_EQ(answers.GetCount(), 1u);
    auto shown = answers.GetShown()[0];
    EXPECT_STREQ(shown.text, (L"指定されたファイル\n'" + data.Folder() + L"\\missing.bmp'\nは存在しません。").c_str());
    EXPECT_TRUE(shown.type & MB_ICONEXCLAMATION);
    EXPECT_STREQ(dialog.m_strPath, picture.c_str());
    EXPECT_EQ(dialog.m_nBrightness, 20);
    // The missing path was typed and refused, so it must not have entered the history.
    EXPECT_EQ(History(), std::vector<std::wstring>{picture});
}

TEST_F(DlgSetBkImageTest, WithoutAPictureOKClosesAtOnceAndLeavesTheHistory)
{
    WriteListFileLines(data.Path(L".BKI").c_str(), {L"C:\\kept.jpg"});
    CMessageBoxAnswers answers;
    CDlgSetBkImage dialog;
    dialog.m_bEnable = TRUE;
    // This file can't be found, but with the check box cleared the path is not tested and OK
    // closes without a message.
    dialog.m_strPath = L"Z:\\no\\such\\file.bmp";
    INT_PTR result = Run(dialog, [&](CDlgSetBkImage& d) {
        Check(d, IDC_BKIMAGE_ENABLE, false);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(dialog.m_bEnable);
    EXPECT_EQ(answers.GetCount(), 0u);
    EXPECT_EQ(History(), std::vector<std::wstring>{L"C:\\kept.jpg"});
}

TEST_F(DlgSetBkImageTest, BrowseStartsInThePicturesFolderAndTakesTheChoice)
{
    CDlgSetBkImage dialog;
    dialog.m_bEnable = TRUE;
    dialog.m_strPath = L"C:\\pics\\old.jpg";
    g_chooserAnswer = picture.c_str();
    CString shown;
    Run(dialog, [&](CDlgSetBkImage& d) {
        Click(d, IDC_BKIMAGE_BROWSE);
        shown = Text(d, IDC_BKIMAGE_PATH);
        // Accepted because SetUp created the chosen picture.
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_STREQ(g_chooserFolder, L"C:\\pics");
    EXPECT_STREQ(shown, picture.c_str());
    EXPECT_STREQ(dialog.m_strPath, picture.c_str());
}

TEST(DlgSetBkImageFolder, CutsAtTheLastSingleSeparatorElseTheWindowsFolder)
{
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // The folder is the path up to its last separator, and both kinds of slash count. In
    // "\\server" the last backslash is one of a pair and so no place to cut, and cutting "\a.bmp"
    // would leave nothing, so both give the Windows folder.
    struct Case {
        LPCWSTR path;
        LPCWSTR folder;  // null: the Windows folder
    } cases[] = {
        {L"C:\\pics\\a.bmp", L"C:\\pics"},
        {L"C:/pics/sub/a.jpg", L"C:/pics/sub"},
        {L"\\\\server\\share\\a.bmp", L"\\\\server\\share"},
        {L"\\\\server", nullptr},
        {L"a.bmp", nullptr},
        {L"", nullptr},
        {L"\\a.bmp", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CDlgSetBkImage::InitialFolder(c.path), c.folder ? c.folder : windows) << c.path;
}

TEST_F(DlgSetBkImageTest, AHistoryFileOfGarbageGivesNoCrash)
{
    std::string garbage = "\xEF\xBB\xBF\xFF\xFE\x00\x80\xC3\r\n\xE3\x81";
    // 0xC0 does not occur in valid UTF-8, and 5000 of them without a line break make one very long
    // last line.
    garbage += std::string(5000, '\xC0');
    std::ofstream(data.Path(L".BKI").c_str(), std::ios::binary).write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    CDlgSetBkImage dialog;
    int items = -1;
    Run(dialog, [&](CDlgSetBkImage& d) {
        items = static_cast<int>(d.SendDlgItemMessage(IDC_BKIMAGE_PATH, CB_GETCOUNT));
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    // How many entries such a file gives is left open. The test asks only that the dialog opens
    // and its list answers; -1 would mean that the steps never ran or the box reported an error.
    EXPECT_GE(items, 0);
}

}  // namespace
