/*
 * Turns numbers, dates and FormatArg values into text under standard or custom format strings, and
 * fills composite texts such as "{0,8:F2}". A number first becomes a decimal Number
 * (DoubleToNumber or IntegerToNumber); a writer such as FormatFixed or FormatCustomNumber then
 * rounds its own copy with RoundNumber and lays out the digits. Format scans the text and passes
 * each well-formed placeholder to FormatValue, which picks the path by the argument's type. The
 * formatters that return bool append to `out` only on success, and callers rely on that to fall
 * back or to keep the placeholder's text. No state is kept between calls.
 */
#include "engine/base/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// A decimal number: 0.d1d2d3... x 10^scale, digits without trailing zeros (empty for zero).
struct Number {
    bool negative = false;
    std::string digits;
    // Position of the decimal point counted from the left of `digits`: 1234.5 is "12345" with
    // scale 4, 0.05 is "5" with scale -1, and 1200 is "12" with scale 4.
    int scale = 0;
};

// Significant digits of the first conversion. Fifteen hides the binary tail of a double: 0.1 is
// stored as 0.1000000000000000055..., which rounds to the single digit "1" with scale 0 and prints
// as 0.1.
constexpr int kDoublePrecision = 15;
constexpr int kFloatPrecision = 7;

// Restores the Number invariant after any change to the digits. The scale counts from the left, so
// dropping zeros on the right leaves it alone. When nothing remains, the scale and sign are reset
// too, which is why -0.001 under "F2" prints "0.00" and not "-0.00".
void StripTrailingZeros(Number& n) {
    size_t end = n.digits.size();
    while (end > 0 && n.digits[end - 1] == '0') --end;
    n.digits.resize(end);
    if (n.digits.empty()) {
        n.scale = 0;
        n.negative = false;
    }
}

// The value rounded to `precision` significant digits, halves away from zero, decided on the
// exact binary value.
Number DoubleToNumber(double v, int precision) {
    Number n;
    if (v == 0.0) return n;  // -0 as well: prints as 0
    n.negative = std::signbit(v);
    double a = std::fabs(v);

    // 25 significant digits are enough to decide the rounding at <= 17 digits unless the tail
    // reads exactly as a half; then the exact expansion decides.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), a, std::chars_format::scientific, 24);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    std::string all;
    all.reserve(25);
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') all.push_back(text[i]);
    // The exponent text, such as "+05" or "-05", is copied into a string because atoi needs a
    // terminating null, which the view into `buf` does not have.
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    bool up;
    // The first digit that will be dropped. `all` holds 25 digits, so `precision` must stay below
    // 25 for this index to be valid.
    char first = all[static_cast<size_t>(precision)];
    if (first != '5') {
        up = first > '5';
    } else if (all.find_first_not_of('0', static_cast<size_t>(precision) + 1) != std::string::npos) {
        up = true;
    } else {
        // Up to 767 significant digits make the exact value of any double.
        std::string exact(1200, '\0');
        // The 25-digit text was itself rounded, so a tail of 5000... may stand for 4999... in the
        // true value. Only the full expansion tells the two apart; taking the short text at its
        // word would round such values up wrongly.
        auto r2 = std::to_chars(exact.data(), exact.data() + exact.size(), a, std::chars_format::scientific, 1100);
        exact.resize(static_cast<size_t>(r2.ptr - exact.data()));
        size_t pos = static_cast<size_t>(precision) + 1;  // +1 for the point after the first digit
        up = exact[pos] >= '5';
    }

    all.resize(static_cast<size_t>(precision));
    // to_chars gives d.ddd x 10^exponent, while Number means 0.dddd x 10^scale, hence the one
    // added.
    n.scale = exponent + 1;
    if (up) {
        int i = precision - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
        // Every kept digit was a 9. For 9.99 at precision 2, "99" has turned into "00"; it becomes
        // "10" and the scale goes from 1 to 2, giving 10.
        if (i < 0) {
            all.insert(all.begin(), '1');
            all.pop_back();
            ++n.scale;
        } else {
            ++all[static_cast<size_t>(i)];
        }
    }
    n.digits = std::move(all);
    StripTrailingZeros(n);
    return n;
}

