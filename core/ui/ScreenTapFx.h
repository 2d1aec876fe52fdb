#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"

namespace zirvel {

class ResourceManager;

// A small effect at every tap on the screen; in model-tap mode the scripts play a second kind
// for taps on models instead. Effects are parked when they have lived `fxLifeTime` seconds and
// used again.
class ScreenTapFx : public engine::Behaviour {
    ZIRVEL_TYPE(ScreenTapFx, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ScreenTapFx>& t) {
        t.Field("fxSample", &ScreenTapFx::fxSample)
            .Field("fxSampleMaleActor", &ScreenTapFx::fxSampleMaleActor)
            .Field("fxPath", &ScreenTapFx::fxPath)
            .Field("fxLifeTime", &ScreenTapFx::fxLifeTime)
            .Field("fxContainer", &ScreenTapFx::fxContainer)
            .Field("fxRenderCamera", &ScreenTapFx::fxRenderCamera)
            .Field("modelControl", &ScreenTapFx::modelControl)
            .Field("UILayer", &ScreenTapFx::UILayer)
            .Field("LoadingLayer", &ScreenTapFx::LoadingLayer);
    }

    static constexpr const char* kFxFolder = "Assets/GameRes/vfx/prefabs/ui/";
    static inline engine::Ref<ScreenTapFx> instance;

    engine::Ref<engine::GameObject> fxSample;
    engine::Ref<engine::GameObject> fxSampleMaleActor;
    std::string fxPath;
    float fxLifeTime = 1.0f;
    engine::Ref<engine::ui::RectTransform> fxContainer;
    engine::Ref<engine::Camera> fxRenderCamera;
    bool modelControl = false;
    int UILayer = 0;
    int LoadingLayer = 0;

    // In model-tap mode: an effect at every touch that began this frame (phones) or at the
    // mouse position, pressed or not; `istouch` picks the model kind.
    void CreatAndPlay(bool istouch);
    // Replaces the tap effect by the template "<kFxFolder><fxName>.prefab", loaded
    // asynchronously; every normal effect is destroyed first.
    void ChangeFX(const std::string& fxName);

    const std::deque<engine::Ref<engine::GameObject>>& pool() const { return m_pool; }
    const std::deque<engine::Ref<engine::GameObject>>& malePool() const { return m_malePool; }
    const std::vector<engine::Ref<engine::GameObject>>& activatedFXList() const { return m_active; }
    const std::vector<engine::Ref<engine::GameObject>>& activatedMaleFXList() const { return m_maleActive; }
    // The effect template key this component holds a load reference on, empty when none.
    const std::string& loadedPath() const { return m_loadedPath; }

    // The resource manager effects load through: the game root's unless one is set.
    void set_resourceManager(ResourceManager* res) { m_resources = res; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    ResourceManager* Resources() const;
    void PlayAtInput(bool male, bool onlyOnMouseDown);
    void Play(engine::Vector2 screen, bool male);
    void Age(std::vector<engine::Ref<engine::GameObject>>& active, std::deque<engine::Ref<engine::GameObject>>& parked);
    void OnTemplateArrived(const std::string& path, engine::Object* asset);

    std::deque<engine::Ref<engine::GameObject>> m_pool;
    std::deque<engine::Ref<engine::GameObject>> m_malePool;
    std::vector<engine::Ref<engine::GameObject>> m_active;
    std::vector<engine::Ref<engine::GameObject>> m_maleActive;
    std::string m_loadedPath;
    ResourceManager* m_resources = nullptr;
};

}  // namespace zirvel
