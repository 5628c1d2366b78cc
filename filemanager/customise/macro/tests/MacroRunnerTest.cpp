/*
 * Runs command macros through RunCommandMacro and RunConsoleBatch with a launcher that records
 * what would be started instead of starting it. The fixture installs that launcher, points the
 * data and program folders at temporary ones and fills a browsed folder with three names. The
 * tests then compare the recorded verb, file, parameters, folder and batch bytes. For batch runs
 * the launcher hands out an event as the process handle; a test sets its own duplicate of it and
 * waits for the batch file to disappear.
 */
#include "MacroRunner.h"

#include "Readiness.h"
#include "TempFolder.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the runner would start, and the batch file as it stood at the start. A batch run gets
// an event for its process; setting it stands for the console's end.
struct MacroRunnerRecord {
    std::wstring verb, file, parameters, folder;
    std::string batchBytes;
    // Stays empty, like batchBytes, when the last argument does not end in .BAT.
    std::wstring batchPath;
    bool batchWritable = false;  // another program could open it for writing at the start
};

class RecordingMacroLauncher : public IMacroLauncher {
public:
    bool Start(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, HANDLE* process) override
    {
        // Null parameters or a null folder become empty strings, because a std::wstring cannot be
        // built from a null pointer.
        MacroRunnerRecord record{verb, file, parameters ? parameters : L"", folder ? folder : L""};
        // The batch file is the last argument of the command line.
        int count = 0;
        // The leading "x" takes the place of the program name, which CommandLineToArgvW splits by
        // rules of its own. It also means there is at least one argument, so args[count - 1]
        // exists even for empty parameters.
        if (LPWSTR* args = CommandLineToArgvW((L"x " + record.parameters).c_str(), &count)) {
            std::wstring last = args[count - 1];
            LocalFree(args);
            // The length test keeps the pointer arithmetic inside the string and asks for a name
            // before the extension.
            if (last.size() > 4 && _wcsicmp(last.c_str() + last.size() - 4, L".BAT") == 0) {
                record.batchPath = last;
                record.batchBytes = ktest::ReadBytes(last);
                // This open shares everything and never creates the file, so on an ordinary file
                // it fails when a handle that is still open does not share writing.
                HANDLE writer = CreateFileW(last.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
                record.batchWritable = writer != INVALID_HANDLE_VALUE;
                if (writer != INVALID_HANDLE_VALUE)
                    CloseHandle(writer);
            }
        }
        // Recorded before the result is known, so a start that is told to fail is counted too.
        starts.push_back(record);
        // The event is manual-reset: once set it stays set, so a wait that begins after SetEvent
        // still ends. ownEnds lines up with starts only as long as each start asks for a process
        // handle.
        if (process) {
            *process = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            ends.push_back(*process);
            HANDLE own = nullptr;
            // The duplicate names the same event, so the test can still signal the end after the
            // runner has closed the handle it was given.
            DuplicateHandle(GetCurrentProcess(), *process, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS);
            ownEnds.push_back(own);
        }
        return startSucceeds;
    }
    bool Prompt(HWND, std::wstring& program, std::wstring& parameters, bool& elevated) override
    {
        // Noted before the answer, so a cancelled prompt is counted as well.
        prompted.push_back(program + L"|" + parameters);
        if (!promptAccepts)
            return false;
        // The values differ from what was passed in, so a test can tell that the runner starts the
        // prompt's result and not its own expansion.
        program = L"edited.exe";
        parameters = L"edited args";
        elevated = promptElevates;
        return true;
    }
    void Refuse(HWND, LPCWSTR text) override { refusals.push_back(text); }

    std::vector<MacroRunnerRecord> starts;
    std::vector<std::wstring> prompted, refusals;
    std::vector<HANDLE> ends, ownEnds;
    bool startSucceeds = true, promptAccepts = false, promptElevates = false;
};

struct MacroRunnerTest : ::testing::Test {
    void SetUp() override
    {
        // The launcher is a member of the fixture and dies with it, so the one it replaces is kept
        // here and put back in TearDown.
        previous = SetMacroLauncher(&launcher);
        places.dataFolder = data.Path();
        places.programFolder = program.Path();
        // This path is only compared with what was recorded; nothing is run from it.
        places.commandProcessor = L"C:\\windows\\system32\\cmd.exe";
        folder.longPath = browsed.Path() + L"\\";
        // The names cover a character special to the command processor, a blank that needs quotes,
        // and characters whose bytes depend on the code page.
        folder.entries = {{L"x&ver", L"", false}, {L"a b.txt", L"AB~1.TXT", false}, {L"日本.txt", L"", false}};
        folder.cursor = 0;
    }
    void TearDown() override
    {
        // TearDown runs before the temporary folders are destroyed, so a wait still pending on one
        // of these events can end first.
        for (HANDLE own : launcher.ownEnds) {
            SetEvent(own);
            CloseHandle(own);
        }
        SetMacroLauncher(previous);
    }
    // Two bytes are enough, since the runner is looked for but never executed here. A failed
    // assertion leaves this helper, not the calling test.
    void PlaceRunner(const ktest::TempFolder& where) { ASSERT_TRUE(ktest::WriteBytes(where / L"Konsit64.exe", "MZ")); }
    int Run(const std::wstring& text)
    {
        std::wstring command = text;
        return RunCommandMacro(nullptr, folder, command, places);
    }
    // Lists the names directly in the data folder; when there is none, FindFirstFileW fails and
    // the list is empty.
    std::vector<std::wstring> BatchFiles()
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((data / L"*.BAT").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                names.push_back(found.cFileName);
            while (FindNextFileW(find, &found));
            FindClose(find);
        }
        return names;
    }
    // Splits parameters as a started program would see them, with a placeholder program name in
    // front that is dropped again. So "a b.txt" in quotes comes back as one argument without them.
    static std::vector<std::wstring> Arguments(const std::wstring& parameters)
    {
        int count = 0;
        std::vector<std::wstring> out;
        if (LPWSTR* args = CommandLineToArgvW((L"x " + parameters).c_str(), &count)) {
            out.assign(args + 1, args + count);
            LocalFree(args);
        }
        return out;
    }

