// Splits a command line into tokens and expands the response files it names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One token; quoted when it was given in double quotes, which makes it a name whatever
// it begins with.
struct LhaCommandToken {
    std::wstring text;
    bool quoted = false;
};

// Appends the tokens of line to tokens. charMode 0 reads response files as text in the
// thread's ANSI code page, 1 as UTF-16LE text. A response file that cannot be opened is
// dropped; one that is already being read (a file naming itself) is not read again.
void TokenizeCommandLine(int charMode, std::wstring_view line, std::vector<LhaCommandToken>& tokens);
