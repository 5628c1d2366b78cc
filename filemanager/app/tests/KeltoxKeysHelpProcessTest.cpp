// The real program's key customisation, quick-access slots and digit keys, help, the failed
// rename's box, the older profile's pane fonts, and a walk of the whole main menu that finds
// items nothing handles.
#include "CommandIds.h"
#include "CustomiseExportResource.h"
#include "CustomiseResource.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr UINT kAboutCommandRow = 111;  // "バージョン情報": table position 110, after "（なし）"

// The caption expected of the frame when it shows a folder. Tests give it to WaitForTitle and
// compare the result with it again, so a failure prints both captions.
std::wstring FolderTitle(const std::wstring& name)
{
    return name + L" - Kelto2008";
}

// For a path without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole string
// comes back.
std::wstring LastName(const std::wstring& path)
{
    return path.substr(path.rfind(L'\\') + 1);
}

// Sent, not posted: the dialog has dealt with the click when this returns, so the next line may
// rely on its effect. The control's handle goes along as it would from a real button.
void Click(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Restart and Digit contain or feed fatal assertions, which leave just the function they stand in.
// Callers therefore wrap Restart in ASSERT_NO_FATAL_FAILURE and Digit in ASSERT_TRUE.
struct KeltoxKeysHelp : KeltoxListProcess {
    // The program closed and started again on the same folder with the same settings.
    void Restart(const std::wstring& folder)
    {
        // Background work is waited for first, so that the close does not meet a program still
        // busy.
        ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        // The old handle is dropped before Start, so a start that fails leaves no window of the
        // ended program behind.
        frame = nullptr;
        Start(folder);
    }
    // A digit with Ctrl or without, through the system's input so the list sees the key state.
    ::testing::AssertionResult Digit(int digit, bool ctrl)
    {
        // 1 to 9 give their own characters and 10 gives '0', so callers can count the keys from 1
        // to 10.
        const WORD key = static_cast<WORD>(L'0' + digit % 10);
        if (!ctrl) {
            Key(key);
            return ::testing::AssertionSuccess();
        }
        return SendKeys(frame, {VK_CONTROL}, key);
    }
};

// The same key is tried three times: right after OK, in a new process that has to read the stored
// table, and after a cancelled change.
TEST_F(KeltoxKeysHelp, KeyCustomisationTakesEffectAtOnceAndIsKeptForTheNextStart)
{
    TempFolder root(L"キー割り当て");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // Plain B carries nothing by default; it becomes the About box.
    Command(ID_OPTION_CUSTOMIZE_KEYS);
    HWND dialog = Dialog(L"キー割り当て");
    ASSERT_NE(dialog, nullptr);
    SaveWindowPicture(dialog, L"keys-customise");
    HWND keys = GetDlgItem(dialog, IDC_CUST_KEY_KEYS), commands = GetDlgItem(dialog, IDC_CUST_KEY_COMMANDS);
    // Four blocks of 26 letters. Plain letters come first, so row 1 is plain B, and the third
    // block starts at row 52 with Ctrl+A.
    EXPECT_EQ(SendMessageW(keys, LB_GETCOUNT, 0, 0), 4 * 26);
    SendMessageW(keys, LB_SETCURSEL, 1, 0);
    SendMessageW(commands, LB_SETCURSEL, kAboutCommandRow, 0);
    // LB_SETCURSEL sends the dialog no notification, so the double click is reported by hand. That
    // is what gives the selected command to the selected key.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_COMMANDS, LBN_DBLCLK), reinterpret_cast<LPARAM>(commands));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the key dialog closed"));

    const std::string data = StoredKeyData();
    // 130 slots of four bytes. This must be an ASSERT: the reads below go into the buffer without
    // a check of their own.
    ASSERT_EQ(data.size(), 520u);
    // Reads the 32-bit command number of a slot: slot 1 is at byte 4, and slot 52, Ctrl+A, at byte
    // 208.
    const auto id = [&](size_t slot) { return *reinterpret_cast<const UINT32*>(data.data() + 4 * slot); };
    // The changed slot is checked along with two untouched ones, to show that storing one key
    // leaves its neighbours and the other blocks at their defaults.
    EXPECT_EQ(id(1), 57664u) << "plain B";
    EXPECT_EQ(id(2), 33135u) << "plain C keeps its default";
    EXPECT_EQ(id(2 * 26 + 0), 32797u) << "Ctrl+A keeps its default";

    // Presses B and closes the box it should open, so that the list has the keyboard again for the
    // next step. The handle is tested before posting because a message posted to a null window
    // goes to this thread's own queue.
    auto aboutOnB = [&] {
        Key('B');
        HWND about = WaitForProcessWindow(*program, L"バージョン情報");
        EXPECT_NE(about, nullptr);
        if (about) {
            PostMessageW(about, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(about); }, "the About box closed"));
        }
    };
    aboutOnB();
    ASSERT_NO_FATAL_FAILURE(Restart(root.Path()));
    aboutOnB();

    // Cancel keeps what is stored.
    Command(ID_OPTION_CUSTOMIZE_KEYS);
    dialog = Dialog(L"キー割り当て");
    ASSERT_NE(dialog, nullptr);
    // The dialog is a new window, so the handles of its lists have to be fetched again.
    keys = GetDlgItem(dialog, IDC_CUST_KEY_KEYS);
    commands = GetDlgItem(dialog, IDC_CUST_KEY_COMMANDS);
    SendMessageW(keys, LB_SETCURSEL, 1, 0);
    // Row 0 is "（なし）". Had the cancelled dialog been stored, B would carry nothing and both checks
    // below would fail.
    SendMessageW(commands, LB_SETCURSEL, 0, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_COMMANDS, LBN_DBLCLK), reinterpret_cast<LPARAM>(commands));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the key dialog cancelled"));
    EXPECT_EQ(StoredKeyData(), data);
    aboutOnB();
}

