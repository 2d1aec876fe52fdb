/*
 * Keeps the console's named variables: makes them from static declarations, parses their text into
 * numbers and writes the flagged ones to a file as console lines. Declarations add themselves to a
 * list that Init walks, putting a pointer to each new variable in the declared field and in the
 * by-name registry. After that set_Value marks a change twice, in the variable for ChangeCheck and
 * in the shared DirtyFlags for SaveChangedVars. Reset nulls the fields and destroys the variables
 * Init made, so no pointer to one may be kept across it; Init may then run again.
 */
#include "core/console/ConfigVar.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "core/base/GameDebug.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

// The variables Init made; the fields and the registry point into this.
std::deque<std::unique_ptr<ConfigVar>>& Owned() {
    static std::deque<std::unique_ptr<ConfigVar>> owned;
    return owned;
}

void EnsureResetHandler() {
    // A local static runs its initialiser on the first call only, so the handler is added once
    // however often this is called; the comma operator supplies the bool.
    static const bool registered = (engine::Engine::AddResetHandler([] { ConfigVar::Reset(); }), true);
    (void)registered;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The number parsers' white space: tab, line feed, vertical tab, form feed, carriage return
// and blank, before and after the number.
bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberSpace(std::string_view s) {
    while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
    return s;
}

// "zirvel::Settings" -> "Settings": a declaration may name its class with its namespace.
std::string_view UnqualifiedName(std::string_view className) {
    size_t colons = className.rfind("::");
    return colons == std::string_view::npos ? className : className.substr(colons + 2);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasControlCharacter(std::string_view s) {
    for (char c : s) {
        // Where plain char is signed, bytes from 0x80 up would be negative without the cast, so
        // below 0x20, and UTF-8 text would be taken for control characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

}  // namespace

engine::OrderedMap<std::string, ConfigVar*> ConfigVar::ConfigVars;
ConfigVar::Flags ConfigVar::DirtyFlags = ConfigVar::Flags::None;
bool ConfigVar::s_Initialized = false;

ConfigVar::ConfigVar(std::string name_, std::string description_, Flags flags_)
    : name(std::move(name_)), description(std::move(description_)), flags(flags_) {}

void ConfigVar::set_Value(std::string value) {
    // Compares text, not numbers: going from "1" to "1.0" is a change.
    if (value == m_value) return;
    DirtyFlags = DirtyFlags | flags;
    m_value = std::move(value);
    // Parsed from m_value because value has been moved from. With "0.8" the integer is 0, since
    // ParseInt takes no decimal point, and the float is 0.8.
    m_intValue = ParseInt(m_value).value_or(0);
    m_floatValue = ParseFloat(m_value).value_or(0.0f);
    changed = true;
}

bool ConfigVar::ChangeCheck() {
    if (!changed) return false;
    changed = false;
    return true;
}

std::optional<int32_t> ConfigVar::ParseInt(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // One past the maximum is let through for now because "-2147483648" needs it; the check
        // after the sign is applied refuses a bare "2147483648". Stopping here also keeps a long
        // run of digits from overflowing value.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<float> ConfigVar::ParseFloat(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();

    // [sign] digits with group separators [. digits] [e [sign] digits]; at least one digit
    // before the exponent.
    bool negative = false;
    std::string intPart, fracPart;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // A comma counts as a separator once a digit has come, and its spacing is not checked:
    // "1,234.5e2" gives intPart 1234, fracPart 5 and exponent 2, so 123450. ",5" ends the loop at
    // once and is refused below.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && !intPart.empty()))) {
        if (s[i] != ',') intPart += s[i];
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) fracPart += s[i++];
    }
    if (intPart.empty() && fracPart.empty()) return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            // Far beyond any float already; kept from overflowing.
            if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    // Rebuilt because from_chars takes neither a leading plus nor group separators.
    std::string plain = negative ? "-" : "";
    plain += intPart.empty() ? "0" : intPart;
    if (!fracPart.empty()) plain += "." + fracPart;
    if (exponent != 0) plain += "e" + std::to_string(exponent);
    double value = 0.0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: tiny numbers are zero, huge ones do not parse. The decimal exponent
        // of the first significant digit tells which.
        std::string all = intPart + fracPart;
        size_t first = all.find_first_not_of('0');
        if (first == std::string::npos) return negative ? -0.0f : 0.0f;
        // Example: "0.001e-400" has all = 0001, first = 3 and an intPart of one digit, so 1 - 3 -
        // 1 - 400 = -403, a tiny number. "12e400" gives 2 - 0 - 1 + 400 = 401 and is refused.
        int64_t magnitude = static_cast<int64_t>(intPart.size()) - static_cast<int64_t>(first) - 1 + exponent;
        if (magnitude >= 0) return std::nullopt;
        return negative ? -0.0f : 0.0f;
    }
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    // Too large for a float does not parse; too small becomes 0 when narrowed.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
}

