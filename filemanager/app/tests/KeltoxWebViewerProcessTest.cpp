// The web viewer of the running program: F12 on the file list either shows the folder in
// the browser with the explorer bar and its address band, or, where no browser can be had,
// says so once and leaves the list exactly as it was, F12 usable again.
#include "CommandIds.h"
#include "KeltoViewWeb.h"
#include "KeltoxProgram.h"
#include "MainFrameResource.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr wchar_t kWebUnavailableMessage[] = L"Web ビューアは使用できません。";

// What of the main window the mode may change: every visible window below it by id, and the
// list's scroll bars.
std::vector<int> WebProcessShape(HWND frame, HWND list)
{
    std::vector<int> shape{static_cast<int>(GetWindowLongPtrW(list, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))};
    EnumChildWindows(
        frame,
        [](HWND child, LPARAM data) -> BOOL {
            if (IsWindowVisible(child))
                reinterpret_cast<std::vector<int>*>(data)->push_back(GetDlgCtrlID(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shape));
    return shape;
}

HWND WebUnavailableBox(const Program& program)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    for (HWND box : ktest::FindTopWindows(spec))
        if (ktest::FindChildWindow(box, ktest::WindowSpec{L"Static", kWebUnavailableMessage}))
            return box;
    return nullptr;
}

struct KeltoxWebViewer : KeltoxListProcess {
    // F12, then the browser's window or the message, whichever comes.
    void PressWebViewerKey(HWND& viewer, HWND& message)
    {
        viewer = message = nullptr;
        Key(VK_F12);
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                HWND host = FindChildById(list, kWebViewerId);
                viewer = host && IsWindowVisible(host) ? host : nullptr;
                message = WebUnavailableBox(*program);
                return viewer || message;
            },
            "the web viewer or its message"));
    }
    void CloseMessage(HWND message)
    {
        ASSERT_TRUE(program->WaitUntilReady(message));
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(message); }, "the message closed"));
        ASSERT_EQ(WaitForInputIdle(program->Handle(), 10000), 0u);
    }

    // A folder with enough files for the list's scroll bar, and a folder to type.
    void StartOnWebFolder()
    {
        for (int i = 0; i < 120; ++i)
            ktest::WriteBytes(root / (L"file" + std::to_wstring(i) + L".txt"), "1");
        Start(root.Path());
        const std::wstring title = root.Path().substr(root.Path().rfind(L'\\') + 1) + L" - Kelto2008";
        ASSERT_EQ(WaitForTitle(frame, title), title);
        before = WebProcessShape(frame, list);
        ASSERT_NE(before[0] & WS_HSCROLL, 0) << "the list starts with its scroll bar";
    }
    // The message, once, and the list exactly as before.
    void ExpectUnavailable(HWND message)
    {
        EXPECT_EQ(ProcessDialogs(program->Id()).size(), 1u) << "one message";
        CloseMessage(message);
        EXPECT_EQ(FindChildById(list, kWebViewerId), nullptr);
        EXPECT_EQ(WebProcessShape(frame, list), before);
    }

    TempFolder root{L"ウェブ表示"};
    const std::wstring sub = root.MakeFolders(L"下位");
    std::vector<int> before;
};

TEST_F(KeltoxWebViewer, F12ShowsTheFolderInTheBrowserOrSaysOnceThatItCannot)
{
    StartOnWebFolder();
    HWND viewer = nullptr, message = nullptr;
    PressWebViewerKey(viewer, message);
    if (message) {
        SaveWindowPicture(frame, L"keltox-web-viewer-unavailable");
        ExpectUnavailable(message);
        // F12 is there for another try.
        PressWebViewerKey(viewer, message);
        ASSERT_NE(message, nullptr);
        ExpectUnavailable(message);
        return;
    }

    // The mode: the explorer bar's address band, where a typed folder changes the folder.
    HWND band = FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), kWebAddressBoxId);
    ASSERT_NE(band, nullptr) << "the address band";
    EXPECT_TRUE(IsWindowVisible(band));
    EXPECT_EQ(FindChildById(list, kWebAddressBoxId), nullptr) << "one address box, the band's";
    SaveWindowPicture(frame, L"keltox-web-viewer");
    // The frame's buttons follow the browser: refresh and home on, back and forward off
    // until the browser has somewhere to go. The bar takes its states in the program's idle
    // update, so the whole state is awaited.
    HWND bar = FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), IDW_EXPLORER_BAR);
    ASSERT_NE(bar, nullptr) << "the explorer bar";
    auto buttonOn = [bar](int id) { return SendMessageW(bar, TB_ISBUTTONENABLED, id, 0) != 0; };
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return buttonOn(33358) && buttonOn(33359) && !buttonOn(33355) && !buttonOn(33356); },
        "refresh and home enabled, back and forward disabled"))
        << "back " << buttonOn(33355) << ", forward " << buttonOn(33356);
    // The command bar's web viewer button is checked while the mode is on.
    HWND commands = FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), IDW_COMMAND_BAR_WINDOW);
    ASSERT_NE(commands, nullptr) << "the command bar";
    auto webChecked = [commands] { return SendMessageW(commands, TB_ISBUTTONCHECKED, 33354, 0) != 0; };
    EXPECT_TRUE(ktest::WaitFor(webChecked, "the web viewer button checked"));
    HWND edit = FindWindowExW(band, nullptr, nullptr, nullptr);
    while (edit && ktest::WindowClass(edit) != L"Edit")
        edit = FindWindowExW(edit, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr) << "the band's edit field";
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sub.c_str()));
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(edit, WM_CHAR, VK_RETURN, 1);
    const std::wstring subTitle = L"下位 - Kelto2008";
    EXPECT_EQ(WaitForTitle(frame, subTitle), subTitle);

    // F12 again: the list is back, read again.
    Key(VK_F12);
    EXPECT_TRUE(ktest::WaitFor([&] { return FindChildById(list, kWebViewerId) == nullptr; },
                               "the browser gone"));
    EXPECT_TRUE(ktest::WaitFor([&] { return FindChildById(frame, kWebAddressBoxId) == nullptr; },
                               "the address band gone"));
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_TRUE(ktest::WaitFor([&] { return !webChecked(); }, "the web viewer button unchecked"));
    EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL, 0) << "the list's scroll bar is back";
}

