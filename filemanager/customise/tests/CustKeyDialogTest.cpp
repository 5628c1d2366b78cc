/*
 * Drives the key assignment dialog by window messages and checks the bindings, both list boxes,
 * the key file on disk and the stored setting. Most tests fill m_tables with pointers into the
 * command table, create the dialog modeless with Open and then send what a user's click or key
 * press would cause. ChooseTestPath answers for the file dialogs with g_chosenPath and
 * CMessageBoxAnswers collects the message boxes, so no test waits for a person. The last two tests
 * run the dialog modal through CKeyAssign::Customize, where OK has to keep and store the tables
 * and Cancel has to drop the changes.
 */
#include "CustKeyDialog.h"

#include "CustomiseResource.h"
#include "CustomiseTestSupport.h"
#include "KeyFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring TempPath(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its answer with a backslash, so the name can follow directly.
    return std::wstring(folder) + name;
}

void WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    // Binary mode keeps a 0x0A byte from becoming CR LF, which would shift the fixed offsets of
    // the key file. The file is created even for an empty vector, which the "empty file" case
    // needs.
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty vector, the same as a file of no bytes.
std::vector<BYTE> ReadBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The path the file dialogs answer with; empty: the user cancels.
std::wstring g_chosenPath;
// Neither TRUE nor FALSE until the chooser first runs. SetUp does not reset it, so it holds the
// last call's value from test to test.
BOOL g_chosenOpen = -1;
// Notes whether the dialog asked for a file to open or one to save. On a cancel it returns before
// touching path.
BOOL ChooseTestPath(CWnd*, BOOL open, LPCWSTR, CString& path)
{
    g_chosenOpen = open;
    if (g_chosenPath.empty())
        return FALSE;
    path = g_chosenPath.c_str();
    return TRUE;
}

// A binding is a pointer into the command table, so the tests compare addresses and not ids.
// Bindings set before Open appear in the lists at once; a test that changes m_tables later has to
// call FillLists itself.
class CustKeyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearCustomiseProfile();
        // The chooser belongs to the class and not to one dialog object, so it would outlive the
        // test if TearDown did not take it back.
        CDlgCustKey::SetPathChooser(ChooseTestPath);
        g_chosenPath.clear();
        commands = GetCommandTable();
        keyFile = TempPath(L"custkey-test.vnk");
        ::DeleteFileW(keyFile.c_str());
    }
    void TearDown() override
    {
        // The tests that run the dialog through CKeyAssign never create this one, so there may be
        // no window to destroy.
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        CDlgCustKey::SetPathChooser(nullptr);
        ::DeleteFileW(keyFile.c_str());
        ClearCustomiseProfile();
    }

    // The dialog, modeless, on the tables as they are now.
    void Open()
    {
        // The command table and its size go in before Create, because the lists are already filled
        // when Open returns.
        dialog.m_commands = commands;
        dialog.m_commandCount = kCommandCount;
        // ASSERT needs a function that returns void. A failure here ends Open but not the test
        // that called it.
        ASSERT_TRUE(dialog.Create(IDD_CUST_KEY, nullptr));
        dialog.ShowWindow(SW_SHOW);
        PumpMessages(20);
    }
    // The rows run through the tables one after another, 26 letters each, in the order plain,
    // Shift, Ctrl, Shift+Ctrl. Shift+C is 1 * 26 + 2 = 28, and Shift+Ctrl+Z is 3 * 26 + 25 = 103,
    // the last row. The fifth table has no rows.
    static int KeyRow(int table, char letter) { return table * 26 + (letter - 'A'); }
    CString KeyText(int row)
    {
        CString text;
        dialog.m_keyList.GetText(row, text);
        return text;
    }
    CString CommandText(int row)
    {
        CString text;
        dialog.m_commandList.GetText(row, text);
        return text;
    }
    void SelectKey(int row)
    {
        // A list box does not notify its parent when the selection is set by a message, so the
        // notification is sent by hand.
        dialog.m_keyList.SetCurSel(row);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_KEYS, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(dialog.m_keyList.GetSafeHwnd()));
    }
    void DoubleClickCommand(int row)
    {
        dialog.m_commandList.SetCurSel(row);
        // The notification carries no row number; the dialog can learn the row only from the
        // selection set just before.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_COMMANDS, LBN_DBLCLK),
                           reinterpret_cast<LPARAM>(dialog.m_commandList.GetSafeHwnd()));
    }
    // Space pressed in the command list, which asks the dialog what the key does.
    void SpaceOnCommand(int row)
    {
        dialog.m_commandList.SetCurSel(row);
        // The list box itself turns this key press into WM_VKEYTOITEM for its parent, so the way
        // from the list to the dialog is tested too.
        dialog.m_commandList.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        // Bits 30 and 31 say that the key was down before and is now being released, as in a real
        // WM_KEYUP.
        dialog.m_commandList.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000000);
    }
    // Asks the dialog directly, without the list box between, because the test needs the answer
    // itself. The high word is the caret position, here 0.
    LRESULT KeyToItem(UINT key)
    {
        return dialog.SendMessage(WM_VKEYTOITEM, MAKEWPARAM(key, 0),
                                  reinterpret_cast<LPARAM>(dialog.m_commandList.GetSafeHwnd()));
    }
    // Takes copies of the texts, so a whole list can be compared before and after an action.
    std::vector<CString> AllTexts(CListBox& list)
    {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    CString Name(int index) const { return commands[index].name; }

    CDlgCustKey dialog;
    tagCommandEntry* commands = nullptr;
    std::wstring keyFile;
};

