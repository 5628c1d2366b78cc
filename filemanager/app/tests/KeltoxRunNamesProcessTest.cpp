// File names that become commands, in the real program as a process: a name's % on a console
// line, a batch-file tool given a name with & or %, the command dialog's prefilled name, and
// bare program names that a planted copy in the browsed folder must not answer. Each test
// compares the browsed folder before and after: nothing but what the command names changes.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr int kCommandCombo = 1143;
constexpr int kRunParametersCombo = 1179;

// The names in a folder, sorted.
std::vector<std::wstring> Manifest(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                names.push_back(found.cFileName);
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class KeltoxRunNames : public KeltoxListProcess {
protected:
    void TearDown() override
    {
        if (program) {
            for (DWORD id : Descendants(L"Konsit64.exe"))
                ktest::EndProcessTree(id);
            EXPECT_TRUE(ktest::WaitFor([&] { return Descendants(L"Konsit64.exe").empty(); }, "the consoles ended"));
        }
        KeltoxListProcess::TearDown();
        if (!savedPath.empty())
            SetEnvironmentVariableW(L"PATH", savedPath.c_str());
    }

    // The running processes of this file name that the program started, or that those started.
    std::vector<DWORD> Descendants(LPCWSTR exe)
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        std::vector<PROCESSENTRY32W> all;
        PROCESSENTRY32W entry{sizeof entry};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            if (entry.cntThreads > 0)
                all.push_back(entry);
        CloseHandle(snapshot);
        std::vector<DWORD> family{program->Id()}, found;
        for (std::size_t i = 0; i < family.size(); ++i)
            for (const PROCESSENTRY32W& e : all)
                if (e.th32ParentProcessID == family[i] && e.th32ProcessID != family[i] &&
                    std::find(family.begin(), family.end(), e.th32ProcessID) == family.end()) {
                    family.push_back(e.th32ProcessID);
                    if (lstrcmpiW(e.szExeFile, exe) == 0)
                        found.push_back(e.th32ProcessID);
                }
        return found;
    }

    // Every command processor the program started has ended: what a command did is done.
    ::testing::AssertionResult ProcessorsEnded()
    {
        return ktest::WaitFor([&] { return Descendants(L"cmd.exe").empty(); }, "the command processors ended", 30000);
    }

    static std::wstring ComboText(HWND dialog, int id)
    {
        wchar_t text[512] = {};
        SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        return text;
    }

    static void TypeInCombo(HWND dialog, int id, const std::wstring& text)
    {
        HWND edit = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    static void ClickAndWaitGone(HWND dialog, int id)
    {
        PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog closed"));
    }

    // The command dialog on the cursor's entry: its prefilled command, and the command typed
    // in its place from it, accepted.
    std::wstring RunCommandFromPrefill(const std::function<std::wstring(const std::wstring&)>& edit)
    {
        Command(ID_TOOL_RUN_COMMAND);
        HWND dialog = Dialog(L"コマンドの実行");
        if (!dialog)
            return {};
        EXPECT_TRUE(program->WaitUntilReady(dialog));
        const std::wstring prefill = ComboText(dialog, kCommandCombo);
        TypeInCombo(dialog, kCommandCombo, edit(prefill));
        ClickAndWaitGone(dialog, IDOK);
        return prefill;
    }

    static void WriteAnsi(const std::wstring& path, const std::wstring& text)
    {
        std::string bytes(WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                            nullptr);
        bytes.pop_back();
        ASSERT_TRUE(ktest::WriteBytes(path, bytes));
    }

    static void SetTextEditor(const std::wstring& tool)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameTextEditor", REG_SZ,
                        tool.c_str(), static_cast<DWORD>((tool.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring savedPath;
};

// A file named %CD%: the console line of a macro deletes it alone, not the folder that the
// command processor would expand the name to.
TEST_F(KeltoxRunNames, APercentNameOnAConsoleLineIsNotExpanded)
{
    TempFolder browsed(L"names-percent");
    for (const wchar_t* name : {L"%CD%", L"a.txt", L"b.txt"})
        ASSERT_TRUE(ktest::WriteBytes(browsed / name, "x"));
    Start(browsed.Path());
    CursorOnFirstEntry();
    const std::wstring prefill = RunCommandFromPrefill([](const std::wstring&) { return L"$Gdel /q $C"; });
    EXPECT_NE(prefill.find(L"%CD%"), std::wstring::npos) << ktest::Narrow(prefill);
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(browsed / L"%CD%"); }, "%CD% deleted", 30000));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(browsed.Path()), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));

    // The prompt would show the line for editing, where the name's % could not be told from a
    // typed one: it is refused with a word, and nothing runs.
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"%CD%", "x"));
    PostMessageW(frame, WM_COMMAND, ID_VIEW_REFRESH, 0);
    ASSERT_TRUE(program->WaitUntilReady(list));
    CursorOnFirstEntry();
    RunCommandFromPrefill([](const std::wstring&) { return L"$G$Rdel /q $C"; });
    HWND box = MessageBoxStarting(*program, L"ファイル名などに含まれる %");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(box));
    SaveWindowPicture(box, L"macro-percent-refused");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(browsed.Path()), (std::vector<std::wstring>{L"%CD%", L"a.txt", L"b.txt"}));
}

