#pragma once

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Camera;

// The shadow-projector package: a projector above an object throws its blob or texture shadow
// down onto the receivers below. Cameras draw the enabled projectors that lie within the
// package's global cut-off distance, while the package's shadows are on.
class ShadowProjector : public Behaviour {
    ZIRVEL_TYPE(ShadowProjector, Behaviour)

public:
    static void Describe(TypeBuilder<ShadowProjector>& t) {
        t.Field("shadowSize", &ShadowProjector::shadowSize)
            .Field("shadowOpacity", &ShadowProjector::shadowOpacity)
            .Field("shadowColor", &ShadowProjector::shadowColor)
            .Field("material", &ShadowProjector::material);
    }

    float shadowSize = 1.0f;
    float shadowOpacity = 1.0f;
    Color shadowColor{0, 0, 0, 1};
    Ref<Material> material;

    // Enabled projectors of active objects, in the order they were enabled.
    static const std::vector<ShadowProjector*>& enabledProjectors();

    void OnEnable() override;
    void OnDisable() override;
};

// The package's global settings.
class ShadowProjectorSettings {
public:
    // Projectors farther than this from the camera are not drawn; 0 or less: no limit.
    // Default 50.
    static float globalCutOffDistance();
    static void set_globalCutOffDistance(float distance);
    // The package's shadows as a whole (default on).
    static bool shadowsOn();
    static void set_shadowsOn(bool on);
    // Projectors `camera` draws now.
    static int CountVisible(const Camera& camera);
    static void Reset();
};

}  // namespace engine