    RecordingMacroLauncher launcher;
    IMacroLauncher* previous = nullptr;
    ktest::TempFolder data{L"macro-data"}, program{L"macro-program"}, browsed{L"macro-browsed"};
    MacroRunPlaces places;
    MacroFolder folder;
};

TEST_F(MacroRunnerTest, ShellAndDirectWaysStartInTheCurrentFolder)
{
    // A bare name becomes the file of an "open" start, while a quoted program in front turns the
    // name into an argument. The result 1 means handled, 0 leaves the file to the caller.
    EXPECT_EQ(Run(L"$C"), 1);
    folder.cursor = 1;
    EXPECT_EQ(Run(L"\"C:\\Tools\\my tool.exe\" $C"), 1);
    ASSERT_EQ(launcher.starts.size(), 2u);
    EXPECT_EQ(launcher.starts[0].verb, L"open");
    EXPECT_EQ(launcher.starts[0].file, L"x&ver");
    EXPECT_EQ(launcher.starts[0].folder, folder.longPath);
    EXPECT_EQ(launcher.starts[1].file, L"C:\\Tools\\my tool.exe");
    EXPECT_EQ(Arguments(launcher.starts[1].parameters), (std::vector<std::wstring>{L"a b.txt"}));
    // An empty expansion starts nothing and lets the caller open the file otherwise.
    folder.entries.clear();
    EXPECT_EQ(Run(L"$C"), 0);
    EXPECT_EQ(launcher.starts.size(), 2u);
}

TEST_F(MacroRunnerTest, TheConsoleRunnerComesFromTheProgramFolderAndGetsTheLineAsOneArgument)
{
    // A runner in the browsed folder is never taken.
    PlaceRunner(browsed);
    EXPECT_EQ(Run(L"$Gcopy $C out.txt"), 1);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].file.find(L"Konsit64"), std::wstring::npos) << launcher.starts[0].file;

    PlaceRunner(program);
    EXPECT_EQ(Run(L"$Gcopy $C out.txt"), 1);
    // This line begins with a quote of its own, which has to be escaped on the way so that the
    // runner still receives the whole line as one argument.
    EXPECT_EQ(Run(L"$G\"C:\\My Tools\\t.exe\" x"), 1);
    ASSERT_EQ(launcher.starts.size(), 3u);
    EXPECT_EQ(launcher.starts[1].file, program / L"Konsit64.exe");
    // Index 1, because the start made without a runner is still at 0. The name has no blank but is
    // quoted inside the line, as a bare & would split the command.
    EXPECT_EQ(Arguments(launcher.starts[1].parameters), (std::vector<std::wstring>{L"copy \"x&ver\" out.txt"}));
    EXPECT_EQ(Arguments(launcher.starts[2].parameters), (std::vector<std::wstring>{L"\"C:\\My Tools\\t.exe\" x"}));
}