// A line that starts a second command processor would have it expand what the batch way
// doubled for the first: with a name's % on it, the line is refused with a word, by a console
// line and by the processor named as the program alike, and nothing in the folder changes.
TEST_F(KeltoxRunNames, APercentNameIsNotHandedToASecondCommandProcessor)
{
    TempFolder browsed(L"names-second");
    for (const wchar_t* name : {L"%CD%", L"a.txt", L"b.txt"})
        ASSERT_TRUE(ktest::WriteBytes(browsed / name, "x"));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    Start(browsed.Path());
    // Lines typed in place of the prefilled name, or around it: a closing "" stands for it.
    const std::wstring lines[] = {L"$Gcmd /c del /q $C", L"\"" + std::wstring(system) + L"\\cmd.exe\" /c del /q $C",
                                  L"cmd /c del /q \"\""};
    for (const std::wstring& typed : lines) {
        SCOPED_TRACE(ktest::Narrow(typed));
        CursorOnFirstEntry();
        RunCommandFromPrefill([&](const std::wstring& prefill) {
            std::wstring line = typed;
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, L"\"\"") == 0)
                line.replace(line.size() - 2, 2, prefill);
            return line;
        });
        HWND box = MessageBoxStarting(*program, L"ファイル名などに含まれる %");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(program->WaitUntilReady(box));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
        EXPECT_TRUE(ProcessorsEnded());
        EXPECT_EQ(Manifest(browsed.Path()), (std::vector<std::wstring>{L"%CD%", L"a.txt", L"b.txt"}));
    }
}

// The run dialog on a name with %: a batch program typed for its prefilled, quoted name gets
// it from a batch file of the program's own, where the % is doubled. The batch program copies
// that file, which is judged here (Wine's command processor expands a %1's value once more).
TEST_F(KeltoxRunNames, TheRunDialogHandsABatchProgramThePercentNameDoubled)
{
    TempFolder tools(L"names-run-tools"), browsed(L"names-run");
    const std::wstring copies = tools.MakeFolders(L"batches");
    const std::wstring show = tools / L"show.bat";
    WriteAnsi(show, L"@copy /y " + dataFolder + L"\\*.BAT " + copies + L"\\ >nul\r\n");
    for (const wchar_t* name : {L"%CD%", L"a.txt", L"b.txt"})
        ASSERT_TRUE(ktest::WriteBytes(browsed / name, "x"));
    Start(browsed.Path());
    CursorOnFirstEntry();
    Command(ID_TOOL_RUN_PROGRAM);
    HWND dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    EXPECT_EQ(ComboText(dialog, kRunParametersCombo), L"\"%CD%\"");
    TypeInCombo(dialog, kCommandCombo, show);
    ClickAndWaitGone(dialog, IDOK);
    auto batches = [&] {
        std::string bytes;
        for (const std::wstring& name : Manifest(copies))
            bytes += ktest::ReadBytes(copies + L"\\" + name);
        return bytes;
    };
    const std::string line = "\"" + ktest::Narrow(show) + "\" \"%%CD%%\"\r\n";
    EXPECT_TRUE(ktest::WaitFor([&] { return batches().find(line) != std::string::npos; },
                               "the batch program started from a batch file with the name's % doubled", 30000))
        << batches();
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(browsed.Path()), (std::vector<std::wstring>{L"%CD%", L"a.txt", L"b.txt"}));
}

