/*
 * Converts between a 64-bit count of seconds and local calendar fields. The constructors from
 * separate fields, SYSTEMTIME, FILETIME and DOS values all reach the first constructor, which
 * checks the ranges and throws on bad input. Reading goes the other way through GetLocalTm, where
 * a failure gives 0, FALSE or an empty string instead of an exception.
 */
#include "CTime.h"

#include "CException.h"

namespace {

// Picks one tm field by member pointer and adds the offset to its usual numbering: tm_year 124
// with 1900 gives 2024. On failure the result is plain 0, without the offset.
int Part(const CTime& time, int tm::*field, int offset)
{
    tm local{};
    return time.GetLocalTm(&local) ? local.*field + offset : 0;
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = dst;
    // Checked beforehand because _mktime64 would carry a minute of 75 into the next hour instead
    // of failing.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        AfxThrowInvalidArgException();
    m_time = _mktime64(&local);
    if (m_time == -1)
        AfxThrowInvalidArgException();
}

// The milliseconds are dropped, as the time counts whole seconds.
CTime::CTime(const SYSTEMTIME& t, int dst) : CTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, dst) {}

CTime::CTime(const FILETIME& utcTime, int dst)
{
    FILETIME local;
    SYSTEMTIME parts;
    // The fields constructor expects local time, so the UTC value is converted before it is split.
    if (!FileTimeToLocalFileTime(&utcTime, &local) || !FileTimeToSystemTime(&local, &parts))
        AfxThrowInvalidArgException();
    *this = CTime(parts, dst);
}

// The date packs years since 1980, month and day in 7, 4 and 5 bits: 0x5862 is 44, 3 and 2, so 2
// March 2024. Seconds are stored halved. A zero date has month 0 and throws.
CTime::CTime(WORD dosDate, WORD dosTime, int dst)
    : CTime((dosDate >> 9) + 1980, (dosDate >> 5) & 15, dosDate & 31, dosTime >> 11, (dosTime >> 5) & 63,
            (dosTime & 31) * 2, dst)
{
}

CTime CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

bool CTime::GetLocalTm(struct tm* out) const
{
    return out && _localtime64_s(out, &m_time) == 0;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& t) const
{
    tm local{};
    if (!GetLocalTm(&local))
        return FALSE;
    // Clears the milliseconds, which have no source here; on failure t is left untouched.
    t = {};
    t.wYear = static_cast<WORD>(local.tm_year + 1900);
    t.wMonth = static_cast<WORD>(local.tm_mon + 1);
    t.wDay = static_cast<WORD>(local.tm_mday);
    t.wHour = static_cast<WORD>(local.tm_hour);
    t.wMinute = static_cast<WORD>(local.tm_min);
    t.wSecond = static_cast<WORD>(local.tm_sec);
    t.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    return TRUE;
}

int CTime::GetYear() const { return Part(*this, &tm::tm_year, 1900); }
int CTime::GetMonth() const { return Part(*this, &tm::tm_mon, 1); }
int CTime::GetDay() const { return Part(*this, &tm::tm_mday, 0); }
int CTime::GetHour() const { return Part(*this, &tm::tm_hour, 0); }
int CTime::GetMinute() const { return Part(*this, &tm::tm_min, 0); }
int CTime::GetSecond() const { return Part(*this, &tm::tm_sec, 0); }
// Sunday is 1 and Saturday 7, one more than wDayOfWeek above.
int CTime::GetDayOfWeek() const { return Part(*this, &tm::tm_wday, 1); }

CString CTime::Format(LPCTSTR format) const
{
    tm local{};
    if (!format || !GetLocalTm(&local))
        return {};
    // Measured in a larger buffer: some runtimes hand back a cut text instead of 0.
    wchar_t text[256];
    size_t n = wcsftime(text, 256, format, &local);
    // Texts longer than 127 characters are refused and not cut; zero also covers an empty format.
    if (n == 0 || n > 127)
        return {};
    return CString(text, static_cast<int>(n));
}
