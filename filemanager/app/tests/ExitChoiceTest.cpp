/*
 * Drives the exit dialog from inside its own message loop and checks what it posts to its frame,
 * then checks what acting on each choice does. A window that is never shown plays the frame and
 * records messages in g_posted, while RunWithSteps runs the queued steps from a timer as the
 * dialog waits. The Shift key and the session calls are replaced by test versions, so neither the
 * keyboard nor the real session takes part. The callbacks carry no context, so the steps, the
 * dialog and the record are globals, and only one run can be active at a time.
 */
#include "ApplicationResource.h"
#include "CommandIds.h"
#include "ExitChoice.h"
#include "KeltoAppTestApp.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Plays the state of the Shift key. Key messages that a test posts do not change the state Windows
// keeps for the keyboard, so the dialog is given this reader instead.
bool g_shift = false;
bool ReadTestShift()
{
    return g_shift;
}

// A frame stand-in that records what the dialog posts to it.
struct PostedToFrame {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<PostedToFrame> g_posted;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CLOSE stops here, because DefWindowProcW would destroy the window while the test still
    // has messages to count on it. The other two go on to the default handling, which does nothing
    // with them.
    if (message == WM_KELTO_EXIT_CHOICE || message == WM_COMMAND || message == WM_CLOSE) {
        g_posted.push_back({message, wParam, lParam});
        if (message == WM_CLOSE)
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class RecordingFrame {
public:
    RecordingFrame()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KeltoExitChoiceTestFrame";
        // The class stays registered after the first frame, so for later frames this call fails
        // and the window is made from the class already there.
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, wc.lpszClassName, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                   nullptr, wc.hInstance, nullptr);
        m_wnd.Attach(m_window);
    }
    ~RecordingFrame()
    {
        // CWnd's destructor destroys a window that is still attached, so the handle is taken back
        // first and the window is destroyed exactly once.
        m_wnd.Detach();
        DestroyWindow(m_window);
    }
    CWnd* Wnd() { return &m_wnd; }
    // Takes only this window's messages from the queue; the thread's others stay where they are.
    void Drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

private:
    HWND m_window;
    CWnd m_wnd;
};

// Runs `steps` one by one from the dialog's own loop once it is up.
std::vector<std::function<void(HWND)>> g_steps;
HWND g_dialog = nullptr;

// Runs one step per tick and stops the timer once the queue is empty. The step leaves the queue
// before it runs, so that a tick arriving while it handles messages takes the next step and not
// the same one again.
void CALLBACK RunNextStep(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_steps.empty()) {
        KillTimer(nullptr, id);
        return;
    }
    auto step = g_steps.front();
    g_steps.erase(g_steps.begin());
    step(g_dialog);
}

// Returns the result of RunExitChoice, which blocks until the dialog ends; the steps therefore
// have to run from within, and the last one must close the dialog. The first runs as soon as the
// dialog shows, the others about 30 ms apart, which lets the dialog handle what the step before
// posted.
INT_PTR RunWithSteps(RecordingFrame& frame, std::vector<std::function<void(HWND)>> steps)
{
    g_steps = std::move(steps);
    g_dialog = nullptr;
    g_posted.clear();
    UINT_PTR timer = 0;
    ktest::WhenShown shown(ktest::DialogOfThisThread(L"Keltoの終了"), [&](HWND dialog) {
        g_dialog = dialog;
        timer = SetTimer(nullptr, 0, 30, RunNextStep);
        RunNextStep(nullptr, WM_TIMER, timer, 0);
    });
    INT_PTR result = RunExitChoice(frame.Wnd());
    EXPECT_TRUE(shown.Ran()) << "the exit choice ended before it showed";
    if (timer)
        KillTimer(nullptr, timer);
    // A message posted just before the dialog ended may still be queued, and g_posted lacks it
    // until it is dispatched.
    frame.Drain();
    return result;
}

// Posted and not sent, so that the step returns to the dialog's loop before the button takes
// effect.
void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

