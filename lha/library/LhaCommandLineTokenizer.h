// Splits a command line into tokens and expands the response files it names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Appends the tokens of line to tokens. charMode 0 reads response files as text in the
// thread's ANSI code page, 1 as UTF-16LE text. A response file that cannot be opened is
// dropped; one that is already being read (a file naming itself) is not read again.
void TokenizeCommandLine(int charMode, std::wstring_view line, std::vector<std::wstring>& tokens);
