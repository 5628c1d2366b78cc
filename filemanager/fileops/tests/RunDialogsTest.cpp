/*
 * Tests the three run dialogs and the file-name history that one of them keeps. Scripts drive each
 * dialog inside DoModal, while history files go to a temporary folder and a replaced menu tracker
 * answers the split button's menu. The data paths, tracker and elevation seam are shared process
 * state, so each is set before a dialog opens and put back afterwards.
 */
#include "DlgExecFile.h"
#include "DlgGetFileName.h"
#include "DlgRunFile.h"

#include "DataFilePaths.h"
#include "ElevatedHelper.h"
#include "FileOpsTestSupport.h"
#include "Histories.h"
#include "RunDialogsResource.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// The run dialogs' histories in a folder of the test's own.
class RunDialogsDataFiles : public IDataFilePaths {
public:
    // Registers itself on construction and restores the earlier provider on destruction, so it
    // must outlive every dialog that looks up a path through it.
    explicit RunDialogsDataFiles(const std::wstring& folder) : m_folder(folder) { m_previous = SetDataFilePaths(this); }
    ~RunDialogsDataFiles() override { SetDataFilePaths(m_previous); }
    // The extension has to bring its own dot: L".HIC" gives Kelto2kW.HIC in the test folder.
    CString GetDataFilePath(LPCWSTR extension) override { return (m_folder + L"\\Kelto2kW" + extension).c_str(); }

private:
    std::wstring m_folder;
    IDataFilePaths* m_previous = nullptr;
};

// Takes the place of the real menu tracking, so nothing waits for a mouse. Positions count from
// zero, so index 1 is the second item.
UINT RunDialogsChooseAdministrator(HWND, HMENU menu, POINT)
{
    // The menu the user would see: both items, the second the administrator's.
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 1), kRunAsAdministratorId);
    return kRunAsAdministratorId;
}

// The split button's drop-down as the button sends it.
void RunDialogsDropDown(HWND dialog)
{
    NMBCDROPDOWN notification{};
    notification.hdr.hwndFrom = GetDlgItem(dialog, IDOK);
    notification.hdr.idFrom = IDOK;
    notification.hdr.code = BCN_DROPDOWN;
    GetClientRect(notification.hdr.hwndFrom, &notification.rcButton);
    // SendMessageW returns only after the dialog has handled the notification, so the menu choice
    // has been made by the time this helper returns.
    SendMessageW(dialog, WM_NOTIFY, IDOK, reinterpret_cast<LPARAM>(&notification));
}

