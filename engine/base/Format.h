#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/base/DateTime.h"

namespace engine {

// One argument of Format. Integers keep their signedness and width (the width matters for
// hexadecimal output of negative values); floats stay floats so they print with 7 digits.
class FormatArg {
public:
    struct Null {};
    struct Int {
        int64_t value;
        int bytes;
    };
    struct UInt {
        uint64_t value;
        int bytes;
    };
    using Value = std::variant<Null, Int, UInt, double, float, bool, std::string, DateTime>;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : m_value(v) {}
    FormatArg(char c) : m_value(std::string(1, c)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            m_value = Int{static_cast<int64_t>(v), static_cast<int>(sizeof(T))};
        else
            m_value = UInt{static_cast<uint64_t>(v), static_cast<int>(sizeof(T))};
    }
    FormatArg(double v) : m_value(v) {}
    FormatArg(float v) : m_value(v) {}
    // A null C string formats like null: empty.
    FormatArg(const char* s) { if (s) m_value = std::string(s); }
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    FormatArg(std::string_view s) : m_value(std::string(s)) {}
    FormatArg(const std::string& s) : m_value(s) {}
    FormatArg(std::string&& s) : m_value(std::move(s)) {}
    FormatArg(const DateTime& d) : m_value(d) {}
    // Other pointers would silently turn into bool.
    template <class T>
    FormatArg(T*) = delete;

    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// Composite formatting of the original runtime with invariant culture:
//   "{index[,alignment][:format]}", "{{" and "}}" for literal braces.
// Numbers: standard formats F, N, D, X/x, P, E, G, R (optional precision 0..99) and custom
// formats of '0', '#', '.', ',' (grouping, or scaling by 1000 before the point), '%', quoted
// text and backslash escapes. Date-times: custom formats (yyyy yy y MM M MMM MMMM dd d ddd
// dddd HH H hh h mm m ss s f..fffffff F..FFFFFFF tt t, ':' '/', quoted text) and the
// standard d t T g G s u. Booleans print "True"/"False", null prints nothing.
//
// Never throws: a placeholder whose index has no argument, that is malformed, or whose format
// does not apply to its argument's type (D of a double, ...) stays in the output as written.
std::string Format(std::string_view fmt, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return Format(fmt, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return Format(fmt, std::span<const FormatArg>(list, sizeof...(Args)));
    }
}

// Appends one value in one format (empty = default) to `out`. False, with `out` untouched,
// when the format does not apply to the value.
bool FormatValue(const FormatArg& arg, std::string_view format, std::string& out);

// Default text of numbers as the original runtime prints them: doubles with up to 15
// significant digits, floats with up to 7, trailing zeros removed, scientific ("1E+15",
// "1.5E-05") from exponent 15 (7 for floats) up or below -4; "NaN", "Infinity",
// "-Infinity"; negative zero prints "0".
std::string ToString(double v);
std::string ToString(float v);
std::string ToString(int64_t v);
std::string ToString(uint64_t v);
inline std::string ToString(int v) { return ToString(static_cast<int64_t>(v)); }
inline std::string ToString(unsigned v) { return ToString(static_cast<uint64_t>(v)); }
inline std::string ToString(long long v) { return ToString(static_cast<int64_t>(v)); }
inline std::string ToString(unsigned long long v) { return ToString(static_cast<uint64_t>(v)); }
inline std::string ToString(bool v) { return v ? "True" : "False"; }
// With a numeric format ("F3", "0.00", ...); a format that does not apply (D of a double)
// gives the default text.
std::string ToString(double v, std::string_view format);
std::string ToString(float v, std::string_view format);
std::string ToString(int64_t v, std::string_view format);

// Custom or standard date-time format; empty gives "MM/dd/yyyy HH:mm:ss". An unusable format
// gives the default text.
std::string FormatDateTime(const DateTime& d, std::string_view format);

}  // namespace engine
