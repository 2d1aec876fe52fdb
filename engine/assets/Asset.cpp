/*
 * Holds the engine's assets in one list of Ref handles, which read null once their object is
 * destroyed. Adopt appends to it, Live and liveCount drop null handles before they answer, and
 * DestroyAll empties it. Adopt starts the asset system first, so a later reset reaches the stored
 * objects.
 */
#include "engine/assets/Asset.h"

#include <algorithm>

#include "engine/assets/internal/AssetSystem.h"

namespace engine {

namespace {
struct StoreState {
    std::vector<Ref<Object>> objects;
    size_t pruneAt = 64;
};
StoreState& Store() {
    static StoreState state;
    return state;
}
// Sets the next limit to twice the survivors, at least 64, so that adding stays cheap: with 100
// live objects the next prune in Adopt comes at 200 entries.
void Prune(StoreState& s) {
    std::erase_if(s.objects, [](const Ref<Object>& r) { return !r; });
    s.pruneAt = std::max<size_t>(64, s.objects.size() * 2);
}
}  // namespace

int64_t Asset::GetRuntimeMemorySize(const Object* obj) {
    auto* asset = dynamic_cast<const Asset*>(obj);
    return asset && asset->alive() ? asset->runtimeMemorySize() : 0;
}

void AssetStore::Adopt(Object* obj) {
    if (!obj) return;
    // An engine reset destroys what the store holds.
    detail::AssetSystem::EnsureStarted();
    StoreState& s = Store();
    if (s.objects.size() >= s.pruneAt) Prune(s);
    s.objects.emplace_back(obj);
}

std::vector<Ref<Object>> AssetStore::Live() {
    StoreState& s = Store();
    Prune(s);
    return s.objects;
}

size_t AssetStore::liveCount() {
    StoreState& s = Store();
    Prune(s);
    return s.objects.size();
}

void AssetStore::DestroyAll() {
    StoreState& s = Store();
    // Destroying one may destroy others (a template's teardown); take the list first.
    std::vector<Ref<Object>> all = std::move(s.objects);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    s.objects.clear();
    for (auto& r : all) {
        // An earlier turn of the loop may already have destroyed this one.
        if (r) Object::DestroyImmediate(r.get());
    }
    s.pruneAt = 64;
}

}  // namespace engine
