// The figures of the copy progress window as texts: short sizes, remaining times, the
// transfer line and the bar's percentages.
#pragma once
#include "Framework.h"

// Up to 999,999 bytes the comma-grouped number; up to 1,048,576 whole KB ("%sKB"); above,
// MB below 100 as the first four characters of "%.3lf" ("%-4.4sMB"), else whole MB ("%sMB").
void FormatTransferSize(ULONGLONG bytes, LPWSTR buffer, size_t size);

// "残り" with days, hours, minutes and seconds of the time rounded up to 5 seconds; days
// end the text, an hour part leaves the seconds out: 3725 gives "残り 1 時間 2 分".
void FormatRemainingTime(LPWSTR buffer, size_t size, ULONGLONG seconds);

// The transfer line: "%9s/%6s (%5.2lf KB/秒)  %s", in MB/秒 above 999.0 KB/s; a line
// with '#' (a speed the runtime cannot print) is cut before its first '('.
CString FormatTransferLine(LPCWSTR transferred, LPCWSTR total, double speedKBs, LPCWSTR remaining);

// done ÷ total × 100 + 0.5, truncated; 0 for a zero total, at most 100.
int PercentOf(ULONGLONG done, ULONGLONG total);
