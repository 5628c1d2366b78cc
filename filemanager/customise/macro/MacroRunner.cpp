#include "MacroRunner.h"

#include "ConsolePrograms.h"
#include "DataFilePaths.h"
#include "DlgExecFile.h"
#include "FsWrappers.h"

#include <shellapi.h>

#include <atomic>
#include <string>
#include <vector>

const wchar_t kMacroCutMessage[] = L"コマンドが 255 文字を超えているため、実行できません。";
const wchar_t kMacroPercentMessage[] =
    L"ファイル名などに含まれる % がコマンド プロセッサーで展開されるため、確認してから実行することはできません。";
const wchar_t kMacroAnsiMessage[] =
    L"コマンドに、バッチ ファイルに書けない文字 (ファイル名など) が含まれているため、実行できません。";

namespace {

class CSystemMacroLauncher : public IMacroLauncher {};
CSystemMacroLauncher g_systemMacroLauncher;
IMacroLauncher* g_macroLauncher = &g_systemMacroLauncher;
std::atomic<unsigned> g_macroBatchCounter{0};

// The folder a started program gets as its current one: the shown folder, or its short form
// where the shown one is longer than the system takes.
std::wstring WorkingFolderOf(const MacroFolder& folder)
{
    const CString working = FsWorkingFolder(folder.longPath.c_str());
    return working.IsEmpty() ? folder.longPath : std::wstring(static_cast<LPCWSTR>(working));
}

// The runner of a console mode: Konsit64.exe from the program's folder only; a KONSIT.EXE of
// the user's own from the program's folder or an absolute folder of PATH.
std::wstring MacroRunnerPath(int consoleMode, const MacroRunPlaces& places)
{
    if (consoleMode == 2)
        return FindConsoleRunner(places.programFolder);
    if (consoleMode == 1)
        return FindUserConsoleRunner(places.programFolder, MacroConsoleRunnerName(1));
    return {};
}

// The program and parameters go to the console mode's runner when it is there: ours takes
// the finished line as one argument, a runner of the user's own the line as it stands.
void ApplyMacroConsoleRunner(const MacroPlan& plan, const MacroRunPlaces& places, std::wstring& program,
                             std::wstring& parameters)
{
    if (plan.consoleMode == 0)
        return;
    const std::wstring runner = MacroRunnerPath(plan.consoleMode, places);
    if (runner.empty())
        return;
    std::wstring line = plan.quotedProgram ? BuildConsoleCommand(program, parameters)
                                           : (parameters.empty() ? program : program + L" " + parameters);
    parameters = plan.consoleMode == 2 ? QuoteProcessArgument(line) : line;
    program = runner;
}

struct MacroBatchWatch {
    HANDLE process;
    std::wstring path;
    HANDLE held;  // the batch file held for reading, or null
};

DWORD WINAPI DeleteMacroBatchWhenEnded(LPVOID parameter)
{
    auto* watch = static_cast<MacroBatchWatch*>(parameter);
    ::WaitForSingleObject(watch->process, INFINITE);
    ::CloseHandle(watch->process);
    if (watch->held)
        ::CloseHandle(watch->held);
    ::DeleteFileW(watch->path.c_str());
    delete watch;
    return 0;
}

// The written batch file held open for reading only and shared for reading only, so that no
// other program can change it until the handle is closed: its writer's handle gives way to a
// reader's, and what it holds is read back and compared. Null when it cannot be held so, or
// when it no longer holds the bytes.
HANDLE HoldBatchForReading(HANDLE& writer, const std::wstring& path, const std::string& bytes)
{
    HANDLE bridge = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::CloseHandle(writer);
    writer = INVALID_HANDLE_VALUE;
    if (bridge == INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ::CloseHandle(bridge);
    if (held == INVALID_HANDLE_VALUE)
        return nullptr;
    std::string read(bytes.size() + 1, '\0');
    DWORD got = 0;
    if (!::ReadFile(held, read.data(), static_cast<DWORD>(read.size()), &got, nullptr) || got != bytes.size() ||
        read.compare(0, got, bytes) != 0) {
        ::CloseHandle(held);
        return nullptr;
    }
    return held;
}

// The text in the ANSI code page (FitsAnsiCodePage has said that it fits).
std::string ToAnsi(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                              size, nullptr, nullptr);
    return bytes;
}

// A batch file of this run's own in the data folder, created new; INVALID_HANDLE_VALUE when
// none can be made.
HANDLE CreateMacroBatchFile(const std::wstring& dataFolder, std::wstring& path)
{
    if (dataFolder.empty())
        return INVALID_HANDLE_VALUE;
    std::wstring folder = dataFolder;
    if (folder.back() != L'\\')
        folder += L'\\';
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        swprintf(name, 64, L"~0~KZQ2k-%lx-%x.BAT", ::GetCurrentProcessId(), g_macroBatchCounter.fetch_add(1));
        path = folder + name;
        HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// How a batch file runs: through one of the console runners, or the command processor alone,
// which keeps its console open with keepOpen and closes it at the end otherwise.
struct BatchConsole {
    std::wstring runner;  // empty: the command processor alone
    bool ownRunner = false;  // Konsit64.exe, which takes its command as one argument
    bool keepOpen = true;
};

int StartBatchFile(HWND owner, const std::vector<std::wstring>& lines, const BatchConsole& console,
                   const std::wstring& workFolder, LPCWSTR verb, const MacroRunPlaces& places)
{
    for (const std::wstring& line : lines)
        if (!FitsAnsiCodePage(line)) {
            MacroLauncher().Refuse(owner, kMacroAnsiMessage);
            return 1;
        }
    if (places.commandProcessor.empty())
        return 0;
    std::wstring path;
    HANDLE file = CreateMacroBatchFile(places.dataFolder, path);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    bool written = WriteTextAnsi(file, text) != FALSE;
    // An elevated run's file is held from its write until the process has ended: no other
    // program of the user may rewrite it while the consent prompt is up.
    const bool elevated = lstrcmpiW(verb, L"runas") == 0;
    HANDLE held = nullptr;
    if (written && elevated) {
        held = HoldBatchForReading(file, path, ToAnsi(text));
        written = held != nullptr;
    }
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!written) {
        ::DeleteFileW(path.c_str());
        return 0;
    }

    std::wstring runPath;
    wchar_t shortPath[520] = {};
    const DWORD length = ::GetShortPathNameW(path.c_str(), shortPath, 520);
    runPath = length && length < 520 && wcschr(shortPath, L' ') == nullptr ? std::wstring(shortPath)
                                                                             : L"\"" + path + L"\"";
    std::wstring program = places.commandProcessor, parameters;
    const std::wstring switches = ElevatedProcessorSwitches(elevated);
    if (console.ownRunner && !console.runner.empty()) {
        program = console.runner;
        parameters = QuoteProcessArgument(runPath);
    } else if (!console.runner.empty()) {
        parameters = switches + L"/S /C \"" + BuildConsoleCommand(console.runner, runPath) + L"\"";
    } else {
        parameters = switches + (console.keepOpen ? L"/S /K \"" : L"/S /C \"") + runPath + L"\"";
    }
    HANDLE process = nullptr;
    if (!MacroLauncher().Start(owner, verb, program.c_str(), parameters.c_str(), workFolder.c_str(), &process)) {
        if (held)
            ::CloseHandle(held);
        ::DeleteFileW(path.c_str());
        return 1;
    }
    if (process) {
        auto* watch = new MacroBatchWatch{process, path, held};
        HANDLE thread = ::CreateThread(nullptr, 0, &DeleteMacroBatchWhenEnded, watch, 0, nullptr);
        if (thread)
            ::CloseHandle(thread);
        else {
            ::CloseHandle(process);
            if (held)
                ::CloseHandle(held);
            delete watch;
        }
    } else if (held) {
        ::CloseHandle(held);
    }
    return 1;
}

int RunMacroBatch(HWND owner, const MacroPlan& plan, const MacroFolder& folder, const MacroRunPlaces& places)
{
    BatchConsole console;
    console.runner = MacroRunnerPath(plan.consoleMode, places);
    console.ownRunner = plan.consoleMode == 2;
    // A batch program's run moved to a batch file closes its console as its direct start does.
    console.keepOpen = !(plan.percentBatch && plan.consoleMode == 0);
    return StartBatchFile(owner, plan.batchLines, console, WorkingFolderOf(folder), L"open", places);
}

}  // namespace

