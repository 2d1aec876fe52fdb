#pragma once

#include <map>
#include <vector>

#include "core/base/ZirvelLayer.h"
#include "engine/render/Lighting.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace zirvel {

// Base of the game's light components: the light on the same scene object, and whether that
// object was active when the component was created.
class ZirvelLight : public engine::Behaviour {
    ZIRVEL_TYPE(ZirvelLight, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ZirvelLight>&) {}

    engine::Light* light() const { return m_light.get(); }
    bool HasLayerMask(ZirvelLayer layer) const;
    void RemoveLayer(ZirvelLayer layer);
    void AppendLayer(ZirvelLayer layer);

    void Awake() override;

    engine::Ref<engine::Light> m_light;
    bool defaultActive = true;
};

// A light of a level scene: lit only while its scene is the active one.
class LevelLight : public ZirvelLight {
    ZIRVEL_TYPE(LevelLight, ZirvelLight)

public:
    static void Describe(engine::TypeBuilder<LevelLight>&) {}

    void Awake() override;
    void OnDestroy() override;
    void UpdateWhenLevelActive(engine::Scene scene);
    void ToggleLevelLight(bool active);
};

// A light of a studio room: registered while enabled.
class StudioLight : public ZirvelLight {
    ZIRVEL_TYPE(StudioLight, ZirvelLight)

public:
    static void Describe(engine::TypeBuilder<StudioLight>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

// A light carried by a camera: while any is registered, level lights leave the Player layer to it.
class CameraLight : public ZirvelLight {
    ZIRVEL_TYPE(CameraLight, ZirvelLight)

public:
    static void Describe(engine::TypeBuilder<CameraLight>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

// The registry of the game's lights, for the whole run.
class LightManager {
public:
    static LightManager& Instance();

    void RegisterLight(ZirvelLight* light);
    void UnregisteLight(ZirvelLight* light);
    void OnActiveSceneChanged(engine::Scene scene);
    void ToggleLevelLights(bool active);

    const std::vector<LevelLight*>& levelLights() const { return _levelLights; }
    const std::vector<StudioLight*>& studioLights() const { return _studioLights; }
    const std::vector<CameraLight*>& cameraLights() const { return _cameraLights; }
    const std::vector<LevelLight*>& dirtyLevelLights() const { return _dirtyLevelLights; }

private:
    void RefreshLightState();

    std::vector<LevelLight*> _levelLights;
    std::vector<StudioLight*> _studioLights;
    std::vector<CameraLight*> _cameraLights;
    std::vector<LevelLight*> _dirtyLevelLights;
};

// Keeps one enabled light per engine layer: the lights under the object enabled last win their
// layers.
class AutoLight : public engine::Behaviour {
    ZIRVEL_TYPE(AutoLight, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AutoLight>&) {}
    void OnEnable() override;
    void OnDisable() override;

    static std::map<int, engine::Ref<engine::Light>> s_activeLights;
};

}  // namespace zirvel
