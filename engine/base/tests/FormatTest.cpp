/*
 * Pins down the exact text that Format and ToString produce for numbers, strings and dates, and
 * the calendar arithmetic of DateTime. Most of the formatting checks sit in one table that pairs a
 * format and a single argument with the wanted text, including faulty placeholders that must come
 * back as written. Shorter tests cover calls with several arguments and the default number text.
 * The DateTime tests convert between parts, ticks and Unix time, and check that values beyond the
 * supported range stop at its ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/base/Format.h"

using namespace engine;

namespace {

// The argument is converted from the literal in the row, so the literal's type is part of the
// case: 0.1 and 0.1f go through different precision, and int8_t{-1} gives two hex digits where
// int{-1} gives eight.
struct Case {
    const char* fmt;
    FormatArg arg;
    const char* want;
};

// The last value counts ticks within the second, at ten million a second, so the time ends in
// .1234567. Different digits at each place make a swapped or shortened fraction visible.
const DateTime kWhen(2024, 3, 5, 14, 7, 9, 1234567);  // a Tuesday

}  // namespace

// Fixed formats round twice. The double nearest 2.675 lies slightly below it, yet F2 wants 2.68:
// the value is first taken to 15 significant digits, which gives 2.675, and then the half is
// rounded away from zero. Rounding the binary value directly would give 2.67. Floats go through 7
// digits in the same way, so 0.0005f with F3 gives 0.001.
TEST(Format, Table) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // Some rows worth tracing: "0,.0" with 12345 divides by 1000 because the comma stands right
    // before the point, giving 12.3. "0}}0" is a custom format with a literal brace between two
    // digit places, so 5 becomes 0}5. In the "\xc3\xa9" row two bytes form one character, so a
    // width of 4 adds three spaces. A result that rounds to zero loses its minus sign, as -0.001
    // with F2 does.
    const std::vector<Case> cases = {
        // Integers: plain, D with zero padding (sign before the zeros), hex by the value's width.
        {"{0}", 42, "42"},
        {"{0:D3}", 7, "007"},
        {"_{0:D3}", 12, "_012"},
        {"{0:D3}", 1234, "1234"},
        {"{0:D3}", -7, "-007"},
        {"{0:D}", uint64_t{18446744073709551615ull}, "18446744073709551615"},
        {"{0}", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {"{0:N0}", std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:X}", int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        {"{0:X}", int8_t{-1}, "FF"},
        {"{0:F3}", 5, "5.000"},
        {"{0:000}", 7, "007"},
        {"{0:G3}", 12345, "1.23E+04"},
        // Doubles: up to 15 significant digits.
        {"{0}", 1.0 / 3.0, "0.333333333333333"},
        {"{0}", 0.1, "0.1"},
        {"{0}", 123.456, "123.456"},
        {"{0}", 100.0, "100"},
        {"{0}", 0.30000000000000004, "0.3"},
        {"{0}", 1e14, "100000000000000"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 123456789012345678.0, "1.23456789012346E+17"},
        {"{0}", 0.0001, "0.0001"},
        {"{0}", 0.00001, "1E-05"},
        {"{0}", 1.5e-5, "1.5E-05"},
        {"{0}", 1e300, "1E+300"},
        {"{0}", 5e-324, "4.94065645841247E-324"},
        {"{0}", -2.5, "-2.5"},
        {"{0}", -0.0, "0"},
        {"{0}", kNaN, "NaN"},
        {"{0}", kInf, "Infinity"},
        {"{0}", -kInf, "-Infinity"},
        {"{0:F2}", kNaN, "NaN"},
        // An exact tie at the 15th digit rounds away from zero.
        {"{0}", 1234567890123445.0, "1.23456789012345E+15"},
        {"{0}", 999999999999999.5, "1E+15"},
        // Floats: up to 7, and a float widened to double shows its binary value.
        {"{0}", 100.0f / 3.0f, "33.33333"},
        {"{0}", 12.5f, "12.5"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", static_cast<double>(0.1f), "0.100000001490116"},
        {"{0}", 0.0f, "0"},
        {"{0}", 1234567.0f, "1234567"},
        {"{0}", 12345678.0f, "1.234568E+07"},
        {"{0}", 1e7f, "1E+07"},
        {"{0}", 1e-5f, "1E-05"},
        // F: rounded from the 15-digit (7 for floats) form, halves away from zero.
        {"{0:F1}", 0.05, "0.1"},
        {"{0:F2}", 2.675, "2.68"},
        {"{0:F3}", 1.0005, "1.001"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F3}", 12.3456789, "12.346"},
        {"{0:F0}", 2.5, "3"},
        {"{0:F0}", -2.5, "-3"},
        {"{0:F0}", 0.4, "0"},
        {"{0:F2}", -0.001, "0.00"},
        {"{0:F}", 3.14159, "3.14"},
        {"{0:F7}", 1.5, "1.5000000"},
        {"{0:F3}", 0.0005f, "0.001"},
        {"{0:F1}", 1234.5678, "1234.6"},
        {"Load Time: {0:F1} ms", 1234.56, "Load Time: 1234.6 ms"},
        {"{0:F3} MB", 0.0, "0.000 MB"},
        {"{0:F2}", 999.999, "1000.00"},
        // N: group separators.
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N2}", 1234.5, "1,234.50"},
        {"{0:N1}", -1234567.89, "-1,234,567.9"},
        {"{0:N}", 0.5, "0.50"},
        {"{0:N0}", 999.5, "1,000"},
        // P, E, G, R.
        {"{0:P}", 0.125, "12.50 %"},
        {"{0:P0}", 0.5, "50 %"},
        {"{0:P1}", -0.0123, "-1.2 %"},
        {"{0:E}", 1234.5, "1.234500E+003"},
        {"{0:e2}", 0.000123, "1.23e-004"},
        {"{0:G}", 1.5, "1.5"},
        {"{0:G3}", 1234.5, "1.23E+03"},
        {"{0:G5}", 0.000012345, "1.2345E-05"},
        {"{0:R}", 0.1, "0.1"},
        {"{0:R}", 1.0 / 3.0, "0.33333333333333331"},
        {"{0:R}", 0.1f, "0.1"},
        // Custom numeric formats.
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.00}", 2.675, "2.68"},
        {"{0:0.00}", 2.0, "2.00"},
        {"{0:0.##}", 2.0, "2"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:#.##}", 0.5, ".5"},
        {"{0:#}", 0, ""},
        {"{0:00.00}", -1.5, "-01.50"},
        {"{0:0.00}", -0.001, "0.00"},
        {"{0:#,##0.00}", 1234567.891, "1,234,567.89"},
        {"{0:0,0}", 1234, "1,234"},
        {"{0:0,.0}", 12345, "12.3"},
        {"{0:0.0%}", 0.256, "25.6%"},
        {"{0:'x'0}", 5, "x5"},
        {"{0:.00}", 12.5, "12.50"},
        {"{0:0.0}", 0.05, "0.1"},
        {"{0:#0.0#}", 12.345, "12.35"},
        // Other types: format strings do not apply.
        {"{0}", true, "True"},
        {"{0:F2}", false, "False"},
        {"{0}", "text", "text"},
        {"{0:D3}", std::string("text"), "text"},
        {"[{0}]", nullptr, "[]"},
        {"[{0}]", static_cast<const char*>(nullptr), "[]"},
        {"{0}", 'x', "x"},
        // Alignment pads to the width (in characters) on the left, or on the right when negative.
        {"[{0,5}]", 42, "[   42]"},
        {"[{0,-5}]", 42, "[42   ]"},
        {"[{0,3}]", "abcd", "[abcd]"},
        {"[{0,6:F2}]", 3.14159, "[  3.14]"},
        {"[{0,-4}]", "\xc3\xa9", "[\xc3\xa9   ]"},
        {"[{0 , 4 :D2}]", 5, "[  05]"},
        // Braces.
        {"{{0}}", 1, "{0}"},
        {"a}}b", 1, "a}b"},
        {"{{{0}}}", 5, "{5}"},
        {"{0:0}}0}", 5, "0}5"},
        // Faults keep the placeholder as written.
        {"{1}", 1, "{1}"},
        {"x{0}y{1}z", "A", "xAy{1}z"},
        {"{0:D3}", 1.5, "{0:D3}"},
        {"{0:X}", 2.0f, "{0:X}"},
        {"{0:Z}", 5, "{0:Z}"},
        {"{a}", 1, "{a}"},
        {"{}", 1, "{}"},
        {"{0", 1, "{0"},
        {"a{0,}b", 1, "a{0,}b"},
        {"}", 1, "}"},
        {"{0:yyyy{}", kWhen, "{0:yyyy{}"},
        {"{99999999999}", 1, "{99999999999}"},
        {"{0,99999999}", 1, "{0,99999999}"},
        {"{0:zzz}", kWhen, "{0:zzz}"},
        {"{0:ffffffff}", kWhen, "{0:ffffffff}"},
        // Date-times.
        {" {0:yyyyMMddHHmmssffff} ", kWhen, " 202403051407091234 "},
        {"{0:yyyy-MM-dd HH:mm:ss}", kWhen, "2024-03-05 14:07:09"},
        {"{0:HH:mm:ss.fff}", kWhen, "14:07:09.123"},
        {"{0:HH:mm:ss.fffffff}", kWhen, "14:07:09.1234567"},
        {"{0:h:mm tt}", kWhen, "2:07 PM"},
        {"{0:hh t}", DateTime(2024, 3, 5, 0, 7), "12 A"},
        {"{0:yy M d H m s}", kWhen, "24 3 5 14 7 9"},
        {"{0:y}", DateTime(2005, 1, 1), "2005 January"},
        {"{0:%y}", DateTime(2005, 1, 1), "5"},
        {"{0:yyyyy}", kWhen, "02024"},
        {"{0:ddd dddd MMM MMMM}", kWhen, "Tue Tuesday Mar March"},
        {"{0:'Day' d \\d}", kWhen, "Day 5 d"},
        {"{0:HH:mm:ss.FFF}", DateTime(2024, 3, 5, 14, 7, 9), "14:07:09"},
        {"{0:HH:mm:ss.FFF}", DateTime(2024, 3, 5, 14, 7, 9, 1200000), "14:07:09.12"},
        {"{0}", kWhen, "03/05/2024 14:07:09"},
        {"{0:d}", kWhen, "03/05/2024"},
        {"{0:T}", kWhen, "14:07:09"},
        {"{0:s}", kWhen, "2024-03-05T14:07:09"},
        {"{0:u}", kWhen, "2024-03-05 14:07:09Z"},
        {"{0:o}", kWhen, "2024-03-05T14:07:09.1234567"},
        {"{0:D}", kWhen, "Tuesday, 05 March 2024"},
    };
    for (const auto& c : cases) {
        // The span covers exactly one argument, so index 0 is the sole valid one and {1} counts as
        // a fault.
        std::span<const FormatArg> args(&c.arg, 1);
        EXPECT_EQ(Format(c.fmt, args), c.want) << "format " << c.fmt;
    }
}

TEST(Format, VariadicAndSpanForms) {
    // Arguments of different types can be mixed in one call. The format after the colon applies to
    // its own placeholder: 2 with D3 becomes 002.
    EXPECT_EQ(Format("{0}/{1}_skeleton_{2:D3}.prefab", "Assets/GameRes/actor/skeleton", "male", 2),
              "Assets/GameRes/actor/skeleton/male_skeleton_002.prefab");
    // Placeholders may come in any order and repeat: argument 2, then 1, 0 and 1 again.
    EXPECT_EQ(Format("{2}{1}{0}{1}", 1, "b", 3.5f), "3.5b1b");
    // With no arguments even {0} is out of range, so the text comes back unchanged.
    EXPECT_EQ(Format("no args {0}"), "no args {0}");
    // 1/1024 is 0.0009765625, which three decimals round up to 0.001.
    EXPECT_EQ(Format("{0} renderer: {1:F3} MB\n", 3, 1.0 / 1024.0), "3 renderer: 0.001 MB\n");
    std::vector<FormatArg> list = {FormatArg(1), FormatArg("two")};
    // The span form suits a list built at run time and gives the same result as separate
    // arguments.
    EXPECT_EQ(Format("{1}-{0}", std::span<const FormatArg>(list)), "two-1");
    // Arguments own their text.
    FormatArg kept = std::string("temporary");
    // The string that kept was made from is already destroyed here, so a stored pointer to it
    // would dangle.
    EXPECT_EQ(Format("{0}", kept), "temporary");
}

TEST(Format, ToStringOfNumbers) {
    struct DCase { double v; const char* want; };
    // Covers both ends of the plain notation: 15 digits before the point still print in full,
    // while a 16th switches to an exponent and is rounded away.
    const DCase doubles[] = {{0.0, "0"}, {1.0, "1"}, {-1.0, "-1"}, {3.141592653589793, "3.14159265358979"},
                             {2.0 / 3.0, "0.666666666666667"}, {1e-7, "1E-07"}, {123456789012345.0, "123456789012345"},
                             {1234567890123456.0, "1.23456789012346E+15"}, {0.000123456, "0.000123456"}};
    for (const auto& c : doubles) EXPECT_EQ(ToString(c.v), c.want) << c.want;
    EXPECT_EQ(ToString(2.0f / 3.0f), "0.6666667");
    // This value has eight digits and a float shows seven, so 16777216 is rounded to 1.677722 and
    // gets an exponent.
    EXPECT_EQ(ToString(16777216.0f), "1.677722E+07");
    EXPECT_EQ(ToString(-0.0f), "0");
    EXPECT_EQ(ToString(42), "42");
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(2.675, "F2"), "2.68");
    EXPECT_EQ(ToString(2.5f, "0.0"), "2.5");
    // Format keeps the placeholder for this same pair of value and format; ToString has no
    // placeholder to keep.
    EXPECT_EQ(ToString(1.5, "D3"), "1.5");  // a format that does not apply gives the default text
    EXPECT_EQ(ToString(int64_t{7}, "D3"), "007");
}

TEST(DateTime, PartsTicksAndUnixTime) {
    EXPECT_EQ(DateTime(1970, 1, 1).ticks(), DateTime::UnixEpochTicks);
    // Ticks count from the first day of year 1, so that date is zero and the range has no negative
    // values.
    EXPECT_EQ(DateTime(1, 1, 1).ticks(), 0);
    // The last tick of the last second in year 9999 is the upper end of the range.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 9999999).ticks(), DateTime::MaxTicks);
    DateTime d = DateTime::FromUnixMilliseconds(1709647629123);  // 2024-03-05 14:07:09.123 UTC
    EXPECT_EQ(d.year(), 2024);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.day(), 5);
    EXPECT_EQ(d.hour(), 14);
    EXPECT_EQ(d.minute(), 7);
    EXPECT_EQ(d.second(), 9);
    EXPECT_EQ(d.millisecond(), 123);
    // 123 ms at 10,000 ticks each.
    EXPECT_EQ(d.ticksInSecond(), 1230000);
    EXPECT_EQ(d.dayOfWeek(), DayOfWeek::Tuesday);
    // January and February of a leap year plus 5 days: day 65.
    EXPECT_EQ(d.dayOfYear(), 31 + 29 + 5);
    EXPECT_EQ(d.ToUnixMilliseconds(), 1709647629123);
    // Times before 1970 must round down, not toward zero: -1 ms belongs to the last second of 1969
    // with a fraction of .999, as the next check shows.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToUnixMilliseconds(), -1);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToString("yyyy-MM-dd HH:mm:ss.fff"), "1969-12-31 23:59:59.999");
    // Leap years, month ends, round trip of every day's parts across a span of years.
    EXPECT_TRUE(DateTime::IsValid(2000, 2, 29));
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
    EXPECT_FALSE(DateTime::IsValid(1900, 2, 29));
    EXPECT_FALSE(DateTime::IsValid(2023, 4, 31));
    // The bound is the number of days in years 1 to 9999. Steps of 97 days visit about 37,650
    // dates at shifting places in the month, which keeps the loop quick.
    for (int64_t day = 0; day < 3652059; day += 97) {
        DateTime t = DateTime::FromTicks(day * DateTime::TicksPerDay);
        int y, m, dd;
        t.GetDate(y, m, dd);
        EXPECT_EQ(DateTime(y, m, dd).ticks(), t.ticks());
    }
    EXPECT_EQ(DateTime(2024, 12, 31).dayOfYear(), 366);
    // One and a half days are 36 hours, so the fraction carries into the time of day.
    EXPECT_EQ(DateTime(2024, 3, 5).AddDays(1.5).ToString("yyyy-MM-dd HH:mm"), "2024-03-06 12:00");
    // The amount is rounded to whole milliseconds, halves away from zero: -1.5 ms becomes -2 ms,
    // which gives .9980 and not .9985. Going below midnight also moves to the day before.
    EXPECT_EQ(DateTime(2024, 3, 5).AddSeconds(-0.0015).ToString("HH:mm:ss.ffff"), "23:59:59.9980");
    EXPECT_LT(DateTime(2024, 3, 5), DateTime(2024, 3, 6));
    // date() drops the time of day, so it equals the value built from year, month and day alone.
    EXPECT_EQ(kWhen.date(), DateTime(2024, 3, 5));
}

TEST(DateTime, OutOfRangeIsClampedNotWrapped) {
    // February 2024 has 29 days. The bad day does not roll over into March.
    EXPECT_EQ(DateTime(2024, 2, 30).ticks(), 0);  // invalid parts give the minimum
    EXPECT_EQ(DateTime::FromTicks(-5).ticks(), 0);
    EXPECT_EQ(DateTime::FromTicks(std::numeric_limits<int64_t>::max()).ticks(), DateTime::MaxTicks);
    // Turning milliseconds into ticks multiplies by 10,000, which would overflow for this input,
    // so the limit has to apply before the product is used.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(std::numeric_limits<int64_t>::max()).ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(std::numeric_limits<int64_t>::min()).ticks(), 0);
    EXPECT_EQ(DateTime(9999, 12, 31).AddDays(5).ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime(1, 1, 1).AddTicks(-1).ticks(), 0);
    // The plain sum would exceed int64, so the clamp must not rely on comparing a sum that has
    // already overflowed.
    EXPECT_EQ(DateTime(9999, 12, 31).AddTicks(std::numeric_limits<int64_t>::max()).ticks(), DateTime::MaxTicks);
}

TEST(DateTime, NowAndUtcNowAreCurrent) {
    // The clock is read twice, so the two values differ by the zone offset plus the short time
    // between the reads.
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    EXPECT_GE(utc.year(), 2024);
    // Local time is within a day of UTC whatever the zone.
    int64_t diff = local.ticks() - utc.ticks();
    // Zone offsets reach 14 hours at most; the extra hour leaves room for the time between the two
    // reads.
    EXPECT_LE(std::llabs(diff), 15 * DateTime::TicksPerHour);
    // The clock is read with sub-second resolution.
    bool sawFraction = false;
    // One reading may fall exactly on a whole second by chance, so up to five are taken and the
    // loop stops at the first with a fraction. A clock that counts whole seconds would give zero
    // each time.
    for (int i = 0; i < 5 && !sawFraction; ++i) sawFraction = DateTime::UtcNow().ticksInSecond() != 0;
    EXPECT_TRUE(sawFraction);
}