bool IMacroLauncher::Start(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                           HANDLE* process)
{
    SHELLEXECUTEINFOW info{sizeof info};
    info.fMask = SEE_MASK_NOASYNC | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters && *parameters ? parameters : nullptr;
    info.lpDirectory = folder && *folder ? folder : nullptr;
    info.nShow = SW_SHOW;
    const bool started = ::ShellExecuteExW(&info) != FALSE;
    if (process)
        *process = started ? info.hProcess : nullptr;
    return started;
}

bool IMacroLauncher::Prompt(HWND owner, std::wstring& program, std::wstring& parameters, bool& elevated)
{
    CDlgExecFile dialog(CWnd::FromHandle(owner));
    dialog.m_strCommand = program.c_str();
    dialog.m_strCommandLine = parameters.c_str();
    if (dialog.DoModal() != IDOK)
        return false;
    program = static_cast<LPCWSTR>(dialog.m_strCommand);
    parameters = static_cast<LPCWSTR>(dialog.m_strCommandLine);
    elevated = dialog.m_bRunAsAdministrator != 0;
    return true;
}

void IMacroLauncher::Refuse(HWND, LPCWSTR text)
{
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

IMacroLauncher& MacroLauncher()
{
    return *g_macroLauncher;
}

IMacroLauncher* SetMacroLauncher(IMacroLauncher* launcher)
{
    IMacroLauncher* previous = g_macroLauncher;
    g_macroLauncher = launcher ? launcher : &g_systemMacroLauncher;
    return previous;
}

MacroRunPlaces DefaultMacroRunPlaces()
{
    MacroRunPlaces places;
    std::wstring batch = static_cast<LPCWSTR>(GetDataFilePath(L".BAT"));
    const std::size_t separator = batch.find_last_of(L'\\');
    if (separator != std::wstring::npos)
        places.dataFolder = batch.substr(0, separator);
    places.programFolder = ProgramFolderPath();
    places.commandProcessor = SystemCommandProcessor();
    return places;
}

bool FitsAnsiCodePage(const std::wstring& text)
{
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, &usedDefault);
    return bytes > 0 && !usedDefault;
}