TEST_F(CustKeyDialogTest, ListsShowTheBoundKeysAndAKeyMovesTheCommandList)
{
    dialog.m_tables[0][0] = &commands[5];    // A
    dialog.m_tables[3][25] = &commands[0];   // Shift+Ctrl+Z
    Open();
    // The extra row is row 0, which stands for no command. It moves command i to row i + 1, so
    // commands[5] is on row 6.
    ASSERT_EQ(dialog.m_commandList.GetCount(), kCommandCount + 1);
    // Four tables of 26 letters; the fifth table is not listed.
    ASSERT_EQ(dialog.m_keyList.GetCount(), 104);
    EXPECT_STREQ(CommandText(0), L"（なし）");
    EXPECT_EQ(CommandText(6), Name(5) + L"\tA");
    EXPECT_EQ(CommandText(1), Name(0) + L"\tShift+Ctrl+Z");
    EXPECT_EQ(CommandText(2), Name(1));
    // A bound key has a star before the tab, a free one a space.
    EXPECT_STREQ(KeyText(KeyRow(0, 'A')), L"*\tA");
    EXPECT_STREQ(KeyText(KeyRow(0, 'B')), L" \tB");
    EXPECT_STREQ(KeyText(KeyRow(1, 'C')), L" \tShift+C");
    EXPECT_STREQ(KeyText(KeyRow(2, 'D')), L" \tCtrl+D");
    EXPECT_STREQ(KeyText(KeyRow(3, 'Z')), L"*\tShift+Ctrl+Z");

    SelectKey(KeyRow(0, 'A'));
    EXPECT_EQ(dialog.m_commandList.GetCurSel(), 6);
    // A free key leads to row 0 and does not leave the last command selected.
    SelectKey(KeyRow(0, 'B'));
    EXPECT_EQ(dialog.m_commandList.GetCurSel(), 0);
}

TEST_F(CustKeyDialogTest, RowZeroEmptiesTheKeyAndItsMarksGo)
{
    dialog.m_tables[0][0] = &commands[5];
    Open();
    SelectKey(KeyRow(0, 'A'));
    // Choosing row 0 has to store a null pointer and not a command. Both lists then lose their
    // marks, while the key stays selected so that the user can go on from it.
    DoubleClickCommand(0);
    EXPECT_EQ(dialog.m_tables[0][0], nullptr);
    EXPECT_STREQ(KeyText(KeyRow(0, 'A')), L" \tA");
    EXPECT_EQ(CommandText(6), Name(5));
    EXPECT_EQ(dialog.m_keyList.GetCurSel(), KeyRow(0, 'A'));
    EXPECT_EQ(dialog.m_commandList.GetCurSel(), 0);
}

TEST_F(CustKeyDialogTest, MovingACommandFromAToShiftBEmptiesA)
{
    dialog.m_tables[0][0] = &commands[5];
    dialog.m_tables[1][1] = &commands[9];  // Shift+B had another command, which loses it
    Open();
    SelectKey(KeyRow(1, 'B'));
    // Row 6 is commands[5], which A holds at this point. Giving it to Shift+B has to empty A, so
    // that the command does not answer to two keys, and has to push out commands[9], whose row 10
    // then shows no key.
    SpaceOnCommand(6);
    EXPECT_EQ(dialog.m_tables[1][1], &commands[5]);
    EXPECT_EQ(dialog.m_tables[0][0], nullptr);
    EXPECT_STREQ(KeyText(KeyRow(0, 'A')), L" \tA");
    EXPECT_STREQ(KeyText(KeyRow(1, 'B')), L"*\tShift+B");
    EXPECT_EQ(CommandText(6), Name(5) + L"\tShift+B");
    EXPECT_EQ(CommandText(10), Name(9));
    // The key list still leads the command list afterwards.
    SelectKey(KeyRow(0, 'A'));
    EXPECT_EQ(dialog.m_commandList.GetCurSel(), 0);
}

