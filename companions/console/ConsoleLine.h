// The command line the console runner hands to the command processor.
#pragma once
#include <string>
#include <vector>

namespace konsit {

// Joins the runner's arguments with single blanks. An argument that contains a
// blank and names an existing file or folder was split out of a quoted path, so it
// is quoted again; empty arguments take no room. Empty when nothing is left to run.
// The main program hands over the finished line as one argument, which comes back
// unchanged unless it names an existing path with a blank.
std::wstring BuildConsoleLine(const std::vector<std::wstring>& args);

// The processor's own command line for the line: /D /V:OFF (no AutoRun command of the
// registry runs first, and no ! of a name is expanded), /S /C and the line in one more pair
// of quotes, which /S strips again, so that every quote of the line itself stays as written.
std::wstring BuildProcessorCommandLine(const std::wstring& processor, const std::wstring& line);

// The command processors to try in their order: COMSPEC (when set) and then cmd.exe of the
// system folder (when known); elevated, the system folder's alone, since any program of the
// user can set the environment.
std::vector<std::wstring> CommandProcessors(bool elevated, const std::wstring& comspec,
                                            const std::wstring& systemFolder);

// The process runs with an administrator's full token.
bool RunsElevated();

} // namespace konsit
