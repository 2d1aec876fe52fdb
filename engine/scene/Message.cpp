/*
 * Finds the handler a component answers a message with, and converts message arguments to the type
 * a handler takes. Add fills a table keyed by type and name; Find searches it from the receiver's
 * dynamic type outwards through its bases and remembers the answer. Typed handlers made by
 * Register call Convert, and skip the method when it returns false. Both tables live in one state
 * shared by the whole program.
 */
#include "engine/scene/Message.h"

#include <cxxabi.h>

#include <map>
#include <typeindex>

#include "engine/base/Debug.h"
#include "engine/scene/Component.h"

namespace engine {

namespace {

struct Key {
    std::type_index type;
    std::string name;
    // The name is compared only between equal types, which gives std::map the strict order it
    // needs.
    bool operator<(const Key& o) const {
        if (type != o.type) return type < o.type;
        return name < o.name;
    }
};

struct RegistryState {
    std::map<Key, MessageRegistry::Handler> handlers;
    // (dynamic type, name) -> resolved handler or null; cleared by every registration.
    std::map<Key, const MessageRegistry::Handler*> resolved;
};

// Built on first use, so registrations made during static initialization work whatever order the
// source files are initialized in.
RegistryState& R() {
    static RegistryState state;
    return state;
}

// The public base classes of a class type, from its run-time type information (the
// Itanium C++ ABI that GCC and Clang use).
void DirectBases(const std::type_info& type, std::vector<const std::type_info*>& out) {
    // This kind of type information covers a single, public, non-virtual base. Other forms of
    // inheritance use the one below, and a class without bases matches neither and adds nothing.
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        out.push_back(si->__base_type);
        return;
    }
    if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i) {
            const abi::__base_class_type_info& base = vmi->__base_info[i];
            // Non-public bases are left out; the dynamic_cast in Cast could not reach them either.
            if (base.__offset_flags & abi::__base_class_type_info::__public_mask) out.push_back(base.__base_type);
        }
    }
}

}  // namespace

void MessageRegistry::Add(const std::type_info& type, std::string name, Handler handler) {
    RegistryState& r = R();
    // Registering the same type and name again replaces the earlier handler.
    r.handlers[Key{std::type_index(type), std::move(name)}] = std::move(handler);
    // A new handler may be nearer to a type than the cached one, or may answer a cached miss.
    r.resolved.clear();
}

const MessageRegistry::Handler* MessageRegistry::Find(const Component& receiver, std::string_view name) {
    RegistryState& r = R();
    if (r.handlers.empty()) return nullptr;
    const std::type_info& dynamicType = typeid(receiver);
    Key key{std::type_index(dynamicType), std::string(name)};
    auto cached = r.resolved.find(key);
    // A cached null is an answer too: this type is known to have no handler for the name.
    if (cached != r.resolved.end()) return cached->second;

    // Breadth first from the most derived type: the nearest registration wins.
    const Handler* found = nullptr;
    std::vector<const std::type_info*> level{&dynamicType};
    // For D deriving from B and C the levels are {D}, then {B, C}, then their bases. Between two
    // bases on one level, the one declared first wins.
    while (!found && !level.empty()) {
        std::vector<const std::type_info*> next;
        for (const std::type_info* t : level) {
            auto it = r.handlers.find(Key{std::type_index(*t), key.name});
            if (it != r.handlers.end()) {
                found = &it->second;
                break;
            }
            DirectBases(*t, next);
        }
        level = std::move(next);
    }
    r.resolved.emplace(std::move(key), found);
    return found;
}

namespace {
bool Mismatch(const std::string& name, const char* wanted) {
    Debug::LogError("SendMessage " + name + ": the receiver takes a " + wanted + " argument.");
    return false;
}
}  // namespace

bool MessageRegistry::Convert(const MessageArg& a, bool& out, const std::string& name) {
    if (auto* v = std::get_if<bool>(&a)) {
        out = *v;
        return true;
    }
    return Mismatch(name, "bool");
}

bool MessageRegistry::Convert(const MessageArg& a, int& out, const std::string& name) {
    if (auto* v = std::get_if<int>(&a)) {
        out = *v;
        return true;
    }
    if (auto* f = std::get_if<float>(&a)) {
        // The fraction is cut off toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        out = static_cast<int>(*f);
        return true;
    }
    return Mismatch(name, "int");
}

bool MessageRegistry::Convert(const MessageArg& a, float& out, const std::string& name) {
    if (auto* v = std::get_if<float>(&a)) {
        out = *v;
        return true;
    }
    if (auto* i = std::get_if<int>(&a)) {
        out = static_cast<float>(*i);
        return true;
    }
    return Mismatch(name, "float");
}

bool MessageRegistry::Convert(const MessageArg& a, std::string& out, const std::string& name) {
    if (auto* v = std::get_if<std::string>(&a)) {
        out = *v;
        return true;
    }
    return Mismatch(name, "string");
}

bool MessageRegistry::Convert(const MessageArg& a, Ref<Object>& out, const std::string& name) {
    if (auto* v = std::get_if<Ref<Object>>(&a)) {
        out = *v;
        return true;
    }
    // A message sent without an argument passes as a null reference; the other typed parameters
    // report a mismatch for it.
    if (std::holds_alternative<std::monostate>(a)) {
        out = nullptr;
        return true;
    }
    return Mismatch(name, "object");
}

}  // namespace engine
