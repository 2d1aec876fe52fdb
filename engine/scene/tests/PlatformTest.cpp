// Application, Screen, SystemInfo, PlayerPrefs and engine hooks against real temporary folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/PlayerPrefs.h"
#include "engine/scene/Screen.h"
#include "engine/scene/SystemInfo.h"
#include "testkit/GameHarness.h"

using engine::Application;
using engine::Engine;
using engine::EnginePhase;
using engine::PlayerPrefs;
using engine::SystemInfo;

namespace {

// gtest builds a new fixture for each test, so every test begins with its own harness. Tests call
// Restart on it to see what outlives a run and what falls back to its default.
class PlatformTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
    // Lists regular files and leaves out folders. Tests compare the full list, so a leftover
    // temporary file would make them fail as well.
    std::vector<std::string> FilesInPersistent() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(h.persistentPath()))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PlatformTest, ApplicationFoldersAndState) {
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isMobilePlatform());
    // Changes what the engine reports about its platform; the check after the restart shows that
    // the override doesn't last.
    Application::set_platform(engine::RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_EQ(Application::streamingAssetsPath(), h.packagedPath());
    EXPECT_EQ(Application::dataPath(), h.packagedPath());
    EXPECT_EQ(Application::persistentDataPath(), h.persistentPath());
    EXPECT_TRUE(std::filesystem::is_directory(Application::temporaryCachePath()));
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::set_targetFrameRate(30);
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());

    // The frame rate, the quit request and the platform were all changed above, so each check
    // below would fail if the restart kept its value.
    h.Restart();
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(PlatformTest, LowMemoryNotifiesItsListeners) {
    int heard = 0;
    int id = Application::lowMemory().Add([&] { ++heard; });
    // Sits between the two counting listeners on purpose: 1 + 10 = 11 is reached when the one
    // behind it is still called after the exception.
    Application::lowMemory().Add([] { throw std::runtime_error("listener failed"); });
    Application::lowMemory().Add([&] { heard += 10; });
    Application::RaiseLowMemory();
    EXPECT_EQ(heard, 11);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Exception, "listener failed"));
    // With the first listener gone, the second notice adds 10 alone: 11 + 10 = 21.
    Application::lowMemory().Remove(id);
    Application::RaiseLowMemory();
    EXPECT_EQ(heard, 21);
}

TEST_F(PlatformTest, ScreenSettings) {
    EXPECT_EQ(engine::Screen::width(), 1920);
    EXPECT_EQ(engine::Screen::height(), 1080);
    engine::Screen::SetResolution(1280, 720, false);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_FALSE(engine::Screen::fullScreen());
    // A width of 0 is refused with an error in the log, and the width stays at the 1280 set
    // before.
    engine::Screen::SetResolution(0, 100, true);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "at least 1 x 1"));
    engine::Screen::set_sleepTimeout(60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60);
    h.Restart();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    EXPECT_EQ(engine::Screen::width(), 1920);
}

TEST_F(PlatformTest, DeviceIdentifierIsMadeOnceAndKept) {
    std::string id = SystemInfo::deviceUniqueIdentifier();
    // ASSERT ends the test here if the length is wrong, since the later comparisons build on a
    // well-formed identifier.
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    h.Restart();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    // The identifier is kept in a single file, and nothing else is left beside it in the folder.
    EXPECT_EQ(FilesInPersistent(), (std::vector<std::string>{"deviceid"}));

    // A damaged file is replaced.
    engine::FileUtil::WriteText(h.persistentPath() + "/deviceid", "not an id");
    // The damaged text was written before this restart, so the new run finds it when the
    // identifier is next asked for.
    h.Restart();
    std::string fresh = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Warning, "damaged"));
    // The new identifier is also written back. The file ends in a newline that isn't part of the
    // 32 characters.
    EXPECT_EQ(*engine::FileUtil::ReadText(h.persistentPath() + "/deviceid"), fresh + "\n");
}

TEST_F(PlatformTest, MachineFacts) {
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    // rfind with position 0 can match at the very start only, so this checks the prefix; the rest
    // of the text depends on the machine.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u);
}

TEST_F(PlatformTest, PreferencesKeepTypesAndDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", 0.8f), 0.8f);
    PlayerPrefs::SetFloat("MusicVolume", 0.1f);
    PlayerPrefs::SetInt("Level", 7);
    PlayerPrefs::SetString("Name", "旅人");
    EXPECT_TRUE(PlayerPrefs::HasKey("MusicVolume"));
    // Compared exactly, not with a tolerance: 0.1f has no exact binary form, so a lossy conversion
    // on the way would show up here.
    EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "旅人");
    // Reading as another type gives the default; setting another type replaces the value.
    EXPECT_EQ(PlayerPrefs::GetInt("MusicVolume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Level", "none"), "none");
    // The key held an int until now. After this call GetInt falls back to its default, so a key
    // has one type at a time.
    PlayerPrefs::SetString("Level", "seven");
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), -1);
    PlayerPrefs::DeleteKey("Level");
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    // Not-a-number isn't stored, and the key doesn't come into being either.
    PlayerPrefs::SetFloat("Broken", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(PlayerPrefs::HasKey("Broken"));
}

