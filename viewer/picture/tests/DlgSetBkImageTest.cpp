// The library's background picture dialog with the per-user picture history.
#include "DialogTestSupport.h"
#include "DlgSetBkImage.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

// The one place that names the history file; set-up, the helpers and the blocked-write test build
// on it, so they all work on the same path.
std::wstring HistoryFile()
{
    wchar_t local[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
    return std::wstring(local) + L"\\Vendrel\\Kelto2008\\Kelto2kW.BKI";
}

// Each test starts and ends without a history file, so the order in which tests run does not
// matter.
struct DlgSetBkImageTest : ::testing::Test {
    void SetUp() override
    {
        // Cutting at the last backslash leaves the folder, which is made with its parents; one
        // that exists already is no trouble, and neither is deleting a history that is not there.
        std::wstring folder = HistoryFile().substr(0, HistoryFile().rfind(L'\\'));
        ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        ::DeleteFileW(HistoryFile().c_str());
    }
    void TearDown() override { ::DeleteFileW(HistoryFile().c_str()); }
    // The history's lines as the host's own dialog reads them: UTF-8 after a byte-order
    // mark, each line ended by CR LF.
    static std::vector<std::wstring> HistoryLines()
    {
        // Broken framing comes back as a single line of explanation instead of a failure here, so
        // the caller's comparison fails and prints what was wrong with the file.
        std::string bytes = ktest::ReadBytes(HistoryFile());
        std::vector<std::wstring> lines;
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0)
            return {L"(no byte-order mark)"};
        // Reading starts behind the three bytes of the mark, so a file holding the mark alone
        // gives an empty list. Each turn goes on two bytes past the CR it found.
        for (size_t at = 3; at < bytes.size();) {
            size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos)
                return {L"(a line without CR LF)"};
            std::string line = bytes.substr(at, end - at);
            // The byte count is enough room, as UTF-8 spends at least one byte on each UTF-16
            // unit. A three-byte character such as 壁 becomes one unit, and the resize cuts off the
            // unused rest.
            std::wstring wide(line.size(), L'\0');
            wide.resize(::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                                              static_cast<int>(wide.size())));
            lines.push_back(wide);
            at = end + 2;
        }
        return lines;
    }
    static void WriteHistory(const std::vector<std::wstring>& lines)
    {
        std::string bytes = "\xEF\xBB\xBF";
        for (const std::wstring& line : lines)
            bytes += ktest::Narrow(line) + "\r\n";
        // A failed assertion leaves only this helper. It marks the test as failed, but the test's
        // body goes on.
        ASSERT_TRUE(WriteFileBytes(HistoryFile(), bytes));
    }
    // Runs the dialog with the check on and the path typed, then OK.
    Outcome Confirm(const std::wstring& path, BOOL enabled = TRUE)
    {
        // The dialog is new for each call, so nothing but the history file carries over from one
        // confirmation to the next.
        CDlgSetBkImage dialog;
        dialog.m_bEnable = enabled;
        return TypeAndConfirm(dialog, {{IDC_BKIMAGE_PATH, path}});
    }
    // The folder's name is not ASCII, so paths taken from it also test the conversion to and from
    // UTF-8.
    TempFolder pictures{L"背景画"};
};

// The dialog opens unchecked with a path and a brightness set. The callback notes the state before
// and after the check is clicked, then changes both values, and OK must bring them back.
TEST_F(DlgSetBkImageTest, TheControlsFollowTheCheckAndTheValuesComeBack)
{
    // The literal is split after the mark because C is a hexadecimal digit and would otherwise be
    // read as part of the last escape.
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), "\xEF\xBB\xBF" "C:\\壁紙\\一.bmp\r\n\r\nC:\\two.jpg\r\n"));
    const std::wstring chosen = pictures / L"一.bmp";
    ASSERT_TRUE(WriteFileBytes(chosen, "BM"));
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
        // One enabled control is enough to turn this false. It is false outside the callback as
        // well, so a callback that never ran cannot pass.
        offBefore = true;
        for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_GROUP})
            offBefore = offBefore && !::IsWindowEnabled(::GetDlgItem(d, id));
        ::SendDlgItemMessageW(d, IDC_BKIMAGE_ENABLE, BM_CLICK, 0, 0);
        onAfter = true;
        for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_GROUP})
            onAfter = onAfter && ::IsWindowEnabled(::GetDlgItem(d, id));
        SaveDialogPicture(d, L"viewer-set-bk-image");
        ::SendDlgItemMessageW(d, IDC_BKIMAGE_BRIGHTNESS, TBM_SETPOS, TRUE, 4);
        ::SetDlgItemTextW(d, IDC_BKIMAGE_PATH, chosen.c_str());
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
    // Setting the position by message sends no scroll notice, so the 4 has to be read from the
    // slider itself.
    EXPECT_EQ(dialog.m_nBrightness, 4);
    EXPECT_STREQ(dialog.m_strPath, chosen.c_str());
}