// The command dialog's prefilled name is one quoted word: & in it starts nothing, and its %
// is not expanded, while the command typed around it runs.
TEST_F(KeltoxRunNames, TheCommandDialogsPrefilledNameIsOneWord)
{
    TempFolder browsed(L"names-prefill");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a&mkdir made", "amp"));
    Start(browsed.Path());
    CursorOnFirstEntry();
    std::wstring prefill =
        RunCommandFromPrefill([](const std::wstring& name) { return L"copy " + name + L" out.txt"; });
    EXPECT_EQ(prefill, L"\"a&mkdir made\"");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(browsed / L"out.txt") == "amp"; }, "out.txt copied",
                               30000));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(browsed.Path()), (std::vector<std::wstring>{L"a&mkdir made", L"out.txt"}));

    // A % of the name: deleting it deletes it alone, whatever the current folder is.
    TempFolder percent(L"names-prefill-percent");
    for (const wchar_t* name : {L"%CD%", L"a.txt", L"b.txt"})
        ASSERT_TRUE(ktest::WriteBytes(percent / name, "x"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    Start(percent.Path());
    CursorOnFirstEntry();
    prefill = RunCommandFromPrefill([](const std::wstring& name) { return L"del /q " + name; });
    EXPECT_EQ(prefill, L"\"%CD%\"");
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(percent / L"%CD%"); }, "%CD% deleted", 30000));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(percent.Path()), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));

    // Its $ and ; are no macros and no statement breaks: typed around by a plain command, or by
    // a macro command, the name is copied as it is.
    TempFolder dollar(L"names-prefill-dollar");
    ASSERT_TRUE(ktest::WriteBytes(dollar / L"a$b;c.txt", "dollar"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    Start(dollar.Path());
    CursorOnFirstEntry();
    prefill = RunCommandFromPrefill([](const std::wstring& name) { return L"copy " + name + L" plain.txt"; });
    EXPECT_EQ(prefill, L"\"a$b;c.txt\"");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(dollar / L"plain.txt") == "dollar"; },
                               "plain.txt copied", 30000));
    RunCommandFromPrefill([](const std::wstring& name) { return L"$Gcopy " + name + L" macro.txt"; });
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(dollar / L"macro.txt") == "dollar"; },
                               "macro.txt copied", 30000));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(dollar.Path()), (std::vector<std::wstring>{L"a$b;c.txt", L"macro.txt", L"plain.txt"}));
}

