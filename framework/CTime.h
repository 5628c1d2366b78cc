// A point in time as seconds since 1970 (UTC), shown in local time; and a span of seconds.
#pragma once
#include "CString.h"

#include <ctime>

// The member of that name stands in for the system's macro.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(__time64_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<__time64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }
    __time64_t GetTimeSpan() const { return m_span; }
    LONGLONG GetDays() const { return m_span / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    __time64_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(__time64_t time) : m_time(time) {}
    // Local date and time; dst -1 lets the runtime decide on daylight saving. A time the
    // runtime cannot represent throws CInvalidArgException.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& localTime, int dst = -1);
    CTime(const FILETIME& utcTime, int dst = -1);
    CTime(WORD dosDate, WORD dosTime, int dst = -1);

    static CTime GetCurrentTime();

    __time64_t GetTime() const { return m_time; }
    // Local time parts; FALSE (or 0) when the time cannot be converted.
    bool GetLocalTm(struct tm* out) const;
    BOOL GetAsSystemTime(SYSTEMTIME& localTime) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime formatting in local time, at most 127 characters; empty when the time
    // cannot be converted or the text does not fit.
    CString Format(LPCTSTR format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    __time64_t m_time = 0;
};