TEST_F(KeltoxKeysHelp, QuickAccessDialogSetsTheSlotsThatDigitsOpen)
{
    TempFolder root(L"クイック");
    const std::wstring one = root.MakeFolders(L"一番"), ctrlOne = root.MakeFolders(L"控一");
    // A start on drive Z:, so that drive C: is another drive.
    TempFolder onZ(L"クイックZ", UnixPathOnZ("/tmp"));
    ASSERT_NO_FATAL_FAILURE(Start(onZ.Path()));

    // Without assignments digit 3 is drive C:.
    SHFILEINFOW info{};
    // A drive's caption depends on its label and on the system's language, so the expected name is
    // asked of the shell.
    SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    Key('3');
    EXPECT_EQ(WaitForTitle(frame, FolderTitle(info.szDisplayName)), FolderTitle(info.szDisplayName));
    Key('0');  // J: is absent: nothing happens
    Command(ID_OPTION_QUICK_ACCESS);
    HWND dialog = Dialog(L"クイック アクセス");
    ASSERT_NE(dialog, nullptr);
    // Still drive C:, so the 0 key before the dialog has changed nothing.
    EXPECT_EQ(WaitForTitle(frame, FolderTitle(info.szDisplayName)), FolderTitle(info.szDisplayName));

    HWND folder = GetDlgItem(dialog, IDC_QUICK_FOLDER), slots = GetDlgItem(dialog, IDC_QUICK_LIST);
    // The dialog opens on its first row, digit 1, whose default is A:.
    EXPECT_EQ(ControlText(folder), L"A:");
    SendMessageW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(one.c_str()));
    Click(dialog, IDC_QUICK_ASSIGN);
    // Ten rows down from digit 1 is Ctrl + 1. The defaults run on through the alphabet: digit 3 is
    // C:, digit 0 is J:, and the eleventh row is K:.
    for (int row = 0; row < 10; ++row)
        SendMessageW(slots, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(ControlText(folder), L"K:") << "row Ctrl + 1";
    SendMessageW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ctrlOne.c_str()));
    Click(dialog, IDC_QUICK_ASSIGN);
    SaveWindowPicture(dialog, L"keys-quick-access");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the quick-access dialog closed"));
    // The slots are stored once the dialog has returned, after its window is gone.
    ktest::WaitFor([&] { return ReadNumber(L"KeyAssign\\QuickKey", L"CustomSet") == 1u &&
                                ReadSetting(L"KeyAssign\\QuickKey", L"11") == ctrlOne; },
                   "the slots stored");

    // Values are named by slot with two digits: 01 is the key 1 and 11 is Ctrl+1. Slot 03 was not
    // touched and is stored too, with its default.
    EXPECT_EQ(ReadSetting(L"KeyAssign\\QuickKey", L"01"), one);
    EXPECT_EQ(ReadSetting(L"KeyAssign\\QuickKey", L"11"), ctrlOne);
    EXPECT_EQ(ReadSetting(L"KeyAssign\\QuickKey", L"03"), L"C:");
    EXPECT_EQ(ReadNumber(L"KeyAssign\\QuickKey", L"CustomSet"), 1u);

    Key('1');
    EXPECT_EQ(WaitForTitle(frame, FolderTitle(L"一番")), FolderTitle(L"一番"));
    ASSERT_TRUE(Digit(1, true));
    EXPECT_EQ(WaitForTitle(frame, FolderTitle(L"控一")), FolderTitle(L"控一"));
}

