/*
 * Checks how settings are looked up: JSON text is loaded first, overrides are laid over it, and
 * the typed getters convert the result or return the caller's fallback. Some tests go through the
 * shared GameSettings::Current(), which takes its values from settings.json in the harness's
 * packaged folder, while others fill a local instance. The harness supplies both that folder and
 * the log the expectations read.
 */
#include <gtest/gtest.h>

#include "core/base/GameSettings.h"
#include "engine/base/Files.h"
#include "testkit/GameHarness.h"

using zirvel::GameSettings;

namespace {

TEST(GameSettingsTest, ValuesFromTheFileAndOverrides) {
    testkit::GameHarness h;
    // Written before Current() is asked for, so the values are there whenever the load happens.
    ASSERT_TRUE(engine::FileUtil::WriteText(
        h.packagedPath() + "/settings.json",
        R"({"name": "demo", "simple": true, "count": 12, "ratio": 0.5, "list": [1], "flag": 0})"));
    GameSettings& s = GameSettings::Current();
    EXPECT_EQ(s.GetString("name", "x"), "demo");
    EXPECT_EQ(s.GetString("count"), "12");
    // An array has no string form, so this gives nullopt although Has("list") is true below.
    EXPECT_EQ(s.GetString("list"), std::nullopt);
    EXPECT_EQ(s.GetString("absent", "fallback"), "fallback");
    EXPECT_TRUE(s.GetBool("simple", false));
    // The number 0 reads as false; the fallback true would show a failed conversion.
    EXPECT_FALSE(s.GetBool("flag", true));
    EXPECT_EQ(s.GetInt("count", 0), 12);
    EXPECT_DOUBLE_EQ(s.GetDouble("ratio", 0.0), 0.5);
    EXPECT_DOUBLE_EQ(s.GetDouble("count", 0.0), 12.0);
    EXPECT_TRUE(s.Has("list"));
    EXPECT_FALSE(s.Has("absent"));

    // Command-line texts win and are read by type.
    s.SetOverride("count", "-3");
    s.SetOverride("simple", "FALSE");
    s.SetOverride("ratio", "2.25");
    s.SetOverride("new", "yes");
    EXPECT_EQ(s.GetInt("count", 0), -3);
    EXPECT_FALSE(s.GetBool("simple", true));
    EXPECT_DOUBLE_EQ(s.GetDouble("ratio", 0.0), 2.25);
    EXPECT_EQ(s.GetString("new"), "yes");
    EXPECT_TRUE(s.Has("new"));
}

TEST(GameSettingsTest, ValuesOfTheWrongKindGiveTheFallbackWithoutShowingTheValue) {
    testkit::GameHarness h;
    GameSettings s;
    ASSERT_TRUE(s.LoadText(R"({"secret": "s3cr3t-value", "n": "12x"})", "test"));
    s.SetOverride("b", "s3cr3t-value");
    EXPECT_EQ(s.GetInt("secret", 7), 7);
    EXPECT_EQ(s.GetInt("n", 8), 8);
    EXPECT_TRUE(s.GetBool("b", true));
    EXPECT_EQ(s.GetInt("b", 9), 9);
    // One warning per failed read: "secret" and "n" as integers, then "b" as a bool and as an
    // integer. "12x" is refused whole, not read as 12.
    EXPECT_EQ(h.log().Count(engine::LogType::Warning, "setting "), 4u);
    EXPECT_FALSE(h.log().Contains("s3cr3t-value"));
}

TEST(GameSettingsTest, MissingAndBrokenFiles) {
    testkit::GameHarness h;
    GameSettings s;
    // A missing file counts as success with no settings; only a file that is present but unusable
    // makes Load return false.
    EXPECT_TRUE(s.Load(h.packagedPath() + "/none.json"));
    EXPECT_FALSE(s.Has("anything"));
    ASSERT_TRUE(engine::FileUtil::WriteText(h.packagedPath() + "/bad.json", "{\"key\": \"hidden\""));
    EXPECT_FALSE(s.Load(h.packagedPath() + "/bad.json"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "bad.json is not valid JSON"));
    ASSERT_TRUE(engine::FileUtil::WriteText(h.packagedPath() + "/array.json", "[1, 2]"));
    EXPECT_FALSE(s.Load(h.packagedPath() + "/array.json"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "array.json is not a JSON object"));
    EXPECT_FALSE(h.log().Contains("hidden"));
    s.SetOverride("k", "v");
    s.Clear();
    EXPECT_FALSE(s.Has("k"));
}

TEST(GameSettingsTest, EachRunReadsItsOwnFile) {
    {
        // The inner scope ends the first harness before the second begins. The second run writes
        // no file, so "run" falls back to 0 and the override must be gone too.
        testkit::GameHarness h;
        ASSERT_TRUE(engine::FileUtil::WriteText(h.packagedPath() + "/settings.json", R"({"run": 1})"));
        EXPECT_EQ(GameSettings::Current().GetInt("run", 0), 1);
        GameSettings::Current().SetOverride("extra", "1");
    }
    testkit::GameHarness h;
    EXPECT_EQ(GameSettings::Current().GetInt("run", 0), 0);
    EXPECT_FALSE(GameSettings::Current().Has("extra"));
}

}  // namespace
