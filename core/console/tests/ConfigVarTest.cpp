/*
 * Checks config variables from declaration to saved file: how values are parsed, which names are
 * accepted, what Init creates, and how saving and the console's exec bring values back. The
 * registry, the dirty flags and the declared pointers are static, so tests that use declared
 * variables call ConfigVar::Init first and rely on the harness for a fresh state. The save tests
 * write below the harness's persistent path and compare the file's text. The tests that run
 * console commands also install a recording front end, whose lines show what the console answered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/console/ConfigVar.h"
#include "core/console/Console.h"
#include "core/console/tests/ConsoleRecorder.h"
#include "engine/base/Files.h"
#include "testkit/GameHarness.h"

using zirvel::ConfigVar;
using zirvel::Console;
using Flags = zirvel::ConfigVar::Flags;

// Variables declared by this program, next to the two the console declares.
struct TestSettings {
    // These stay null until ConfigVar::Init creates the variables. Init takes a pointer that is
    // already set as an error and leaves it alone.
    static ConfigVar* graphicsLevel;
    static ConfigVar* playerName;
    static ConfigVar* presetFromCode;
};
ConfigVar* TestSettings::graphicsLevel = nullptr;
ZIRVEL_CONFIGVAR(TestSettings, graphicsLevel, .DefaultValue = "2", .Flags = Flags::Save, .Description = "Quality");
ConfigVar* TestSettings::playerName = nullptr;
ZIRVEL_CONFIGVAR(TestSettings, playerName, .Name = "player.name", .DefaultValue = "guest", .Flags = Flags::Save | Flags::User);
ConfigVar* TestSettings::presetFromCode = nullptr;
// Has a name but no default, because its one use is the test that sets the pointer before Init.
ZIRVEL_CONFIGVAR(TestSettings, presetFromCode, .Name = "test.preset");

namespace cfgtest {
struct Nested {
    static ConfigVar* level;
};
}  // namespace cfgtest
ConfigVar* cfgtest::Nested::level = nullptr;
ZIRVEL_CONFIGVAR(cfgtest::Nested, level, .DefaultValue = "1");

namespace {

class ConfigVarTest : public ::testing::Test {
protected:
    std::string Persistent(const std::string& name) const { return h.persistentPath() + "/" + name; }
    static std::string ReadFile(const std::string& path) { return engine::FileUtil::ReadText(path).value_or("<missing>"); }
    testkit::GameHarness h;
};

TEST_F(ConfigVarTest, ChangeRuleSetsTheParsedFormsOnceAndIgnoresTheSameText) {
    ConfigVar::Init();
    ConfigVar* alpha = ConfigVar::Find("console.alpha");
    ASSERT_NE(alpha, nullptr);
    // Uses up any change flag left by Init, so that the checks below see the test's own changes
    // only.
    alpha->ChangeCheck();

    alpha->set_Value("abc");
    EXPECT_EQ(alpha->Value(), "abc");
    EXPECT_EQ(alpha->IntValue(), 0);
    EXPECT_EQ(alpha->FloatValue(), 0.0f);
    EXPECT_TRUE(alpha->changed);
    // ChangeCheck reports a change and clears the flag in the same call, so the second call must
    // give false.
    EXPECT_TRUE(alpha->ChangeCheck());
    EXPECT_FALSE(alpha->ChangeCheck());

    // The variable gets a flag of its own and the dirty flags start empty. Setting the same text
    // must then leave both the change flag and the dirty flags as they are, while the new text
    // further down adds exactly Cheat.
    ConfigVar::DirtyFlags = Flags::None;
    alpha->flags = Flags::Cheat;
    alpha->set_Value("abc");
    EXPECT_FALSE(alpha->changed);
    EXPECT_EQ(ConfigVar::DirtyFlags, Flags::None);

    alpha->set_Value("1.5");
    EXPECT_EQ(alpha->FloatValue(), 1.5f);
    // The integer form is not the float cut down: "1.5" is no valid integer, so it is 0 and not 1.
    EXPECT_EQ(alpha->IntValue(), 0);
    EXPECT_TRUE(alpha->ChangeCheck());
    EXPECT_EQ(ConfigVar::DirtyFlags, Flags::Cheat);
}

struct ParseCase {
    const char* text;
    int32_t intValue;
    float floatValue;
};

TEST_F(ConfigVarTest, ParsedFormsFollowTheNumberRules) {
    // The two forms are parsed separately, and each falls back to 0 by itself. "2147483648" is one
    // above the largest 32-bit integer, so the integer is 0 while the float keeps the value.
    // Blanks around a number are accepted, but not between digits. A comma may separate groups in
    // the float form, as in "1,000.5", but may not come first. An exponent needs digits, and hex
    // or suffixed forms are refused.
    const ParseCase cases[] = {
        {"42", 42, 42.0f},
        {" -7\t", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"1.5", 0, 1.5f},
        {"-.25", 0, -0.25f},
        {"1e3", 0, 1000.0f},
        {"2.5E-1", 0, 0.25f},
        {"1,000.5", 0, 1000.5f},
        {"2147483647", 2147483647, 2147483647.0f},
        {"-2147483648", -2147483647 - 1, -2147483648.0f},
        {"2147483648", 0, 2147483648.0f},
        {"1e39", 0, 0.0f},     // beyond a float
        {"1e-60", 0, 0.0f},    // too small: zero
        {"", 0, 0.0f},
        {"-", 0, 0.0f},
        {"0x10", 0, 0.0f},
        {"1.5f", 0, 0.0f},
        {"1e", 0, 0.0f},
        {"3 4", 0, 0.0f},
        {",5", 0, 0.0f},
    };
    for (const ParseCase& c : cases) {
        // Constructed directly and not registered, so the same name can be used again for each
        // case.
        ConfigVar v("test.parse", "");
        v.set_Value(c.text);
        EXPECT_EQ(v.IntValue(), c.intValue) << '"' << c.text << '"';
        EXPECT_EQ(v.FloatValue(), c.floatValue) << '"' << c.text << '"';
    }
    ConfigVar v("test.parse", "");
    v.set_Value("Infinity");
    EXPECT_TRUE(std::isinf(v.FloatValue()));
    v.set_Value("NaN");
    // NaN compares unequal to itself, so equality could not check this.
    EXPECT_TRUE(std::isnan(v.FloatValue()));
}

TEST_F(ConfigVarTest, NameRuleAndDuplicatesAreRefusedWithTheirErrors) {
    struct NameCase {
        const char* name;
        bool valid;
    };
    // A name starts with a lower-case letter, an underscore, a plus or a minus; digits and dots
    // are accepted after that. Capitals, blanks, tabs and the empty name are refused.
    const NameCase cases[] = {
        {"abc", true},       {"_under", true},   {"+plus", true},    {"-minus.1+x_y", true}, {"a9.b-c", true},
        {"Upper", false},    {"lowerUpper", false}, {"9lives", false}, {".dot", false},       {"with space", false},
        {"", false},         {"tab\t", false},
    };
    // The registry keeps the plain pointers, so the variables must outlive the loop, and holding
    // them by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<ConfigVar>> vars;
    for (const NameCase& c : cases) {
        // Cleared for each name, so that an error from an earlier case cannot answer for this one.
        h.log().Clear();
        vars.push_back(std::make_unique<ConfigVar>(c.name, "d"));
        ConfigVar::RegisterConfigVar(vars.back().get());
        EXPECT_EQ(ConfigVar::Find(c.name) == vars.back().get(), c.valid) << c.name;
        EXPECT_EQ(h.log().Contains(engine::LogType::Error, std::string("Trying to register cvar with invalid name: ") + c.name),
                  !c.valid)
            << c.name;
    }

    h.log().Clear();
    ConfigVar first("dup.name", "first");
    ConfigVar second("dup.name", "second");
    ConfigVar::RegisterConfigVar(&first);
    ConfigVar::RegisterConfigVar(&second);
    // The first registration wins, and the second variable is left out with a single error.
    EXPECT_EQ(ConfigVar::Find("dup.name"), &first);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "Trying to register cvar dup.name twice"), 1u);
}

TEST_F(ConfigVarTest, InitCreatesTheDeclaredVariablesOnce) {
    EXPECT_EQ(Console::consoleShowLastLine, nullptr);
    TestSettings::presetFromCode = new ConfigVar("test.preset", "made by code");
    // Init does not register this variable, so the test itself owns and frees it.
    std::unique_ptr<ConfigVar> preset(TestSettings::presetFromCode);

    ConfigVar::Init();
    ASSERT_NE(Console::consoleShowLastLine, nullptr);
    EXPECT_EQ(Console::consoleShowLastLine->name, "config.showlastline");
    EXPECT_EQ(Console::consoleShowLastLine->Value(), "0");
    EXPECT_EQ(Console::consoleShowLastLine->description, "Show last logged line briefly at top of screen");
    ASSERT_NE(Console::consoleAlpha, nullptr);
    EXPECT_EQ(Console::consoleAlpha->Value(), "0.8");
    EXPECT_EQ(Console::consoleAlpha->FloatValue(), 0.8f);
    EXPECT_EQ(Console::consoleAlpha->description, "Alpha of console");
    EXPECT_EQ(ConfigVar::Find("console.alpha"), Console::consoleAlpha);

    // Without a name: class and field in lower case.
    ASSERT_NE(TestSettings::graphicsLevel, nullptr);
    EXPECT_EQ(TestSettings::graphicsLevel->name, "testsettings.graphicslevel");
    EXPECT_EQ(TestSettings::graphicsLevel->IntValue(), 2);
    EXPECT_EQ(TestSettings::graphicsLevel->flags, Flags::Save);
    EXPECT_EQ(TestSettings::playerName->flags, Flags::Save | Flags::User);
    // A class named with its namespace: the class's own name.
    ASSERT_NE(cfgtest::Nested::level, nullptr);
    EXPECT_EQ(ConfigVar::Find("nested.level"), cfgtest::Nested::level);

    // A field set from code is left alone and not registered.
    EXPECT_EQ(TestSettings::presetFromCode, preset.get());
    EXPECT_EQ(ConfigVar::Find("test.preset"), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error,
                                 "ConfigVars (test.preset) should not be initialized from code; just marked with attribute"));

    // Defaults do not count as changes; a second Init does nothing.
    EXPECT_EQ(ConfigVar::DirtyFlags, Flags::None);
    EXPECT_TRUE(ConfigVar::s_Initialized);
    // The pointer and a value other than the default are kept across the second Init: creating the
    // variables again would change the first, and applying defaults again would change the second.
    ConfigVar* alpha = Console::consoleAlpha;
    alpha->set_Value("0.3");
    ConfigVar::Init();
    EXPECT_EQ(Console::consoleAlpha, alpha);
    EXPECT_EQ(alpha->Value(), "0.3");
    // The static pointer outlives the test but the variable does not. Left set, it would dangle,
    // and a later Init would report it as set from code.
    TestSettings::presetFromCode = nullptr;
}

TEST_F(ConfigVarTest, AnEngineResetStartsWithoutVariables) {
    ConfigVar::Init();
    // Differs from the default 0.8, so reading 0.8 after the restart shows that the old value was
    // not carried over.
    Console::consoleAlpha->set_Value("0.1");
    h.Restart();
    EXPECT_FALSE(ConfigVar::s_Initialized);
    EXPECT_EQ(Console::consoleAlpha, nullptr);
    EXPECT_TRUE(ConfigVar::ConfigVars.empty());
    ConfigVar::Init();
    EXPECT_EQ(Console::consoleAlpha->Value(), "0.8");
}

TEST_F(ConfigVarTest, SaveWritesFlaggedVariablesInRegistrationOrderEscaped) {
    ConfigVar::Init();
    // Changed before graphicsLevel, yet written after it: the file follows the order of
    // registration, not of change. In the file the quotes become \" and the backslash becomes \\,
    // and the C++ literal below escapes these once more.
    TestSettings::playerName->set_Value(R"(Ann "the \ Brave")");
    TestSettings::graphicsLevel->set_Value("3");
    Console::consoleAlpha->set_Value("0.5");  // not flagged Save

    ASSERT_TRUE(ConfigVar::Save(Persistent("user.cfg")));
    EXPECT_EQ(ReadFile(Persistent("user.cfg")),
              "testsettings.graphicslevel \"3\"\n"
              "player.name \"Ann \\\"the \\\\ Brave\\\"\"\n");
    EXPECT_TRUE(h.log().Contains("saved: " + Persistent("user.cfg")));
    // The two changes marked Save and User as dirty. Saving clears the Save bit alone, so User
    // remains.
    EXPECT_EQ(ConfigVar::DirtyFlags, Flags::User);
}

TEST_F(ConfigVarTest, SavedValuesComeBackThroughExec) {
    ConfigVar::Init();
    coretest::ConsoleRecorder ui;
    Console::Init(&ui);
    const std::string values[] = {
        "plain",
        "two words",
        "say \"hi\" twice",
        // Unescaped, this would end the phrase and leave extra tokens: "Too many arguments".
        "x\" extra \"y",
        "trailing\\",
        "back\\\\slashes \\\" and quote",
        "",
    };
    for (const std::string& value : values) {
        TestSettings::playerName->set_Value(value);
        ASSERT_TRUE(ConfigVar::Save(Persistent("round.cfg")));
        // Moves the value away from the saved one, so an exec that did nothing would fail the
        // comparison.
        TestSettings::playerName->set_Value("changed");
        ui.lines.clear();
        Console::ExecuteCommand("exec round.cfg");
        // The exec only queues the file's lines; this update runs them.
        Console::ConsoleUpdate();
        EXPECT_EQ(TestSettings::playerName->Value(), value) << ReadFile(Persistent("round.cfg"));
        // These answers would mean that the value broke out of its quotes and was read as extra
        // arguments or as another command.
        for (const std::string& line : ui.lines) {
            EXPECT_EQ(line.find("Too many arguments"), std::string::npos) << value;
            EXPECT_EQ(line.find("Unknown command"), std::string::npos) << value;
        }
    }
}

TEST_F(ConfigVarTest, ValuesWithControlCharactersAreNotSaved) {
    ConfigVar::Init();
    coretest::ConsoleRecorder ui;
    Console::Init(&ui);
    // A line break would make the rest of the value a command of its own when executed.
    TestSettings::playerName->set_Value("evil\nexec other.cfg");
    TestSettings::graphicsLevel->set_Value("1");
    // Saving still succeeds: the variable with the line break is skipped with an error, and the
    // others are written.
    ASSERT_TRUE(ConfigVar::Save(Persistent("ctl.cfg")));
    EXPECT_EQ(ReadFile(Persistent("ctl.cfg")), "testsettings.graphicslevel \"1\"\n");
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Cannot save cvar player.name: its value holds a control character"));

    TestSettings::playerName->set_Value("tab\there");
    ASSERT_TRUE(ConfigVar::Save(Persistent("ctl.cfg")));
    EXPECT_EQ(ReadFile(Persistent("ctl.cfg")).find("player.name"), std::string::npos);
}

TEST_F(ConfigVarTest, SaveChangedVarsWritesOnlyAfterASaveFlaggedChange) {
    ConfigVar::Init();
    // This variable lacks the Save flag, so changing it is no reason to write. The call returns
    // true all the same, since having nothing to save is not a failure.
    Console::consoleAlpha->set_Value("0.4");
    ASSERT_TRUE(ConfigVar::SaveChangedVars(Persistent("changed.cfg")));
    EXPECT_FALSE(engine::FileUtil::Exists(Persistent("changed.cfg")));

    TestSettings::graphicsLevel->set_Value("0");
    ASSERT_TRUE(ConfigVar::SaveChangedVars(Persistent("changed.cfg")));
    EXPECT_NE(ReadFile(Persistent("changed.cfg")).find("testsettings.graphicslevel \"0\""), std::string::npos);

    // Saved: nothing more until the next change.
    std::filesystem::remove(Persistent("changed.cfg"));
    // The earlier file was removed, so any write here would show up as a new one.
    ASSERT_TRUE(ConfigVar::SaveChangedVars(Persistent("changed.cfg")));
    EXPECT_FALSE(engine::FileUtil::Exists(Persistent("changed.cfg")));
}

TEST_F(ConfigVarTest, AFailedSaveReportsItAndKeepsTheDirtyBit) {
    ConfigVar::Init();
    TestSettings::graphicsLevel->set_Value("5");
    // The folder does not exist, so the file cannot be opened.
    EXPECT_FALSE(ConfigVar::Save(Persistent("no/such/folder/x.cfg")));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Cannot save cvars to " + Persistent("no/such/folder/x.cfg")));
    EXPECT_FALSE(h.log().Contains("saved: "));
    // With the bit still set, a later SaveChangedVars tries again and the change is not lost.
    EXPECT_TRUE(zirvel::HasFlag(ConfigVar::DirtyFlags, Flags::Save));
}

}  // namespace