// The slots are written straight to the registry before the start, without the dialog. Twenty
// differently named folders make a key that opens the wrong slot show in the title.
TEST_F(KeltoxKeysHelp, EveryDigitAndCtrlDigitOpensItsOwnSlot)
{
    TempFolder root(L"数字キー");
    std::vector<std::wstring> names;
    for (int slot = 1; slot <= 20; ++slot) {
        wchar_t name[8] = {};
        swprintf(name, 8, L"%02d", slot);
        names.push_back(std::wstring(L"枠") + name);
        const std::wstring path = root.MakeFolders(names.back());
        // The size of a REG_SZ value is in bytes and includes the closing null, hence size + 1
        // characters.
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\KeyAssign\\QuickKey").c_str(), name, REG_SZ,
                        path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    WriteNumber(L"KeyAssign\\QuickKey", L"CustomSet", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // Keys 1 to 9 and 0 are slots 1 to 10, with Ctrl 11 to 20.
    for (int slot = 0; slot < 20; ++slot) {
        // Slot index 9 gives Digit(10, false), the plain 0 key and folder 10. Index 10 gives
        // Digit(1, true), Ctrl+1 and folder 11. The title is awaited before the next key, so one
        // step cannot pass on another's folder.
        ASSERT_TRUE(Digit(slot % 10 + 1, slot >= 10)) << slot;
        EXPECT_EQ(WaitForTitle(frame, FolderTitle(names[slot])), FolderTitle(names[slot]))
            << (slot >= 10 ? "Ctrl+" : "") << (slot % 10 + 1) % 10;
    }
}

TEST_F(KeltoxKeysHelp, F1OpensTheHelpFileBesideTheProgramOrSaysItIsMissingOrCannotBeOpened)
{
    TempFolder root(L"ヘルプ");
    std::wstring help = ProgramPath();
    // The help file has the program's path with the extension replaced. One left by an earlier run
    // is deleted, as the first half needs it missing.
    help = help.substr(0, help.rfind(L'.')) + L".CHM";
    DeleteFileW(help.c_str());
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    Key(VK_F1);
    HWND box = MessageBoxStarting(*program, L"ヘルプ ファイル");
    ASSERT_NE(box, nullptr);
    SaveWindowPicture(box, L"keys-help-missing");
    // 0xFFFF is the identifier that a system message box gives its text.
    EXPECT_NE(ktest::WindowText(GetDlgItem(box, 0xFFFF)).find(LastName(help)), std::wstring::npos);
    EXPECT_NE(ktest::WindowText(GetDlgItem(box, 0xFFFF)).find(L"が見つかりません。"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The second box has the same opening words, so the first must be gone before that one is
    // looked for.
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));

    // A file there that the help system cannot open: it is asked, and the user told so.
    struct Remove {
        // Deletes the file on leaving the test, also when an ASSERT returns early. It is set up
        // before the file is written, so a half-written file goes as well.
        std::wstring path;
        ~Remove() { DeleteFileW(path.c_str()); }
    } remove{help};
    // Just the signature that compiled help files begin with, and nothing after it: the file
    // exists but has no contents to open.
    ASSERT_TRUE(ktest::WriteBytes(help, "ITSF"));
    PostMessageW(frame, WM_COMMAND, ID_HELP_FINDER, 0);
    // The loaded module shows that the help system was really asked, and that the message below is
    // not the one for a missing file.
    EXPECT_TRUE(ktest::WaitFor([&] { return HasModule(program->Id(), L"hhctrl.ocx"); }, "the help system loaded"));
    box = MessageBoxStarting(*program, L"ヘルプ ファイル");
    ASSERT_NE(box, nullptr);
    SaveWindowPicture(box, L"keys-help-unreadable");
    const std::wstring text = ktest::WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find(LastName(help)), std::wstring::npos) << ktest::Narrow(text);
    EXPECT_NE(text.find(L"を開けませんでした。"), std::wstring::npos) << ktest::Narrow(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    // Whatever the help system shows is closed with the program.
    ktest::WindowSpec spec;
    spec.process = program->Id();
    for (HWND window : ktest::FindTopWindows(spec))
        if (window != frame && IsWindowVisible(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
}

TEST_F(KeltoxKeysHelp, FailedRenameOffersRetryFirstAndRetryRenames)
{
    TempFolder root(L"改名失敗");
    ASSERT_TRUE(ktest::WriteBytes(root / L"固定.txt", "x"));
    // Share mode 0 keeps others from opening the file while this handle lives, so the program's
    // rename has to fail.
    HANDLE held = CreateFileW((root / L"固定.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    CursorOnFirstEntry();
    Key('N');
    HWND rename = Dialog(L"名前の変更");
    ASSERT_NE(rename, nullptr);
    SendDlgItemMessageW(rename, IDC_FO_NAME_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"新.txt"));
    PostMessageW(rename, WM_COMMAND, IDOK, 0);
    // Found by its two buttons, not by its caption: a dialog with both Retry and Abort.
    HWND box = WaitForProgramDialog(
        *program, [](HWND w) { return GetDlgItem(w, IDRETRY) && GetDlgItem(w, IDABORT); }, "the failed rename's box");
    // Closed before the ASSERT, so a missing box does not leave the handle open, and early enough
    // for the retry to find the file free.
    CloseHandle(held);
    ASSERT_NE(box, nullptr);
    SaveWindowPicture(box, L"keys-rename-failed");
    // The low four bits of a button's style hold its kind. Retry must be the default button, the
    // one that Enter presses.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(box, IDRETRY), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(box, IDABORT), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);

    // Retry asks for the name again and renames once the file is free.
    PostMessageW(box, WM_COMMAND, IDRETRY, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the box closed"));
    rename = Dialog(L"名前の変更");
    ASSERT_NE(rename, nullptr);
    SendDlgItemMessageW(rename, IDC_FO_NAME_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"新.txt"));
    PostMessageW(rename, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"新.txt"); }, "renamed on retry"));
    // The old name must be gone: a copy under the new name would not do.
    EXPECT_FALSE(ktest::Exists(root / L"固定.txt"));
}

// Old profiles hold a LOGFONTA in DisplayFont. The program must write the same font as a LOGFONTW
// in DisplayFontW, for both panes, at its start.
TEST_F(KeltoxKeysHelp, AnOldProfilesAnsiPaneFontsBecomeTheWideOnes)
{
    TempFolder root(L"古い書体");
    struct Pane {
        LPCWSTR section;
        const char* face;
        LONG height;
    };
    const Pane panes[] = {{L"ListView", "Courier New", -19}, {L"InfoView", "Tahoma", -15}};
    for (const Pane& pane : panes) {
        // Cleared first, so the fields not set here and the rest of the face name are stored as
        // zeros.
        LOGFONTA old{};
        old.lfHeight = pane.height;
        old.lfWeight = FW_BOLD;
        old.lfCharSet = SHIFTJIS_CHARSET;
        strcpy(old.lfFaceName, pane.face);
        const std::wstring key = std::wstring(kSettings) + L"\\" + pane.section;
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"DisplayFont", REG_BINARY, &old, sizeof old);
        WriteNumber(pane.section, L"FontEnable", 1);
    }
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    for (const Pane& pane : panes) {
        LOGFONTW wide{};
        // Eight bytes more than the structure, so that a value slightly too long is still read and
        // then fails on its size.
        DWORD size = sizeof wide + 8;
        std::vector<BYTE> bytes(size);
        const std::wstring key = std::wstring(kSettings) + L"\\" + pane.section;
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"DisplayFontW", RRF_RT_REG_BINARY, nullptr,
                               bytes.data(), &size),
                  ERROR_SUCCESS)
            << ktest::Narrow(pane.section);
        // A LOGFONTW is 28 bytes of numbers and 32 wide characters: 28 + 64 = 92. The ANSI form,
        // with 32 single bytes, would be 60.
        ASSERT_EQ(size, 92u);
        memcpy(&wide, bytes.data(), sizeof wide);
        EXPECT_EQ(wide.lfHeight, pane.height);
        EXPECT_EQ(wide.lfWeight, FW_BOLD);
        EXPECT_EQ(wide.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(ktest::Narrow(wide.lfFaceName), pane.face);
    }
}

