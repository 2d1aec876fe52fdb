#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Lighting.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GTweener.h"

namespace zirvel {

class MapEventArea;

// Fades a camera light between an indoor and an outdoor intensity as the player crosses the
// indoor areas of the current map.
class CameraLightToggle : public engine::Behaviour {
    ZIRVEL_TYPE(CameraLightToggle, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraLightToggle>& t) {
        t.Field("IndoorIntensity", &CameraLightToggle::IndoorIntensity)
            .Field("OutdoorIntensity", &CameraLightToggle::OutdoorIntensity)
            .Field("tweenDuration", &CameraLightToggle::tweenDuration);
    }

    // The map side as this component reaches it; the scene layer fills these in.
    struct SceneHooks {
        // Starts (true) or stops (false) listening to the indoor and outdoor area events.
        static inline void (*listen)(CameraLightToggle* toggle, bool on) = nullptr;
        // 1 when the current map has the player indoors, 0 outdoors, -1 without a level
        // manager or a current map.
        static inline int (*playerIndoors)() = nullptr;
    };

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnInDoor(MapEventArea* area);
    void OnOutDoor(MapEventArea* area);
    void ToggleLight(float intensity);

    engine::Ref<engine::Light> m_light;
    float IndoorIntensity = 1;
    float OutdoorIntensity = 0;
    float tweenDuration = 0.5f;
    engine::gui::GTweenerRef currentTweener;

private:
    void FindLight();
};

}  // namespace zirvel
