// The registry script ("Windows Registry Editor Version 5.00") of a registry branch: the
// text of one value line and the walk of a key with its subkeys. Every value is written so
// that the registry editor reads it back into the same name, type and data.
#pragma once
#include "Framework.h"

#include <string>

// One value line without its line end: "name"= (or @= for the unnamed value) and the data.
// Strings are quoted with backslash escapes; a string that quoting cannot carry exactly
// (no single terminating zero, an inner zero, a line break) is written as hex(1):.
// DWORD is "dword:%08x"; binary "hex:"; every other type "hex(N):" with N in hexadecimal.
// Hex data is wrapped before column 80 with a backslash and a continuation of two blanks.
std::wstring FormatRegistryValueLine(const std::wstring& name, DWORD type, const BYTE* data, DWORD size);

// A name or string as it stands between quotes: backslashes and quotes escaped.
std::wstring EscapeRegistryText(const std::wstring& text);

// Appends, for the key root\subKey and every key below it, an empty line, "[displayPath]"
// and one line per value, each line ending with '\n'. A key that cannot be opened is
// skipped. FALSE when a value or subkey could not be read (each such error is shown in a
// message box with the system's text); the rest of the branch is still written.
BOOL AppendRegistryKeyScript(HKEY root, const std::wstring& subKey, const std::wstring& displayPath,
                             std::wstring& script);
