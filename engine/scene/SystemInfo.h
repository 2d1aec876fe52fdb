#pragma once

#include <string>

namespace engine {

// Facts about the device.
class SystemInfo {
public:
    // 32 lower-case hex digits, made once and kept in the file "deviceid" of the persistent
    // folder, so it stays the same across runs. Without a usable persistent folder it holds for
    // this run only (with an error logged).
    static const std::string& deviceUniqueIdentifier();
    // Megabytes of main memory (from /proc/meminfo; 0 when unknown).
    static int systemMemorySize();
    // Megabytes of graphics memory: 0, the engine has no graphics device.
    static int graphicsMemorySize();
    static const std::string& deviceModel();
    static const std::string& operatingSystem();
    // Whether the device has a gyroscope (the input source says).
    static bool supportsGyroscope();

    static void Reset();
};

}  // namespace engine
