/*
 * Keeps one registered map, the latest to awake, and destroys its sky material with it.
 */
#include "scene/MapLoader.h"

#include "core/base/GameDebug.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

engine::Ref<MapLoader>& MapLoader::Slot() {
    static engine::Ref<MapLoader> instance;
    return instance;
}

MapLoader* MapLoader::Inst() { return Slot().get(); }

void MapLoader::Awake() {
    MapLoader* last = Slot().get();
    if (last && last != this) {
        GameDebug::LogError("need inspect: last map loader still exists");
        Slot().reset();
        engine::Object::DestroyImmediate(last->gameObject());
    }
    // Set only after the old map is destroyed, because its OnDestroy clears the slot and would
    // drop this registration.
    Slot() = this;
}

void MapLoader::OnDestroy() {
    Slot().reset();
    if (engine::Material* sky = skymat.get()) engine::Object::DestroyImmediate(sky);
}

}  // namespace zirvel
