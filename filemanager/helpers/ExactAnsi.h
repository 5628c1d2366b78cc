// Texts handed to programs and libraries that take 8-bit text, and the secrets among them.
#pragma once
#include "Framework.h"

#include <string>

// The text in the thread's ANSI code page when every character has an exact form there;
// FALSE otherwise (a replacement such as '?' would change a name into a wildcard, and a
// look-alike such as '"' for a fullwidth quote would change a command line).
BOOL ToExactAnsi(LPCWSTR text, CStringA& ansi);

// Overwrite a copy of a secret (a password on a command line) before it is freed; the text
// is empty afterwards.
void WipeSecret(CStringA& text);
void WipeSecret(std::wstring& text);
void WipeSecret(std::string& text);
void WipeSecretBytes(void* bytes, size_t size);
