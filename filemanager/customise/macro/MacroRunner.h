// The running side of the $ macros: a planned command (MacroExpansion) started through the
// shell, directly, after the $R prompt, or as a batch file of its own under the command
// processor. Every start goes through one replaceable launcher, so that tests see what
// would run without running it.
#pragma once
#include "Framework.h"

#include "MacroExpansion.h"

#include <string>
#include <vector>

// Where the runner takes its programs from and writes its batch files.
struct MacroRunPlaces {
    std::wstring dataFolder;     // the per-user data folder: the batch files
    std::wstring programFolder;  // the program's folder: Konsit64.exe, KONSIT.EXE first
    std::wstring commandProcessor;  // cmd.exe of the system folder
};
// The places of the running program.
MacroRunPlaces DefaultMacroRunPlaces();

class IMacroLauncher {
public:
    virtual ~IMacroLauncher() = default;
    // Starts `file` with the verb, parameters (may be empty) and working folder. With
    // `process` set, the started process's handle goes there (null when the system gave
    // none); the caller closes it. FALSE when nothing started.
    virtual bool Start(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, HANDLE* process);
    // The $R prompt (CDlgExecFile in its default mode); FALSE for Cancel.
    virtual bool Prompt(HWND owner, std::wstring& program, std::wstring& parameters, bool& elevated);
    // Tells the user why a command does not run.
    virtual void Refuse(HWND owner, LPCWSTR text);
};
IMacroLauncher& MacroLauncher();
// Installs a launcher (null restores the system's) and returns the previous one.
IMacroLauncher* SetMacroLauncher(IMacroLauncher* launcher);

// Expands the command against the folder and runs it: 1 when something was started, the
// prompt was shown (also when cancelled) or the run was refused with a message; 0 when
// nothing was started because the expansion was empty or the batch file could not be made.
// `command` holds the command that was expanded on return.
int RunCommandMacro(HWND owner, const MacroFolder& folder, std::wstring& command,
                    const MacroRunPlaces& places = DefaultMacroRunPlaces());

// Runs the lines from a batch file of their own (deleted once its console has ended), in the
// folder: through Konsit64.exe of the program's folder when consoleRunner is set and it is
// there, else through the command processor, whose console stays open with keepOpen. 1 when
// started, or refused with a message (a line the code page cannot hold); 0 when no batch
// file could be made.
int RunConsoleBatch(HWND owner, const std::vector<std::wstring>& lines, const std::wstring& folder,
                    bool consoleRunner, bool keepOpen, bool elevated,
                    const MacroRunPlaces& places = DefaultMacroRunPlaces());

// Converts the text to the thread's ANSI code page and writes it; FALSE when a character
// has no form there (nothing is written then) or the write fails.
BOOL WriteTextAnsi(HANDLE file, const std::wstring& text);
// The text has a form in the ANSI code page for every character.
bool FitsAnsiCodePage(const std::wstring& text);

// The refusals' texts.
extern const wchar_t kMacroCutMessage[];
extern const wchar_t kMacroAnsiMessage[];
extern const wchar_t kMacroPercentMessage[];
