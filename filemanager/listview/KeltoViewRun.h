// What the file list's run and tool commands share with their callers and tests.
#pragma once
#include "Framework.h"

// The argument of one file for an external tool, into `out` (at most 512 characters):
// the folder, a backslash when missing, and the name; without longNames its short form
// when the system has one, otherwise the long form; always in double quotes, since a name
// may hold & ^ ( ) and the like, which a tool run by the command processor would read.
LPWSTR BuildToolArgument(LPCWSTR folder, LPCWSTR name, LPWSTR out, int size, BOOL longNames);

// The longest command the run-command step hands on; a longer one is refused.
constexpr int kRunCommandLimit = 261;
