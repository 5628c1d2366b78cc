// The text rules of opening entries: extensions of names, the configured extension lists,
// the executable extensions and the argument text handed to an external tool.
#pragma once
#include <string>

// The extension of a name with its dot: the text from the last '.' that follows the last
// '\' or '/'; null when there is none.
const wchar_t* FindNameExtension(const wchar_t* name);

// The name's extension is one of the list's tokens (split at commas, semicolons and
// blanks; only tokens that begin with '.' count), ignoring case.
bool IsExtensionInList(const wchar_t* name, const wchar_t* list);

// One of the executable extensions (".EXE", ".JS", ...; dot included, any case); ".bat"
// counts only when batchCounts is set.
bool IsExecutableExtension(const wchar_t* extension, bool batchCounts);

// A file name as one argument of a command line: always in double quotes, so that blanks
// and the command interpreter's characters (& | ^ ( ) ...) stay part of the name.
std::wstring QuoteArgument(const std::wstring& file);

// The parameters of an external tool: its option text, one blank when that is not empty,
// then the file argument.
std::wstring BuildToolParameters(const std::wstring& options, const std::wstring& fileArgument);
