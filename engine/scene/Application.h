#pragma once

#include <string>

#include "engine/scene/Event.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// The running application: play state, platform, frame-rate target, data folders, quitting and
// the low-memory notification.
class Application {
public:
    // True in the host and the harness (from Engine::Initialize); tests may turn it off.
    static bool isPlaying();
    static void set_isPlaying(bool playing);
    static bool isEditor() { return false; }
    static RuntimePlatform platform();
    // The host reports LinuxPlayer; tests may pretend to be another platform.
    static void set_platform(RuntimePlatform platform);
    static bool isMobilePlatform();

    // Frames per second the host paces itself to in real-time mode; -1 (the default) means
    // the platform's default of 30.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);

    // The packaged (read-only) folder.
    static const std::string& dataPath();
    static const std::string& streamingAssetsPath();
    // The writable folder.
    static const std::string& persistentDataPath();
    static const std::string& temporaryCachePath();

    // Asks the host to end after the current frame.
    static void Quit();
    static bool quitRequested();

    static Event<>& lowMemory();
    // What the platform does when memory runs low.
    static void RaiseLowMemory();

    // Engine side.
    static void Configure(const std::string& packaged, const std::string& persistent, const std::string& cache);
    static void Reset();
};

}  // namespace engine
