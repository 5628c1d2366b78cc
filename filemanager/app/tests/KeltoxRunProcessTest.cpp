// The run commands of the real program as a process, with copies of the recording tool
// (it writes its command line and current folder into "<its path>.log"): run rules on
// Enter, the text editor on marked entries, the command dialog through the console runner
// and its batch files, the run dialog on a program, and the shell menu of the keyboard.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr int kRunNameCombo = 1143;

class KeltoxRun : public KeltoxListProcess {
protected:
    void TearDown() override
    {
        EndConsoles();
        KeltoxListProcess::TearDown();
    }



    // A copy of the recording tool.
    static std::wstring PlaceTool(const std::wstring& path)
    {
        EXPECT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), path.c_str(), FALSE));
        return path;
    }

    static void TypeInCombo(HWND dialog, int id, const std::wstring& text)
    {
        HWND edit = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    static std::wstring ComboText(HWND dialog, int id)
    {
        wchar_t text[512] = {};
        SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        return text;
    }

    static void ClickAndWaitGone(HWND dialog, int id)
    {
        PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog closed"));
    }

    // The console runners the program started, still running.
    std::vector<DWORD> Consoles()
    {
        std::vector<DWORD> ids;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry{sizeof entry};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            if (entry.th32ParentProcessID == program->Id() && lstrcmpiW(entry.szExeFile, L"Konsit64.exe") == 0 &&
                entry.cntThreads > 0)
                ids.push_back(entry.th32ProcessID);
        CloseHandle(snapshot);
        return ids;
    }

    // Ends the consoles the test caused with their command processors and console hosts, and
    // waits until the program has deleted the batch files of the ended ones (it does so from a
    // thread of its own once a console has ended).
    void EndConsoles()
    {
        if (!program)
            return;
        for (DWORD id : Consoles())
            ktest::EndProcessTree(id);
        EXPECT_TRUE(ktest::WaitFor([&] { return Consoles().empty(); }, "the consoles ended"));
        EXPECT_TRUE(ktest::WaitFor([&] { return BatchFiles().empty(); }, "the batch files gone with their consoles"));
    }

    std::vector<std::wstring> BatchFiles()
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((dataFolder + L"\\*.BAT").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                names.push_back(dataFolder + L"\\" + found.cFileName);
            while (FindNextFileW(find, &found));
            FindClose(find);
        }
        return names;
    }

    // The command dialog with a DOS command typed in, accepted.
    void RunConsoleCommand(const std::wstring& command, const wchar_t* picture = nullptr)
    {
        Command(ID_TOOL_RUN_COMMAND);
        HWND dialog = Dialog(L"コマンドの実行");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1287), BST_CHECKED) << "the DOS-command check starts on";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1179)));
        TypeInCombo(dialog, kRunNameCombo, command);
        if (picture)
            SaveWindowPicture(dialog, picture);
        ClickAndWaitGone(dialog, IDOK);
    }

    void WriteRunRules(const std::string& utf8)
    {
        ASSERT_TRUE(ktest::MakeFolders(dataFolder));
        ASSERT_TRUE(ktest::WriteBytes(dataFolder + L"\\Kelto2kW.RUN", utf8));
    }

};