TEST_F(CustKeyDialogTest, NothingHappensWithoutBothSelectionsAndOtherKeysAreNotTaken)
{
    dialog.m_tables[0][0] = &commands[5];
    Open();
    // Without a selected key the double-click has nothing to bind to. The second half turns this
    // round: C is selected but no command is.
    dialog.m_keyList.SetCurSel(-1);
    DoubleClickCommand(3);
    dialog.m_keyList.SetCurSel(KeyRow(0, 'C'));
    dialog.m_commandList.SetCurSel(-1);
    // Sent without DoubleClickCommand, since that would select a row first.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_COMMANDS, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(dialog.m_commandList.GetSafeHwnd()));
    EXPECT_EQ(dialog.m_tables[0][0], &commands[5]);
    EXPECT_EQ(dialog.m_tables[0][2], nullptr);
    // Space in the command list is the dialog's (answered -2, handled) even when it
    // assigns nothing; other keys stay the list's.
    EXPECT_EQ(KeyToItem(VK_SPACE), -2);
    EXPECT_NE(KeyToItem('X'), -2);
    EXPECT_EQ(dialog.m_tables[0][2], nullptr);
    // The refused attempts must not have upset the link between the lists: A still leads to row 6.
    SelectKey(KeyRow(0, 'A'));
    EXPECT_EQ(dialog.m_commandList.GetCurSel(), 6);
}

TEST_F(CustKeyDialogTest, SaveThenLoadRoundTripsTheFourTablesAndLeavesTheFifth)
{
    // One binding in each of the four tables that go into the file, at different letters, so that
    // swapped tables or shifted letters would show. The one in the fifth table must stay out of
    // the file.
    dialog.m_tables[0][0] = &commands[5];
    dialog.m_tables[1][7] = &commands[111];
    dialog.m_tables[2][12] = &commands[40];
    dialog.m_tables[3][25] = &commands[0];
    dialog.m_tables[4][3] = &commands[77];
    Open();
    CMessageBoxAnswers answers;
    g_chosenPath = keyFile;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(g_chosenOpen, FALSE);
    std::vector<BYTE> bytes = ReadBytes(keyFile);
    // The header takes 19 bytes, 18 characters and a zero; the ids take 4 tables * 26 letters * 4
    // bytes = 416. Together that is 435.
    ASSERT_EQ(bytes.size(), 435u);
    EXPECT_EQ(std::memcmp(bytes.data(), "100 Kelto Key File", 19), 0);
    // The ids follow the header as 32-bit numbers, lowest byte first, starting with the plain A of
    // table 0.
    UINT firstId = bytes[19] | bytes[20] << 8 | bytes[21] << 16 | bytes[22] << 24;
    EXPECT_EQ(firstId, commands[5].commandId);

    CKeyAssign::Tables saved;
    std::memcpy(saved, dialog.m_tables, sizeof saved);
    // Every slot gets another command, so the load has to empty keys as well as set them, and a
    // write to the fifth table would be seen.
    for (auto& table : dialog.m_tables)
        for (auto& slot : table)
            slot = &commands[2];
    // The tables were changed behind the dialog's back, so its lists have to be brought up to date
    // by hand.
    dialog.FillLists();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_LOAD, BN_CLICKED), 0);
    EXPECT_EQ(g_chosenOpen, TRUE);
    for (int table = 0; table < 4; ++table)
        for (int letter = 0; letter < 26; ++letter)
            EXPECT_EQ(dialog.m_tables[table][letter], saved[table][letter]) << table << " " << letter;
    for (int letter = 0; letter < 26; ++letter)
        EXPECT_EQ(dialog.m_tables[4][letter], &commands[2]) << letter;
    EXPECT_STREQ(KeyText(KeyRow(1, 'H')), L"*\tShift+H");
    EXPECT_EQ(CommandText(112), Name(111) + L"\tShift+H");

    std::vector<CMessageBoxAnswers::Shown> shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].text, L"キーファイルを保存しました。");
    EXPECT_STREQ(shown[1].text, L"キーファイルの復元に成功しました。");
    EXPECT_TRUE(shown[1].type & MB_ICONINFORMATION);
}

