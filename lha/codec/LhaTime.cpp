/*
 * Converts between DOS, Unix and FILETIME values, with Unix seconds as the form in the middle.
 * Local time goes through the C library and so follows the zone rules of the system. Values
 * outside the range of a target are clamped or become 0 instead of failing.
 */
#include "LhaTime.h"

#include <cstdint>
#include <ctime>

namespace {
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixTimeOf1900 = -2208988800LL;
// The DOS range: 1980-01-01 00:00:00 to 2107-12-31 23:59:58.
constexpr uint32_t kFirstDosTime = (0u << 25 | 1u << 21 | 1u << 16);
constexpr uint32_t kLastDosTime = (127u << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u);

bool LocalBreakdown(int64_t t, std::tm& out)
{
    const std::time_t value = static_cast<std::time_t>(t);
    // Catches a time that a 32-bit time_t would cut short.
    if (static_cast<int64_t>(value) != t)
        return false;
#ifdef _WIN32
    return localtime_s(&out, &value) == 0;
#else
    return localtime_r(&value, &out) != nullptr;
#endif
}
}  // namespace

int64_t DosDateTimeToUnixTime(uint32_t dosDateTime)
{
    // Fields out of range roll over: a value of 0 has month 0 and day 0 and becomes 1979-11-30,
    // local midnight.
    const int64_t t = LocalFieldsToUnixTime(static_cast<int>(dosDateTime >> 25) + 1980,
                                            static_cast<int>((dosDateTime >> 21) & 0x0F),
                                            static_cast<int>((dosDateTime >> 16) & 0x1F),
                                            static_cast<int>((dosDateTime >> 11) & 0x1F),
                                            static_cast<int>((dosDateTime >> 5) & 0x3F),
                                            static_cast<int>((dosDateTime & 0x1F) * 2));
    return t == -1 ? 0 : t;
}

int64_t LocalFieldsToUnixTime(int year, int month, int day, int hour, int minute, int second, bool exact)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether summer time applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime turns April 31st into May 1st, so a changed day reveals a date that does not exist.
    if (t == static_cast<std::time_t>(-1) || (exact && tm.tm_mday != day))
        return -1;
    return static_cast<int64_t>(t);
}

uint32_t UnixTimeToDosDateTime(int64_t unixTime)
{
    std::tm tm{};
    if (!LocalBreakdown(unixTime, tm) || tm.tm_year < 80)
        return kFirstDosTime;
    if (tm.tm_year > 207)
        return kLastDosTime;
    // 2024-03-15 10:30:45 gives 0x586F53D6; the seconds are stored halved, so 45 comes back as 44.
    return static_cast<uint32_t>(tm.tm_year - 80) << 25 | static_cast<uint32_t>(tm.tm_mon + 1) << 21 |
           static_cast<uint32_t>(tm.tm_mday) << 16 | static_cast<uint32_t>(tm.tm_hour) << 11 |
           static_cast<uint32_t>(tm.tm_min) << 5 | static_cast<uint32_t>(tm.tm_sec / 2);
}

uint64_t UnixTimeToFileTime(int64_t unixTime)
{
    const int64_t minimum = -kFileTimeOfUnixEpoch / kTicksPerSecond;
    if (unixTime < minimum)
        return 0;
    // Checked before the multiplication, which would otherwise overflow.
    if (unixTime > (INT64_MAX - kFileTimeOfUnixEpoch) / kTicksPerSecond)
        return static_cast<uint64_t>(INT64_MAX);
    return static_cast<uint64_t>(unixTime * kTicksPerSecond + kFileTimeOfUnixEpoch);
}

int64_t FileTimeToUnixTime(uint64_t fileTime)
{
    // Dividing first brings even the largest unsigned value into signed range. An unset FILETIME
    // of 0 lands in 1601 and so returns 0.
    const int64_t t = (static_cast<int64_t>(fileTime / kTicksPerSecond)) - kFileTimeOfUnixEpoch / kTicksPerSecond;
    return t < kUnixTimeOf1900 ? 0 : t;
}

int TimeZoneBiasMinutes()
{
    // The standard-time bias: a UTC breakdown read back as local time.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    if (gmtime_s(&utc, &now) != 0)
        return 0;
#else
    if (!gmtime_r(&now, &utc))
        return 0;
#endif
    // Forces standard time, so the bias is the same in summer and winter.
    utc.tm_isdst = 0;
    const std::time_t asLocal = std::mktime(&utc);
    if (asLocal == static_cast<std::time_t>(-1))
        return 0;
    // In a zone nine hours ahead of UTC the UTC fields read as local time lie 32400 seconds before
    // now, which gives -540.
    return static_cast<int>((static_cast<int64_t>(asLocal) - static_cast<int64_t>(now)) / 60);
}
