#pragma once

#include "engine/assets/Material.h"
#include "engine/base/Color.h"
#include "engine/render/Lighting.h"
#include "engine/scene/Behaviour.h"
#include "render/ClimateTypes.h"
#include "resources/ObjectPool.h"

namespace zirvel {

// A set of ambient lighting values put in force while a room, a studio or a lighting component
// is shown. Taken from its pool, a record holds the engine's current render settings.
class LightingRecordData : public PoolableObject {
public:
    engine::AmbientMode ambientMode = engine::AmbientMode::Skybox;
    engine::Ref<engine::Material> skyBox;
    engine::DefaultReflectionMode reflectionMode = engine::DefaultReflectionMode::Skybox;
    engine::Ref<engine::Texture> reflectionCube;
    engine::Color ambientLight{0, 0, 0, 1};

    // Copies the engine's render settings into the record, or the record into them.
    void CaptureRenderSettings();
    void ApplyToRenderSettings() const;

    void OnGetObject() override { CaptureRenderSettings(); }
    void OnReturnObject() override {
        skyBox = nullptr;
        reflectionCube = nullptr;
    }
};

// The level manager's lighting stack as the render side reaches it: the scene layer, which owns
// the stack, fills these in when its types are registered.
struct LightingStack {
    static inline void (*push)(LightingRecordData* record) = nullptr;
    static inline void (*pop)(LightingRecordData* record) = nullptr;
};

// Puts its own ambient lighting in force while enabled.
class LightingRecord : public engine::Behaviour {
    ZIRVEL_TYPE(LightingRecord, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<LightingRecord>& t) {
        t.Field("ambientMode", &LightingRecord::ambientMode)
            .Field("skyBox", &LightingRecord::skyBox)
            .Field("ambientLight", &LightingRecord::ambientLight)
            .Field("reflectionMode", &LightingRecord::reflectionMode)
            .Field("reflectionCube", &LightingRecord::reflectionCube);
    }

    void OnEnable() override;
    void OnDisable() override;

    engine::AmbientMode ambientMode = engine::AmbientMode::Skybox;
    engine::Ref<engine::Material> skyBox;
    engine::Color ambientLight{0, 0, 0, 1};
    engine::DefaultReflectionMode reflectionMode = engine::DefaultReflectionMode::Skybox;
    engine::Ref<engine::Texture> reflectionCube;
    LightingRecordData* recordData = nullptr;
};

// The baked light probes of one climate and time of day (Invalid matches every one).
struct LightingParam {
    Climate climate = Climate::Invalid;
    DayTimeEnum dayTime = DayTimeEnum::Invalid;
    engine::Ref<engine::LightProbes> probes;
};

}  // namespace zirvel
