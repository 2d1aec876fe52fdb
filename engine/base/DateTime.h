#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A plain calendar date and time of day (proleptic Gregorian, years 1..9999) counted in
// 100-nanosecond ticks since 0001-01-01 00:00:00. It carries no time zone: Now() gives local
// wall-clock time, UtcNow() and the Unix conversions give UTC.
class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    constexpr DateTime() = default;
    // Parts out of range are logged as an error and give 0001-01-01 00:00:00.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ticksInSecond = 0);

    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int ticksInSecond = 0);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Ticks outside 0..MaxTicks are logged and clamped.
    static DateTime FromTicks(int64_t ticks);
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime FromUnixMilliseconds(int64_t ms);
    // Whole milliseconds since 1970-01-01, rounded down (negative before 1970).
    int64_t ToUnixMilliseconds() const;

    int64_t ticks() const { return m_ticks; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>((m_ticks / TicksPerHour) % 24); }
    int minute() const { return static_cast<int>((m_ticks / TicksPerMinute) % 60); }
    int second() const { return static_cast<int>((m_ticks / TicksPerSecond) % 60); }
    int millisecond() const { return static_cast<int>((m_ticks / TicksPerMillisecond) % 1000); }
    // 100-ns ticks within the second, 0..9999999.
    int ticksInSecond() const { return static_cast<int>(m_ticks % TicksPerSecond); }
    int dayOfYear() const;
    DayOfWeek dayOfWeek() const { return static_cast<DayOfWeek>((m_ticks / TicksPerDay + 1) % 7); }
    // Midnight of the same day.
    DateTime date() const { return DateTime::FromTicks(m_ticks - m_ticks % TicksPerDay); }
    // Year, month and day in one go (cheaper than the three accessors).
    void GetDate(int& year, int& month, int& day) const;

    // Results outside the range are logged and clamped.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double ms) const;
    DateTime AddSeconds(double s) const;
    DateTime AddDays(double days) const;

    // "MM/dd/yyyy HH:mm:ss", the invariant culture's general form.
    std::string ToString() const;
    // Custom date-time formats (see Format.h).
    std::string ToString(std::string_view format) const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
    friend bool operator==(const DateTime&, const DateTime&) = default;

private:
    explicit constexpr DateTime(int64_t ticks, int) : m_ticks(ticks) {}
    int64_t m_ticks = 0;
};

}  // namespace engine