bool RunDialogsIsSplit(HWND dialog)
{
    // The button type is a number under BS_TYPEMASK, not a set of flags, so it is compared.
    // BS_SPLITBUTTON and BS_DEFSPLITBUTTON both pass; an ordinary default push button, value 1,
    // does not.
    return (GetWindowLongW(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK) >= BS_SPLITBUTTON;
}

TEST(FileNameHistory, KeepsTheNewTextAndFortyNineOthersReadsAnyLineWithoutHarm)
{
    TestFolder folder(L"filename-history");
    const std::wstring path = folder / L"Kelto2kW.HIE";
    std::vector<std::wstring> list;
    for (int i = 0; i < 60; ++i)
        list.push_back(L"entry" + std::to_wstring(i));
    struct Case {
        const wchar_t* text;
        std::size_t lines;
        const wchar_t* second;
    } cases[] = {{L"new.txt", 50, L"entry0"}, {L"ENTRY0", 49, L"entry1"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CDlgGetFileName::WriteHistory(path.c_str(), c.text, list));
        std::vector<std::wstring> read;
        CDlgGetFileName::ReadHistory(path.c_str(), read);
        ASSERT_EQ(read.size(), c.lines) << ktest::Narrow(c.text);
        EXPECT_EQ(read[0], c.text);
        EXPECT_EQ(read[1], c.second);
        EXPECT_EQ(read.back(), L"entry48");
    }
    // An over-long line, bad UTF-8 and empty lines.
    ASSERT_TRUE(ktest::WriteBytes(path, std::string(3000, 'a') + "\n\n\xff\xfe\xc3(bad\nok\n"));
    std::vector<std::wstring> read;
    CDlgGetFileName::ReadHistory(path.c_str(), read);
    ASSERT_EQ(read.size(), 3u);
    // The first line is cut to the limit, and the empty line yields no entry. The middle entry's
    // text is deliberately not compared.
    EXPECT_EQ(read[0], std::wstring(kFileNameHistoryLineChars, L'a'));
    EXPECT_EQ(read[2], L"ok");
    std::vector<std::wstring> none;
    // A file that does not exist reads as an empty list.
    CDlgGetFileName::ReadHistory((folder / L"missing.HIE").c_str(), none);
    EXPECT_TRUE(none.empty());
}

TEST(RunDialogs, UnderUserAccountControlTheSplitButtonsMenuRunsAsAdministrator)
{
    TestFolder folder(L"run-dialogs");
    RunDialogsDataFiles data(folder.Path());
    const RunAsMenuTracker previous = SetRunAsMenuTracker(&RunDialogsChooseAdministrator);
    // The seam must be on before the dialogs open, since they are expected to show the split
    // button under it.
    ElevatedTestSeam::Enable(true);

    CDlgRunFile run;
    bool split = false, tipped = false;
    DialogScript runScript;
    runScript.Then(L"ファイル名を指定して実行", [&](HWND d) {
        split = RunDialogsIsSplit(d);
        tipped = run.m_tip.GetToolCount() == 1;
        SetDlgItemTextW(d, IDC_RUN_NAME, L"C:\\Tools\\a b.exe");
        SetDlgItemTextW(d, IDC_RUN_PARAMETERS, L"-x");
        // No button is pressed here: the menu choice alone has to close the dialog, otherwise
        // DoModal would not return.
        RunDialogsDropDown(d);
    });
    // This dialog reports the administrator choice through its return value, whereas the two below
    // return IDOK and set a member.
    EXPECT_EQ(run.DoModal(), static_cast<INT_PTR>(kRunAsAdministratorId));
    EXPECT_TRUE(split);
    EXPECT_TRUE(tipped);
    EXPECT_STREQ(run.m_strName, L"C:\\Tools\\a b.exe");
    // The UTF-8 byte-order mark fills offsets 0 to 2, so the first saved parameter text begins at
    // 3.
    EXPECT_EQ(ktest::ReadBytes(folder / L"Kelto2kW.HIC").find("-x"), 3u) << "saved after the byte-order mark";

    CDlgGetFileName name;
    name.m_strText = L"edit.txt";
    DialogScript nameScript;
    nameScript.Then(L"ファイルの編集", [&](HWND d) {
        RunDialogsDropDown(d);
    });
    EXPECT_EQ(name.DoModal(), IDOK);
    EXPECT_EQ(name.m_bRunElevated, 1);

    CDlgExecFile exec;
    exec.m_strCommand = L"C:\\t.exe";
    DialogScript execScript;
    execScript.Then(L"プログラムの実行", [&](HWND d) {
        RunDialogsDropDown(d);
    });
    EXPECT_EQ(exec.DoModal(), IDOK);
    EXPECT_EQ(exec.m_bRunAsAdministrator, 1);

    // The checks above are all EXPECT, so a failed one still reaches this restoring; an ASSERT
    // would return early and leave the seam and tracker set for later tests.
    ElevatedTestSeam::Enable(false);
    SetRunAsMenuTracker(previous);
}

TEST(RunDialogs, WithoutUserAccountControlOkIsPlainAndCancelWritesNoHistory)
{
    TestFolder folder(L"run-dialogs-plain");
    RunDialogsDataFiles data(folder.Path());
    ASSERT_TRUE(ktest::WriteBytes(folder / L"Kelto2kW.HIW", "old\n"));
    CDlgRunFile run;
    // Both start as the opposite of what is expected, so a script that never ran would fail the
    // test.
    bool split = true, tipped = true;
    DialogScript script;
    script.Then(L"ファイル名を指定して実行", [&](HWND d) {
        split = RunDialogsIsSplit(d);
        tipped = run.m_tip.GetToolCount() != 0;
        SetDlgItemTextW(d, IDC_RUN_NAME, L"new.exe");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(run.DoModal(), IDCANCEL);
    EXPECT_FALSE(split);
    EXPECT_FALSE(tipped);
    // Identical bytes show that Cancel neither added new.exe nor rewrote the file.
    EXPECT_EQ(ktest::ReadBytes(folder / L"Kelto2kW.HIW"), "old\n");

    // A required name: OK on an empty text keeps the prompt open.
    CDlgGetFileName name;
    name.m_bNameRequired = 1;
    name.m_strHistoryFile = (folder / L"Kelto2kW.HIE").c_str();
    ASSERT_TRUE(ktest::WriteBytes(folder / L"Kelto2kW.HIE", "earlier.txt\n"));
    bool stayed = false;
    int listed = 0;
    DialogScript nameScript;
    nameScript.Then(L"ファイルの編集", [&](HWND d) {
        // Counted before any button is pressed, so the single item is the line seeded from the
        // history file.
        listed = static_cast<int>(SendDlgItemMessageW(d, IDC_RUN_NAME, CB_GETCOUNT, 0, 0));
        Press(d, IDOK);
        // Read between the two presses: the first OK had no text and must leave the dialog up, the
        // second has a name and closes it.
        stayed = IsWindowVisible(d) != FALSE;
        SetDlgItemTextW(d, IDC_RUN_NAME, L"report.txt");
        Press(d, IDOK);
    });
    EXPECT_EQ(name.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(listed, 1);
    EXPECT_STREQ(name.m_strText, L"report.txt");
    EXPECT_EQ(name.m_bRunElevated, 0);
    std::vector<std::wstring> kept;
    CDlgGetFileName::ReadHistory((folder / L"Kelto2kW.HIE").c_str(), kept);
    // The accepted name goes in front and the earlier line moves down.
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"report.txt", L"earlier.txt"}));

    // The command mode: the command line waits until the DOS-command check is cleared.
    CDlgExecFile exec;
    exec.m_nMode = CDlgExecFile::kCommandMode;
    exec.m_bDosCommand = 1;
    bool disabledFirst = false, enabledAfter = false, otherUserOff = false;
    DialogScript execScript;
    execScript.Then(L"コマンドの実行", [&](HWND d) {
        disabledFirst = !IsWindowEnabled(GetDlgItem(d, IDC_RUN_PARAMETERS));
        otherUserOff = !IsWindowEnabled(GetDlgItem(d, IDC_RUN_OTHER_USER));
        ktest::CheckItem(d, IDC_RUN_DOS_COMMAND, false);
        // Read straight after the check is cleared, so the dialog must enable the command line in
        // response to that click, not at OK.
        enabledAfter = IsWindowEnabled(GetDlgItem(d, IDC_RUN_PARAMETERS)) != FALSE;
        Press(d, IDOK);
    });
    EXPECT_EQ(exec.DoModal(), IDOK);
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(otherUserOff);
    // The cleared check is carried back to the member that had been set to 1 before opening.
    EXPECT_EQ(exec.m_bDosCommand, 0);
    EXPECT_EQ(exec.m_bRunAsAdministrator, 0);
}

}  // namespace
