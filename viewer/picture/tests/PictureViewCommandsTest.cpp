// The viewer's picture commands on windows of this process: the turn refits the window, the
// depth command beeps at the picture's own depth, and opening in another application
// (through a recording launcher) by the association only for picture names, or back to the
// owner for a picture that is no file.
#include "PictureHostCallbacks.h"
#include "PictureViewInputSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

// One call of the launcher, held as copied strings so that a test can still read it after the
// viewer window that made the call is gone.
struct RecordedLaunch {
    std::wstring file, parameters, folder;
};

// Shared by the tests of this process, which is why SetUp empties it before each one.
std::vector<RecordedLaunch>& RecordedLaunches()
{
    static std::vector<RecordedLaunch> launches;
    return launches;
}

HANDLE RecordLaunch(HWND, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder)
{
    // A null parameter or folder is kept as an empty string, because a std::wstring cannot be
    // built from a null pointer. The file has no such guard and must not be null.
    RecordedLaunches().push_back({file, parameters ? parameters : L"", folder ? folder : L""});
    // Null stands for a program without a process handle, so the viewer has nothing whose end it
    // could wait for. The last part of the hand-over test depends on this.
    return nullptr;
}

// The launched program stands in as an event: set, the program has ended.
HANDLE g_launchedProgram = nullptr;

HANDLE RecordLaunchOfProgram(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder)
{
    RecordLaunch(owner, file, parameters, folder);
    // The caller gets a handle of its own to the same event. Closing it leaves g_launchedProgram
    // valid, so the test can still set the event and close its own handle at the end.
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), g_launchedProgram, ::GetCurrentProcess(), &copy, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    return copy;
}

// Puts a recording launcher in place of the real one for the length of a test, so that opening in
// an application starts no program.
struct PictureViewCommands : ViewerInput {
    void SetUp() override
    {
        RecordedLaunches().clear();
        m_previous = SetPictureLauncher(RecordLaunch);
    }
    void TearDown() override
    {
        // The launcher found by SetUp comes back even when a test has switched to another one
        // meanwhile, since m_previous is written nowhere else.
        SetPictureLauncher(m_previous);
        ViewerInput::TearDown();
    }
    // A viewer on the file written into the temporary folder.
    CPictureView* OpenFile(const std::wstring& name, const std::string& bytes)
    {
        return OpenFileIn(folder.Path() + L"\\" + name, bytes);
    }
    PictureLauncher m_previous = nullptr;
    // The name has a blank and characters outside ASCII, so a path that is cut at the blank or
    // narrowed on its way to the launcher no longer equals the expected one.
    viewertest::TempFolder folder{L"ビューア コマンド"};
};

TEST_F(PictureViewCommands, TurningRefitsTheWindowAndLeavesFitToScreen)
{
    CPictureView* view = Open(60, 20);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // Set directly, so that the zero after the turn can come only from the turn itself.
    view->m_bFitToScreen = 1;
    Char(window, L'R');
    EXPECT_EQ(view->m_bFitToScreen, 0);
    EXPECT_EQ(ktest::WindowText(window), L"Pavix2008 - 単色.bmp (20x60)");
    RECT client{};
    ::GetClientRect(window, &client);
    // The 60x20 picture is now 20x60, so the client has to grow from 20 to 60 rows; the turn back
    // below has to shrink it again.
    EXPECT_EQ(client.bottom, 60);
    Char(window, L'L');
    EXPECT_EQ(ktest::WindowText(window), L"Pavix2008 - 単色.bmp (60x20)");
    ::GetClientRect(window, &client);
    // With the height back at 20, row 10 used by the pixel checks below lies in the middle of the
    // picture.
    EXPECT_EQ(client.bottom, 20);
    // The picture is drawn centred in a client that the menu may keep wider.
    EXPECT_EQ(PixelAt(window, client.right / 2, 10), kPictureColour);
    Char(window, L'N');
    EXPECT_EQ(PixelAt(window, client.right / 2, 10), kInvertedColour);
}

TEST_F(PictureViewCommands, TheDepthOfThePictureBeepsAnotherChangesIt)
{
    CountedBeeps beeps;
    CPictureView* view = Open(9, 5);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // The first 8 converts the picture without a beep. The second finds it already at 8 bits, so
    // it beeps once and leaves the depth alone.
    Char(window, L'8');
    EXPECT_EQ(beeps.Beeps(), 0);
    EXPECT_EQ(HeaderOf(view->m_picture)->biBitCount, 8);
    Char(window, L'8');
    EXPECT_EQ(beeps.Beeps(), 1);
    EXPECT_EQ(HeaderOf(view->m_picture)->biBitCount, 8);
    // A different depth converts again, so the count stays at the one beep from before.
    Command(window, CPictureView::kDepthFirst);
    EXPECT_EQ(HeaderOf(view->m_picture)->biBitCount, 24);
    EXPECT_EQ(beeps.Beeps(), 1);
    // The flag has to be back at zero once the command has returned, or the viewer would still
    // count as being in the middle of a change.
    EXPECT_EQ(view->m_bDepthChanging, 0);
}

