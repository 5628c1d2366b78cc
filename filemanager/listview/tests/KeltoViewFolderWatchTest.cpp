// The folder watch of the list on real folders: on and off, the drive kinds, the remote
// interval with its recreated handle, a change reloading the list, a busy document deferring
// it, a change while a reload is pending seen again after it, a change after many quiet polls
// still seen, and a change in a sub-folder leaving the list alone.
#include "CommandIds.h"
#include "ListViewTestSupport.h"

#include "Readiness.h"
#include "RemovalNotices.h"

#include <algorithm>
#include <thread>

namespace {

UINT g_driveType = DRIVE_FIXED;
UINT GivenDriveType(LPCWSTR)
{
    return g_driveType;
}

class FolderWatch : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        m_previous = CKeltoView::SetDriveTypeQuery(&GivenDriveType);
        g_driveType = DRIVE_FIXED;
    }
    void TearDown() override
    {
        ListViewTest::TearDown();
        CKeltoView::SetDriveTypeQuery(m_previous);
    }
    void Tick() { view->SendMessage(WM_TIMER, kFolderWatchTimer, 0); }
    // Waits until the system has noticed a change in folder: a handle of the test's own that
    // was made before the change is signalled.
    static ::testing::AssertionResult Noticed(HANDLE own, const std::string& what)
    {
        return ktest::WaitFor([&] { return WaitForSingleObject(own, 0) == WAIT_OBJECT_0; }, what);
    }
    static HANDLE OwnWatch(const std::wstring& folder)
    {
        return FindFirstChangeNotificationW(folder.c_str(), FALSE, 0x1F);
    }

    CKeltoView::DriveTypeQuery m_previous = nullptr;
};

TEST_F(FolderWatch, StartsByTheSettingAndTheDriveKind)
{
    ListTestFolder folder(L"watch-kinds");
    const struct {
        const char* what;
        int watch;
        UINT drive;
        bool watched;
        int interval, limit;
    } cases[] = {
        {"local", 1, DRIVE_FIXED, true, 700, 300},    {"network drive", 1, DRIVE_REMOTE, true, 900, 4},
        {"watch off", 0, DRIVE_FIXED, false, 0, 0},    {"CD-ROM", 1, DRIVE_CDROM, false, 0, 0},
        {"unknown drive", 1, DRIVE_UNKNOWN, false, 0, 0}, {"no root", 1, DRIVE_NO_ROOT_DIR, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearListTestProfile();
        WriteListProfileInt(L"ListView", L"FolderWatch", c.watch);
        WriteListProfileInt(L"ListView", L"WatchIntervalLocal", 700);
        WriteListProfileInt(L"ListView", L"WatchIntervalRemote", 900);
        g_driveType = c.drive;
        MakeView();
        Open(folder.Path());
        EXPECT_EQ(view->IsWatching() != FALSE, c.watched);
        EXPECT_EQ(view->IsWatchTimerRunning() != FALSE, c.watched);
        if (c.watched) {
            EXPECT_EQ(view->GetWatchInterval(), c.interval);
            EXPECT_EQ(view->GetWatchPollLimit(), c.limit);
        }
        DestroyView();
    }
}

TEST_F(FolderWatch, ARemoteHandleIsMadeAfreshAfterFourQuietPolls)
{
    ListTestFolder folder(L"watch-remote");
    g_driveType = DRIVE_REMOTE;
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    EXPECT_EQ(view->GetWatchInterval(), 5000);
    for (int poll = 1; poll <= 3; ++poll) {
        Tick();
        EXPECT_EQ(view->GetWatchPollCount(), poll);
        EXPECT_TRUE(view->IsWatchTimerRunning());
    }
    Tick();
    EXPECT_EQ(view->GetWatchPollCount(), 0);
    EXPECT_TRUE(view->IsWatching());
    EXPECT_TRUE(view->IsWatchTimerRunning());
}

TEST_F(FolderWatch, ANewFileReloadsTheListOnceTheDocumentIsIdle)
{
    ListTestFolder folder(L"watch-change");
    folder.AddFile(L"old.txt");
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    HANDLE own = OwnWatch(folder.Path());
    ASSERT_NE(own, INVALID_HANDLE_VALUE);

    // Busy: the tick leaves the timer running and the list as it was.
    doc->m_busyCount = 1;
    folder.AddFile(L"new.txt");
    ASSERT_TRUE(Noticed(own, "the new file noticed"));
    FindCloseChangeNotification(own);
    Tick();
    PumpMessages();
    EXPECT_TRUE(view->IsWatchTimerRunning());
    EXPECT_LT(IndexOf(L"new.txt"), 0);

    // Idle: the next tick posts the reload, and the reload watches again.
    doc->m_busyCount = 0;
    Tick();
    PumpMessages();
    EXPECT_GE(IndexOf(L"new.txt"), 0);
    EXPECT_TRUE(view->IsWatching());
}

TEST_F(FolderWatch, AChangeWhileTheReloadIsPendingIsSeenAgainAfterIt)
{
    ListTestFolder folder(L"watch-during");
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    HANDLE own = OwnWatch(folder.Path());
    folder.AddFile(L"first.txt");
    ASSERT_TRUE(Noticed(own, "the first file noticed"));
    FindCloseChangeNotification(own);
    Tick();  // posts the reload; the watch is armed again at once

    own = OwnWatch(folder.Path());
    folder.AddFile(L"second.txt");
    ASSERT_TRUE(Noticed(own, "the second file noticed"));
    FindCloseChangeNotification(own);
    PumpMessages();
    EXPECT_GE(IndexOf(L"first.txt"), 0);
    // The second change reached the watch that the reload kept: the next tick reloads again
    // rather than finding the folder quiet.
    Tick();
    EXPECT_EQ(view->GetWatchPollCount(), 0);
    PumpMessages();
    EXPECT_GE(IndexOf(L"second.txt"), 0);
    EXPECT_TRUE(view->IsWatchTimerRunning());
}

TEST_F(FolderWatch, AChangeMadeWhileTheListPollsIsNotLost)
{
    // A quiet poll must leave the pending request alone: asking again on each one piles them
    // up on the handle, and a change that comes while one is being made can go unsignalled.
    // The polls run back to back while another thread makes each file.
    ListTestFolder folder(L"watch-quiet");
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::wstring name = L"late" + std::to_wstring(round) + L".txt";
        std::thread writer([&] {
            Sleep(round % 7);
            folder.AddFile(name);
        });
        for (int poll = 0; poll < 30; ++poll)
            Tick();
        writer.join();
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                Tick();
                PumpMessages();
                return IndexOf(name.c_str()) >= 0;
            },
            "the late file in the list", 5000));
    }
}