// The band's edit field while the mode is on.
HWND WebBandEdit(HWND frame)
{
    HWND band = FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), kWebAddressBoxId);
    HWND edit = band ? FindWindowExW(band, nullptr, nullptr, nullptr) : nullptr;
    while (edit && ktest::WindowClass(edit) != L"Edit")
        edit = FindWindowExW(edit, nullptr, nullptr, nullptr);
    return edit;
}

// Whether the list's last entry is this one (its name copied by the list's command).
bool WebListShowsLast(HWND list, const std::wstring& name)
{
    PostMessageW(list, WM_KEYDOWN, VK_END, 1);
    PostMessageW(list, WM_KEYUP, VK_END, 0xC0000001);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return ClipboardText().find(name) != std::wstring::npos;
}

// While the browser covers the list no folder watch runs: a change in the folder neither
// reloads it nor sends the browser back from where the user took it (seen where the browser
// reports where it is; this prefix has no page engine, so it shows nothing and says
// nothing). Back in the list, the change shows and the watch brings in the next one.
TEST_F(KeltoxWebViewer, AChangeInTheFolderLeavesTheBrowserWhereItIsAndTheListWatchesAgainAfterwards)
{
    constexpr DWORD kInterval = 300;
    WriteNumber(L"ListView", L"WatchIntervalLocal", kInterval);
    StartOnWebFolder();
    HWND viewer = nullptr, message = nullptr;
    PressWebViewerKey(viewer, message);
    if (message) {
        CloseMessage(message);
        GTEST_SKIP() << "no browser can be had here";
    }
    HWND edit = WebBandEdit(frame);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"about:blank"));
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(edit, WM_CHAR, VK_RETURN, 1);
    ASSERT_EQ(WaitForInputIdle(program->Handle(), 10000), 0u);
    // The band shows what the browser reports having shown.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    auto bandShowsBlank = [&] { return ktest::WindowText(edit).find(L"about:blank") != std::wstring::npos; };
    const bool reports = ktest::WaitFor(bandShowsBlank, "the browser at the typed address", 5000);

    ASSERT_TRUE(ktest::WriteBytes(root / L"zz-見ている間.txt", "new"));
    // A reload would send the browser back within the interval and a margin.
    if (reports) {
        EXPECT_FALSE(ktest::WaitFor([&] { return !bandShowsBlank(); }, "no reload", kInterval + 3000))
            << ktest::Narrow(ktest::WindowText(edit));
    }
    SaveWindowPicture(frame, L"keltox-web-viewer-folder-changed");

    Key(VK_F12);
    ASSERT_TRUE(ktest::WaitFor([&] { return FindChildById(list, kWebViewerId) == nullptr; }, "the browser gone"));
    EXPECT_TRUE(ktest::WaitFor([&] { return WebListShowsLast(list, L"zz-見ている間.txt"); }, "the change in the list"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"zzz-その後.txt", "later"));
    EXPECT_TRUE(ktest::WaitFor([&] { return WebListShowsLast(list, L"zzz-その後.txt"); }, "the watch again"));
}

// Without the system's control host (its library kept from the program by the prefix's
// setting for it) no browser can be had: the message, the list as it was, and F12 again
// gives the message again.
TEST_F(KeltoxWebViewer, WithoutTheControlHostF12SaysSoAndLeavesTheListAsItWas)
{
    const wchar_t overridesKey[] = L"Software\\Wine\\AppDefaults\\Keltox64.exe\\DllOverrides";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, overridesKey, L"atl", REG_SZ, L"", sizeof(wchar_t)), ERROR_SUCCESS);
    StartOnWebFolder();
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Keltox64.exe");
    if (HasFatalFailure())
        return;

    for (int attempt = 0; attempt < 2; ++attempt) {
        HWND viewer = nullptr, message = nullptr;
        PressWebViewerKey(viewer, message);
        ASSERT_NE(message, nullptr) << "attempt " << attempt;
        EXPECT_EQ(viewer, nullptr);
        if (attempt == 0)
            SaveWindowPicture(message, L"keltox-web-viewer-unavailable");
        ExpectUnavailable(message);
        EXPECT_EQ(FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), kWebAddressBoxId), nullptr);
    }
}

}  // namespace