// The walk: every popup of the main menu opened through the menu bar, each item written after
// its update with whether anything handles its command.
struct KeltoxMenuWalk : KeltoxListProcess {
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        log = ktest::TempPath();
        if (log.back() != L'\\')
            log += L'\\';
        log += L"keltox-menu-walk.log";
        // The tests read the log from its beginning, so lines of an earlier run must not be in it.
        DeleteFileW(log.c_str());
        // Set in this process before Start, because a new process takes its environment from the
        // one that starts it.
        SetEnvironmentVariableW(L"KELTO_MENU_LOG", log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KELTO_MENU_LOG", nullptr);
        // The base class finishes first and the log is deleted last.
        KeltoxListProcess::TearDown();
        DeleteFileW(log.c_str());
    }
    std::wstring ReadLog() const
    {
        const std::string bytes = ktest::ReadBytes(log);
        // The log is taken as bare UTF-16 text. The division drops an odd last byte, as may be
        // seen when reading while the program is still writing.
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }
    std::wstring log;
};

struct MenuItem {
    UINT id = 0;
    bool grey = false;
    bool handled = false;
    std::wstring text;
};

// Takes lines of the form id|grey|handled|label: "120|1|0|Copy" becomes item 120, greyed, with no
// handler. Lines starting with P, a lone "-" and lines shorter than two characters are no items.
std::vector<MenuItem> ParseMenuLog(const std::wstring& text)
{
    std::vector<MenuItem> items;
    std::wistringstream lines(text);
    for (std::wstring line; std::getline(lines, line);) {
        if (line.size() < 2 || line[0] == L'P' || line == L"-")
            continue;
        std::wistringstream fields(line);
        std::wstring id, grey, handled, label;
        std::getline(fields, id, L'|');
        std::getline(fields, grey, L'|');
        std::getline(fields, handled, L'|');
        // Read to the end of the line, so a "|" within a label stays part of it.
        std::getline(fields, label);
        items.push_back({static_cast<UINT>(std::wcstoul(id.c_str(), nullptr, 10)), grey == L"1", handled == L"1", label});
    }
    return items;
}

