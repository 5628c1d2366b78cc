/*
 * Turns the byte counts, speeds and seconds of a copy into the short texts and the percentage of
 * its progress display. The functions keep no state; those that take a buffer cut the text to fit
 * it and do nothing when it is null or has size 0.
 */
#include "CopyProgressTexts.h"

#include "SizeTexts.h"

#include <cwchar>

void FormatTransferSize(ULONGLONG bytes, LPWSTR buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    CString text;
    if (bytes <= 999999) {
        text = GroupDigits(bytes);
    } else if (bytes <= 1048576) {
        text = GroupDigits(bytes / 1024) + L"KB";
    } else {
        double mb = static_cast<double>(bytes) / 1048576.0;
        // Four characters of the number are kept, cut and not rounded: 1572864 bytes give 1.500
        // and then 1.50MB.
        if (mb < 100.0) {
            wchar_t exact[64];
            swprintf(exact, 64, L"%.3lf", mb);
            text.Format(L"%-4.4sMB", exact);
        } else {
            text = GroupDigits(bytes / 1048576) + L"MB";
        }
    }
    lstrcpynW(buffer, text, static_cast<int>(size));
}

void FormatRemainingTime(LPWSTR buffer, size_t size, ULONGLONG seconds)
{
    if (!buffer || size == 0)
        return;
    // Rounded up to a multiple of five: 61 seconds become 65 and read 1 分 5 秒.
    const ULONGLONG t = (seconds + 4) / 5 * 5;
    // These are whole totals, not remainders, so each step below subtracts the larger unit.
    // Seconds are dropped once hours are written, minutes once days are.
    const ULONGLONG days = t / 86400, hours = t / 3600, minutes = t / 60;
    CString text = L"残り";
    if (days > 0)
        text.AppendFormat(L" %I64u 日", days);
    bool hourWritten = false;
    if (hours - 24 * days != 0) {
        text.AppendFormat(L" %I64u 時間", hours - 24 * days);
        hourWritten = true;
    }
    if (days == 0) {
        if (minutes - 60 * hours != 0)
            text.AppendFormat(L" %I64u 分", minutes - 60 * hours);
        if (!hourWritten && t - 60 * minutes != 0)
            text.AppendFormat(L" %I64u 秒", t - 60 * minutes);
    }
    lstrcpynW(buffer, text, static_cast<int>(size));
}

CString FormatTransferLine(LPCWSTR transferred, LPCWSTR total, double speedKBs, LPCWSTR remaining)
{
    CString line;
    if (speedKBs > 999.0)
        line.Format(L"%9s/%6s (%5.2lf MB/秒)  %s", transferred, total, speedKBs / 1024.0, remaining);
    else
        line.Format(L"%9s/%6s (%5.2lf KB/秒)  %s", transferred, total, speedKBs, remaining);
    if (line.GetLength() > 256)
        line = line.Left(256);
    // Older Microsoft runtimes print an infinite or undefined number with a #, as in 1.#INF; the
    // line then ends before the speed.
    if (line.Find(L'#') >= 0) {
        int bracket = line.Find(L'(');
        if (bracket >= 0)
            line = line.Left(bracket);
    }
    return line;
}

// Rounds to the nearest whole percent, so 2 of 3 gives 67. A zero total gives 0, and more done
// than the total stays at 100.
int PercentOf(ULONGLONG done, ULONGLONG total)
{
    if (total == 0)
        return 0;
    double percent = static_cast<double>(done) / static_cast<double>(total) * 100.0 + 0.5;
    if (percent > 100.0)
        percent = 100.0;
    return static_cast<int>(percent);
}
