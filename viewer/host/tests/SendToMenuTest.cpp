// The Send-To menu on the prefix's own Send-To folder: its items in name order with the
// removable drives after them, a new item at the next opening, at most 98 items, and the
// chosen item's drop target receiving the file as a data object.
#include "SendToMenu.h"

#include "SendToTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

using namespace viewertest;
using namespace sendtotest;

namespace {

struct SendToMenuTest : ::testing::Test {
    void SetUp() override
    {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        folder = SendToFolderPath();
        ASSERT_FALSE(folder.empty());
        ::CreateDirectoryW(folder.c_str(), nullptr);
        // With Z: as the removable drive and all others fixed, the drive part of the menu does not
        // depend on the machine.
        SetSendToSeams(&SendToTestDriveType, &SendToTestNeverWritable, nullptr);
        ASSERT_TRUE(frame->Create(nullptr, L"send-to owner"));
    }
    void TearDown() override
    {
        SetSendToSeams(nullptr, nullptr, nullptr);
        for (const std::wstring& file : made)
            ::DeleteFileW(file.c_str());
        // The frame deletes itself with its window, so no delete follows.
        frame->DestroyWindow();
    }
    void MakeItem(const std::wstring& name)
    {
        const std::wstring path = folder + L"\\" + name;
        ASSERT_TRUE(WriteFileBytes(path, "item"));
        // Recorded only after the write succeeded: a failed ASSERT_TRUE returns from this helper
        // before it gets here.
        made.push_back(path);
    }
    // A popup prepared and opened as a viewer's context menu does it; its item texts.
    std::vector<std::wstring> Open(CSendToMenu& menu)
    {
        HMENU popup = ::CreatePopupMenu();
        menu.Attach(popup);
        // First and last command id for the items: 32936 - 32839 + 1 = 98, which is also the most
        // the menu shows.
        menu.Prepare(frame, 32839, 32936);
        menu.Rebuild();
        std::vector<std::wstring> texts;
        const int count = ::GetMenuItemCount(popup);
        for (int i = 0; i < count; ++i) {
            wchar_t text[MAX_PATH] = {};
            ::GetMenuStringW(popup, static_cast<UINT>(i), text, MAX_PATH, MF_BYPOSITION);
            EXPECT_EQ(::GetMenuItemID(popup, i), static_cast<UINT>(32839 + i));
            texts.push_back(text);
        }
        // Detached first, so that menu does not keep a handle that DestroyMenu makes invalid.
        menu.Detach();
        ::DestroyMenu(popup);
        return texts;
    }

    std::wstring folder;
    std::vector<std::wstring> made;
    CFrameWnd* frame = new CFrameWnd;
};

TEST_F(SendToMenuTest, ListsTheFolderInNameOrderThenTheRemovableDriveAndSendsToTheChosenItem)
{
    // Created in the order b, a, so that creation order cannot pass for name order.
    MakeItem(L"zz 送り先 b.txt");
    MakeItem(L"zz 送り先 a.txt");
    CSendToMenu menu;
    std::vector<std::wstring> texts = Open(menu);
    // The folder may hold other items, so the checks count from the end, where the zz prefix puts
    // the test's files just before the drive.
    ASSERT_GE(texts.size(), 3u);
    const size_t n = texts.size();
    EXPECT_EQ(texts[n - 3].find(L"zz 送り先 a"), 0u) << ktest::Narrow(texts[n - 3]);
    EXPECT_EQ(texts[n - 2].find(L"zz 送り先 b"), 0u) << ktest::Narrow(texts[n - 2]);
    EXPECT_NE(texts[n - 1].find(L"Z:"), std::wstring::npos) << "the removable drive comes last: " << ktest::Narrow(texts[n - 1]);

    // A new item shows at the next opening.
    MakeItem(L"zz 送り先 c.txt");
    // The menu is opened again and again until the count grows from n to n + 1, so a short delay
    // before the file shows does not fail the test.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            texts = Open(menu);
            return texts.size() == n + 1;
        },
        "the new item at the next opening"));
    ASSERT_EQ(texts.size(), n + 1);
    EXPECT_EQ(texts[n - 1].find(L"zz 送り先 c"), 0u) << ktest::Narrow(texts[n - 1]);

    // The chosen item's drop target gets the shown file.
    const std::wstring shown = folder + L"\\..\\send-to-shown.txt";
    // The file lies beside the Send-To folder, not in it, so it does not become an item. Resolving
    // the ".." gives the plain path that the recorded one is compared with.
    wchar_t full[MAX_PATH] = {};
    ::GetFullPathNameW(shown.c_str(), MAX_PATH, full, nullptr);
    ASSERT_TRUE(WriteFileBytes(full, "shown"));
    made.push_back(full);
    RecordingDropTarget recorder;
    g_sendToRecorder = &recorder;
    SetSendToSeams(&SendToTestDriveType, &SendToTestNeverWritable, &SendToTestRecorder);
    CStringArray paths;
    paths.Add(full);
    // After the third file the indexes run from 0 to n, so 32839 + n is the drive at the end.
    menu.SendFileTo(32839 + static_cast<UINT>(n), paths);
    EXPECT_EQ(recorder.index, static_cast<int>(n)) << "the drive's own item";
    EXPECT_EQ(recorder.steps, L"enter over drop");
    ASSERT_EQ(recorder.files.size(), 1u);
    EXPECT_EQ(lstrcmpiW(recorder.files[0].c_str(), full), 0) << ktest::Narrow(recorder.files[0]);
    // Outside the list nothing is sent.
    recorder.steps.clear();
    // One id past the last item here, and one before the first in the next call, where 32838 would
    // give the index -1.
    menu.SendFileTo(32839 + static_cast<UINT>(n) + 1, paths);
    menu.SendFileTo(32838, paths);
    EXPECT_EQ(recorder.steps, L"");
    // Back at its starting count, so each reference taken for the drop was released, including the
    // one added by SendToTestRecorder.
    EXPECT_EQ(recorder.m_refs, 1u);
    g_sendToRecorder = nullptr;
}