TEST_F(KeltoxMenuWalk, EveryItemOfTheMainMenuHasAHandler)
{
    TempFolder root(L"メニュー");
    ASSERT_TRUE(ktest::WriteBytes(root / L"項目.txt", "menu"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();

    // The top-level menus by their mnemonics, each closed again before the next.
    const WORD mnemonics[] = {'F', 'E', 'V', 'G', 'T', 'O', 'W', 'H'};
    size_t blocks = 0;
    for (WORD letter : mnemonics) {
        // The log grows when a menu opens, so its length before the key is what tells this menu
        // from the ones already walked.
        const size_t before = ReadLog().size();
        ASSERT_TRUE(SendKeys(frame, {VK_MENU}, letter));
        EXPECT_TRUE(ktest::WaitFor([&] { return ReadLog().size() > before; }, "the menu opened"))
            << static_cast<char>(letter);
        // The first Escape closes the popup, the second leaves the menu bar. Otherwise the next
        // mnemonic would go to a menu still active.
        ASSERT_TRUE(SendKeys(frame, {}, VK_ESCAPE));
        ASSERT_TRUE(SendKeys(frame, {}, VK_ESCAPE));
        ASSERT_TRUE(program->WaitUntilReady(frame));
        ++blocks;
    }
    EXPECT_EQ(blocks, std::size(mnemonics));

    // Items that rightly have no command handler of their own, each with its reason; none
    // today.
    const std::map<UINT, const char*> allowed;
    std::set<UINT> seen, dead;
    std::wstring deadText, greyText;
    for (const MenuItem& item : ParseMenuLog(ReadLog())) {
        // A command logged more than once is judged by its first line.
        if (!seen.insert(item.id).second)
            continue;
        // The new-window item shows its letter key (Shift+W by default).
        if (item.id == ID_WINDOW_NEW) {
            EXPECT_EQ(item.text, L"新しい Kelto2008 を開く(&N)\tShift+W");
        }
        // Greyed items are just listed in the output. Being grey does not excuse an item from
        // needing a handler.
        if (item.grey)
            greyText += std::to_wstring(item.id) + L" " + item.text + L"\n";
        if (!item.handled && !allowed.count(item.id)) {
            dead.insert(item.id);
            deadText += std::to_wstring(item.id) + L" " + item.text + L"\n";
        }
    }
    // Guards the next check: an empty or short log would yield no dead items and pass without
    // having looked at the menu.
    EXPECT_GT(seen.size(), 150u) << "the whole menu was walked";
    EXPECT_TRUE(dead.empty()) << "items that nothing handles:\n" << ktest::Narrow(deadText);
    std::cout << "greyed in this state:\n" << ktest::Narrow(greyText);
}

}  // namespace
