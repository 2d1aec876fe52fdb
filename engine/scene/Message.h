#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>

#include "engine/base/Object.h"

namespace engine {

class Component;

// The optional argument of a message (SendMessage, animation events).
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Message methods by component type and name. A component answers a message through the
// handler registered for its most derived type that has one, so a derived class may replace a
// base class's handler. Registration is permanent (type metadata, not per-run state).
class MessageRegistry {
public:
    using Handler = std::function<void(Component& receiver, const MessageArg& arg)>;

    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add(typeid(T), std::move(name), [method](Component& c, const MessageArg&) { (Cast<T>(c).*method)(); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(const MessageArg&)) {
        Add(typeid(T), std::move(name),
            [method](Component& c, const MessageArg& a) { (Cast<T>(c).*method)(a); });
    }
    // A typed parameter: bool, int, float, std::string (by value or const reference) or
    // Ref<Object>. Numbers convert between int and float; other mismatches are logged.
    template <class T, class A>
    static void Register(std::string name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        std::string label = name;
        Add(typeid(T), std::move(name), [method, label](Component& c, const MessageArg& a) {
            Plain value{};
            if (!Convert(a, value, label)) return;
            (Cast<T>(c).*method)(value);
        });
    }
    static void RegisterHandler(const std::type_info& type, std::string name, Handler handler) {
        Add(type, std::move(name), std::move(handler));
    }

    // The handler `receiver` answers `name` with, or null.
    static const Handler* Find(const Component& receiver, std::string_view name);

private:
    static void Add(const std::type_info& type, std::string name, Handler handler);
    template <class T>
    static T& Cast(Component& c) {
        return dynamic_cast<T&>(c);
    }
    static bool Convert(const MessageArg& a, bool& out, const std::string& name);
    static bool Convert(const MessageArg& a, int& out, const std::string& name);
    static bool Convert(const MessageArg& a, float& out, const std::string& name);
    static bool Convert(const MessageArg& a, std::string& out, const std::string& name);
    static bool Convert(const MessageArg& a, Ref<Object>& out, const std::string& name);
};

}  // namespace engine