TEST_F(SendToMenuTest, ShowsAtMostNinetyEightItems)
{
    for (int i = 0; i < 100; ++i)
        MakeItem(L"zz many " + std::to_wstring(1000 + i) + L".txt");
    CSendToMenu menu;
    const std::vector<std::wstring> texts = Open(menu);
    EXPECT_EQ(texts.size(), 98u);
    // ItemCount goes on past the limit and counts items that got no place in the popup.
    EXPECT_GT(menu.ItemCount(), 98);
}

TEST(SendToIconDepth, TheShellsIconDepthSetsTheImageListBeforeVista)
{
    // The version has the major number in its upper word and the minor in its lower: 0x50000 is
    // 5.0, 0x50001 is 5.1 and 0x60000 is Vista. A stored 16 gives 32 on 5.1 but 16 on 5.0, a depth
    // such as 20 falls back to 4, and without a stored value the result is 4 before Vista and 32
    // on it.
    struct Case {
        LPCWSTR stored;
        BOOL opened;
        DWORD version;
        int depth;
    } cases[] = {
        {L"8", TRUE, 0x50001, 8},    {L"4", TRUE, 0x50001, 4},   {nullptr, TRUE, 0x50001, 4},
        {nullptr, TRUE, 0x60000, 32}, {L"16", TRUE, 0x50001, 32}, {L"16", TRUE, 0x50000, 16},
        {L"24", TRUE, 0x50000, 24},  {L"20", TRUE, 0x50000, 4},  {nullptr, FALSE, 0x50001, 4},
        {nullptr, FALSE, 0x60000, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideSendToIconDepth(c.stored, c.opened, c.version), c.depth)
            << (c.stored ? ktest::Narrow(c.stored) : "none") << " " << c.opened << " " << std::hex << c.version;
}

TEST_F(SendToMenuTest, BeforeVistaTheMenuDrawsEachItemsIconFromItsImageList)
{
    MakeItem(L"zz 古い送り先.txt");
    SetSendToWindowsVersion(0x50001);
    CSendToMenu menu;
    HMENU popup = ::CreatePopupMenu();
    menu.Attach(popup);
    menu.Prepare(frame, 32839, 32936);
    menu.Rebuild();
    const int count = ::GetMenuItemCount(popup);
    ASSERT_GE(count, 2) << "the item and the removable drive";
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_BITMAP;
        ASSERT_TRUE(::GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info));
        // With this value Windows asks the menu's owner to measure and draw the bitmap by message,
        // which the calls to MeasureItem and DrawItem below imitate.
        EXPECT_EQ(info.hbmpItem, HBMMENU_CALLBACK) << i;
    }
    menu.Detach();
    ::DestroyMenu(popup);
    SetSendToWindowsVersion(0);

    MEASUREITEMSTRUCT measure{};
    // The popup no longer exists here, so both calls must work from the item id and what menu
    // itself has kept.
    measure.CtlType = ODT_MENU;
    measure.itemID = 32839;
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 24u);
    EXPECT_EQ(measure.itemHeight, 20u);

    // The last item's icon lands 4 pixels from the left, centred in the 20 pixels.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 40, 20);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ previous = ::SelectObject(dc, canvas);
    // The canvas is filled with one strong colour, and any pixel that differs afterwards counts as
    // drawn.
    const COLORREF paper = RGB(255, 0, 255);
    RECT all{0, 0, 40, 20};
    HBRUSH brush = ::CreateSolidBrush(paper);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = 32839 + static_cast<UINT>(count - 1);
    draw.hDC = dc;
    draw.rcItem = all;
    menu.DrawItem(&draw);
    // A 16 pixel icon in a row of 20 leaves (20 - 16) / 2 = 2 above and below, so it may touch x 4
    // to 19 and y 2 to 17 and nothing else.
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (::GetPixel(dc, x, y) != paper)
                (x >= 4 && x < 20 && y >= 2 && y < 18 ? inside : outside)++;
    ::SelectObject(dc, previous);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
    EXPECT_GT(inside, 0) << "the icon is drawn";
    EXPECT_EQ(outside, 0);
}

}  // namespace