TEST_F(CustKeyDialogTest, UnknownIdsLoadAsEmptyKeysAndStillSucceed)
{
    KeyFileIds ids{};
    ids[0][0] = 1;  // no command has these
    ids[0][1] = 0xFFFFFFFF;
    ids[2][4] = commands[3].commandId;
    std::vector<BYTE> bytes = BuildKeyFile(ids);
    bytes.resize(500, 0xEE);  // bytes after the 435th are ignored
    WriteBytes(keyFile, bytes);

    // Both keys are bound beforehand, so a null pointer afterwards means that the load emptied
    // them and did not just skip the unknown ids.
    dialog.m_tables[0][0] = &commands[5];
    dialog.m_tables[0][1] = &commands[6];
    Open();
    CMessageBoxAnswers answers;
    g_chosenPath = keyFile;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_LOAD, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_tables[0][0], nullptr);
    EXPECT_EQ(dialog.m_tables[0][1], nullptr);
    EXPECT_EQ(dialog.m_tables[2][4], &commands[3]);
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(answers.GetShown()[0].text, L"キーファイルの復元に成功しました。");
}

TEST_F(CustKeyDialogTest, ShortOrForeignFilesChangeNothingAndSayNothing)
{
    KeyFileIds ids{};
    // Every id is that of a real command, so a load that took even part of a refused file would
    // show: B is free now and would get commands[1].
    for (auto& table : ids)
        table.fill(commands[1].commandId);
    std::vector<BYTE> good = BuildKeyFile(ids);
    std::vector<BYTE> shortFile(good.begin(), good.end() - 1);
    std::vector<BYTE> badHeader = good;
    badHeader[0] = '2';
    std::vector<BYTE> noTerminator = good;
    // Byte 18 is the zero that ends the header.
    noTerminator[18] = 'X';
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool present;
    } cases[] = {
        {"434 bytes", shortFile, true},
        {"wrong header", badHeader, true},
        {"header without its zero", noTerminator, true},
        {"empty file", {}, true},
        {"only the header", std::vector<BYTE>(good.begin(), good.begin() + 19), true},
        {"missing file", {}, false},
    };
    dialog.m_tables[0][0] = &commands[5];
    dialog.m_tables[4][0] = &commands[7];
    Open();
    // The complete texts are kept, so a change to any row would be found, not just one in the rows
    // of the bound keys.
    std::vector<CString> keysBefore = AllTexts(dialog.m_keyList);
    std::vector<CString> commandsBefore = AllTexts(dialog.m_commandList);
    g_chosenPath = keyFile;
    // All cases use the same open dialog, so damage done by one case would show in the later ones
    // too.
    for (const Case& c : cases) {
        ::DeleteFileW(keyFile.c_str());
        if (c.present)
            WriteBytes(keyFile, c.bytes);
        CMessageBoxAnswers answers;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_LOAD, BN_CLICKED), 0);
        EXPECT_EQ(answers.GetCount(), 0u) << c.what;
        EXPECT_EQ(dialog.m_tables[0][0], &commands[5]) << c.what;
        EXPECT_EQ(dialog.m_tables[0][1], nullptr) << c.what;
        EXPECT_EQ(dialog.m_tables[4][0], &commands[7]) << c.what;
        EXPECT_EQ(AllTexts(dialog.m_keyList), keysBefore) << c.what;
        EXPECT_EQ(AllTexts(dialog.m_commandList), commandsBefore) << c.what;
    }
}