// A batch file as the text editor gets each file as one quoted argument: a planted run.bat
// beside readme&run.bat never runs. A name's % goes to it from a batch file of the program's
// own, doubled there so that the editor's %1 is the name; Wine's command processor expands
// the value of a %1 once more (Windows does not), so there the editor's copy of that batch
// file is what is judged.
TEST_F(KeltoxRunNames, ABatchEditorGetsTheNameWhole)
{
    TempFolder tools(L"names-tools"), amp(L"names-editor"), percent(L"names-editor-percent");
    // The editor copies its file, and the batch files it may have been started from (Wine's
    // copy takes a wildcard only unquoted and into a folder; neither path has a blank).
    const std::wstring seen = tools / L"seen.txt", copies = tools.MakeFolders(L"batches");
    WriteAnsi(tools / L"editor.bat", L"@copy /y %1 \"" + seen + L"\" >nul\r\n@copy /y " + dataFolder +
                                         L"\\*.BAT " + copies + L"\\ >nul\r\n");
    auto batches = [&] {
        std::string bytes;
        for (const std::wstring& name : Manifest(copies))
            bytes += ktest::ReadBytes(copies + L"\\" + name);
        return bytes;
    };
    SetTextEditor(tools / L"editor.bat");
    ASSERT_TRUE(ktest::WriteBytes(amp / L"readme&run.bat", "readme bytes"));
    WriteAnsi(amp / L"run.bat", L"@echo planted> \"" + (amp / L"planted.txt") + L"\"\r\n");
    ASSERT_TRUE(ktest::WriteBytes(percent / L"100%CD%.txt", "percent bytes"));

    const std::vector<std::wstring> ampBefore = Manifest(amp.Path());
    Start(amp.Path());
    CursorOnFirstEntry();
    Command(ID_TOOL_TEXT_EDITOR);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(seen) == "readme bytes"; }, "the editor's copy", 30000));
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(amp.Path()), ampBefore);
    EXPECT_EQ(batches(), "") << "no batch file for a name without %";

    const std::vector<std::wstring> percentBefore = Manifest(percent.Path());
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    Start(percent.Path());
    CursorOnFirstEntry();
    Command(ID_TOOL_TEXT_EDITOR);
    const std::string line = "\"" + ktest::Narrow(tools / L"editor.bat") + "\" \"" +
                             ktest::Narrow(percent / L"100%%CD%%.txt") + "\"\r\n";
    EXPECT_TRUE(ktest::WaitFor([&] { return batches().find(line) != std::string::npos; },
                               "the editor started from a batch file with the name's % doubled", 30000))
        << batches();
    EXPECT_TRUE(ProcessorsEnded());
    EXPECT_EQ(Manifest(percent.Path()), percentBefore);
}

// A program named bare, as the configured editor or typed into the run dialog, comes from
// PATH and not from the browsed folder, where a copy of the same name is planted.
TEST_F(KeltoxRunNames, ABareProgramNameIsNeverTakenFromTheBrowsedFolder)
{
    TempFolder tools(L"names-path"), browsed(L"names-bare");
    const std::wstring tool = tools / L"kzedit.exe", planted = browsed / L"kzedit.exe";
    for (const std::wstring& copy : {tool, planted})
        ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"doc.txt", "d"));
    wchar_t path[32767] = {};
    GetEnvironmentVariableW(L"PATH", path, 32767);
    savedPath = path;
    SetEnvironmentVariableW(L"PATH", (tools.Path() + L";" + savedPath).c_str());
    SetTextEditor(L"kzedit.exe");
    Start(browsed.Path());
    std::vector<std::wstring> arguments;
    std::wstring folder;

    Command(ID_EDIT_SELECT_ALL_FILES);
    Command(ID_TOOL_TEXT_EDITOR);
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    std::sort(arguments.begin(), arguments.end());
    EXPECT_EQ(arguments, (std::vector<std::wstring>{browsed / L"doc.txt", planted}));

    Command(ID_TOOL_RUN_PROGRAM);
    HWND dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    TypeInCombo(dialog, kCommandCombo, L"kzedit");
    ClickAndWaitGone(dialog, IDOK);
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    EXPECT_EQ(folder + L"\\", browsed.Path() + L"\\");
    EXPECT_FALSE(ktest::Exists(planted + L".log"));

    // A bare name found nowhere else is refused with a word, never taken from the folder.
    Command(ID_TOOL_RUN_PROGRAM);
    dialog = Dialog(L"ファイル名を指定して実行");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    ASSERT_TRUE(CopyFileW(planted.c_str(), (browsed / L"onlyhere.exe").c_str(), FALSE));
    TypeInCombo(dialog, kCommandCombo, L"onlyhere.exe");
    ClickAndWaitGone(dialog, IDOK);
    HWND box = MessageBoxStarting(*program, L"「onlyhere.exe」が見つかりません。");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(box));
    SaveWindowPicture(box, L"bare-program-missing");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    EXPECT_FALSE(ktest::Exists(browsed / L"onlyhere.exe.log"));
    EXPECT_FALSE(ktest::Exists(planted + L".log"));
}

}  // namespace
