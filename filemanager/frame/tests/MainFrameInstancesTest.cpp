#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "MainFrameInstances.h"

#include <string>

namespace {

TEST(MainFrameInstances, TitlesOfTheProgramsWindowsAreRecognisedWhateverFollowsTheName)
{
    struct Case {
        LPCWSTR title;
        bool recognised;
    } cases[] = {
        {L"C:\\Work - Kelto2008", true},
        {L"C:\\Work - Kelto2008 (Administrator)", true},
        {L"\\\\server\\share - Kelto2008 (Administrator)", true},
        {L"Kelto2008 - C:\\Work", true},             // "\" at index 14
        {L"Kelto2008 - \\\\server\\share", false},   // a network path
        {L"kelto2008 - C:\\Work", false},            // the prefix is case-sensitive
        {L"C:\\Work - Kelto2008 Notes", false},
        {L"C:\\Work - Kelto2008 (", false},
        {L" - Kelto2008", false},                    // too short
        {L"Untitled - Notepad", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKeltoWindowTitle(c.title) != FALSE, c.recognised) << (c.title ? c.title : L"(null)");
}

TEST(MainFrameInstances, HandlesAreKeptAsSixteenHexDigitsAndUnreadableTextsMeanNone)
{
    EXPECT_EQ(FormatWindowHandle(reinterpret_cast<HWND>(0x1a2b)), CString(L"0000000000001a2b"));
    EXPECT_EQ(FormatWindowHandle(nullptr), CString(L"0000000000000000"));
    EXPECT_EQ(ParseWindowHandle(L"0000000000001a2b"), reinterpret_cast<HWND>(0x1a2b));
    for (LPCWSTR bad : {L"", L"zz", L"12 34", static_cast<LPCWSTR>(nullptr)})
        EXPECT_EQ(ParseWindowHandle(bad), nullptr);

    ClearFrameSettings();
    EXPECT_EQ(GetInstanceWindow(3), nullptr);
    SetInstanceWindow(3, reinterpret_cast<HWND>(0x42));
    EXPECT_EQ(AfxGetApp()->GetProfileString(L"MainFrame", L"Handle643"), CString(L"0000000000000042"));
    EXPECT_EQ(GetInstanceWindow(3), reinterpret_cast<HWND>(0x42));
    // A registered icon owner that is no window any more is forgotten.
    SetTrayOwner(reinterpret_cast<HWND>(0x42));
    EXPECT_EQ(FindTrayOwner(), nullptr);
    EXPECT_EQ(GetTrayOwner(), nullptr);
    ClearFrameSettings();
}

// Another running copy of this program, for the tests that need two: it opens its frame
// as instance 1 with the notification-area icon asked for, says it stands, and runs until
// its window is gone. What it saw goes to the settings.
TEST(MainFrameHost, Run)
{
    wchar_t ready[64];
    if (!::GetEnvironmentVariableW(L"KELTO_FRAME_HOST", ready, 64))
        GTEST_SKIP() << "runs only as the second copy";
    FrameTestHost().instance = 1;
    CMainFrame* frame = MakeMainFrame(L"D:\\Other");
    ASSERT_NE(frame, nullptr);
    SetInstanceWindow(1, frame->m_hWnd);
    AfxGetApp()->WriteProfileInt(L"HostReport", L"TrayIcon", frame->IsTrayIconShown());
    HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
    ASSERT_NE(event, nullptr);
    ::SetEvent(event);
    ::CloseHandle(event);
    HWND window = frame->m_hWnd;
    DWORD end = ::GetTickCount() + 30000;
    while (::IsWindow(window) && static_cast<LONG>(end - ::GetTickCount()) > 0)
        PumpFrame(20);
    AfxGetApp()->WriteProfileInt(L"HostReport", L"Closed", !::IsWindow(window));
    SetInstanceWindow(1, nullptr);
}

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearFrameSettings();
        AfxGetApp()->WriteProfileInt(L"Parameter", L"TaskbarTray", 1);
    }
    void TearDown() override
    {
        DestroyMainFrame(frame);
        if (host) {
            if (::WaitForSingleObject(host, 0) == WAIT_TIMEOUT)
                ::TerminateProcess(host, 1);
            ::CloseHandle(host);
        }
        ClearFrameSettings();
    }
    // Starts this program again as the second copy and waits until its frame stands.
    bool StartSecondCopy()
    {
        std::wstring name = L"KeltoFrameHostReady" + std::to_wstring(::GetCurrentProcessId());
        HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        wchar_t program[MAX_PATH];
        ::GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=MainFrameHost.Run";
        ::SetEnvironmentVariableW(L"KELTO_FRAME_HOST", name.c_str());
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        BOOL started = ::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
        ::SetEnvironmentVariableW(L"KELTO_FRAME_HOST", nullptr);
        if (!started) {
            ::CloseHandle(ready);
            return false;
        }
        ::CloseHandle(process.hThread);
        host = process.hProcess;
        // It sets the event once its frame stands; the queue runs meanwhile, as the copies
        // send each other messages.
        HANDLE waits[2] = {ready, host};
        DWORD done = WAIT_TIMEOUT;
        bool answered = ktest::PumpAppUntil(
            [&] { return (done = ::WaitForMultipleObjects(2, waits, FALSE, 0)) != WAIT_TIMEOUT; }, 30000);
        ::CloseHandle(ready);
        EXPECT_TRUE(answered) << "timed out waiting for the second copy's ready event";
        EXPECT_EQ(done, WAIT_OBJECT_0) << "the second copy ended before it stood";
        return done == WAIT_OBJECT_0;
    }
    bool HostEnded(DWORD ms)
    {
        return ktest::PumpAppUntil([&] { return ::WaitForSingleObject(host, 0) == WAIT_OBJECT_0; }, ms);
    }
    CMainFrame* frame = nullptr;
    HANDLE host = nullptr;
};

