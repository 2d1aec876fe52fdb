/*
 * Keeps one program-wide list of name resolvers and asks the newest first. Add appends an entry
 * and returns its number, which Remove uses to find the entry again. Find walks the list from the
 * end and stops at the first non-null answer.
 */
#include "engine/dialogue/SubjectLookup.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine::dialogue {

namespace {

struct Entry {
    SubjectLookup::Handle handle;
    SubjectLookup::Resolver resolver;
};

struct Registry {
    std::vector<Entry> entries;  // registration order
    SubjectLookup::Handle next = 1;
};

Registry& Get() {
    static Registry registry;
    return registry;
}

}  // namespace

SubjectLookup::Handle SubjectLookup::Add(Resolver resolver) {
    if (!resolver) return 0;
    Registry& r = Get();
    // Numbers start at 1, which leaves 0 to mean refused. Clear does not reset the counter, so old
    // handles do not match new entries.
    Handle handle = r.next++;
    r.entries.push_back({handle, std::move(resolver)});
    return handle;
}

void SubjectLookup::Remove(Handle handle) {
    auto& entries = Get().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [handle](const Entry& e) { return e.handle == handle; });
    if (it != entries.end()) entries.erase(it);
}

Transform* SubjectLookup::Find(std::string_view name) {
    auto& entries = Get().entries;
    // A resolver may add or remove others while it runs: walk by index and re-check the bound.
    for (size_t i = entries.size(); i-- > 0;) {
        if (i >= entries.size()) continue;
        // Called through a copy, since a resolver that adds or removes entries can move or destroy
        // the stored one while it runs.
        Resolver resolver = entries[i].resolver;
        if (Transform* t = resolver(name)) return t;
    }
    return nullptr;
}

size_t SubjectLookup::Count() { return Get().entries.size(); }

void SubjectLookup::Clear() { Get().entries.clear(); }

}  // namespace engine::dialogue
