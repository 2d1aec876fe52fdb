#pragma once

#include <stdexcept>
#include <string>

#include "engine/base/Debug.h"

namespace engine::lua {

// A script error that reached C++: the script's message and the traceback taken where it was
// raised. what() is the message alone; the log shows the traceback as the exception's stack.
class LuaError : public std::runtime_error, public ExceptionWithStack {
public:
    LuaError(const std::string& message, std::string traceback)
        : std::runtime_error(message), m_traceback(std::move(traceback)) {}

    std::string message() const { return what(); }
    const std::string& traceback() const { return m_traceback; }
    std::string stackTrace() const override { return m_traceback; }

private:
    std::string m_traceback;
};

}  // namespace engine::lua
