// The command line the console runner hands to the command processor.
#pragma once
#include <string>
#include <vector>

namespace konsit {

// Joins the runner's arguments with single blanks. An argument that contains a
// blank and names an existing file or folder was split out of a quoted path, so it
// is quoted again; empty arguments take no room. Empty when nothing is left to run.
std::wstring BuildConsoleLine(const std::vector<std::wstring>& args);

} // namespace konsit