// Takes the magnitude apart from the sign so that the lowest 64-bit value, whose magnitude does
// not fit a signed type, still converts exactly.
Number IntegerToNumber(uint64_t magnitude, bool negative) {
    Number n;
    if (magnitude == 0) return n;
    n.negative = negative;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof(buf), magnitude);
    n.digits.assign(buf, r.ptr);
    n.scale = static_cast<int>(n.digits.size());
    StripTrailingZeros(n);
    return n;
}

// Keeps the first `pos` digits, rounding half away from zero on the decimal digits.
void RoundNumber(Number& n, int pos) {
    int size = static_cast<int>(n.digits.size());
    // The cut lies left of the first digit by at least one place, so the value is under a tenth of
    // the rounding unit and becomes zero. With pos equal to 0 the first digit still decides: 0.5
    // with no decimals has pos 0 and rounds to 1.
    if (pos < 0) {
        n.digits.clear();
        StripTrailingZeros(n);
        return;
    }
    if (pos < size) {
        bool up = n.digits[static_cast<size_t>(pos)] >= '5';
        n.digits.resize(static_cast<size_t>(pos));
        if (up) {
            // Nines that would carry are cut off rather than set to '0', since missing digits read
            // as zero anyway. Rounding 1996 to 3 digits skips both nines, keeps "1", raises it to
            // "2" and leaves scale 4, which is 2000.
            int i = pos - 1;
            while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9') --i;
            if (i < 0) {
                n.digits = "1";
                ++n.scale;
            } else {
                n.digits.resize(static_cast<size_t>(i) + 1);
                ++n.digits[static_cast<size_t>(i)];
            }
        }
    }
    StripTrailingZeros(n);
}

// Reading outside the stored digits gives '0' on both sides. The writers depend on this for the
// zeros that StripTrailingZeros removed and for those between the point and the first digit of a
// small value.
char DigitAt(const Number& n, int index) {
    return index >= 0 && index < static_cast<int>(n.digits.size()) ? n.digits[static_cast<size_t>(index)] : '0';
}

void AppendIntegerPart(std::string& out, const Number& n, bool grouping) {
    if (n.scale <= 0) {
        out.push_back('0');
        return;
    }
    for (int i = 0; i < n.scale; ++i) {
        out.push_back(DigitAt(n, i));
        // Digits still to come before the point; a comma goes in whenever that is a multiple of
        // three. For 1234567 six remain after the '1' and three after the '4', giving 1,234,567.
        int remaining = n.scale - 1 - i;
        if (grouping && remaining > 0 && remaining % 3 == 0) out.push_back(',');
    }
}

// Decimal number j sits at index scale + j. For 0.05 (digits "5", scale -1) index -1 reads '0' and
// index 0 reads '5', giving "05".
void AppendDecimals(std::string& out, const Number& n, int count) {
    for (int j = 0; j < count; ++j) out.push_back(DigitAt(n, n.scale + j));
}

// `minDigits` is a minimum, so longer exponents are written in full. FormatGeneral asks for 2 and
// FormatScientific for 3: 1500 has exponent 3, written E+03 or E+003.
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out.push_back(expChar);
    out.push_back(exponent < 0 ? '-' : '+');
    std::string d = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - d.size(), '0');
    out += d;
}

// Fixed notation with `decimals` places (F, N and P).
std::string FormatFixed(Number n, int decimals, bool grouping) {
    // Keeps the integer digits plus `decimals` more: 1234.567 with 2 decimals has scale 4, keeps 6
    // digits and becomes 1234.57. This has to come before the sign is written, because rounding to
    // zero clears it.
    RoundNumber(n, n.scale + decimals);
    std::string out;
    if (n.negative) out.push_back('-');
    AppendIntegerPart(out, n, grouping);
    if (decimals > 0) {
        out.push_back('.');
        AppendDecimals(out, n, decimals);
    }
    return out;
}

