#pragma once

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Order-independent transparency on the camera that renders actors. Registered renderers draw
// their materials' "OITPass1" into "_OITPassOne" (half RGBA, cleared to 0) and "OITPass2" into
// "_OITPassTwo" (half single channel, cleared to 1) after the forward transparents; the blend
// material then lays the result over the camera's image. The command buffer is rebuilt only
// when the set of renderers changes.
class OITBlendPasses : public engine::Behaviour, public engine::CameraCallbacks {
    ZIRVEL_TYPE(OITBlendPasses, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<OITBlendPasses>& t) { t.Field("blender", &OITBlendPasses::blender); }

    engine::Ref<engine::Shader> blender;

    // Adds it unless present and rebuilds.
    void ReportOITRenderer(engine::Renderer* renderer);
    // Removes it when present and rebuilds.
    void RemoveOITRenderer(engine::Renderer* renderer);
    void ResetCommandBuffer();

    const std::vector<engine::Ref<engine::Renderer>>& oitMaterials() const { return m_renderers; }
    bool needOITBlend() const { return m_needOITBlend; }
    engine::Material* blendMaterial() const { return m_blendMaterial.get(); }
    const engine::CommandBufferPtr& commandBuffer() const { return m_buffer; }

    void Start() override;
    void OnDestroy() override;
    bool hasImageEffect() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

    // The draws of one pass for every registered renderer, in list order and sub-mesh order.
    static void DrawPass(engine::CommandBuffer& cmd, const std::vector<engine::Ref<engine::Renderer>>& renderers,
                         std::string_view passName);

private:
    engine::Ref<engine::Material> m_blendMaterial;
    engine::Ref<engine::Camera> m_cam;
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
    engine::CommandBufferPtr m_buffer;
    bool m_needOITBlend = false;
};

// Registers its object's renderer with the OITBlendPasses of the camera that renders actors,
// while enabled and when one of its materials has both transparency passes.
class OITReporter : public engine::Behaviour {
    ZIRVEL_TYPE(OITReporter, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<OITReporter>&) {}

    // A renderer with at least one shared material that has both "OITPass1" and "OITPass2".
    bool CheckMaterial() const;
    engine::Camera* cam() const { return m_cam.get(); }
    OITBlendPasses* blender() const { return m_Blender.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Camera> m_cam;
    engine::Ref<OITBlendPasses> m_Blender;
    engine::Ref<engine::Renderer> m_Renderer;
};

}  // namespace zirvel