TEST_F(DlgSetBkImageTest, AHistoryThatIsNoListFileGivesAnEmptyList)
{
    // Two megabytes without a byte-order mark or a line end must be given up as no list, the same
    // answer as for the missing file below.
    std::string huge(2 * 1024 * 1024, 'x');
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), huge));
    EXPECT_TRUE(ReadPictureHistory().empty());
    ::DeleteFileW(HistoryFile().c_str());
    EXPECT_TRUE(ReadPictureHistory().empty());
    // The reader is more lenient than HistoryLines above: bytes that are not valid UTF-8, a bare
    // LF and a last line with no end still give two lines. Only the second one's text is checked.
    ASSERT_TRUE(WriteFileBytes(HistoryFile(), "\xEF\xBB\xBF" "\xFF\xFE broken\nC:\\ok.bmp"));
    auto lines = ReadPictureHistory();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[1], L"C:\\ok.bmp");
}

TEST_F(DlgSetBkImageTest, AnExistingPathGoesToTheTopOfTheHistoryAndItsOtherCaseDropsOut)
{
    const std::wstring picture = pictures / L"壁紙.bmp";
    ASSERT_TRUE(WriteFileBytes(picture, "BM"));
    std::wstring upper = picture;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(::towupper(c));
    // The upper-case spelling sits second and a blank line third. Both must go, and the other two
    // keep their order behind the confirmed picture.
    WriteHistory({L"C:\\old.jpg", upper, L"", L"C:\\older.gif"});
    Outcome outcome = Confirm(picture);
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_TRUE(outcome.shown.empty());
    EXPECT_EQ(HistoryLines(), (std::vector<std::wstring>{picture, L"C:\\old.jpg", L"C:\\older.gif"}));
}

TEST_F(DlgSetBkImageTest, SixtyEntriesComeBackAsTheTextAndFortyNine)
{
    const std::wstring picture = pictures / L"new.bmp";
    ASSERT_TRUE(WriteFileBytes(picture, "BM"));
    std::vector<std::wstring> old;
    // Counting from 100 gives every name three digits, 100.bmp to 159.bmp.
    for (int i = 0; i < 60; ++i)
        old.push_back(L"C:\\pictures\\" + std::to_wstring(100 + i) + L".bmp");
    WriteHistory(old);
    ASSERT_EQ(Confirm(picture).result, IDOK);
    std::vector<std::wstring> expected{picture};
    // The new path and the first 49 old ones make 50 lines, ending with 148.bmp; the eleven from
    // 149.bmp on fall off the end.
    expected.insert(expected.end(), old.begin(), old.begin() + 49);
    EXPECT_EQ(HistoryLines(), expected);
}

TEST_F(DlgSetBkImageTest, WhatIsRefusedOrUncheckedLeavesTheHistoryAlone)
{
    const std::vector<std::wstring> old{L"C:\\kept.jpg"};
    WriteHistory(old);
    const std::wstring missing = pictures / L"missing.bmp";
    struct Case {
        std::wstring path;
        BOOL enabled;
        // IDCANCEL stands for an OK that was refused, so that the dialog had to be left by
        // cancelling.
        INT_PTR result;
        std::vector<std::wstring> shown;
    } cases[] = {
        {missing, TRUE, IDCANCEL, {L"指定されたファイル\n'" + missing + L"'\nは存在しません。"}},
        {L"", TRUE, IDCANCEL, {}},
        {missing, FALSE, IDOK, {}},
    };
    // The old history is written once before the loop, so a case that changed it would also show
    // in the cases after it. A missing file is refused with a message and an empty path without
    // one; with the check off, the missing path is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.path) + (c.enabled ? " on" : " off"));
        Outcome outcome = Confirm(c.path, c.enabled);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.shown, c.shown);
        EXPECT_EQ(HistoryLines(), old);
    }
}

TEST_F(DlgSetBkImageTest, AHistoryThatCannotBeWrittenWholeKeepsTheOldOne)
{
    const std::wstring picture = pictures / L"new.bmp";
    ASSERT_TRUE(WriteFileBytes(picture, "BM"));
    const std::vector<std::wstring> old{L"C:\\kept.jpg", L"C:\\also.gif"};
    WriteHistory(old);
    // The file the new list is written to first cannot be made.
    const std::wstring blocked = HistoryFile() + L".new";
    // A folder of that name stands in the way, since a file cannot be created where a folder has
    // the name. It is removed again before the end because TearDown deletes the history file only.
    ASSERT_TRUE(::CreateDirectoryW(blocked.c_str(), nullptr));
    EXPECT_EQ(Confirm(picture).result, IDOK) << "the choice stands without its history";
    ::RemoveDirectoryW(blocked.c_str());
    EXPECT_EQ(HistoryLines(), old);
}

}  // namespace
