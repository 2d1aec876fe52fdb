/*
 * Keeps the application's state in one object behind static accessors. Configure fills in the
 * folders, the setters and Quit change single values, and Reset returns everything to the starting
 * state.
 */
#include "engine/scene/Application.h"

#include "engine/base/Files.h"

namespace engine {

namespace {
struct AppState {
    bool playing = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = -1;
    std::string dataPath;
    std::string persistentPath;
    std::string cachePath;
    bool quit = false;
    Event<> lowMemory;
};
// Created on first use, so it is ready even when called while other statics are being initialized.
AppState& A() {
    static AppState state;
    return state;
}
}  // namespace

bool Application::isPlaying() { return A().playing; }
void Application::set_isPlaying(bool playing) { A().playing = playing; }
RuntimePlatform Application::platform() { return A().platform; }
void Application::set_platform(RuntimePlatform platform) { A().platform = platform; }
bool Application::isMobilePlatform() {
    return A().platform == RuntimePlatform::Android || A().platform == RuntimePlatform::IPhonePlayer;
}
int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { A().targetFrameRate = fps; }
const std::string& Application::dataPath() { return A().dataPath; }
const std::string& Application::streamingAssetsPath() { return A().dataPath; }
const std::string& Application::persistentDataPath() { return A().persistentPath; }
const std::string& Application::temporaryCachePath() { return A().cachePath; }
// Sets a flag and returns; the caller keeps running until the host looks at quitRequested().
void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
Event<>& Application::lowMemory() { return A().lowMemory; }
void Application::RaiseLowMemory() { A().lowMemory.Raise(); }

void Application::Configure(const std::string& packaged, const std::string& persistent, const std::string& cache) {
    AppState& a = A();
    // An empty path stays empty, which marks a folder as not configured.
    auto norm = [](const std::string& p) { return p.empty() ? std::string() : FileUtil::Normalize(p); };
    a.dataPath = norm(packaged);
    a.persistentPath = norm(persistent);
    // A given cache folder wins; otherwise it lies under the persistent one, so "/data" gives
    // "/data/cache". This uses the path normalized just above.
    a.cachePath = !cache.empty() ? norm(cache) : persistent.empty() ? std::string() : FileUtil::Join(a.persistentPath, "cache");
    if (!a.cachePath.empty()) FileUtil::EnsureDirectory(a.cachePath);
}

// The values must match the initializers of AppState. Handlers of lowMemory are dropped too.
void Application::Reset() {
    AppState& a = A();
    a.playing = false;
    a.platform = RuntimePlatform::LinuxPlayer;
    a.targetFrameRate = -1;
    a.dataPath.clear();
    a.persistentPath.clear();
    a.cachePath.clear();
    a.quit = false;
    a.lowMemory.Clear();
}

}  // namespace engine