TEST_F(PlatformTest, PreferencesSurviveARestartAndAreWrittenAtomically) {
    PlayerPrefs::SetFloat("SoundVolume", 0.35f);
    PlayerPrefs::SetInt("Count", -12);
    PlayerPrefs::Save();
    // An exact list: a temporary file left over from writing would appear here.
    EXPECT_EQ(FilesInPersistent(), (std::vector<std::string>{"PlayerPrefs.json"}));
    PlayerPrefs::SetInt("Unsaved", 1);  // saved by the shutdown
    h.Restart();
    EXPECT_EQ(PlayerPrefs::GetFloat("SoundVolume"), 0.35f);
    EXPECT_EQ(PlayerPrefs::GetInt("Count"), -12);
    EXPECT_EQ(PlayerPrefs::GetInt("Unsaved"), 1);
    // There is no Save after this, so the restart has to write the deletion. The file itself
    // stays, without the old keys.
    PlayerPrefs::DeleteAll();
    h.Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundVolume"));
    EXPECT_EQ(FilesInPersistent(), (std::vector<std::string>{"PlayerPrefs.json"}));
}

TEST_F(PlatformTest, AnUnreadablePreferencesFileStartsEmpty) {
    // The text is put in place before the restart, so that the next run has to load it.
    engine::FileUtil::WriteText(PlayerPrefs::filePath(), "{ this is not json");
    h.Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "is not a settings file"));
    // After a failed load the preferences still work: the new value is saved and read back by the
    // run after.
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Save();
    h.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(PlatformTest, HooksRunInOrderAndSafely) {
    std::vector<std::string> ran;
    // The last argument sets the order, lower first. Hooks without one share order 0 and run as
    // they were registered, which gives -5, 0, 0, 10 in the first frame.
    Engine::AddHook(EnginePhase::Render, [&] { ran.push_back("late"); }, 10);
    int removable = Engine::AddHook(EnginePhase::Render, [&] { ran.push_back("removed"); }, 5);
    Engine::AddHook(EnginePhase::Render, [&] {
        ran.push_back("first");
        // Changes the list while its own phase is running. The removal counts at once, as the hook
        // with order 5 is still to come; the hook added next waits for the following frame, though
        // its order of -100 would put it first.
        Engine::RemoveHook(removable);
        Engine::AddHook(EnginePhase::Render, [&] { ran.push_back("added"); }, -100);
    }, -5);
    // Registered ahead of the other hook of order 0, so "same order, later" shows that an
    // exception doesn't stop the phase.
    Engine::AddHook(EnginePhase::Render, [] { throw std::runtime_error("hook failed"); });
    Engine::AddHook(EnginePhase::Render, [&] { ran.push_back("same order, later"); });
    h.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "same order, later", "late"}));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Exception, "hook failed"));
    ran.clear();
    h.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"added", "first", "same order, later", "late"}));
}

TEST_F(PlatformTest, ResetDropsRunHooksAndKeepsPermanentOnes) {
    int perRun = 0;
    int permanent = 0;
    int resets = 0;
    Engine::AddHook(EnginePhase::Animation, [&] { ++perRun; });
    int keep = Engine::AddHook(EnginePhase::Animation, [&] { ++permanent; }, 0, engine::HookLifetime::Permanent);
    int handler = Engine::AddResetHandler([&] { ++resets; });
    h.Step();
    // One step runs before and one after this. The hook with the default lifetime therefore counts
    // 1, the permanent one 2, and the reset handler 1.
    h.Restart();
    h.Step();
    EXPECT_EQ(perRun, 1);
    EXPECT_EQ(permanent, 2);
    EXPECT_EQ(resets, 1);
    // A permanent hook outlasts a restart, and both lambdas refer to locals of this test, so both
    // are taken off before those locals go out of scope.
    Engine::RemoveHook(keep);
    Engine::RemoveResetHandler(handler);
}

TEST_F(PlatformTest, StepInsideAFrameIsRefused) {
    // This hook runs in the middle of a frame, so its Step call is nested in the one below. The
    // frame count of 1 shows that the inner call moved nothing forward.
    Engine::AddHook(EnginePhase::Input, [] { Engine::Step(0.1); });
    h.Step();
    EXPECT_EQ(engine::Time::frameCount(), 1);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "cannot run inside a frame"));
}

}  // namespace
