// The programs a typed command runs through: the console runner and the system's command
// processor, each from one fixed place, so that a copy planted in the browsed folder (or
// anywhere else on the search path) never runs in their stead; and the quoting that hands
// one finished command line to the runner as a single argument.
#pragma once
#include <string>

// The console runner's file name and its one place: the program's own folder.
constexpr wchar_t kConsoleRunnerName[] = L"Konsit64.exe";

// The folder of the running program, without a trailing backslash.
std::wstring ProgramFolderPath();
// "<folder>\Konsit64.exe" when it exists there; empty otherwise.
std::wstring FindConsoleRunner(const std::wstring& programFolder);
// A runner of this file name that the user provides: the program's folder, then the
// absolute folders of PATH; the current folder and relative PATH entries are not searched.
std::wstring FindUserConsoleRunner(const std::wstring& programFolder, const wchar_t* name);
// cmd.exe of the system folder.
std::wstring SystemCommandProcessor();
// The command processor's switches before its /S for an elevated run: /D /V:OFF, so that no
// AutoRun command of the user's registry, which any program of the user can set, runs first
// and no !...! of a name is expanded. Empty for a run that is not elevated.
std::wstring ElevatedProcessorSwitches(bool elevated);

// A program named without a folder (no \\, / or :): the system would look for it in the
// current folder first, which is the browsed one.
bool IsBareProgramName(const std::wstring& name);
// The full path of a bare program name, looked for in the program's folder, App Paths, the
// system folder, the Windows folder and the absolute folders of PATH, never in the current
// folder; a name without an extension is tried with those of PATHEXT. Empty when none has it.
std::wstring ResolveBareProgram(const std::wstring& name, const std::wstring& programFolder);

// A file name as the start of a typed command: in double quotes when it holds a blank or a
// character that the command processor or the command's macros read.
std::wstring QuoteCommandName(const std::wstring& name);

// `text` as one argument of a command line in the usual quoting (what CommandLineToArgvW
// and the C runtime read back unchanged): in double quotes, quotes and the backslashes
// before them escaped.
std::wstring QuoteProcessArgument(const std::wstring& text);

// The console line of a program and its parameters: the program in double quotes when it
// holds a blank or a character the command processor reads, then a blank and the
// parameters when there are any.
std::wstring BuildConsoleCommand(const std::wstring& program, const std::wstring& parameters);
