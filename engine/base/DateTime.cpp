/*
 * Converts between calendar parts and a single count of 100-nanosecond ticks, with range checks on
 * the way in. Two helpers map dates to day numbers and back by treating March as the first month,
 * which puts the leap day at the end of the year. The constructor and the factories turn their
 * input into ticks, and year, month and day are worked out from the ticks again on each call.
 * Input out of range is logged and replaced by a limit or a default.
 */
#include "engine/base/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/base/Debug.h"
#include "engine/base/Format.h"

namespace engine {

namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so 0001-01-01 is handled
    // as part of year 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 first to get the
    // floor; yoe then stays in 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months are renumbered from March = 0 to February = 11, and (153 * n + 2) / 5 gives the days
    // before month n: 31 for April, 306 for January. The -3 wraps in unsigned arithmetic, which
    // still gives the right sum.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // era * 146097 + doe counts from 0000-03-01; 0001-01-01 is day 306 of that count.
    return era * 146097 + static_cast<int64_t>(doe) - 306;
}

// The inverse of DaysFromCivil. Day 0 becomes z = 306, which gives year 0 of the March count, mp =
// 10 and d = 1, and so 0001-01-01.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999, which gives 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

int64_t ClampTicks(int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        Debug::LogError("DateTime out of range: " + std::to_string(ticks) + " ticks");
        return ticks < 0 ? 0 : DateTime::MaxTicks;
    }
    return ticks;
}

// Adds a tick count given as double without overflowing int64.
int64_t AddClamped(int64_t base, double delta) {
    double r = static_cast<double>(base) + delta;
    // The test is made on the double, before the cast, because casting a double that int64 cannot
    // hold is undefined. NaN needs its own check since both comparisons are false for it.
    if (std::isnan(delta) || r < 0.0 || r > static_cast<double>(DateTime::MaxTicks)) {
        Debug::LogError("DateTime out of range after adding " + ToString(delta) + " ticks");
        return std::isnan(delta) ? base : (r < 0.0 ? 0 : DateTime::MaxTicks);
    }
    return base + static_cast<int64_t>(delta);
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int ticksInSecond) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           ticksInSecond >= 0 && ticksInSecond < TicksPerSecond;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int ticksInSecond) {
    if (!IsValid(year, month, day, hour, minute, second, ticksInSecond)) {
        Debug::LogError("DateTime parts out of range: " +
                        Format("{0}-{1}-{2} {3}:{4}:{5}.{6}", year, month, day, hour, minute, second, ticksInSecond));
        return;
    }
    m_ticks = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TicksPerDay +
              hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond + ticksInSecond;
}

// The second argument is unused and only selects the private constructor that takes raw ticks.
DateTime DateTime::FromTicks(int64_t ticks) { return DateTime(ClampTicks(ticks), 0); }

DateTime DateTime::UtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t t100 = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since).count();
    return FromTicks(UnixEpochTicks + t100);
}

DateTime DateTime::Now() {
    auto now = std::chrono::system_clock::now();
    auto since = now.time_since_epoch();
    int64_t t100 = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since).count();
    // Rounds down so that frac is never negative: with t100 = -1, secs is -1 and frac is 9999999.
    int64_t secs = t100 >= 0 ? t100 / TicksPerSecond : (t100 - TicksPerSecond + 1) / TicksPerSecond;
    int64_t frac = t100 - secs * TicksPerSecond;
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm local{};
    // If local time cannot be worked out, the UTC time is returned.
    if (!localtime_r(&tt, &local)) return FromTicks(UnixEpochTicks + t100);
    // A leap second (tm_sec 60) folds into the last second of the minute.
    int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    DateTime d(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, sec,
               static_cast<int>(frac));
    return d;
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
    // Range check before multiplying, so huge values cannot overflow.
    constexpr int64_t kMinMs = -UnixEpochTicks / TicksPerMillisecond;
    constexpr int64_t kMaxMs = (MaxTicks - UnixEpochTicks) / TicksPerMillisecond;
    if (ms < kMinMs || ms > kMaxMs) {
        Debug::LogError("DateTime out of range: " + std::to_string(ms) + " Unix milliseconds");
        return FromTicks(ms < kMinMs ? 0 : MaxTicks);
    }
    return DateTime(UnixEpochTicks + ms * TicksPerMillisecond, 0);
}

int64_t DateTime::ToUnixMilliseconds() const {
    int64_t d = m_ticks - UnixEpochTicks;
    // Negative differences are rounded to the floor: one tick before 1970 gives -((1 + 9999) /
    // 10000) = -1, where plain division would give 0.
    return d >= 0 ? d / TicksPerMillisecond : -((-d + TicksPerMillisecond - 1) / TicksPerMillisecond);
}

void DateTime::GetDate(int& y, int& m, int& d) const { CivilFromDays(m_ticks / TicksPerDay, y, m, d); }

int DateTime::year() const {
    int y, m, d;
    GetDate(y, m, d);
    return y;
}

int DateTime::month() const {
    int y, m, d;
    GetDate(y, m, d);
    return m;
}

int DateTime::day() const {
    int y, m, d;
    GetDate(y, m, d);
    return d;
}

int DateTime::dayOfYear() const {
    int y, m, d;
    GetDate(y, m, d);
    return static_cast<int>(m_ticks / TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(int64_t t) const {
    // Compares with MaxTicks - t because the sum m_ticks + t could overflow int64 before it was
    // tested.
    if ((t > 0 && m_ticks > MaxTicks - t) || (t < 0 && m_ticks < -t)) {
        Debug::LogError("DateTime out of range after adding " + std::to_string(t) + " ticks");
        return DateTime(t > 0 ? MaxTicks : 0, 0);
    }
    return DateTime(m_ticks + t, 0);
}

DateTime DateTime::AddMilliseconds(double ms) const {
    // Whole milliseconds, as the original runtime rounds them.
    double whole = std::round(ms);
    return DateTime(AddClamped(m_ticks, whole * TicksPerMillisecond), 0);
}

DateTime DateTime::AddSeconds(double s) const { return AddMilliseconds(s * 1000.0); }
DateTime DateTime::AddDays(double days) const { return AddMilliseconds(days * 86'400'000.0); }

std::string DateTime::ToString() const { return FormatDateTime(*this, ""); }
std::string DateTime::ToString(std::string_view format) const { return FormatDateTime(*this, format); }

}  // namespace engine