TEST_F(FolderWatch, AChangeInASubFolderLeavesTheListAlone)
{
    ListTestFolder folder(L"watch-sub");
    std::wstring sub = folder.AddFolder(L"sub");
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    HANDLE own = OwnWatch(sub);
    ASSERT_NE(own, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(ktest::WriteBytes(sub + L"\\inner.txt", "x"));
    ASSERT_TRUE(Noticed(own, "the file in the sub-folder noticed"));
    FindCloseChangeNotification(own);
    Tick();
    EXPECT_EQ(view->GetWatchPollCount(), 1) << "the tick found a change";
    EXPECT_TRUE(view->IsWatchTimerRunning());
}

// As the system asks before a device goes (DBT_DEVICEQUERYREMOVE on the registered handle):
// the registrations are recorded, the request delivered.
struct Registration {
    HWND window;
    HANDLE folder;
    bool removed;
};
std::vector<Registration> g_registrations;

TEST_F(FolderWatch, ARemovalRequestForTheFoldersDeviceLetsGoOfItAndLeavesForTheDrives)
{
    const RemovalNotices recorded{
        [](HWND window, HANDLE folder) {
            g_registrations.push_back({window, folder, false});
            return reinterpret_cast<HDEVNOTIFY>(g_registrations.size());
        },
        [](HDEVNOTIFY notice) { g_registrations[reinterpret_cast<size_t>(notice) - 1].removed = true; }};
    g_registrations.clear();
    const RemovalNotices previous = SetRemovalNotices(&recorded);
    ListTestFolder folder(L"watch-removal");
    g_driveType = DRIVE_REMOVABLE;
    MakeView();
    Open(folder.Path());
    ASSERT_TRUE(view->IsWatching());
    ASSERT_EQ(g_registrations.size(), 1u);
    EXPECT_EQ(g_registrations[0].window, view->m_hWnd);
    ::SetCurrentDirectoryW(folder.Path().c_str());

    // Another device's request changes nothing.
    DEV_BROADCAST_HANDLE request{};
    request.dbch_size = sizeof request;
    request.dbch_devicetype = DBT_DEVTYP_HANDLE;
    request.dbch_hdevnotify = reinterpret_cast<HDEVNOTIFY>(7);
    EXPECT_TRUE(view->SendMessage(WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&request)));
    EXPECT_TRUE(view->IsWatching());

    request.dbch_hdevnotify = reinterpret_cast<HDEVNOTIFY>(1);
    request.dbch_handle = g_registrations[0].folder;
    EXPECT_TRUE(view->SendMessage(WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&request)));
    EXPECT_FALSE(view->IsWatching());
    EXPECT_TRUE(g_registrations[0].removed);
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(g_registrations[0].folder, &flags)) << "the folder's handle closed";
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_NE(std::wstring(current).rfind(folder.Path(), 0), 0u) << "the current folder left the device";
    PumpMessages();
    EXPECT_NE(std::find(frame->m_commands.begin(), frame->m_commands.end(), ID_GO_MY_COMPUTER),
              frame->m_commands.end());
    SetRemovalNotices(&previous);
}

}  // namespace
