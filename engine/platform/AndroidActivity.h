#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A value passed to a method of the activity.
using PlatformValue = std::variant<std::nullptr_t, bool, double, std::string>;

// What a failed call into the activity throws: a missing class, no current activity, a method
// the activity lacks, or the method's own failure.
class ActivityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's activity as the platform offers it: methods called by name, without a
// result. The implementation may post answers back through PlatformMessages from any thread.
class AndroidActivity {
public:
    virtual ~AndroidActivity() = default;

    // Throws ActivityError when there is no such method or the method fails.
    virtual void Call(const std::string& method, const std::vector<PlatformValue>& args) = 0;

    // Makes `activity` the current activity of the class at `classPath` (null: the class exists
    // but has no current activity). Per run: an engine reset forgets every class.
    static void Install(std::string classPath, std::shared_ptr<AndroidActivity> activity);
    // The current activity of the class; throws ActivityError when no such class is installed
    // or it has no current activity.
    static std::shared_ptr<AndroidActivity> Current(std::string_view classPath);
};

// The host's stand-in for the activity: every call is logged by name and argument count (the
// values may carry account data) and succeeds; Reply sends a message back as the platform
// would.
class DesktopActivity : public AndroidActivity {
public:
    void Call(const std::string& method, const std::vector<PlatformValue>& args) override;
    // Queues `data` for the scene object `objectName`'s message `method` (PlatformMessages).
    void Reply(std::string objectName, std::string method, std::string data);
};

}  // namespace engine
