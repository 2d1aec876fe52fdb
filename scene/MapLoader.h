#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// The older map component of a level. Only its single-instance rule exists yet; its scene
// set-up from a configuration asset comes with the map content.
class MapLoader : public engine::Behaviour {
    ZIRVEL_TYPE(MapLoader, engine::Behaviour)

public:
    // The live map of this kind, or null.
    static MapLoader* Inst();

    // The map's own copy of the scene's sky material; null until render settings carry one.
    engine::Ref<engine::Material> skymat;

    // A different map still registered is destroyed first, with an error.
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<MapLoader>& Slot();
};

}  // namespace zirvel