// Shortest of fixed and scientific for `precision` significant digits (G).
std::string FormatGeneral(Number n, int precision, char expChar) {
    // Rounding comes first because a carry can raise the scale and so change the choice of
    // notation: 999999.6 at 6 digits becomes "1" with scale 7 and prints as 1E+06.
    RoundNumber(n, precision);
    std::string out;
    if (n.negative) out.push_back('-');
    // Fixed notation is used while the integer part fits in `precision` digits and at most three
    // zeros follow the point. 0.00012 has scale -3 and stays fixed; 0.000012 has scale -4 and
    // prints as 1.2E-05.
    bool scientific = n.scale > precision || n.scale < -3;
    int pointPos = scientific ? 1 : n.scale;
    int size = static_cast<int>(n.digits.size());
    if (pointPos > 0) {
        for (int i = 0; i < pointPos; ++i) out.push_back(DigitAt(n, i));
    } else {
        out.push_back('0');
    }
    if (size > pointPos) {
        out.push_back('.');
        for (int i = pointPos; i < 0; ++i) out.push_back('0');
        for (int i = pointPos < 0 ? 0 : pointPos; i < size; ++i) out.push_back(n.digits[static_cast<size_t>(i)]);
    }
    if (scientific) AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 2);
    return out;
}

std::string FormatScientific(Number n, int precision, char expChar) {
    // `precision` counts the digits after the point, and one more stands before it.
    RoundNumber(n, precision + 1);
    std::string out;
    if (n.negative) out.push_back('-');
    out.push_back(DigitAt(n, 0));
    if (precision > 0) {
        out.push_back('.');
        for (int i = 1; i <= precision; ++i) out.push_back(DigitAt(n, i));
    }
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3);
    return out;
}

// Standard format "L" or "Lnn": letter and precision (-1 when absent). False for a custom one.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // At most two precision digits are accepted. A longer text such as "F100" is reported as
    // custom, so FormatCustomNumber gets it.
    if (f.size() > 3) return false;
    int p = -1;
    for (size_t i = 1; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') return false;
        p = (p < 0 ? 0 : p * 10) + (f[i] - '0');
    }
    letter = c;
    precision = p;
    return true;
}