TEST_F(MacroRunnerTest, ThePromptRunsWhatTheUserLeftAndCancelStillCountsAsHandled)
{
    // The launcher declines prompts by default, so this first run is the cancelled one.
    EXPECT_EQ(Run(L"\"C:\\t.exe\" $C$R"), 1);
    EXPECT_TRUE(launcher.starts.empty());
    ASSERT_EQ(launcher.prompted.size(), 1u);
    // Nine characters are the eight of the path and the separator, which shows that the program
    // reaches the prompt without its quotes.
    EXPECT_EQ(launcher.prompted[0].substr(0, 9), L"C:\\t.exe|");
    launcher.promptAccepts = launcher.promptElevates = true;
    EXPECT_EQ(Run(L"\"C:\\t.exe\" $C$R"), 1);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].verb, L"runas");
    EXPECT_EQ(launcher.starts[0].file, L"edited.exe");
    EXPECT_EQ(launcher.starts[0].parameters, L"edited args");
}

TEST_F(MacroRunnerTest, EachBatchRunHasItsOwnFileInTheCodePageGoneWhenItsConsoleEnds)
{
    PlaceRunner(program);
    // The first and third entries are marked, so the batch gets two lines, in folder order, and "a
    // b.txt" does not appear.
    folder.entries[0].marked = folder.entries[2].marked = true;
    folder.markedCount = 2;
    EXPECT_EQ(Run(L"$Gcopy $M sub$k"), 1);
    EXPECT_EQ(Run(L"$Gcopy $M sub$k"), 1);
    ASSERT_EQ(launcher.starts.size(), 2u);
    EXPECT_EQ(launcher.starts[0].file, program / L"Konsit64.exe");
    // Both runs have the same text but separate paths; with a shared file the end of one console
    // would delete what the other still reads.
    EXPECT_NE(launcher.starts[0].batchPath, launcher.starts[1].batchPath);
    EXPECT_EQ(BatchFiles().size(), 2u);
    // 日本 in code page 932.
    EXPECT_EQ(launcher.starts[0].batchBytes, "copy \"x&ver\" sub\r\ncopy \"\x93\xfa\x96\x7b.txt\" sub\r\n");
    EXPECT_EQ(launcher.starts[1].batchBytes, launcher.starts[0].batchBytes);
    SetEvent(launcher.ownEnds[0]);
    // The file goes some time after the event is set, so the test polls instead of looking once.
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(launcher.starts[0].batchPath); }, "the first batch gone"));
    EXPECT_TRUE(ktest::Exists(launcher.starts[1].batchPath)) << "the second console still reads its own";
    SetEvent(launcher.ownEnds[1]);
    EXPECT_TRUE(ktest::WaitFor([&] { return BatchFiles().empty(); }, "both batches gone"));

    // Without the runner the command processor of the system folder keeps the console open.
    ktest::RemoveTree(program / L"Konsit64.exe");
    EXPECT_EQ(Run(L"$Gcopy $M sub"), 1);
    ASSERT_EQ(launcher.starts.size(), 3u);
    EXPECT_EQ(launcher.starts[2].file, places.commandProcessor);
    // /K keeps the command processor open after the command, and /S makes it strip just the outer
    // pair of quotes.
    EXPECT_EQ(launcher.starts[2].parameters.substr(0, 7), L"/S /K \"");
    EXPECT_NE(launcher.starts[2].batchBytes.find("\r\npause\r\n"), std::string::npos);
}

