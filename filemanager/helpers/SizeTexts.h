// The program's texts of byte counts and other large numbers: digits grouped by ',' in
// threes, units KB, MB, GB and TB of powers of 1024, and the byte count spelled "バイト".
// Pure text routines, safe on any thread.
#pragma once
#include "Framework.h"

// Room for the grouped digits of any 64-bit value (26 characters), a unit and the terminator.
constexpr int kGroupedNumberChars = 32;

// The value's decimal digits with ',' before every group of three from the right.
CString GroupDigits(ULONGLONG value);

// The grouped value into a buffer of kGroupedNumberChars; returns the buffer.
LPWSTR FormatUInt32(DWORD value, LPWSTR buffer);
LPWSTR FormatUInt64(ULONGLONG value, LPWSTR buffer);
// Up to 4,294,967,295 grouped in full. Larger values: all digits with noScaling; otherwise
// whole MB with " MB" above 999,999,999,999, whole KB with " K" above 9,999,999,999, else
// in full.
LPWSTR FormatCountWithUnit(ULONGLONG value, LPWSTR buffer, BOOL noScaling);

// The size texts of the file list and the information pane; each is cut to fit the buffer
// (size in characters with the terminator).
// "999,999 バイト", "976KB", "1.50MB", "100MB".
LPWSTR FormatSizeShort(ULONGLONG bytes, LPWSTR buffer, int size);
// "500", "976KB", "1.50MB", "1,024MB", "1.50GB", "1.50TB".
void FormatSizeCompact(ULONGLONG bytes, LPWSTR buffer, int size);
// "1,024 バイト (1,024 バイト)", "1.50KB (1,536 バイト)".
void FormatSizeWithBytes(ULONGLONG bytes, LPWSTR buffer, int size);

// A fraction of a unit in four characters: "%.3lf" cut to its first four ("1.50", "12.3",
// "99.9").
CString FormatUnitFraction(double value);
