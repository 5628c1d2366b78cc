#pragma once
// Time conversions of the archive format. DOS date and time are local time (time at
// offset 15: low word the time, high word the date); Unix times count seconds since
// 1970 (UTC); FILETIMEs 100-nanosecond steps since 1601 (UTC).
#include <cstdint>

int64_t DosDateTimeToUnixTime(uint32_t dosDateTime);
// Local calendar fields (month 1 to 12) as a Unix time by the zone's rules; -1 when the
// system cannot convert them or, when exact, when they name no real day (April 31st).
int64_t LocalFieldsToUnixTime(int year, int month, int day, int hour, int minute, int second, bool exact = false);
uint32_t UnixTimeToDosDateTime(int64_t unixTime);
uint64_t UnixTimeToFileTime(int64_t unixTime);
// 0 for a time before 1900.
int64_t FileTimeToUnixTime(uint64_t fileTime);
// The time-zone bias B in minutes: UTC = local time + B.
int TimeZoneBiasMinutes();