CString ButtonText(HWND dialog, int id)
{
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

struct ExitChoice : ::testing::Test {
    void SetUp() override { CDlgExitSelect::SetShiftReader(ReadTestShift); }
    void TearDown() override
    {
        CDlgExitSelect::SetShiftReader(nullptr);
        g_shift = false;
    }
    RecordingFrame frame;
};

TEST_F(ExitChoice, EachButtonPostsItsChoice)
{
    struct Case {
        int button;
        int choice;
    } cases[] = {{IDOK, kExitThisWindow},           {IDC_EXIT_SHUTDOWN, kExitShutDown}, {IDC_EXIT_RESTART, kExitRestart},
                 {IDC_EXIT_LOGOFF, kExitLogOff}, {IDC_EXIT_STANDBY, kExitStandby}};
    // These five buttons all end the dialog with IDOK; only lParam of the posted message tells
    // which one was pressed.
    for (const Case& c : cases) {
        EXPECT_EQ(RunWithSteps(frame, {[&](HWND d) { Click(d, c.button); }}), IDOK);
        ASSERT_EQ(g_posted.size(), 1u) << c.button;
        EXPECT_EQ(g_posted[0].message, UINT(WM_KELTO_EXIT_CHOICE));
        EXPECT_EQ(static_cast<int>(g_posted[0].lParam), c.choice) << c.button;
    }

    // Closing all windows takes another path: the frame gets an ordinary command, and the dialog's
    // result is that command's id in place of IDOK.
    EXPECT_EQ(RunWithSteps(frame, {[](HWND d) { Click(d, IDC_EXIT_ALL); }}), ID_WINDOW_CLOSE_ALL);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(LOWORD(g_posted[0].wParam), ID_WINDOW_CLOSE_ALL);

    EXPECT_EQ(RunWithSteps(frame, {[](HWND d) { Click(d, IDCANCEL); }}), IDCANCEL);
    EXPECT_TRUE(g_posted.empty());
    // Escape goes to the control with the focus, as a typed key would, and to the dialog itself
    // when nothing has it.
    EXPECT_EQ(RunWithSteps(frame, {[](HWND d) { PostMessageW(GetFocus() ? GetFocus() : d, WM_KEYDOWN, VK_ESCAPE, 0); }}),
              IDCANCEL);
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(ExitChoice, ShiftTurnsStandbyIntoHibernate)
{
    // Shift goes up, down, up, down over the first three steps. g_shift changes before the key
    // message is posted, so the reader already agrees when the dialog handles it, and the text is
    // read one step later. The last click comes with Shift held, so the standby button must post
    // kExitHibernate.
    CString initial, held, released;
    INT_PTR result = RunWithSteps(
        frame, {[&](HWND d) {
                    initial = ButtonText(d, IDC_EXIT_STANDBY);
                    g_shift = true;
                    PostMessageW(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_SHIFT, 0);
                },
                [&](HWND d) {
                    held = ButtonText(d, IDC_EXIT_STANDBY);
                    SaveWindowPicture(d, L"exit-choice-shift");
                    g_shift = false;
                    PostMessageW(GetDlgItem(d, IDOK), WM_KEYUP, VK_SHIFT, 0);
                },
                [&](HWND d) {
                    released = ButtonText(d, IDC_EXIT_STANDBY);
                    g_shift = true;
                    PostMessageW(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_SHIFT, 0);
                },
                [](HWND d) { Click(d, IDC_EXIT_STANDBY); }});
    EXPECT_STREQ(initial, L"スリープ(&S)");  // Windows 6.0 or later
    EXPECT_STREQ(held, L"休止状態(&H)");
    EXPECT_STREQ(released, L"スリープ(&S)");
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(static_cast<int>(g_posted[0].lParam), kExitHibernate);
}

// Records what would end the session, so that no test ever does.
class RecordingSession : public ISessionControl {
public:
    BOOL EndSession(UINT flags) override
    {
        ended.push_back(flags);
        return TRUE;
    }
    BOOL Suspend(BOOL hibernate) override
    {
        suspended.push_back(hibernate);
        return TRUE;
    }
    std::vector<UINT> ended;
    std::vector<BOOL> suspended;
};

TEST_F(ExitChoice, TheFrameActsOnTheChoiceThroughTheSessionSeam)
{
    RecordingSession session;
    ISessionControl* previous = SetSessionControl(&session);
    theTestApp.ClearProfile();
    theTestApp.WriteProfileInt(L"Parameter", L"ExitPowerOff", 0);
    g_posted.clear();
    // Both the window passed in and the application's main window are the recorder during the
    // calls, so a close or exit sent to either is counted. The old pointer goes back afterwards
    // because theTestApp outlives this frame.
    CWnd* oldMain = theTestApp.m_pMainWnd;
    theTestApp.m_pMainWnd = frame.Wnd();
    for (int choice : {kExitLogOff, kExitShutDown, kExitRestart, kExitStandby, kExitHibernate, kExitThisWindow})
        ActOnExitChoice(frame.Wnd(), choice);
    // ExitPowerOff decides how a shutdown ends: 0 gave EWX_SHUTDOWN above, 1 gives EWX_POWEROFF,
    // so the same choice runs twice.
    theTestApp.WriteProfileInt(L"Parameter", L"ExitPowerOff", 1);
    ActOnExitChoice(frame.Wnd(), kExitShutDown);
    theTestApp.m_pMainWnd = oldMain;
    frame.Drain();
    SetSessionControl(previous);
    theTestApp.ClearProfile();

    // Seven calls in all: four end the session, two suspend it (FALSE for standby, TRUE for
    // hibernate) and one only exits the program.
    EXPECT_EQ(session.ended, (std::vector<UINT>{EWX_LOGOFF, EWX_SHUTDOWN, EWX_REBOOT, EWX_POWEROFF}));
    EXPECT_EQ(session.suspended, (std::vector<BOOL>{FALSE, TRUE}));
    // Each end of the session also closes the main window; any other choice is the exit command.
    int closes = 0, exits = 0;
    for (const PostedToFrame& p : g_posted) {
        exits += p.message == WM_COMMAND && LOWORD(p.wParam) == ID_APP_EXIT;
        closes += p.message == WM_CLOSE;
    }
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(closes, 4);
}

}  // namespace
