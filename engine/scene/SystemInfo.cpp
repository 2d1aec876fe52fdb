/*
 * Answers questions about the device from Linux system files, uname and a small identifier file in
 * the persistent data folder. The identifier, model and system name are worked out on first use
 * and cached, so later calls return references to the stored strings. Memory size is read afresh
 * on each call.
 */
#include "engine/scene/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"

#include "engine/input/Input.h"

namespace engine {

bool SystemInfo::supportsGyroscope() { return Input::gyroSupported(); }

namespace {
std::optional<std::string> g_deviceId;
std::optional<std::string> g_model;
std::optional<std::string> g_os;

// Accepts just the form NewDeviceId writes: 32 lower-case hex digits. Upper-case digits count as
// damage.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewDeviceId() {
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {  // 16 random bytes
        uint32_t v = rd();
        // Writes the low byte first, high digit before low: 0x12345678 becomes 78563412. Four
        // values of eight digits give the 32 that IsDeviceId requires.
        for (int k = 0; k < 4; ++k) {
            id.push_back(kHex[(v >> 4) & 15]);
            id.push_back(kHex[v & 15]);
            v >>= 8;
        }
    }
    return id;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    return s.substr(start);
}
}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
    if (g_deviceId) return *g_deviceId;
    const std::string& folder = Application::persistentDataPath();
    if (folder.empty()) {
        Debug::LogError("deviceUniqueIdentifier: no persistent folder; the identifier holds for this run only.");
        g_deviceId = NewDeviceId();
        return *g_deviceId;
    }
    std::string file = FileUtil::Join(folder, "deviceid");
    if (auto text = FileUtil::ReadText(file)) {
        // Removes the newline that is written after the identifier, which would otherwise fail the
        // length check.
        std::string id = Trim(*text);
        if (IsDeviceId(id)) {
            g_deviceId = id;
            return *g_deviceId;
        }
        Debug::LogWarning("deviceUniqueIdentifier: '" + file + "' is damaged; a new identifier replaces it.");
    }
    // Cached before the write, so a failed write still leaves one stable identifier until Reset.
    g_deviceId = NewDeviceId();
    if (!FileUtil::EnsureDirectory(folder) || !FileUtil::WriteTextAtomic(file, *g_deviceId + "\n")) {
        Debug::LogError("deviceUniqueIdentifier: cannot write '" + file + "': " + FileUtil::LastError() +
                        "; the identifier holds for this run only.");
    }
    return *g_deviceId;
}

int SystemInfo::systemMemorySize() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit) {
        // The file counts in kB and the result is in MB, rounded down: 16000000 kB gives 15625.
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    }
    return 0;
}

int SystemInfo::graphicsMemorySize() { return 0; }

const std::string& SystemInfo::deviceModel() {
    if (!g_model) {
        auto text = FileUtil::ReadText("/sys/devices/virtual/dmi/id/product_name");
        std::string model = text ? Trim(*text) : std::string();
        // A missing, unreadable or blank product name falls back to PC.
        g_model = model.empty() ? std::string("PC") : model;
    }
    return *g_model;
}

const std::string& SystemInfo::operatingSystem() {
    if (!g_os) {
        utsname u{};
        std::ostringstream os;
        if (uname(&u) == 0) os << u.sysname << ' ' << u.release;
        else os << "Linux";
        os << (sizeof(void*) == 8 ? " 64bit" : " 32bit");
        g_os = os.str();
    }
    return *g_os;
}

void SystemInfo::Reset() {
    // The next call reads the file again, possibly from another folder. The model and system name
    // stay cached, as they do not depend on engine state.
    g_deviceId.reset();
}

}  // namespace engine