// Custom numeric formats: '0' '#' '.' ',' '%', quoted text and escapes.
std::string FormatCustomNumber(Number n, std::string_view f) {
    // The format is read twice. This first pass only counts placeholders, commas and percent
    // signs, because the scaling, the rounding and the number of integer digits must be known
    // before the first character is written. Both passes must skip quotes and escapes alike, or
    // their counts would drift apart.
    int intPlaceholders = 0, firstZeroInt = -1, decPlaceholders = 0, lastZeroDec = -1;
    int pendingCommas = 0, scaleCommas = 0, percents = 0;
    bool seenPoint = false, grouping = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '\'' || c == '"') {
            size_t close = f.find(c, i + 1);
            i = close == std::string_view::npos ? f.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            if (!seenPoint) {
                // A comma groups only when it has integer placeholders on both sides, as in
                // "#,##0". Commas still pending at the point or at the end of the format divide
                // instead.
                if (pendingCommas > 0 && intPlaceholders > 0) grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstZeroInt < 0) firstZeroInt = intPlaceholders;
                ++intPlaceholders;
            } else {
                if (c == '0') lastZeroDec = decPlaceholders;
                ++decPlaceholders;
            }
        } else if (c == '.') {
            if (!seenPoint) {
                seenPoint = true;
                if (intPlaceholders > 0) scaleCommas = pendingCommas;
                pendingCommas = 0;
            }
        } else if (c == ',') {
            if (!seenPoint) ++pendingCommas;
        } else if (c == '%') {
            ++percents;
        }
    }
    if (!seenPoint && intPlaceholders > 0) scaleCommas = pendingCommas;

    // Percent signs and scaling commas just move the decimal point, so no digits are lost. 0.25
    // under "0%" goes from scale 0 to 2 and prints 25%; 12345678 under "0,," goes from scale 8 to
    // 2 and prints 12.
    if (!n.digits.empty()) n.scale += 2 * percents - 3 * scaleCommas;
    RoundNumber(n, n.scale + decPlaceholders);
    const int intDigits = n.digits.empty() ? 0 : (n.scale > 0 ? n.scale : 0);
    // All integer positions from the first '0' rightwards are forced. "#,##0" has 4 placeholders
    // with the first '0' at index 3, so one digit is forced; "000" forces three and prints 5 as
    // 005.
    const int minInt = firstZeroInt < 0 ? 0 : intPlaceholders - firstZeroInt;
    const int sigDec = n.digits.empty() ? 0 : std::max(0, static_cast<int>(n.digits.size()) - n.scale);
    // Decimals run up to the last '0' placeholder, or further if the rounded value has more
    // digits. 1.5 shows two decimals under "0.00" but one under "0.##".
    const int showDec = std::max(lastZeroDec + 1, sigDec);

    // Digits are addressed by power of ten: 0 is the units digit, found at index scale - 1.
    // Grouping then depends on the power alone, wherever literals fall in the format.
    auto intDigit = [&](int power) { return power < intDigits ? DigitAt(n, n.scale - 1 - power) : '0'; };
    auto appendIntDigit = [&](std::string& out, int power) {
        out.push_back(intDigit(power));
        if (grouping && power > 0 && power % 3 == 0) out.push_back(',');
    };

    std::string out;
    if (n.negative) out.push_back('-');
    int intIndex = 0, decIndex = 0;
    bool pointDone = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '\'' || c == '"') {
            size_t close = f.find(c, i + 1);
            size_t end = close == std::string_view::npos ? f.size() : close;
            out.append(f.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\') {
            if (i + 1 < f.size()) out.push_back(f[++i]);
        } else if ((c == '0' || c == '#') && !pointDone) {
            int power = intPlaceholders - 1 - intIndex;
            // A value with more integer digits than placeholders puts the surplus in front of the
            // first placeholder, so nothing is cut. 12345 under "0-00" writes 12 first, then 3,
            // the dash and 45: 123-45.
            if (intIndex == 0)
                for (int q = intDigits - 1; q >= intPlaceholders; --q) appendIntDigit(out, q);
            if (power < intDigits || power < minInt) appendIntDigit(out, power);
            ++intIndex;
        } else if (c == '0' || c == '#') {
            if (decIndex < showDec) out.push_back(DigitAt(n, n.scale + decIndex));
            ++decIndex;
        } else if (c == '.') {
            if (!pointDone) {
                pointDone = true;
                // With no placeholder left of the point, the integer digits are written here;
                // ".00" prints 12.5 as 12.50.
                if (intPlaceholders == 0)
                    for (int q = intDigits - 1; q >= 0; --q) appendIntDigit(out, q);
                // Left out when no decimals will follow, so 3 under "0.##" prints as "3" without a
                // trailing point.
                if (showDec > 0) out.push_back('.');
            }
        } else if (c == ',') {
            // grouping or scaling, handled above
        } else if (c == '%') {
            out.push_back('%');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Hex(uint64_t bits, int precision, bool upper) {
    static const char* kUpper = "0123456789ABCDEF";
    static const char* kLower = "0123456789abcdef";
    const char* table = upper ? kUpper : kLower;
    std::string s;
    // The loop body runs once even for zero, so 0 gives "0" and not an empty text. Digits come out
    // lowest first and are therefore inserted at the front.
    do {
        s.insert(s.begin(), table[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (precision > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
    return s;
}

// Formats shared by integers and floating values. `n` is the exact integer, or the floating
// value `v` at its base precision (15 digits for doubles, 7 for floats); formats that need more
// digits convert `v` again.
bool FormatNumber(const Number& n, std::string_view f, bool isInteger, double v, int basePrecision,
                  std::string& out) {
    char letter;
    int p;
    if (!ParseStandard(f, letter, p)) {
        out += FormatCustomNumber(n, f);
        return true;
    }
    // Nine digits for a float and seventeen for a double are enough to identify any finite value
    // uniquely.
    const int longer = basePrecision == kFloatPrecision ? 9 : 17;
    switch (letter) {
        case 'F': case 'f':
            out += FormatFixed(n, p < 0 ? 2 : p, false);
            return true;
        case 'N': case 'n':
            out += FormatFixed(n, p < 0 ? 2 : p, true);
            return true;
        case 'P': case 'p': {
            Number scaled = n;
            // Percent moves the point two places on a copy. Zero has to keep scale 0, since
            // AppendIntegerPart would write "00" for a zero with scale 2.
            if (!scaled.digits.empty()) scaled.scale += 2;
            out += FormatFixed(scaled, p < 0 ? 2 : p, true);
            out += " %";
            return true;
        }
        case 'E': case 'e': {
            int prec = p < 0 ? 6 : p;
            // `n` covers one digit before the point and basePrecision - 1 after it. For a double,
            // "E14" still uses `n`, while "E15" converts `v` again with 17 digits; places beyond
            // those are filled with zeros.
            Number m = (!isInteger && prec > basePrecision - 1) ? DoubleToNumber(v, longer) : n;
            out += FormatScientific(m, prec, letter == 'E' ? 'E' : 'e');
            return true;
        }
        case 'G': case 'g': {
            char expChar = letter == 'G' ? 'E' : 'e';
            if (isInteger) {
                // Without a precision, an integer gets as many digits as it has, trailing zeros
                // included (1200 has digits "12" but scale 4), so it never turns scientific. With
                // one it can: 12345 under "G2" prints 1.2E+04.
                int prec = p <= 0 ? std::max(static_cast<int>(n.digits.size()), n.scale) : p;
                out += FormatGeneral(n, prec, expChar);
                return true;
            }
            int prec = p <= 0 ? basePrecision : p;
            Number m = prec > basePrecision ? DoubleToNumber(v, longer) : n;
            out += FormatGeneral(m, prec, expChar);
            return true;
        }
        default:
            return false;
    }
}

// D, X and R work directly on the magnitude; the other formats go through Number. `bytes` is the
// width of the source type and matters only for the hexadecimal form of negative values.
bool FormatInteger(bool negative, uint64_t magnitude, int bytes, std::string_view f, std::string& out) {
    char letter;
    int p;
    if (ParseStandard(f, letter, p)) {
        switch (letter) {
            case 'D': case 'd': {
                std::string d = std::to_string(magnitude);
                if (p > static_cast<int>(d.size())) d.insert(0, static_cast<size_t>(p) - d.size(), '0');
                if (negative) out.push_back('-');
                out += d;
                return true;
            }
            case 'X': case 'x': {
                uint64_t bits = negative ? (~magnitude + 1) : magnitude;  // two's complement
                // Cuts the 64-bit pattern to the source type's width, so a 4-byte -1 prints
                // FFFFFFFF. Eight bytes must skip this, because shifting a 64-bit value by 64 is
                // undefined.
                if (bytes < 8) bits &= (uint64_t{1} << (bytes * 8)) - 1;
                out += Hex(bits, p, letter == 'X');
                return true;
            }
            case 'R': case 'r':
                if (negative) out.push_back('-');
                out += std::to_string(magnitude);
                return true;
            default:
                break;
        }
    }
    return FormatNumber(IntegerToNumber(magnitude, negative), f, true, 0.0, 0, out);
}

bool FormatFloating(double v, int basePrecision, std::string_view f, std::string& out) {
    // NaN and the infinities have no decimal digits for DoubleToNumber to split, so they are
    // handled before the format is even looked at.
    if (std::isnan(v)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    char letter;
    int p;
    if (ParseStandard(f, letter, p)) {
        if (letter == 'R' || letter == 'r') {
            // Round trip: the short form when it parses back to the same value.
            std::string s = FormatGeneral(DoubleToNumber(v, basePrecision), basePrecision, 'E');
            // A float has to be parsed back as a float. The text "0.1" read as a double differs
            // from 0.1f widened to double, and every such value would needlessly get the 9-digit
            // form.
            double back = basePrecision == kFloatPrecision ? static_cast<double>(std::strtof(s.c_str(), nullptr))
                                                           : std::strtod(s.c_str(), nullptr);
            if (back != v) {
                int longer = basePrecision == kFloatPrecision ? 9 : 17;
                s = FormatGeneral(DoubleToNumber(v, longer), longer, 'E');
            }
            out += s;
            return true;
        }
        // D and X are for integers only. The refusal lets Format keep the placeholder as written
        // and lets ToString fall back to the general form.
        if (letter == 'D' || letter == 'd' || letter == 'X' || letter == 'x') return false;
    }
    // The fixed and custom writers round the already shortened digits. The double nearest 1.005 is
    // slightly below it, but its 15-digit form is exactly 1.005, so "F2" gives 1.01.
    return FormatNumber(DoubleToNumber(v, basePrecision), f, false, v, basePrecision, out);
}

// ---- date-time ----

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDayAbbrev[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// `width` is a minimum, so longer values are never cut: 7 at width 2 gives "07", 2024 at width 2
// stays "2024".
void AppendPadded(std::string& out, int64_t value, int width) {
    std::string d = std::to_string(value);
    if (static_cast<int>(d.size()) < width) out.append(static_cast<size_t>(width) - d.size(), '0');
    out += d;
}

// Expands a one-letter format into a pattern for FormatDateCustom; an empty result means the
// letter is unknown. Quotes matter where literal text holds pattern letters: the M in 'GMT' would
// otherwise print the month.
std::string_view StandardDatePattern(char c) {
    switch (c) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 'f': return "dddd, dd MMMM yyyy HH:mm";
        case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'm': case 'M': return "MMMM dd";
        case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
        case 'r': case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y': case 'Y': return "yyyy MMMM";
        default: return {};
    }
}

bool FormatDateCustom(const DateTime& d, std::string_view f, std::string& out) {
    int year, month, day;
    d.GetDate(year, month, day);
    // Text is collected here and appended to `out` only at the end, so a failure halfway leaves
    // `out` untouched. FormatDateTime depends on this when it tries again with "G".
    std::string s;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        size_t run = 1;
        while (i + run < f.size() && f[i + run] == c) ++run;
        int n = static_cast<int>(run);
        switch (c) {
            case 'y':
                if (n <= 2) AppendPadded(s, year % 100, n);
                else AppendPadded(s, year, n);
                break;
            case 'M':
                if (n <= 2) AppendPadded(s, month, n);
                else s += n == 3 ? kMonthAbbrev[month - 1] : kMonthNames[month - 1];
                break;
            case 'd':
                if (n <= 2) AppendPadded(s, day, n);
                else s += n == 3 ? kDayAbbrev[static_cast<int>(d.dayOfWeek())] : kDayNames[static_cast<int>(d.dayOfWeek())];
                break;
            case 'H': AppendPadded(s, d.hour(), std::min(n, 2)); break;
            // Twelve-hour clock: 0 and 12 both show as 12, and 15 shows as 3.
            case 'h': AppendPadded(s, d.hour() % 12 == 0 ? 12 : d.hour() % 12, std::min(n, 2)); break;
            case 'm': AppendPadded(s, d.minute(), std::min(n, 2)); break;
            case 's': AppendPadded(s, d.second(), std::min(n, 2)); break;
            case 'f':
            case 'F': {
                // The fraction of a second carries seven decimal digits, so a longer run cannot be
                // met and the format is refused.
                if (n > 7) return false;
                int64_t div = 1;
                // Drops the digits that were not asked for by division, which cuts and does not
                // round: with n = 3 the divisor is 10000 and 1234567 ticks give 123.
                for (int k = n; k < 7; ++k) div *= 10;
                int64_t frac = d.ticksInSecond() / div;
                std::string digits;
                AppendPadded(digits, frac, n);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // No fraction: drop the point that led into it.
                    if (digits.empty() && !s.empty() && s.back() == '.') s.pop_back();
                }
                s += digits;
                break;
            }
            case 't':
                if (n == 1) s.push_back(d.hour() < 12 ? 'A' : 'P');
                else s += d.hour() < 12 ? "AM" : "PM";
                break;
            case 'z':
            case 'K':
            case 'g':
                // Offsets and eras need a time zone or calendar this type does not carry.
                return false;
            case '\'':
            case '"': {
                size_t close = f.find(c, i + 1);
                if (close == std::string_view::npos) return false;
                s.append(f.substr(i + 1, close - i - 1));
                i = close;
                // `i` already stands on the closing quote, so the run advance after the switch
                // must be skipped. The same goes for the other cases that use continue: they
                // consume characters one at a time.
                continue;
            }
            case '\\':
                if (i + 1 >= f.size()) return false;
                s.push_back(f[++i]);
                continue;
            case '%':
                // Marks a one-letter custom format ("%d"); the letter follows.
                continue;
            default:
                s.push_back(c);
                continue;
        }
        // Steps over the rest of the run of equal letters; the loop's own ++i takes the last one.
        i += run - 1;
    }
    out += s;
    return true;
}

bool FormatDate(const DateTime& d, std::string_view f, std::string& out) {
    if (f.empty()) f = "G";
    // A single character is always looked up as a standard format, so "d" is the short date. The
    // day number alone is written "%d", whose two characters lead to the custom path.
    if (f.size() == 1) {
        std::string_view pattern = StandardDatePattern(f[0]);
        if (pattern.empty()) return false;
        return FormatDateCustom(d, pattern, out);
    }
    return FormatDateCustom(d, f, out);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored in two bytes,
// counts as one.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Null appends nothing and still succeeds, so a placeholder for it prints as empty, or as padding
// when it has a width. Bool and string values ignore the format text.
bool FormatValue(const FormatArg& arg, std::string_view format, std::string& out) {
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, FormatArg::Null>) {
                return true;
            } else if constexpr (std::is_same_v<T, FormatArg::Int>) {
                bool neg = v.value < 0;
                // Negation is done in unsigned arithmetic because negating the lowest int64_t as a
                // signed value would overflow; here it gives 2^63.
                uint64_t mag = neg ? uint64_t{0} - static_cast<uint64_t>(v.value) : static_cast<uint64_t>(v.value);
                return FormatInteger(neg, mag, v.bytes, format, out);
            } else if constexpr (std::is_same_v<T, FormatArg::UInt>) {
                return FormatInteger(false, v.value, v.bytes, format, out);
            } else if constexpr (std::is_same_v<T, double>) {
                return FormatFloating(v, kDoublePrecision, format, out);
            } else if constexpr (std::is_same_v<T, float>) {
                return FormatFloating(static_cast<double>(v), kFloatPrecision, format, out);
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "True" : "False";
                return true;
            } else if constexpr (std::is_same_v<T, std::string>) {
                out += v;
                return true;
            } else {
                return FormatDate(v, format, out);
            }
        },
        arg.value());
}

std::string Format(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    const size_t len = fmt.size();
    size_t i = 0;
    while (i < len) {
        char c = fmt[i];
        if (c == '}') {
            // "}}" is a brace; a lone one stays as it is.
            out.push_back('}');
            i += (i + 1 < len && fmt[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < len && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }

        // A placeholder: {index[,alignment][:format]}. On any fault its text is kept.
        const size_t start = i;
        size_t p = i + 1;
        // Copies the placeholder from its opening brace up to `resumeAt` unchanged and continues
        // the scan there. "{x} {0}" keeps "{x}" and still fills the second placeholder.
        auto fail = [&](size_t resumeAt) {
            out.append(fmt.substr(start, resumeAt - start));
            i = resumeAt;
        };
        auto skipSpaces = [&] {
            while (p < len && fmt[p] == ' ') ++p;
        };
        // Where a broken placeholder ends: its closing brace, or the end of the text.
        auto closing = [&]() {
            size_t close = fmt.find('}', p);
            return close == std::string_view::npos ? len : close + 1;
        };

        if (p >= len || !IsDigit(fmt[p])) {
            fail(closing());
            continue;
        }
        size_t index = 0;
        bool tooBig = false;
        while (p < len && IsDigit(fmt[p])) {
            index = index * 10 + static_cast<size_t>(fmt[p] - '0');
            // The flag is set before `index` can grow enough to wrap around, and it stays set, so
            // a very long number cannot wrap into a valid index. Digits are still consumed to find
            // the placeholder's end.
            if (index >= 1'000'000) tooBig = true;
            ++p;
        }
        skipSpaces();
        int width = 0;
        bool leftAlign = false;
        if (p < len && fmt[p] == ',') {
            ++p;
            skipSpaces();
            if (p < len && fmt[p] == '-') {
                leftAlign = true;
                ++p;
            }
            if (p >= len || !IsDigit(fmt[p])) {
                fail(closing());
                continue;
            }
            while (p < len && IsDigit(fmt[p])) {
                width = width * 10 + (fmt[p] - '0');
                if (width >= 1'000'000) tooBig = true;
                ++p;
            }
            skipSpaces();
        }
        std::string format;
        bool broken = false;
        if (p < len && fmt[p] == ':') {
            ++p;
            while (p < len) {
                char fc = fmt[p];
                if (fc == '}') {
                    // Brace pairs are taken from left to right, so in "{0:F2}}}" the first two
                    // closing braces become part of the format, which is then "F2}", and the third
                    // ends the placeholder.
                    if (p + 1 < len && fmt[p + 1] == '}') {
                        format.push_back('}');
                        p += 2;
                        continue;
                    }
                    break;
                }
                if (fc == '{') {
                    if (p + 1 < len && fmt[p + 1] == '{') {
                        format.push_back('{');
                        p += 2;
                        continue;
                    }
                    // A single '{' inside a format makes the placeholder invalid. "{0:{1}}" comes
                    // out unchanged: the text up to the first '}' is kept by fail() and the last
                    // brace is copied as a lone one.
                    broken = true;
                    break;
                }
                format.push_back(fc);
                ++p;
            }
        }
        if (broken || p >= len || fmt[p] != '}') {
            fail(closing());
            continue;
        }
        const size_t end = p + 1;
        // Checked only after the whole placeholder has been parsed, so an index without an
        // argument keeps its complete text, alignment and format included.
        if (tooBig || index >= args.size()) {
            fail(end);
            continue;
        }
        std::string text;
        if (!FormatValue(args[index], format, text)) {
            fail(end);
            continue;
        }
        // The width is compared with code points, not bytes, so accented text still lines up. A
        // text longer than the width is written whole.
        size_t count = CodePoints(text);
        if (static_cast<size_t>(width) > count) {
            size_t pad = static_cast<size_t>(width) - count;
            if (leftAlign) {
                out += text;
                out.append(pad, ' ');
            } else {
                out.append(pad, ' ');
                out += text;
            }
        } else {
            out += text;
        }
        i = end;
    }
    return out;
}

// The result of FormatFloating can be ignored here: the empty format reads as "G", which it
// accepts for all values, NaN and the infinities included.
std::string ToString(double v) {
    std::string out;
    FormatFloating(v, kDoublePrecision, "", out);
    return out;
}

std::string ToString(float v) {
    std::string out;
    FormatFloating(static_cast<double>(v), kFloatPrecision, "", out);
    return out;
}

std::string ToString(int64_t v) { return std::to_string(v); }
std::string ToString(uint64_t v) { return std::to_string(v); }

std::string ToString(double v, std::string_view format) {
    std::string out;
    // A refused format, such as "D" for a double, falls back to the general form, so the caller
    // gets the number and not an empty text.
    if (!FormatFloating(v, kDoublePrecision, format, out)) return ToString(v);
    return out;
}

std::string ToString(float v, std::string_view format) {
    std::string out;
    if (!FormatFloating(static_cast<double>(v), kFloatPrecision, format, out)) return ToString(v);
    return out;
}

std::string ToString(int64_t v, std::string_view format) {
    std::string out;
    if (!FormatValue(FormatArg(v), format, out)) return ToString(v);
    return out;
}

std::string FormatDateTime(const DateTime& d, std::string_view format) {
    std::string out;
    // The second call appends to a still empty `out`, because a failed FormatDate writes nothing.
    // "G" is a known pattern, so it always produces a text.
    if (!FormatDate(d, format, out)) FormatDate(d, "G", out);
    return out;
}

}  // namespace engine