TEST_F(PictureViewCommands, OpeningInTheAssociationOnlyForPictureNames)
{
    viewertest::WriteRegistryNumber(picturetest::kTestKey + std::wstring(L"\\Graphics"), L"Argment ShortName", 0);
    static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00\x00\x01\x00"
                               "\x01\x00\x00\x02\x02\x44\x01\x00;";
    // The length is given because the bytes contain zeros, at the first of which a string built
    // from the pointer alone would end. The 1 taken off is the terminator that the literal adds.
    const std::string gif(kGif, sizeof kGif - 1);
    struct Case {
        LPCWSTR name;
        bool launched;
    };
    // The three files hold the same bytes, so the name alone decides. The .bat is shown but not
    // launched, the capital .GIF counts as a picture name, and the blanks and the & must reach the
    // launcher unchanged.
    for (const Case c : {Case{L"x.bat", false}, Case{L"名前 with blanks & x.gif", true}, Case{L"x.GIF", true}}) {
        SCOPED_TRACE(ktest::Narrow(c.name));
        RecordedLaunches().clear();
        CPictureView* view = OpenFile(c.name, gif);
        ASSERT_NE(view, nullptr) << "content tells the viewer it is a GIF";
        HWND window = view->m_hWnd;
        ::SendMessageW(window, WM_COMMAND, CPictureView::kOpenInAppCommand, 0);
        // The viewer closes in each case, also for x.bat, where nothing is launched.
        EXPECT_FALSE(::IsWindow(window));
        // An assertion that ends the test, because the checks below read element 0.
        ASSERT_EQ(RecordedLaunches().size(), c.launched ? 1u : 0u);
        if (c.launched) {
            EXPECT_EQ(RecordedLaunches()[0].file, folder.Path() + L"\\" + c.name);
            EXPECT_EQ(RecordedLaunches()[0].parameters, L"");
            EXPECT_EQ(RecordedLaunches()[0].folder, folder.Path());
        }
    }
}

// The owner's commands, as a host window receives them.
struct CommandOwnerWindow {
    // Registering the class again in the same process fails harmlessly, as the class from the
    // first time is still there for CreateWindowExW. The list is emptied last, so nothing received
    // while the window was created is counted.
    CommandOwnerWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PictureOwnerCommands";
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        Commands().clear();
    }
    ~CommandOwnerWindow() { ::DestroyWindow(window); }
    // Static because the window procedure has no object to reach; all owner windows therefore
    // share one list.
    static std::vector<WPARAM>& Commands()
    {
        static std::vector<WPARAM> commands;
        return commands;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        // The whole wParam is kept. A match with 40123 thus also shows that the high word, the
        // notification code, is zero.
        if (m == WM_COMMAND)
            Commands().push_back(wp);
        return ::DefWindowProcW(w, m, wp, lp);
    }
    HWND window;
};

std::vector<std::wstring>& ExecutedPaths()
{
    static std::vector<std::wstring> paths;
    return paths;
}

void __cdecl RecordExecute(void*, LPCWSTR path)
{
    ExecutedPaths().push_back(path);
}

