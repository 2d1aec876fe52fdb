/*
 * Turns the generic frame loop into a run of the game: command-line settings become overrides, the
 * root object is built from them, and a failed script start becomes exit code 1. Run publishes the
 * instance in a file-wide pointer and calls Host::Run, which calls back into DefaultConsoleView
 * and then Boot. Boot applies the overrides before CreateRoot reads any setting. A watcher object
 * reports a failure through the pointer by filling the failure text and asking the application to
 * quit; Run reads that text once the loop has returned.
 */
#include "app/GameHost.h"

#include <cstdio>

#include "core/base/GameDebug.h"
#include "core/base/GameSettings.h"
#include "core/bridge/SDKInterface.h"
#include "core/console/Console.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/WebView.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "resources/CollectingData.h"

namespace zirvel {

namespace {

// Set for the duration of GameHost::Run, so Watch can reach the running host; while it is null,
// Watch does nothing.
GameHost* s_host = nullptr;

void WriteLine(FILE* f, const std::string& text) {
    std::fputs(text.c_str(), f);
    // "ok" and "ok\n" both end as one line, and an empty text prints a blank line.
    if (text.empty() || text.back() != '\n') std::fputc('\n', f);
    std::fflush(f);
}

}  // namespace

// The console lines on standard output, one flushed line each.
class GameHost::ConsoleView : public IConsoleUI {
public:
    void Init() override {}
    void Shutdown() override {}
    void OutputString(const std::string& message) override { WriteLine(stdout, message); }
    bool IsOpen() override { return true; }
    void SetOpen(bool) override {}
    void ConsoleUpdate() override {}
    void ConsoleLateUpdate() override {}
};

// Ends the run once the root reports that the scripts could not start.
class GameHost::Watch : public engine::Behaviour {
public:
    engine::Ref<GameZirvel> watched;
    void LateUpdate() override {
        GameZirvel* root = watched.get();
        // The first reason is kept: once m_failure is filled, later frames return here, so Quit is
        // requested a single time.
        if (!s_host || !root || root->scriptStartFailure.empty() || !s_host->m_failure.empty()) return;
        s_host->m_failure = root->scriptStartFailure;
        engine::Application::Quit();
    }
};

std::string GameHost::Usage() {
    return Host::Usage() +
           "  --set KEY=VALUE   override a setting of the packaged settings.json (repeatable):\n"
           "                    bootLevel, useSimpleMode, useBundlesInEditor, ASSETBUNDLE_KEY,\n"
           "                    crashReporterAppId, telemetryCollector, httpTimeoutSeconds,\n"
           "                    httpMaxResponseBytes, allowInsecureHttp, demoServer (the demo's\n"
           "                    loopback HTTP server, e.g. http://127.0.0.1:8080)\n";
}

std::string GameHost::ParseArguments(const std::vector<std::string>& args, HostOptions& out,
                                     std::vector<std::pair<std::string, std::string>>& settings) {
    settings.clear();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--set") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) return "--set needs KEY=VALUE";
        const std::string& kv = args[++i];
        size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) return "--set needs KEY=VALUE, not '" + kv + "'";
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c", and "a=" gives an
        // empty value. Only a missing key or a missing '=' is refused.
        settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    // The base parser would reject "--set" as an unknown option, so it sees only what is left.
    // HostOptions::arguments therefore holds no "--set" pairs either.
    return Host::ParseArguments(rest, out);
}

GameHost::GameHost(HostOptions options, std::vector<std::pair<std::string, std::string>> settings)
    : Host(std::move(options)), m_settings(std::move(settings)) {}

GameHost::~GameHost() {
    // Covers a Run that was left by an exception before it could clear the pointer; a pointer to
    // another host stays untouched.
    if (s_host == this) s_host = nullptr;
}

GameZirvel* GameHost::CreateRoot() {
    GameSettings& settings = GameSettings::Current();
    // The boot scene's root: its settings are in place before it wakes.
    engine::GameObject* go = engine::GameObject::Create("GameZirvel");
    go->SetActive(false);
    go->AddComponent<engine::gui::UIContentScaler>();
    // The boot scene's UI event system sits under the root, which finds it there.
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->transform()->SetParent(go->transform(), false);
    events->AddComponent<engine::ui::EventSystem>();
    events->AddComponent<engine::ui::StandaloneInputModule>();
    auto* root = go->AddComponent<GameZirvel>();
    // A missing or empty setting leaves the component's own bootLevel in place.
    if (auto level = settings.GetString("bootLevel"); level && !level->empty()) root->bootLevel = LevelInfo{*level};
    root->useSimpleMode = settings.GetBool("useSimpleMode", false);
    root->useBundlesInEditor = settings.GetBool("useBundlesInEditor", false);
    go->SetActive(true);
    // The resource-load telemetry goes out only when a collector is configured.
    if (auto collector = settings.GetString("telemetryCollector"); collector && !collector->empty()) {
        auto* data = go->AddComponent<CollectingData>();
        data->url = *collector;
        data->isOpen = true;
    }
    return root;
}

void GameHost::InstallDesktopPlatform() {
    engine::AndroidActivity::Install(SDKInterface::activityClassPath, std::make_shared<engine::DesktopActivity>());
    engine::WebView::SetBackendFactory([] { return std::make_unique<engine::DesktopWebViewBackend>(); });
}

// Hides Host::Run, which is not virtual, so it must be called on a GameHost; through a Host
// reference the failure text would never be checked.
int GameHost::Run() {
    s_host = this;
    int code = Host::Run();
    s_host = nullptr;
    // Host::Run returns 0 after any quit request, so the text is the only sign that the scripts
    // failed.
    if (!m_failure.empty()) {
        WriteLine(stderr, "zirvel: the game's scripts failed to start: " + m_failure);
        return 1;
    }
    return code;
}

IConsoleUI* GameHost::DefaultConsoleView() {
    // The engine echoes its own log to standard error (unbuffered), so only the console needs a
    // view; with --console the terminal console shows the same lines.
    if (!m_console) m_console = std::make_unique<ConsoleView>();
    return m_console.get();
}

void GameHost::Boot() {
    GameSettings& settings = GameSettings::Current();
    for (const auto& [key, value] : m_settings) settings.SetOverride(key, value);
    // Installed before the root is created, so anything the root starts while waking already finds
    // the desktop versions.
    InstallDesktopPlatform();

    engine::GameObject* watch = engine::GameObject::Create("GameHostWatch");
    engine::GameObject::DontDestroyOnLoad(watch);
    Watch* watcher = watch->AddComponent<Watch>();

    // If CreateRoot throws, watched stays unset and Host::Run logs the exception; the watcher then
    // returns early each frame.
    watcher->watched = CreateRoot();
}

}  // namespace zirvel