BOOL WriteTextAnsi(HANDLE file, const std::wstring& text)
{
    if (!FitsAnsiCodePage(text))
        return FALSE;
    if (text.empty())
        return TRUE;
    const std::string bytes = ToAnsi(text);
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

int RunConsoleBatch(HWND owner, const std::vector<std::wstring>& lines, const std::wstring& folder,
                    bool consoleRunner, bool keepOpen, bool elevated, const MacroRunPlaces& places)
{
    BatchConsole console;
    if (consoleRunner)
        console.runner = FindConsoleRunner(places.programFolder);
    console.ownRunner = true;
    console.keepOpen = keepOpen;
    return StartBatchFile(owner, lines, console, folder, elevated ? L"runas" : L"open", places);
}

int RunCommandMacro(HWND owner, const MacroFolder& folder, std::wstring& command, const MacroRunPlaces& places)
{
    if (IsMacroCommandCut(command)) {
        MacroLauncher().Refuse(owner, kMacroCutMessage);
        return 1;
    }
    const MacroPlan plan = PlanCommandMacro(command, folder);
    command = plan.command;
    IMacroLauncher& launcher = MacroLauncher();
    if (plan.percentRefused) {
        launcher.Refuse(owner, kMacroPercentMessage);
        return 1;
    }
    switch (plan.way) {
    case MacroWay::Shell:
        launcher.Start(owner, L"open", plan.item.c_str(), nullptr, WorkingFolderOf(folder).c_str(), nullptr);
        return 1;
    case MacroWay::Direct: {
        std::wstring program = plan.program, parameters = plan.parameters;
        ApplyMacroConsoleRunner(plan, places, program, parameters);
        if (program.empty())
            program.swap(parameters);
        launcher.Start(owner, L"open", program.c_str(), parameters.c_str(), WorkingFolderOf(folder).c_str(), nullptr);
        return 1;
    }
    case MacroWay::Prompt: {
        std::wstring program = plan.program, parameters = plan.parameters;
        bool elevated = false;
        if (!launcher.Prompt(owner, program, parameters, elevated))
            return 1;
        ApplyMacroConsoleRunner(plan, places, program, parameters);
        launcher.Start(owner, elevated ? L"runas" : L"open", program.c_str(), parameters.c_str(),
                       WorkingFolderOf(folder).c_str(), nullptr);
        return 1;
    }
    case MacroWay::Batch:
        return RunMacroBatch(owner, plan, folder, places);
    case MacroWay::None:
        break;
    }
    return 0;
}