std::string RunTestUtf8(const std::wstring& text)
{
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

TEST_F(KeltoxRun, EnterWithARunRuleStartsTheToolWithTheNameAsOneArgument)
{
    TempFolder tools(L"run-tools"), browsed(L"run-rule");
    const std::wstring tool = PlaceTool(tools / L"rule tool.exe");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a b.txt", "a"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"x&ver.txt", "x"));
    WriteRunRules(RunTestUtf8(L"txt,\"" + tool + L"\" $C\n"));
    Start(browsed.Path());
    std::vector<std::wstring> arguments;
    std::wstring folder;
    for (const wchar_t* name : {L"a b.txt", L"x&ver.txt"}) {
        Key(VK_DOWN);
        Key(VK_RETURN);
        ASSERT_TRUE(ToolRan(tool, arguments, folder)) << ktest::Narrow(name);
        EXPECT_EQ(arguments, (std::vector<std::wstring>{name}));
        EXPECT_EQ(folder + L"\\", browsed.Path() + L"\\");
    }
}

TEST_F(KeltoxRun, TheEditorGetsTheMarkedFolderAndFileInOneStart)
{
    TempFolder tools(L"run-tools"), browsed(L"run-edit");
    const std::wstring tool = PlaceTool(tools / L"editor.exe");
    ASSERT_TRUE(ktest::MakeFolders(browsed / L"sub dir"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"f.txt", "f"));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameTextEditor", REG_SZ,
                    tool.c_str(), static_cast<DWORD>((tool.size() + 1) * sizeof(wchar_t)));
    Start(browsed.Path());
    std::vector<std::wstring> arguments;
    std::wstring folder;

    // On ".." with nothing marked the editor's file is asked for, and the name remembered.
    // This comes first: the start of a tool clears the marks only once the system has
    // started it, and a test cannot see when that is.
    Key(VK_UP);
    Key(VK_UP);
    Command(ID_TOOL_TEXT_EDITOR);
    HWND dialog = Dialog(L"ファイルの編集");
    ASSERT_NE(dialog, nullptr);
    TypeInCombo(dialog, kRunNameCombo, L"typed name.txt");
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    SaveWindowPicture(dialog, L"file-name-dialog");
    ClickAndWaitGone(dialog, IDOK);
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{browsed / L"typed name.txt"}));
    EXPECT_NE(ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIE").find("typed name.txt"), std::string::npos);

    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    Command(ID_TOOL_TEXT_EDITOR);
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{browsed / L"sub dir", browsed / L"f.txt"}));
    // One start: no second log comes.
    ASSERT_TRUE(program->WaitUntilReady(list));
    EXPECT_FALSE(ktest::Exists(tool + L".log"));
}

TEST_F(KeltoxRun, ConsoleCommandsRunThroughTheProgramsOwnRunnerAndTheirBatchFilesGo)
{
    TempFolder browsed(L"run-console");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"x&ver", "amp bytes"));
    Start(browsed.Path());
    Key(VK_DOWN);
    // Planted copies that must never run in place of the real ones.
    const std::wstring plantedRunner = PlaceTool(browsed / L"Konsit64.exe");
    const std::wstring plantedProcessor = PlaceTool(browsed / L"cmd.exe");
    RunConsoleCommand(L"$Gcopy $C out.txt", L"run-command-dialog");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(browsed / L"out.txt") == "amp bytes"; },
                               "out.txt with the bytes of x&ver", 30000));
    EndConsoles();
    // Typed whole, without macros: the runner gets the line as it stands.
    RunConsoleCommand(L"copy \"x&ver\" \"out 2.txt\"");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(browsed / L"out 2.txt") == "amp bytes"; },
                               "\"out 2.txt\" with the bytes of x&ver", 30000));
    EndConsoles();

    ASSERT_TRUE(ktest::MakeFolders(browsed / L"sub"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"日本.txt", "nihon"));
    DeleteFileW((browsed / L"out.txt").c_str());
    PostMessageW(frame, WM_COMMAND, ID_VIEW_REFRESH, 0);
    ASSERT_TRUE(program->WaitUntilReady(list));
    Command(ID_EDIT_SELECT_ALL_FILES);
    RunConsoleCommand(L"$Gcopy $L sub$k");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(browsed / L"sub\\日本.txt") == "nihon"; },
                               "the marked files copied", 30000));
    RunConsoleCommand(L"$Gcopy $L sub$k");
    ASSERT_TRUE(ktest::WaitFor([&] { return BatchFiles().size() == 2; }, "a batch file for each run", 20000));
    // A batch file shows as soon as it is made, and is written after.
    for (const std::wstring& batch : BatchFiles())
        EXPECT_TRUE(ktest::WaitFor(
            [&] { return ktest::ReadBytes(batch).find("\x93\xfa\x96\x7b.txt") != std::string::npos; },
            "the marked name in the batch file"))
            << ktest::ReadBytes(batch);
    // Both consoles still read their own file.
    EXPECT_TRUE(ktest::WaitFor([&] { return Consoles().size() == 2; }, "two consoles"));
    EndConsoles();
    EXPECT_FALSE(ktest::Exists(plantedRunner + L".log"));
    EXPECT_FALSE(ktest::Exists(plantedProcessor + L".log"));
}