TEST_F(CustKeyDialogTest, CancelledFileDialogsDoNothingAndAFailedSaveKeepsTheOldFile)
{
    Open();
    CMessageBoxAnswers answers;
    g_chosenPath.clear();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_SAVE, BN_CLICKED), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_LOAD, BN_CLICKED), 0);
    EXPECT_EQ(answers.GetCount(), 0u);
    // SetUp deleted the file, so its absence here means that the cancelled save wrote nothing.
    EXPECT_EQ(::GetFileAttributesW(keyFile.c_str()), INVALID_FILE_ATTRIBUTES);

    // A folder that does not exist cannot take the file: no message, nothing written.
    g_chosenPath = TempPath(L"no-such-folder-kelto\\USER.vnk");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(answers.GetCount(), 0u);

    // A key file that another program holds open cannot be replaced: it keeps its old
    // bytes, and no half-written file is left beside it.
    std::vector<BYTE> old = {'o', 'l', 'd'};
    WriteBytes(keyFile, old);
    // Share mode 0 refuses every other open, replacement and deletion while the handle lives. It
    // would refuse the test's own read as well, so the handle is closed before ReadBytes.
    HANDLE held = ::CreateFileW(keyFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    g_chosenPath = keyFile;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_SAVE, BN_CLICKED), 0);
    ::CloseHandle(held);
    EXPECT_EQ(answers.GetCount(), 0u);
    EXPECT_EQ(ReadBytes(keyFile), old);
    EXPECT_EQ(::GetFileAttributesW((keyFile + L".~new").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The dialog as the key tables run it: modal, driven from a timer.
class CustomizeThroughKeyAssign : public CustKeyDialogTest {
protected:
    static ktest::WindowSpec KeyDialog() { return ktest::DialogOfThisThread(L"キー割り当て"); }
    static bool StoredDataExists()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, CustomiseSectionKey(L"KeyAssign").c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        // With no buffers given, the call tells only whether the value exists, whatever its type
        // or size.
        bool exists = RegQueryValueExW(key, L"Data", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return exists;
    }
};

TEST_F(CustomizeThroughKeyAssign, CancelAfterLoadingAKeyFileLeavesTablesAndSettingsAsTheyWere)
{
    KeyFileIds ids{};
    ids[0][0] = commands[9].commandId;
    WriteBytes(keyFile, BuildKeyFile(ids));
    CKeyAssign keys;
    keys.SetDefaults();
    tagCommandEntry* before[5][26];
    for (int t = 0; t < 5; ++t)
        for (int l = 0; l < 26; ++l)
            before[t][l] = keys.GetBinding(t, l);
    // If A were bound to commands[9] by default, the loaded file could not be told from the
    // defaults and the test would prove nothing.
    ASSERT_NE(before[0][0], &commands[9]);

    CMessageBoxAnswers answers;
    g_chosenPath = keyFile;
    // The load is sent and so is finished before Cancel is posted. Posting lets this function
    // return before the dialog closes.
    auto steps = [&](HWND window) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_LOAD, BN_CLICKED), 0);
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    };
    // Customize does not return until the dialog ends, so the steps are handed over first and run
    // from inside its message loop.
    ktest::RunWhenShown(KeyDialog(), steps, [&] { return keys.Customize(nullptr); });
    EXPECT_EQ(answers.GetCount(), 1u);  // the file did load inside the dialog
    for (int t = 0; t < 5; ++t)
        for (int l = 0; l < 26; ++l)
            EXPECT_EQ(keys.GetBinding(t, l), before[t][l]) << t << " " << l;
    EXPECT_FALSE(StoredDataExists());
}

TEST_F(CustomizeThroughKeyAssign, OkKeepsTheAssignmentAndStoresIt)
{
    CKeyAssign keys;
    keys.SetDefaults();
    // A binding in the fifth table, which the dialog does not list. OK must give it back unchanged
    // with the rest.
    keys.SetBinding(4, 2, &commands[30]);
    auto steps = [&](HWND window) {
        HWND keyList = ::GetDlgItem(window, IDC_CUST_KEY_KEYS);
        HWND commandList = ::GetDlgItem(window, IDC_CUST_KEY_COMMANDS);
        // Ctrl+Q gets the 13th command by a real double-click.
        ::SendMessageW(keyList, LB_SETCURSEL, KeyRow(2, 'Q'), 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CUST_KEY_KEYS, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(keyList));
        ::SendMessageW(commandList, LB_SETCURSEL, 13, 0);
        // LB_SETCURSEL has scrolled row 13 into view, so its rectangle lies inside the list and a
        // point just within its corner hits the row.
        RECT item{};
        ::SendMessageW(commandList, LB_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&item));
        LPARAM at = MAKELPARAM(item.left + 5, item.top + 2);
        ::SendMessageW(commandList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(commandList, WM_LBUTTONUP, 0, at);
        ::SendMessageW(commandList, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(commandList, WM_LBUTTONUP, 0, at);
        ::UpdateWindow(window);
        HoldForLook();
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    };
    ktest::RunWhenShown(KeyDialog(), steps, [&] { return keys.Customize(nullptr); });
    // Row 13 is commands[12], because row 0 stands for no command.
    EXPECT_EQ(keys.GetBinding(2, 'Q' - 'A'), &commands[12]);
    EXPECT_EQ(keys.GetBinding(4, 2), &commands[30]);
    EXPECT_TRUE(StoredDataExists());
}

}  // namespace