TEST_F(MacroRunnerTest, ANamesPercentRunsFromABatchFileOrIsRefusedBeforeThePrompt)
{
    PlaceRunner(program);
    // Left as it is, the command processor would replace this name with the current folder. In a
    // batch file %% stands for one %, so "%%CD%%" gives the real name back.
    folder.entries[0].longName = L"%CD%";
    // The console line: our runner gets the batch file, which holds the name's % doubled.
    EXPECT_EQ(Run(L"$Gdel /q $C"), 1);
    // A batch program's parameters: the command processor runs the batch file and closes.
    EXPECT_EQ(Run(L"\"C:\\t\\x.bat\" $C"), 1);
    ASSERT_EQ(launcher.starts.size(), 2u);
    EXPECT_EQ(launcher.starts[0].file, program / L"Konsit64.exe");
    EXPECT_EQ(launcher.starts[0].batchBytes, "del /q \"%%CD%%\"\r\n");
    EXPECT_EQ(launcher.starts[1].file, places.commandProcessor);
    EXPECT_EQ(launcher.starts[1].parameters.substr(0, 7), L"/S /C \"");
    EXPECT_EQ(launcher.starts[1].batchBytes, "\"C:\\t\\x.bat\" \"%%CD%%\"\r\n");
    // The prompt shows an editable line, which would lose the doubling: refused.
    EXPECT_EQ(Run(L"$G$Rdel /q $C"), 1);
    // Nothing was prompted and, below, no third start was made, so the refusal came before both.
    EXPECT_TRUE(launcher.prompted.empty());
    EXPECT_EQ(launcher.refusals, (std::vector<std::wstring>{kMacroPercentMessage}));
    EXPECT_EQ(launcher.starts.size(), 2u);

    // The same batch run for a line of the caller's own, our runner or the processor alone.
    EXPECT_EQ(RunConsoleBatch(nullptr, {L"echo 100%%"}, folder.longPath, true, true, false, places), 1);
    EXPECT_EQ(RunConsoleBatch(nullptr, {L"echo 100%%"}, folder.longPath, false, true, true, places), 1);
    ASSERT_EQ(launcher.starts.size(), 4u);
    EXPECT_EQ(launcher.starts[2].file, program / L"Konsit64.exe");
    // The caller's line is written as given, its % already doubled by the caller and not doubled
    // again.
    EXPECT_EQ(launcher.starts[2].batchBytes, "echo 100%%\r\n");
    EXPECT_EQ(launcher.starts[2].folder, folder.longPath);
    EXPECT_EQ(launcher.starts[3].verb, L"runas");
    // Elevated, no AutoRun command of the user's registry runs first and no !...! is expanded.
    EXPECT_EQ(launcher.starts[3].parameters.substr(0, 17), L"/D /V:OFF /S /K \"");
    // The elevated run's file cannot be rewritten from its write until its process has ended.
    EXPECT_EQ(launcher.starts[3].batchBytes, "echo 100%%\r\n");
    // Recorded inside Start, so this speaks for the moment of the start, while the run's event was
    // still unset.
    EXPECT_FALSE(launcher.starts[3].batchWritable);
    SetEvent(launcher.ownEnds[3]);
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(launcher.starts[3].batchPath); }, "the batch gone"));
}

TEST_F(MacroRunnerTest, RefusesCutCommandsAndBatchLinesTheCodePageCannotHold)
{
    // An argument of 260 characters is too long for the command, which must be refused rather than
    // run shortened.
    EXPECT_EQ(Run(L"\"C:\\t.exe\" " + std::wstring(260, L'a')), 1);
    // Code page 932 has no ā, so writing the line would change the name that del gets.
    folder.entries[1].longName = L"ā.txt";
    folder.entries[1].marked = true;
    EXPECT_EQ(Run(L"$Gdel $L"), 1);
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_EQ(launcher.refusals, (std::vector<std::wstring>{kMacroCutMessage, kMacroAnsiMessage}));
    EXPECT_TRUE(BatchFiles().empty());
    // A batch whose start fails does not stay behind either.
    launcher.startSucceeds = false;
    // A name the code page can hold lets this run get as far as the start, which then fails.
    folder.entries[1].longName = L"b.txt";
    EXPECT_EQ(Run(L"$Gdel $L"), 1);
    EXPECT_EQ(launcher.starts.size(), 1u);
    // Checked without waiting: the file must be gone by the time the call returns.
    EXPECT_TRUE(BatchFiles().empty());
}

}  // namespace
