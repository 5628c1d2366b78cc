// The network dialogs of the real program as a process. Wine has no network: the drive
// dialog offers the free letters, connections fail and the browsers find nothing.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;

constexpr wchar_t kConnectCaption[] = L"ネットワークの接続と切断";
constexpr int kDriveCombo = 1394;
constexpr int kShareCombo = 1182;
constexpr int kConnect = 1053;
constexpr int kDisconnect = 1072;

// The letters the drive dialog offers here: D to Z without a drive of their own.
int FreeLetters()
{
    int count = 0;
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        wchar_t root[4] = {letter, L':', L'\\', L'\0'};
        UINT type = GetDriveTypeW(root);
        count += type == DRIVE_REMOTE || type < DRIVE_REMOVABLE;
    }
    return count;
}

// The text of the message box of the process that is not the dialog, once one shows.
std::wstring WaitForMessageBox(const Program& program, HWND dialog, HWND& box)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    box = nullptr;
    ktest::WaitFor(
        [&] {
            for (HWND window : ktest::FindTopWindows(spec))
                if (window != dialog && GetDlgItem(window, 0xFFFF))
                    box = window;
            return box != nullptr;
        },
        "a message box");
    return box ? ktest::WindowText(GetDlgItem(box, 0xFFFF)) : L"";
}

void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Answers a message box of the process with OK and waits for it to go.
void CloseBox(HWND box)
{
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message box to close"));
}

// Types the key with Shift (and Ctrl) on the program's file list, as a user types it.
void TypeOnList(HWND frame, WORD key, bool ctrl)
{
    // In front first, so that the activation cannot move the focus the command gives the list.
    SetForegroundWindow(frame);
    EXPECT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == frame; }, "the program in front"));
    PostMessageW(frame, WM_COMMAND, ID_LIST_PANE_KEY, 0);
    if (ctrl)
        EXPECT_TRUE(SendKeys(frame, {VK_SHIFT, VK_CONTROL}, key));
    else
        EXPECT_TRUE(SendKeys(frame, {VK_SHIFT}, key));
}

HWND OpenConnectDialog(Program& program, HWND frame)
{
    TypeOnList(frame, 'N', false);
    return WaitForProcessWindow(program, kConnectCaption);
}

void CloseDialog(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog to close"));
}

TEST_F(KeltoxProcess, TheDriveDialogOffersTheFreeLettersReportsFailuresAndKeepsTheShare)
{
    ktest::TempFolder root(L"net-drive");
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);

    HWND dialog = OpenConnectDialog(program, frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kDriveCombo), CB_GETCOUNT, 0, 0), FreeLetters());
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kDriveCombo), CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 1387), GWL_STYLE) & ES_PASSWORD);
    SaveWindowPicture(dialog, L"net-connect-process");

    SetWindowTextW(GetDlgItem(dialog, kShareCombo), L"\\\\nosuch\\share");
    Click(dialog, kConnect);
    HWND box = nullptr;
    EXPECT_EQ(WaitForMessageBox(program, dialog, box), L"接続に失敗しました。\nパス名が正しくないか、パスワードが間違っています。");
    if (box)
        CloseBox(box);
    Click(dialog, kDisconnect);
    EXPECT_EQ(WaitForMessageBox(program, dialog, box), L"このドライブは接続されていません。");
    if (box)
        CloseBox(box);
    CloseDialog(dialog);
    EXPECT_EQ(ReadSetting(L"NetConnect", L"DefaultUnc"), L"\\\\nosuch\\share");

    dialog = OpenConnectDialog(program, frame);
    ASSERT_NE(dialog, nullptr);
    wchar_t share[300] = {};
    SendMessageW(GetDlgItem(dialog, kShareCombo), WM_GETTEXT, 300, reinterpret_cast<LPARAM>(share));
    EXPECT_STREQ(share, L"\\\\nosuch\\share");
    CloseDialog(dialog);

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

TEST_F(KeltoxProcess, TheListsNetworkBrowsersOpenAndCancelLeavesTheFolder)
{
    ktest::TempFolder root(L"net-browse");
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    std::wstring name = root.Path().substr(root.Path().rfind(L'\\') + 1);
    ASSERT_EQ(WaitForTitle(frame, name + L" - Kelto2008"), name + L" - Kelto2008");
    const std::wstring title = WindowTitle(frame);

    struct Case {
        bool ctrl;
        const wchar_t* caption;
        const wchar_t* picture;
        // Wine's network folder counts as a file-system folder: OK may stay on there.
        bool okOff;
    };
    // Shift+L and Shift+Ctrl+L.
    for (const Case& c : {Case{false, L"ネットワーク コンピュータ", L"network-computer-process", false},
                          Case{true, L"近くのコンピュータ", L"nethood-process", true}}) {
        TypeOnList(frame, 'L', c.ctrl);
        HWND dialog = WaitForProcessWindow(program, c.caption);
        ASSERT_NE(dialog, nullptr) << ktest::Narrow(c.caption);
        // Nothing on the network to choose.
        if (c.okOff) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << ktest::Narrow(c.caption);
        }
        SaveWindowPicture(dialog, c.picture);
        CloseDialog(dialog);
        EXPECT_EQ(WindowTitle(frame), title);
    }

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

}  // namespace
