// What the file list's run and tool commands share with their callers and tests.
#pragma once
#include "Framework.h"

// The argument of one file for an external tool, into `out` (at most 512 characters):
// the folder, a backslash when missing, and the name; without longNames its short form
// when the system has one, otherwise the long form; always in double quotes, since a name
// may hold & ^ ( ) and the like, which a tool run by the command processor would read.
LPWSTR BuildToolArgument(LPCWSTR folder, LPCWSTR name, LPWSTR out, int size, BOOL longNames);

// A tool run by the command processor (a batch file) expands %...% of its command line even
// inside quotes: with a % in its arguments it starts from a batch file of its own, the
// arguments' % doubled there, and TRUE comes back with `started` set; FALSE when the start
// goes on the usual way. `options` ends in a blank when not empty.
BOOL StartBatchTool(HWND owner, const CString& program, const CString& options, const CString& arguments,
                    const CString& folder, BOOL elevated, BOOL& started);

// The longest command the run-command step hands on; a longer one is refused.
constexpr int kRunCommandLimit = 261;
