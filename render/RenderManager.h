#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GGraph.h"
#include "render/ShadowType.h"

namespace zirvel {

class ShadowObject;

// The render singleton on the game root: the quality level and the switches it drives, the
// registry of actor shadows, a blurred still of the scene for UI graphs, and the shader warm-up.
class RenderManager : public engine::Behaviour {
    ZIRVEL_TYPE(RenderManager, engine::Behaviour)

public:
    enum class RenderQualityLevel { None = 0, Low = 1, Medium = 2, High = 3 };

    static void Describe(engine::TypeBuilder<RenderManager>&) {}

    static constexpr std::string_view kPrewarmPath = "Assets/GameRes/gameshaders/zirvelShaders.shadervariants";

    static bool s_bPostprocess;
    static bool ReflectOpen;
    static bool SpringSystem;
    static RenderQualityLevel s_quality;
    static ShadowType curShadowType;

    // The manager on the root's object, made (and its Init run) on first use; null when there
    // is no root (outside play).
    static RenderManager* Instance();
    static RenderManager* Existing() { return m_instance.get(); }

    static void SetRenderQuality(RenderQualityLevel level);
    // The shadow an actor gets at the current level: High RealTime, Medium FakeProj, else None.
    static ShadowType GetCurrentShadowType();

    void AddShadowObject(ShadowObject* shadowObj);
    void RemoveShadowObject(ShadowObject* shadowObj);
    void RefreshAllShadowObjs();
    const std::vector<engine::Ref<ShadowObject>>& shadowObjects() const { return allShadowObjects; }

    void ApplyBlur(engine::gui::GGraph* graph);
    void EnableStencilBlur();
    void DisableStencilBlur(engine::gui::GGraph* graph);
    void SetResolution(int width, int height);
    void PrewarmShaders();
    void ChangeShadowDistance(float dis);

    static bool CanHaveDof() { return s_quality == RenderQualityLevel::High; }
    static bool CanHaveBloom() { return s_quality == RenderQualityLevel::High; }
    static bool CanHaveAmbientOcclusion() { return s_quality == RenderQualityLevel::High; }
    static bool CanHaveChormaticAberration() { return s_quality == RenderQualityLevel::High; }
    static bool CanHaveColorGrading() { return s_quality == RenderQualityLevel::High; }
    static bool CanHaveVignette() {
        return s_quality == RenderQualityLevel::Medium || s_quality == RenderQualityLevel::High;
    }

    engine::RenderTexture* sceneBlurTex() const { return _sceneBlurTex.get(); }
    engine::RenderTexture* sceneColorTex() const { return _sceneColorTex.get(); }
    engine::Camera* captureCamera() const { return blurCam.get(); }
    const engine::CommandBufferPtr& sceneCommand() const { return drawSceneCommand; }
    engine::ShaderVariantCollection* prewarmed() const { return prewarmList.get(); }
    bool isBlurDirty() const { return blurDirty; }
    int blurReferences() const { return blurRefCount; }
    int originWidth() const { return m_originWidth; }
    int originHeight() const { return m_originHeight; }

    void LateUpdate() override;
    void OnDestroy() override;

    // The switches and the level back at their start values (engine reset).
    static void ResetStatics();

private:
    void Init();
    static void RefreshQuality();
    void RefreshBlurTexNew();
    void PutOnGraph(engine::gui::GGraph* graph);
    void ReleaseBlur();

    static engine::Ref<RenderManager> m_instance;

    engine::Ref<engine::RenderTexture> _sceneBlurTex;
    engine::Ref<engine::RenderTexture> _sceneColorTex;
    engine::Ref<engine::Camera> blurCam;
    bool blurDirty = true;
    int blurRefCount = 0;
    engine::Ref<engine::gui::GGraph> dirtyObj;
    engine::CommandBufferPtr drawSceneCommand;
    engine::Ref<engine::ShaderVariantCollection> prewarmList;
    int m_originWidth = 0;
    int m_originHeight = 0;
    std::vector<engine::Ref<ShadowObject>> allShadowObjects;
};

}  // namespace zirvel
