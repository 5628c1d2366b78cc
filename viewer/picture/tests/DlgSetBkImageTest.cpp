// The library's background picture dialog with the per-user picture history.
#include "DlgSetBkImage.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace viewertest;

namespace {

std::wstring HistoryFile()
{
    wchar_t local[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
    return std::wstring(local) + L"\\Vendrel\\Kelto2008\\Kelto2kW.BKI";
}

struct DlgSetBkImageTest : ::testing::Test {
    void SetUp() override
    {
        std::wstring folder = HistoryFile().substr(0, HistoryFile().rfind(L'\\'));
        ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        ::DeleteFileW(HistoryFile().c_str());
    }
    void TearDown() override { ::DeleteFileW(HistoryFile().c_str()); }
};

TEST_F(DlgSetBkImageTest, TheControlsFollowTheCheckAndTheValuesComeBack)
{
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), "\xEF\xBB\xBF" "C:\\壁紙\\一.bmp\r\n\r\nC:\\two.jpg\r\n"));
    CDlgSetBkImage dialog;
    dialog.m_strPath = L"C:\\two.jpg";
    dialog.m_nBrightness = 20;
    int items = 0, position = -1, maximum = 0, page = 0;
    std::wstring path;
    bool offBefore = false, onAfter = false;
    WhenShown(dialog, [&](HWND d) {
        items = static_cast<int>(::SendDlgItemMessageW(d, IDC_BKIMAGE_PATH, CB_GETCOUNT, 0, 0));
        position = static_cast<int>(::SendDlgItemMessageW(d, IDC_BKIMAGE_BRIGHTNESS, TBM_GETPOS, 0, 0));
        maximum = static_cast<int>(::SendDlgItemMessageW(d, IDC_BKIMAGE_BRIGHTNESS, TBM_GETRANGEMAX, 0, 0));
        page = static_cast<int>(::SendDlgItemMessageW(d, IDC_BKIMAGE_BRIGHTNESS, TBM_GETPAGESIZE, 0, 0));
        path = ItemText(d, IDC_BKIMAGE_PATH);
        offBefore = true;
        for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_GROUP})
            offBefore = offBefore && !::IsWindowEnabled(::GetDlgItem(d, id));
        ::SendDlgItemMessageW(d, IDC_BKIMAGE_ENABLE, BM_CLICK, 0, 0);
        onAfter = true;
        for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_GROUP})
            onAfter = onAfter && ::IsWindowEnabled(::GetDlgItem(d, id));
        SaveWindowPicture(d, L"viewer-set-bk-image");
        ::SendDlgItemMessageW(d, IDC_BKIMAGE_BRIGHTNESS, TBM_SETPOS, TRUE, 4);
        ::SetDlgItemTextW(d, IDC_BKIMAGE_PATH, L"C:\\壁紙\\一.bmp");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    }, "the background picture dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(items, 2) << "the history's lines, the empty one left out";
    EXPECT_EQ(position, 20);
    EXPECT_EQ(maximum, 32);
    EXPECT_EQ(page, 4);
    EXPECT_EQ(path, L"C:\\two.jpg");
    EXPECT_TRUE(offBefore);
    EXPECT_TRUE(onAfter);
    EXPECT_TRUE(dialog.m_bEnable);
    EXPECT_EQ(dialog.m_nBrightness, 4);
    EXPECT_STREQ(dialog.m_strPath, L"C:\\壁紙\\一.bmp");
}

TEST_F(DlgSetBkImageTest, AHistoryThatIsNoListFileGivesAnEmptyList)
{
    std::string huge(2 * 1024 * 1024, 'x');
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), huge));
    EXPECT_TRUE(ReadPictureHistory().empty());
    ::DeleteFileW(HistoryFile().c_str());
    EXPECT_TRUE(ReadPictureHistory().empty());
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), "\xEF\xBB\xBF" "\xFF\xFE broken\nC:\\ok.bmp"));
    auto lines = ReadPictureHistory();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[1], L"C:\\ok.bmp");
}

}  // namespace
