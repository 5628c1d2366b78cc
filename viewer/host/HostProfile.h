// Settings of other programs that the viewers read (never write): the host program's own
// settings and the maker's archiver product. Any failure, a value too long among them,
// gives the default.
#pragma once
#include "Framework.h"

int ReadHostProfileInt(LPCWSTR subkey, LPCWSTR name, int fallback);
void ReadHostProfileString(CString& out, LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback);
void ReadArchiverProfileString(CString& out, LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback);