TEST_F(PictureViewCommands, AMemberHandedToAProgramGoesOnceTheProgramHasEndedOrWithTheLibrary)
{
    const std::wstring archive = folder / L"二枚.lzh";
    ASSERT_TRUE(::CopyFileW(KELTO_PICTURE_ARCHIVE_W, archive.c_str(), FALSE));
    // Opens the archive, sends its member to the launcher and returns the path the launcher was
    // given. An empty string means that no window opened or nothing was launched, which the
    // callers assert against.
    auto handOver = [&] {
        auto* view = new CPictureView;
        HWND window = view->OpenPicture(nullptr, archive.c_str(), nullptr, 0, 0);
        if (!window)
            return std::wstring();
        Settle(window);
        Command(window, CPictureView::kOpenInAppCommand);
        EXPECT_FALSE(::IsWindow(window));
        // The list grows over the hand-overs of this test, so the latest launch is the last
        // element.
        return RecordedLaunches().empty() ? std::wstring() : RecordedLaunches().back().file;
    };
    // Waits up to 15 seconds for the file to vanish and pumps messages meanwhile, so that work
    // driven by timers or posted messages on this thread can run. The final look at the file
    // decides, so running out of time gives false.
    auto gone = [](const std::wstring& file) {
        const ULONGLONG end = ::GetTickCount64() + 15000;
        while (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES && ::GetTickCount64() < end) {
            ktest::Pump();
            ::Sleep(50);
        }
        return ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES;
    };
    // A manual-reset event stays set, so one SetEvent ends both programs; an auto-reset one would
    // be used up by the first successful wait.
    g_launchedProgram = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetPictureLauncher(RecordLaunchOfProgram);
    const std::wstring first = handOver(), second = handOver();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second) << "each hand-over has a folder of its own";
    EXPECT_NE(::GetFileAttributesW(first.c_str()), INVALID_FILE_ATTRIBUTES);
    // While the program runs the member stays, past the checks.
    for (int i = 0; i < 80; ++i) {
        // 80 rounds of 50 ms give at least four seconds in which a member removed too early would
        // be noticed.
        ktest::Pump();
        ::Sleep(50);
    }
    EXPECT_NE(::GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
    ::SetEvent(g_launchedProgram);
    EXPECT_TRUE(gone(first) && gone(second)) << "the members of an ended program";
    // The path up to the last backslash is the folder made for this hand-over. GetFileAttributesW
    // answers for folders as well as files.
    const std::wstring firstFolder = first.substr(0, first.find_last_of(L'\\'));
    EXPECT_EQ(::GetFileAttributesW(firstFolder.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder too";

    // A program the system does not name: its member goes with the library.
    SetPictureLauncher(RecordLaunch);
    const std::wstring third = handOver();
    ASSERT_FALSE(third.empty());
    // The result is the number of members still waiting: the first two are gone, so 1 remains.
    // With false the member of unknown state is spared, with true it is deleted and 0 remain.
    EXPECT_EQ(RemoveHandedOverMembers(false), 1u);
    EXPECT_NE(::GetFileAttributesW(third.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RemoveHandedOverMembers(true), 0u);
    EXPECT_EQ(::GetFileAttributesW(third.c_str()), INVALID_FILE_ATTRIBUTES);
    ::CloseHandle(g_launchedProgram);
    g_launchedProgram = nullptr;
}

TEST_F(PictureViewCommands, APictureThatIsNoFileGoesBackToItsOwner)
{
    CommandOwnerWindow owner;
    picturetest::Block block(SolidPicture(8, 4));
    auto* view = new CPictureView;
    // The picture comes from memory and its name is just a label. The last argument is the command
    // the owner wants to receive in place of a launch.
    HWND window = view->OpenPicture(owner.window, L"member.bmp", block.handle(), block.size(), 40123);
    ASSERT_TRUE(window);
    Settle(window);
    {
        // Shift is held in a block of its own, so it is released before the next window gets its
        // commands.
        HeldKeys shift({VK_SHIFT});
        Key(window, VK_RETURN);
    }
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_EQ(CommandOwnerWindow::Commands().size(), 1u);
    EXPECT_EQ(CommandOwnerWindow::Commands()[0], 40123u);
    EXPECT_TRUE(RecordedLaunches().empty());

    // Without an owner command the host's execute callback is told.
    ExecutedPaths().clear();
    SetExecCallBack(RecordExecute);
    view = new CPictureView;
    // The same block is opened again after the first window has closed, so a viewer must leave the
    // block intact. The 0 says that the owner has no command.
    window = view->OpenPicture(owner.window, L"member.bmp", block.handle(), block.size(), 0);
    ASSERT_TRUE(window);
    Settle(window);
    Command(window, CPictureView::kOpenInAppCommand);
    // Taken back before the checks, because a failed ASSERT leaves the test at once and would
    // leave the callback set for later tests.
    SetExecCallBack(nullptr);
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_EQ(ExecutedPaths().size(), 1u);
    EXPECT_EQ(ExecutedPaths()[0], L"member.bmp");
    // Still the one command from the first part: the callback was told instead of the owner, not
    // as well.
    EXPECT_EQ(CommandOwnerWindow::Commands().size(), 1u);

    // With neither, a file of the same name in the current folder is not handed over instead:
    // nothing goes out and the window stays.
    ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"member.bmp", SolidPicture(8, 4)));
    // The current folder belongs to the whole process, so it is saved here and restored before the
    // checks. Windows also refuses to remove a folder that is some process's current one, which
    // would hinder the clean-up.
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    ::SetCurrentDirectoryW(folder.Path().c_str());
    view = new CPictureView;
    // No owner, no command and no callback, while the bare name would now resolve to the real file
    // just written.
    window = view->OpenPicture(nullptr, L"member.bmp", block.handle(), block.size(), 0);
    ASSERT_TRUE(window);
    Settle(window);
    Command(window, CPictureView::kOpenInAppCommand);
    ::SetCurrentDirectoryW(current);
    EXPECT_TRUE(RecordedLaunches().empty());
    EXPECT_TRUE(::IsWindow(window));
    ::DestroyWindow(window);
}

}  // namespace
