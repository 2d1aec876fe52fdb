#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/OrderedMap.h"

namespace zirvel {

// A named text setting that the developer console reads and changes by name and that can be
// saved to a file the console executes again. The text is the master value; the integer and
// float forms are parsed from it on every change.
//
// Declaring one: a static `ConfigVar*` member, and ZIRVEL_CONFIGVAR beside its definition in
// the .cpp that defines it:
//
//     ConfigVar* Console::consoleShowLastLine = nullptr;
//     ZIRVEL_CONFIGVAR(Console, consoleShowLastLine, .Name = "config.showlastline", .DefaultValue = "0",
//                      .Description = "Show last logged line briefly at top of screen");
//
// The macro defines a registrar object in that translation unit; Init creates the variable and
// stores it in the field. The game code is a static library, so the linker keeps an object
// file only when something references it: keeping the registrar in the same file as the
// field's definition means that any code reading the field also brings its declaration in.
// Only static members of type `ConfigVar*` compile (where reflection would log an error for
// other fields).
class ConfigVar {
public:
    enum class Flags : uint32_t {
        None = 0,
        Save = 1,  // written by Save; the only flag with an effect here, the others are carried
        Cheat = 2,
        ServerInfo = 4,
        ClientInfo = 8,
        User = 16,
    };

    ConfigVar(std::string name, std::string description, Flags flags = Flags::None);
    ConfigVar(const ConfigVar&) = delete;
    ConfigVar& operator=(const ConfigVar&) = delete;

    std::string name;
    std::string description;
    Flags flags = Flags::None;
    // Set by every change of value, cleared by ChangeCheck.
    bool changed = false;

    const std::string& Value() const { return m_value; }
    // Nothing happens when the text is the same; otherwise the text and its parsed forms are
    // stored, `changed` is set and DirtyFlags gains this variable's flags.
    void set_Value(std::string value);
    // The text as a decimal integer, 0 when it does not parse.
    int32_t IntValue() const { return m_intValue; }
    // The text as a floating-point number (invariant culture), 0 when it does not parse.
    float FloatValue() const { return m_floatValue; }

    // True once after each change, then false until the next one.
    bool ChangeCheck();

    // Once per run (later calls do nothing): creates every declared variable with its default
    // value and stores it in its field, then clears DirtyFlags.
    static void Init();
    // Adds a variable under its name. A name already there keeps the first ("Trying to register
    // cvar ... twice"); a name breaking the rule is refused. The registry refers to the
    // variable, which must live until the engine reset.
    static void RegisterConfigVar(ConfigVar* cvar);

    // Writes every variable flagged Save, in registration order, as `name "value"` lines that
    // the console's exec reads back: quotes and backslashes in the value are escaped, and a
    // value holding a control character (a line break would become a command of its own) is
    // left out with an error. Clears the Save bit of DirtyFlags on success; false (with an
    // error logged, the bit kept) when the file cannot be written.
    static bool Save(const std::string& filename);
    // Save only when a variable flagged Save changed since the last save.
    static bool SaveChangedVars(const std::string& filename);

    // A variable by name, or null.
    static ConfigVar* Find(std::string_view name);

    // "^[a-z_+-][a-z0-9_+.-]*$"
    static bool IsValidName(std::string_view name);
    static constexpr std::string_view validateNameRe = "^[a-z_+-][a-z0-9_+.-]*$";

    // name -> variable, in registration order.
    static engine::OrderedMap<std::string, ConfigVar*> ConfigVars;
    // The union of the flags of every variable changed since the last save.
    static Flags DirtyFlags;
    static bool s_Initialized;

    // The parsing behind IntValue and FloatValue.
    static std::optional<int32_t> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    // `value` as a quoted phrase of a console line reads it back.
    static std::string Escape(std::string_view value);

    // Back to a fresh run: no variables, every declared field null (engine reset).
    static void Reset();

private:
    std::string m_value;
    int32_t m_intValue = 0;
    float m_floatValue = 0.0f;
};

constexpr ConfigVar::Flags operator|(ConfigVar::Flags a, ConfigVar::Flags b) {
    return static_cast<ConfigVar::Flags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr ConfigVar::Flags operator&(ConfigVar::Flags a, ConfigVar::Flags b) {
    return static_cast<ConfigVar::Flags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr ConfigVar::Flags operator~(ConfigVar::Flags a) {
    return static_cast<ConfigVar::Flags>(~static_cast<uint32_t>(a));
}
constexpr bool HasFlag(ConfigVar::Flags set, ConfigVar::Flags flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// What a declaration says about its variable. Without a Name the variable is named
// "<class>.<field>" in lower case.
struct ConfigVarAttribute {
    const char* Name = nullptr;
    const char* DefaultValue = "";
    ConfigVar::Flags Flags = ConfigVar::Flags::None;
    const char* Description = "";
};

// One declared field; made by ZIRVEL_CONFIGVAR at static initialisation.
class ConfigVarDeclaration {
public:
    ConfigVarDeclaration(ConfigVar** field, const char* className, const char* fieldName, ConfigVarAttribute attribute);

    ConfigVar** field;
    const char* className;
    const char* fieldName;
    ConfigVarAttribute attribute;

    // Every declaration linked into the program, in static initialisation order.
    static std::vector<const ConfigVarDeclaration*>& All();
};

}  // namespace zirvel

#define ZIRVEL_CONFIGVAR_CAT2(a, b) a##b
#define ZIRVEL_CONFIGVAR_CAT(a, b) ZIRVEL_CONFIGVAR_CAT2(a, b)
// Declares the static member `Owner::field` (a ConfigVar*) as a config variable; the
// remaining arguments are designated initialisers of ConfigVarAttribute.
#define ZIRVEL_CONFIGVAR(Owner, field, ...)                                                                   \
    static const ::zirvel::ConfigVarDeclaration ZIRVEL_CONFIGVAR_CAT(zirvel_configvar_##field##_, __LINE__)( \
        &Owner::field, #Owner, #field, ::zirvel::ConfigVarAttribute{__VA_ARGS__})
