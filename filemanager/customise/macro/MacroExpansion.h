// The $ macros of user-defined command lines: from a command text and a picture of the
// file list (folder, entries, cursor, marks, the time) to what is to be started. Touches
// no Windows API; the runner (MacroRunner) starts the result.
//
// Every name taken from the folder is outside input. Wherever it lands outside a pair of
// quotes that the command itself writes, the word holding it is put in double quotes, so
// that blanks, & | < > ^ ( ) and the like in a name cannot add arguments or commands. In
// batch lines a % of a name is doubled as well. A $ that comes from a name is never read
// as a macro. A command processor expands %...% on its command line even inside quotes and
// has no escape for it there: a console line or a batch program's parameters that would hold
// a name's % are run from a batch file of their own instead (or refused where the user edits
// them first, and where a second command processor would read the line again).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MacroEntry {
    std::wstring longName;
    std::wstring shortName;  // empty: the entry has no 8.3 name
    bool marked = false;
};

struct MacroTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct MacroFolder {
    std::wstring longPath;   // with a trailing backslash
    std::wstring shortPath;  // 8.3 form with a trailing backslash; empty: as long
    std::vector<MacroEntry> entries;  // the shown list in order
    std::int64_t cursor = -1;         // index into entries; outside it: no cursor entry
    int markedCount = 0;              // marked files and folders
    std::uint64_t markedBytes = 0;    // total size of the marked files
    MacroTime time;
};

enum class MacroWay {
    None,    // nothing to start
    Shell,   // the whole text as one item through the shell: `item`
    Direct,  // `program` with `parameters`
    Prompt,  // the user edits `program` and `parameters` first
    Batch,   // `batchLines` in a batch file run by the command processor
};

struct MacroPlan {
    std::wstring command;  // the command that was expanded (after the first comma, <= 255)
    MacroWay way = MacroWay::None;
    int consoleMode = 0;   // 0 none, 1 $g, 2 $G
    bool noPause = false;
    bool prompt = false;
    bool list = false;
    bool longNames = false;
    bool multiStatement = false;
    std::wstring item;
    bool quotedProgram = false;  // `program` came from the command's pair of quotes
    // A name's % would reach a command processor's command line: the batch way was taken
    // instead (one line, no pauses), or, for the prompt, nothing runs.
    bool percentBatch = false;
    bool percentRefused = false;
    std::wstring program;
    std::wstring parameters;
    std::vector<std::wstring> batchLines;  // without line ends, "pause" lines included
};

constexpr std::size_t kMacroCommandLimit = 255;

// The command a text stands for (leading blanks and everything up to the first comma
// removed) is longer than a run takes; the plan holds it cut at the limit.
bool IsMacroCommandCut(const std::wstring& commandText);

// Plans one run of the command text against the folder.
MacroPlan PlanCommandMacro(const std::wstring& commandText, const MacroFolder& folder);

// The console runner's file name for a console mode (1 or 2); null otherwise.
const wchar_t* MacroConsoleRunnerName(int consoleMode);

// The program is run by the command processor: a .bat or .cmd file, or a name without an
// extension (which the system may complete to one).
bool IsBatchProgramName(const std::wstring& program);

// The word names the command processor: cmd, cmd.exe or %COMSPEC%, bare or with a folder.
bool IsCommandProcessorName(const std::wstring& word);
// A word of the line names the command processor: run, it reads the line once more.
bool LineStartsCommandProcessor(const std::wstring& line);

// The text as a batch file line reads it back: every % doubled.
std::wstring DoubleBatchPercent(const std::wstring& text);

// `text` in double quotes when it holds a blank and is not quoted yet.
std::wstring QuoteIfBlank(const std::wstring& text);
