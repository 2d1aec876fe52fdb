#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {
class Transform;
}

namespace engine::dialogue {

// The dialogue system's hook for naming subjects it cannot find among its own tags and actors:
// a static list of resolvers from a subject name to a transform. Scene loaders register one
// each while they live. Main thread only.
class SubjectLookup {
public:
    using Resolver = std::function<Transform*(std::string_view name)>;
    using Handle = int32_t;

    // Registers a resolver; the handle removes it again. An empty resolver is refused (0).
    static Handle Add(Resolver resolver);
    // Removes the resolver of that handle; unknown handles are ignored.
    static void Remove(Handle handle);
    // Asks the resolvers from the last registered to the first; the first that knows the name
    // answers. Null when none does.
    static Transform* Find(std::string_view name);

    static size_t Count();
    // Drops every resolver (engine reset).
    static void Clear();
};

}  // namespace engine::dialogue
