// The pieces of archiver command lines that do not depend on the document: the LHA method
// switch, quoted path arguments, entry names that cannot pass for switches, the response
// list file's name and the installed zip library's version.
#pragma once
#include "Framework.h"

// The LHA method text for a method (0 to 5) and header level (0: by method, 1 to 3).
CString GetLhaMethodSwitch(int archType, int headerLevel);

// The path, with a trailing '\' when asked and missing, in double quotes when it holds a
// blank.
CString& MakePathArgument(CString& out, LPCWSTR path, BOOL trailingBackslash);

// An entry name as the archivers must receive it: a name beginning with '-' or '@' would
// be read as a switch or a response file, so it goes as ".\name".
CString MakeEntryArgument(LPCWSTR name);

// A new empty temporary file with the prefix "KZQ"; FALSE when none could be made.
BOOL MakeArchiveListFileName(CString& path);

// The zip library's version (the low 16 bits of its "UnzipGetVersion"), asked once per
// process; 0 when the library or the export is missing.
int GetQelZipVersion();
// For tests: the next call asks the library again.
void ResetQelZipVersion();
