#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AndroidActivity.h"

namespace testkit {

// An activity for tests: it offers the methods it was given, records every call of them in
// order, and throws ActivityError for a method it lacks or one told to fail.
class RecordingActivity : public engine::AndroidActivity {
public:
    struct Call {
        std::string method;
        std::vector<engine::PlatformValue> args;
    };

    explicit RecordingActivity(std::set<std::string> methods) : m_methods(std::move(methods)) {}

    void Call(const std::string& method, const std::vector<engine::PlatformValue>& args) override;
    // From now on `method` throws ActivityError(message) when called (after being recorded).
    void Fail(const std::string& method, std::string message) { m_failures[method] = std::move(message); }

    const std::vector<struct Call>& calls() const { return m_calls; }

private:
    std::set<std::string> m_methods;
    std::map<std::string, std::string> m_failures;
    std::vector<struct Call> m_calls;
};

}  // namespace testkit
