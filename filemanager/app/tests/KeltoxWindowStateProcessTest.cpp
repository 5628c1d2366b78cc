// The real program as a process where its state meets the outside: a shown folder removed or
// renamed from outside, two windows sharing the quick-access slots, the key assignments and
// the jump list, the key dialog driven by keys, a junk stored placement, a title of a path
// beyond 260 characters, and a list window opened again from a dialog.
#include "CommandIds.h"
#include "CustomiseExportResource.h"
#include "CustomiseResource.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace keltox_window_state {

using namespace keltox_process;
using ktest::TempFolder;

constexpr UINT kAboutCommandRow = 111;  // "バージョン情報" in the key dialog's command list
constexpr WORD kStoreFolderKey = 0xDC;  // the jump list's key that stores the opener's folder

std::wstring FolderTitle(const std::wstring& name)
{
    return name + L" - Kelto2008";
}

std::wstring LastName(const std::wstring& path)
{
    return path.substr(path.rfind(L'\\') + 1);
}

UINT32 KeySlot(const std::string& data, size_t slot)
{
    return data.size() >= 4 * (slot + 1) ? *reinterpret_cast<const UINT32*>(data.data() + 4 * slot) : 0;
}

void Click(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A shell command on the Unix side, as a user outside Wine removes or renames a folder: Wine
// itself refuses to while the program has it as its current folder.
// Whether what it did shows, through Wine's own view of the files.
bool Unix(const std::wstring& command, const std::function<bool()>& done)
{
    ktest::RunAndWait(L"Z:\\bin\\sh", L"-c \"" + command + L"\"");
    return ktest::WaitFor(done, "the Unix side's change");
}

std::wstring Quoted(const std::wstring& path)
{
    return L"'" + UnixPathOf(path) + L"'";
}

bool Gone(HWND window)
{
    return ktest::WaitFor([&] { return !IsWindow(window); }, "the window closed");
}

struct KeltoxWindowState : KeltoxListProcess {
    void Restart(const std::wstring& folder)
    {
        if (program && frame && IsWindow(frame)) {
            ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
            PostMessageW(frame, WM_CLOSE, 0, 0);
            ASSERT_TRUE(program->Ended());
        }
        frame = nullptr;
        Start(folder);
    }
    std::vector<HWND> Windows(const Program& of, LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.caption = caption;
        spec.process = of.Id();
        return ktest::FindTopWindows(spec);
    }
};

TEST_F(KeltoxWindowState, AFolderGoneFromOutsideTakesTheListToTheNearestFolderAboveAndSaysWhy)
{
    TempFolder root(L"消えるフォルダ");
    struct Case {
        const char* what;
        std::wstring shown, above;
        std::function<bool()> outside;
        bool pressF5;
    } cases[] = {
        // The watch notices the removal by itself.
        {"removed", root.MakeFolders(L"上\\消える"), root / L"上",
         [&] { return Unix(L"rm -rf " + Quoted(root / L"上\\消える"), [&] { return !ktest::Exists(root / L"上\\消える"); }); },
         false},
        {"renamed, then F5", root.MakeFolders(L"上\\改名"), root / L"上",
         [&] {
             return Unix(L"mv " + Quoted(root / L"上\\改名") + L" " + Quoted(root / L"上\\改名後"),
                         [&] { return ktest::Exists(root / L"上\\改名後"); });
         },
         true},
        // Two levels gone: the first folder above that is left.
        {"removed with its parent", root.MakeFolders(L"中\\下"), root.Path(),
         [&] { return Unix(L"rm -rf " + Quoted(root / L"中"), [&] { return !ktest::Exists(root / L"中"); }); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ktest::WriteBytes(c.shown + L"\\中身.txt", "x"));
        ASSERT_NO_FATAL_FAILURE(Restart(c.shown));
        ASSERT_EQ(WaitForTitle(frame, FolderTitle(LastName(c.shown))), FolderTitle(LastName(c.shown)));
        titles.Mark(L"outside");
        ASSERT_TRUE(c.outside());
        if (c.pressF5)
            Key(VK_F5);
        HWND box = MessageBoxStarting(*program, L"表示中のフォルダ");
        ASSERT_NE(box, nullptr);
        const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
        EXPECT_NE(text.find(c.shown), std::wstring::npos) << ktest::Narrow(text);
        EXPECT_NE(text.find(L"'" + c.above + L"' へ移動します。"), std::wstring::npos) << ktest::Narrow(text);
        if (&c == &cases[0])
            SaveWindowPicture(box, L"folder-gone");
        // The list is there already, behind the message.
        EXPECT_EQ(WaitForTitle(frame, FolderTitle(LastName(c.above))), FolderTitle(LastName(c.above)));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(Gone(box));
        // F5 and BackSpace work again.
        Key(VK_F5);
        ASSERT_TRUE(program->WaitUntilReady(frame));
        EXPECT_EQ(WaitForTitle(frame, FolderTitle(LastName(c.above))), FolderTitle(LastName(c.above)));
        EXPECT_TRUE(ProcessDialogs(program->Id()).empty());
    }
}

TEST_F(KeltoxWindowState, TwoWindowsTakeUpEachOthersQuickAccessSlotsKeysAndJumpList)
{
    TempFolder root(L"二つの窓");
    const std::wstring one = root.MakeFolders(L"一番"), two = root.MakeFolders(L"二番");
    ASSERT_NO_FATAL_FAILURE(Start(one));
    // The second window, as Shift+W starts it: on the same settings, started before the first
    // changes them.
    Program second(L"\"" + two + L"\"");
    HWND frame2 = second.WaitForWindow(1);
    ASSERT_NE(frame2, nullptr);
    HWND list2 = FileList(frame2);
    ASSERT_NE(list2, nullptr);
    ASSERT_TRUE(second.WaitUntilReady(list2));
    struct CloseSecond {
        Program& program;
        HWND frame;
        ~CloseSecond()
        {
            if (IsWindow(frame)) {
                WaitForBackgroundWork(program, frame);
                PostMessageW(frame, WM_CLOSE, 0, 0);
                EXPECT_TRUE(program.Ended());
            }
        }
    } closeSecond{second, frame2};

    // Both windows open the jump list before either stores a folder in it.
    Command(ID_GO_JUMP);
    HWND jumps1 = Dialog(L"JumpFolder");
    ASSERT_NE(jumps1, nullptr);
    PostMessageW(list2, WM_COMMAND, ID_GO_JUMP, 0);
    HWND jumps2 = WaitForProcessWindow(second, L"JumpFolder");
    ASSERT_NE(jumps2, nullptr);
    const std::wstring jumpFile = dataFolder + L"\\Kelto2kW.JMP";
    FileStamp before = StampOf(jumpFile);
    SendMessageW(jumps1, WM_KEYDOWN, kStoreFolderKey, 1);  // slot 1: the first window's folder
    BytesOnceReplaced(jumpFile, before, "the first window's jump list saved");
    before = StampOf(jumpFile);
    SendMessageW(jumps2, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(jumps2, WM_KEYDOWN, kStoreFolderKey, 1);  // slot 2: the second window's
    const std::string jumpsSaved = BytesOnceReplaced(jumpFile, before, "the second window's jump list saved");
    EXPECT_EQ(jumpsSaved.rfind("\xEF\xBB\xBF" + ktest::Narrow(one) + "\\\r\n" + ktest::Narrow(two) + "\\\r\n", 0), 0u)
        << jumpsSaved;
    PostMessageW(jumps1, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(jumps2, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(Gone(jumps1));
    ASSERT_TRUE(Gone(jumps2));

    // The first window sets quick-access slot 1 and binds plain B to the About box.
    Command(ID_OPTION_QUICK_ACCESS);
    HWND quick = Dialog(L"クイック アクセス");
    ASSERT_NE(quick, nullptr);
    SendMessageW(GetDlgItem(quick, IDC_QUICK_FOLDER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(one.c_str()));
    Click(quick, IDC_QUICK_ASSIGN);
    PostMessageW(quick, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(quick));
    ASSERT_TRUE(ktest::WaitFor([&] { return ReadSetting(L"KeyAssign\\QuickKey", L"01") == one; }, "slot 1 stored"));
    Command(ID_OPTION_CUSTOMIZE_KEYS);
    HWND keys = Dialog(L"キー割り当て");
    ASSERT_NE(keys, nullptr);
    SendDlgItemMessageW(keys, IDC_CUST_KEY_KEYS, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageW(keys, IDC_CUST_KEY_COMMANDS, LB_SETCURSEL, kAboutCommandRow, 0);
    SendMessageW(keys, WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_COMMANDS, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(GetDlgItem(keys, IDC_CUST_KEY_COMMANDS)));
    PostMessageW(keys, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(keys));
    ASSERT_TRUE(ktest::WaitFor([&] { return KeySlot(StoredKeyData(), 1) == 57664u; }, "plain B stored"));

    // The second window's digit 1 and its B act on what the first stored.
    PostMessageW(list2, WM_KEYDOWN, '1', 1);
    PostMessageW(list2, WM_KEYUP, '1', 0xC0000001);
    EXPECT_EQ(WaitForTitle(frame2, FolderTitle(L"一番")), FolderTitle(L"一番"));
    PostMessageW(list2, WM_KEYDOWN, 'B', 1);
    PostMessageW(list2, WM_KEYUP, 'B', 0xC0000001);
    HWND about = WaitForProcessWindow(second, L"バージョン情報");
    EXPECT_NE(about, nullptr) << "B in the second window";
    if (about) {
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(Gone(about));
    }

    // Its dialogs show what is stored, and their OK without a change keeps it.
    PostMessageW(list2, WM_COMMAND, ID_OPTION_QUICK_ACCESS, 0);
    quick = WaitForProcessWindow(second, L"クイック アクセス");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(ControlText(GetDlgItem(quick, IDC_QUICK_FOLDER)), one);
    PostMessageW(quick, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(quick));
    PostMessageW(list2, WM_COMMAND, ID_OPTION_CUSTOMIZE_KEYS, 0);
    keys = WaitForProcessWindow(second, L"キー割り当て");
    ASSERT_NE(keys, nullptr);
    PostMessageW(keys, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(keys));
    ASSERT_TRUE(second.WaitUntilReady(frame2));
    EXPECT_EQ(ReadSetting(L"KeyAssign\\QuickKey", L"01"), one);
    EXPECT_EQ(ReadNumber(L"KeyAssign\\QuickKey", L"CustomSet"), 1u);
    EXPECT_EQ(KeySlot(StoredKeyData(), 1), 57664u) << "plain B kept";
}

TEST_F(KeltoxWindowState, MovingKeysMoveInTheKeyDialogsCommandListAndSpaceAssigns)
{
    TempFolder root(L"キー操作");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    Command(ID_OPTION_CUSTOMIZE_KEYS);
    HWND dialog = Dialog(L"キー割り当て");
    ASSERT_NE(dialog, nullptr);
    HWND keys = GetDlgItem(dialog, IDC_CUST_KEY_KEYS), commands = GetDlgItem(dialog, IDC_CUST_KEY_COMMANDS);
    SendMessageW(keys, LB_SETCURSEL, 1, 0);
    const LRESULT last = SendMessageW(commands, LB_GETCOUNT, 0, 0) - 1;
    SendMessageW(commands, LB_SETCURSEL, 50, 0);
    struct Step {
        WORD key;
        LRESULT row;
    } steps[] = {{VK_DOWN, 51}, {VK_UP, 50}, {VK_END, last}, {VK_HOME, 0}, {VK_NEXT, -1}};
    for (const Step& step : steps) {
        SendMessageW(commands, WM_KEYDOWN, step.key, 1);
        SendMessageW(commands, WM_KEYUP, step.key, 0xC0000001);
        const LRESULT row = SendMessageW(commands, LB_GETCURSEL, 0, 0);
        if (step.row >= 0)
            EXPECT_EQ(row, step.row) << "key " << step.key;
        else
            EXPECT_GT(row, 0) << "Page Down from the first row";
    }
    // Down to the About box's row, then Space binds it to plain B.
    SendMessageW(commands, LB_SETCURSEL, kAboutCommandRow - 1, 0);
    SendMessageW(commands, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(commands, WM_KEYDOWN, VK_SPACE, 1);
    SendMessageW(commands, WM_KEYUP, VK_SPACE, 0xC0000001);
    SaveWindowPicture(dialog, L"keys-space-assigned");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(dialog));
    EXPECT_TRUE(ktest::WaitFor([&] { return KeySlot(StoredKeyData(), 1) == 57664u; }, "plain B stored"));
}

TEST_F(KeltoxWindowState, AStoredPlacementOffTheScreensOrTooSmallGivesTheDefault)
{
    TempFolder root(L"配置");
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    ASSERT_GE(area.right - area.left, 704);
    ASSERT_GE(area.bottom - area.top, 600);
    const RECT standard{area.left + (area.right - area.left - 704) / 2, area.top + (area.bottom - area.top - 600) / 2,
                        0, 0};
    struct Case {
        const char* what;
        DWORD left, top, width, height, state;
        RECT expected;  // right and bottom 0: the default placement
    } cases[] = {
        {"junk", 10, 10, 0x7fffffff, 0xffffffff, 99, {}},
        {"a strip", 10, 10, 1280, 27, 0, {}},
        {"off every screen", 30000, 30000, 800, 600, 0, {}},
        {"usable", 30, 40, 500, 400, 0, {30, 40, 530, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteNumber(L"MainFrame", L"LocX", c.left);
        WriteNumber(L"MainFrame", L"LocY", c.top);
        WriteNumber(L"MainFrame", L"Width", c.width);
        WriteNumber(L"MainFrame", L"Height", c.height);
        WriteNumber(L"MainFrame", L"WindowState", c.state);
        ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
        RECT shown{};
        GetWindowRect(frame, &shown);
        const RECT want = c.expected.right ? c.expected
                                           : RECT{standard.left, standard.top, standard.left + 704, standard.top + 592};
        EXPECT_EQ(shown.left, want.left);
        EXPECT_EQ(shown.top, want.top);
        EXPECT_EQ(shown.right - shown.left, want.right - want.left);
        EXPECT_EQ(shown.bottom - shown.top, want.bottom - want.top);
        EXPECT_NE(GetMenu(frame), nullptr);
        RECT client{};
        GetClientRect(list, &client);
        EXPECT_GT(client.bottom, 50) << "the list has rows";
        if (&c == &cases[0])
            SaveWindowPicture(frame, L"placement-junk");
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        frame = nullptr;
    }
}

TEST_F(KeltoxWindowState, ATitleNamesTheFolderBeyond260Characters)
{
    TempFolder root(L"長いパス");
    // Names of eight letters are their own short names: the short form of the path grows with
    // it, up to what the system still enters.
    std::wstring start = root.Path();
    while (start.size() < 232)
        start += L"\\abcdefgh";
    // Folders below, each entered past the long-path question, to well beyond 260 characters.
    std::vector<std::wstring> names;
    std::wstring deepest = start;
    for (int level = 0; level < 2; ++level) {
        names.push_back(std::to_wstring(level) + L"階の長い名前のフォルダ" + std::wstring(30, L'b'));
        deepest += L"\\" + names.back();
    }
    ASSERT_TRUE(ktest::MakeFolders(deepest));
    ASSERT_GT(deepest.size(), 300u);
    ASSERT_NO_FATAL_FAILURE(Start(start));
    ASSERT_EQ(WaitForTitle(frame, FolderTitle(LastName(start))), FolderTitle(LastName(start)));
    size_t length = start.size();
    bool asked = false;
    for (const std::wstring& name : names) {
        SCOPED_TRACE(ktest::Narrow(name));
        length += 1 + name.size();
        CursorOnFirstEntry();
        Key(VK_DOWN);
        Key(VK_RETURN);
        // Asked once, on the way into the long area.
        if (length > 260 && !asked) {
            asked = true;
            HWND question = MessageBoxStarting(*program, L"パス名の長さが 260文字を超える");
            ASSERT_NE(question, nullptr);
            PostMessageW(question, WM_COMMAND, IDYES, 0);
            ASSERT_TRUE(Gone(question));
        }
        ASSERT_EQ(WaitForTitle(frame, FolderTitle(name)), FolderTitle(name)) << length << " characters";
    }
    SaveWindowPicture(frame, L"title-long-path");

}

// The taskbar loses every icon when Explorer starts again and says so with "TaskbarCreated";
// the copy that owned the icon adds it again.
TEST_F(KeltoxWindowState, TheTrayIconComesBackWhenTheTaskbarStartsAgain)
{
    TempFolder root(L"通知領域");
    WriteNumber(L"Parameter", L"TaskbarTray", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = frame;
    icon.uID = 112;  // the program's icon id
    icon.uFlags = NIF_TIP;
    lstrcpynW(icon.szTip, L"Kelto2008", 64);
    ASSERT_TRUE(ktest::WaitFor([&] { return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE; }, "the icon shown"));
    // As a restarted taskbar: the icon is gone, then the message comes.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    ASSERT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon));
    SendMessageW(frame, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE; }, "the icon back"));
    WriteNumber(L"Parameter", L"TaskbarTray", 0);
    // With the icon a closed window only hides; its menu is the user's way out.
    Shell_NotifyIconW(NIM_DELETE, &icon);
    TerminateProcess(program->Handle(), 0);
    ASSERT_TRUE(program->Ended());
    frame = nullptr;
}

TEST_F(KeltoxWindowState, AListOpenedAgainFromADialogIsItsOwnAndTheFirstStays)
{
    TempFolder root(L"一覧の持ち主");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "a"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    Command(ID_GO_JUMP);
    HWND first = Dialog(L"JumpFolder");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetWindow(first, GW_OWNER), frame);

    CursorOnFirstEntry();
    Key(VK_DOWN);
    Key('C');
    HWND copy = Dialog(L"ファイルの複写");
    ASSERT_NE(copy, nullptr);
    PostMessageW(copy, WM_COMMAND, MAKEWPARAM(IDC_FO_JUMP, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(copy, IDC_FO_JUMP)));
    HWND own = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            for (HWND w : Windows(*program, L"JumpFolder"))
                if (w != first && IsWindowVisible(w))
                    own = w;
            return own != nullptr;
        },
        "the dialog's own jump list"));
    ASSERT_TRUE(program->WaitUntilReady(own));
    EXPECT_EQ(GetWindow(own, GW_OWNER), copy);
    EXPECT_EQ(GetWindow(first, GW_OWNER), frame);
    SaveWindowPicture(own, L"jump-list-of-the-dialog");

    // The dialog's list goes with it; the file list's stays.
    PostMessageW(own, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(Gone(own));
    PostMessageW(GetDlgItem(copy, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(Gone(copy));
    ASSERT_TRUE(program->WaitUntilReady(frame));
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(Windows(*program, L"JumpFolder"), std::vector<HWND>{first});
    PostMessageW(first, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(Gone(first));
}

}  // namespace keltox_window_state
