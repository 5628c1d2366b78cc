// The default value of a per-user registry key whose path is a string resource, such as
// the sound of the shell's navigation click.
#pragma once
#include "Framework.h"
#include "../res/HelpersResource.h"

// Reads the default value of HKEY_CURRENT_USER\<string resource keyId> (up to 260
// characters) into text. FALSE, text untouched, when the string, key or value is missing.
BOOL ReadHkcuDefaultString(UINT keyId, CString& text);