bool ConfigVar::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    // Upper case is refused, which lets the console lower-case what was typed before calling Find.
    // A digit or point may not come first: "console.alpha" passes, "3d.x" does not.
    auto lowerOrSign = [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || c == '+' || c == '-'; };
    if (!lowerOrSign(name.front())) return false;
    for (char c : name.substr(1)) {
        if (!lowerOrSign(c) && !IsDigit(c) && c != '.') return false;
    }
    return true;
}

void ConfigVar::RegisterConfigVar(ConfigVar* cvar) {
    if (!cvar) return;
    EnsureResetHandler();
    if (ConfigVars.contains(cvar->name)) {
        GameDebug::LogError("Trying to register cvar " + cvar->name + " twice");
        return;
    }
    if (!IsValidName(cvar->name)) {
        GameDebug::LogError("Trying to register cvar with invalid name: " + cvar->name);
        return;
    }
    ConfigVars.insert(cvar->name, cvar);
}

void ConfigVar::Init() {
    if (s_Initialized) return;
    EnsureResetHandler();
    for (const ConfigVarDeclaration* decl : ConfigVarDeclaration::All()) {
        const ConfigVarAttribute& attr = decl->attribute;
        // With no Name, class Console and field consoleAlpha would give "console.consolealpha".
        std::string name = attr.Name ? std::string(attr.Name)
                                     : Lower(UnqualifiedName(decl->className)) + "." + Lower(decl->fieldName);
        if (*decl->field) {
            GameDebug::LogError("ConfigVars (" + name + ") should not be initialized from code; just marked with attribute");
            continue;
        }
        auto cvar = std::make_unique<ConfigVar>(name, attr.Description ? attr.Description : "", attr.Flags);
        cvar->set_Value(attr.DefaultValue ? attr.DefaultValue : "");
        RegisterConfigVar(cvar.get());
        *decl->field = cvar.get();
        // Moving the unique_ptr leaves the variable itself where it is, so the pointers already
        // handed to the registry and the field stay good.
        Owned().push_back(std::move(cvar));
    }
    // Defaults are not edits to save. Each variable's own changed mark is left alone, so the first
    // ChangeCheck after Init reports a non-empty default.
    DirtyFlags = Flags::None;
    s_Initialized = true;
}

std::string ConfigVar::Escape(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool ConfigVar::Save(const std::string& filename) {
    std::string text;
    for (const auto& [name, cvar] : ConfigVars) {
        if (!HasFlag(cvar->flags, Flags::Save)) continue;
        if (HasControlCharacter(cvar->Value())) {
            GameDebug::LogError("Cannot save cvar " + name + ": its value holds a control character");
            continue;
        }
        // The quotes keep a value with blanks in one token, so the console sees a name and one
        // value, the form that sets a variable.
        text += engine::Format("{0} \"{1}\"", name, Escape(cvar->Value()));
        text += '\n';
    }
    if (!engine::FileUtil::WriteText(filename, text)) {
        GameDebug::LogError("Cannot save cvars to " + filename + ": " + engine::FileUtil::LastError());
        return false;
    }
    DirtyFlags = DirtyFlags & ~Flags::Save;
    GameDebug::Log("saved: " + filename);
    return true;
}

bool ConfigVar::SaveChangedVars(const std::string& filename) {
    if (!HasFlag(DirtyFlags, Flags::Save)) return true;
    return Save(filename);
}

ConfigVar* ConfigVar::Find(std::string_view name) {
    // get yields the address of the stored pointer, null when the name is missing.
    ConfigVar** found = ConfigVars.get(std::string(name));
    return found ? *found : nullptr;
}

void ConfigVar::Reset() {
    // Fields and registry are emptied before Owned destroys the variables, so neither is left
    // pointing at a dead one.
    for (const ConfigVarDeclaration* decl : ConfigVarDeclaration::All()) *decl->field = nullptr;
    ConfigVars.clear();
    Owned().clear();
    DirtyFlags = Flags::None;
    s_Initialized = false;
}

ConfigVarDeclaration::ConfigVarDeclaration(ConfigVar** field_, const char* className_, const char* fieldName_,
                                           ConfigVarAttribute attribute_)
    : field(field_), className(className_), fieldName(fieldName_), attribute(attribute_) {
    All().push_back(this);
}

std::vector<const ConfigVarDeclaration*>& ConfigVarDeclaration::All() {
    // A local static exists from the first call, so registrars in other translation units can add
    // themselves whatever order their static initialisers run in.
    static std::vector<const ConfigVarDeclaration*> all;
    return all;
}

}  // namespace zirvel