TEST_F(TwoCopies, FindEachOtherOnlyTheFirstOwnsTheIconAndCloseAllEndsBoth)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    SetInstanceWindow(0, frame->m_hWnd);
    ASSERT_TRUE(frame->IsTrayIconShown());
    EXPECT_EQ(GetTrayOwner(), frame->m_hWnd);
    ASSERT_TRUE(StartSecondCopy());

    HWND second = GetInstanceWindow(1);
    ASSERT_TRUE(::IsWindow(second));
    EXPECT_NE(second, frame->m_hWnd);
    EXPECT_TRUE(IsSameProgramWindow(second));
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"HostReport", L"TrayIcon", 7), 0u);
    EXPECT_EQ(FindTrayOwner(), frame->m_hWnd);
    // Both windows are collected, the administrator's note in their titles notwithstanding.
    std::vector<HWND> windows = CollectKeltoWindows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), second), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), frame->m_hWnd), windows.end());

    // Ctrl+Tab brings the other copy up.
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_NEXT);

    // "Close all" from the icon's menu: the icon goes, the other copy closes, then this one.
    CMainFrame::s_trackTrayMenu = [](HMENU menu, POINT) {
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, 2, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"すべて閉じる(&A)");
        return 2;
    };
    frame->SendMessage(WM_TRAY_NOTIFY, 112, WM_RBUTTONDOWN);
    CMainFrame::s_trackTrayMenu = nullptr;
    EXPECT_FALSE(frame->IsTrayIconShown());
    EXPECT_EQ(GetTrayOwner(), nullptr);
    HWND self = frame->m_hWnd;
    EXPECT_TRUE(HostEnded(10000));
    PumpFrame(50);
    EXPECT_FALSE(::IsWindow(self));
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"HostReport", L"Closed", 0), 1u);
}

TEST_F(TwoCopies, ClosingTheIconOwnerHidesItAndTheIconBringsItBack)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsTrayIconShown());
    frame->SendMessage(WM_CLOSE);
    PumpFrame(20);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsIconic());
    // Hidden and minimised copies are left out of close-all.
    std::vector<HWND> windows = CollectKeltoWindows();
    EXPECT_EQ(std::count(windows.begin(), windows.end(), frame->m_hWnd), 0);

    frame->SendMessage(WM_TRAY_NOTIFY, 112, WM_LBUTTONDBLCLK);
    PumpFrame(20);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->IsIconic());

    // The icon menu's "close" really ends the window.
    CMainFrame::s_trackTrayMenu = [](HMENU, POINT) { return 1; };
    frame->SendMessage(WM_TRAY_NOTIFY, 112, WM_RBUTTONDOWN);
    CMainFrame::s_trackTrayMenu = nullptr;
    HWND self = frame->m_hWnd;
    PumpFrame(50);
    EXPECT_FALSE(::IsWindow(self));
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
}

}  // namespace