TEST_F(KeltoxRun, EnterOnAProgramShowsTheRunDialogWhoseCancelKeepsTheHistories)
{
    TempFolder browsed(L"run-program");
    const std::wstring tool = PlaceTool(browsed / L"tool.exe");
    Start(browsed.Path());
    Key(VK_DOWN);
    Key(VK_RETURN);
    HWND dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ComboText(dialog, kRunNameCombo), L"tool.exe");
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    SaveWindowPicture(dialog, L"run-file-dialog");
    ClickAndWaitGone(dialog, IDOK);
    std::vector<std::wstring> arguments;
    std::wstring folder;
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    EXPECT_EQ(folder + L"\\", browsed.Path() + L"\\");
    const std::string names = ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIW");
    const std::string parameters = ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIC");
    EXPECT_NE(names.find("tool.exe"), std::string::npos);

    Key(VK_RETURN);
    dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    TypeInCombo(dialog, kRunNameCombo, L"other.exe");
    ClickAndWaitGone(dialog, IDCANCEL);
    EXPECT_EQ(ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIW"), names);
    EXPECT_EQ(ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIC"), parameters);
    EXPECT_FALSE(ktest::Exists(tool + L".log"));
}

TEST_F(KeltoxRun, RunningAsAnotherUserAsksForTheAccountWithAMaskedPassword)
{
    TempFolder browsed(L"run-as-user");
    const std::wstring tool = PlaceTool(browsed / L"tool.exe");
    Start(browsed.Path());
    Key(VK_DOWN);
    Key(VK_RETURN);
    HWND dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    SendMessageW(GetDlgItem(dialog, 1430), BM_SETCHECK, BST_CHECKED, 0);
    ClickAndWaitGone(dialog, IDOK);
    HWND logon = Dialog(L"別のユーザーとして実行");
    ASSERT_NE(logon, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(logon));
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(logon, 1387), GWL_STYLE) & ES_PASSWORD);
    ClickAndWaitGone(logon, IDCANCEL);
    // Cancel starts nothing, under the account or otherwise.
    ASSERT_TRUE(program->WaitUntilReady(list));
    EXPECT_FALSE(ktest::Exists(tool + L".log"));
}

TEST_F(KeltoxRun, TheKeyboardsContextMenuOpensAtTheListsTopLeft)
{
    TempFolder browsed(L"run-menu");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"menu.txt", "m"));
    Start(browsed.Path());
    Key(VK_DOWN);
    ASSERT_TRUE(program->WaitUntilReady(list));
    PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
    ktest::WindowSpec spec;
    spec.className = L"#32768";
    spec.process = program->Id();
    HWND menu = nullptr;
    ASSERT_TRUE(ktest::WaitFor([&] { return (menu = ktest::FindTopWindow(spec)) != nullptr; }, "the shell menu"));
    RECT at{};
    GetWindowRect(menu, &at);
    POINT corner{0, 0};
    ClientToScreen(list, &corner);
    EXPECT_EQ(at.left, corner.x);
    EXPECT_EQ(at.top, corner.y);
    SaveWindowPicture(menu, L"list-shell-menu");
    ASSERT_TRUE(SendKeys(frame, {}, VK_ESCAPE));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(menu); }, "the menu closed"));
}

}  // namespace
