// The automatic names of the copy engine: "name (n).ext" for the copy and "name_org.ext",
// "name_org(n).ext" for an existing target that is moved aside.
#pragma once
#include "Framework.h"

class CElevatedFileOps;

// Buffers of new names hold this many characters.
constexpr int kCopyNameChars = 512;

// A name is free only when the system says it does not exist; any other failure of the
// lookup (a refused or an unreadable entry) counts as taken. Long paths are asked in
// their long form.
BOOL IsFreeName(LPCWSTR path);

// The first free "name (n).ext" for n = 2 ... 99 (the extension is the last '.' after the
// last separator). FALSE (buffer empty) when none of them is free or the name does not fit.
BOOL MakeAutoNewName(LPCWSTR target, LPWSTR buffer /* kCopyNameChars */);

// The first free "name_org.ext", then "name_org(n).ext" for n = 2 ... 99.
BOOL MakeAsideName(LPCWSTR target, LPWSTR buffer /* kCopyNameChars */);
// Moves the existing target to its aside name; TRUE when it was moved.
BOOL RenameExistingAuto(CElevatedFileOps* ops, LPCWSTR target);
