#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A stencil-masked blur of its camera's image: the part of the image the stencil lets through
// is copied (pass 2 of "Zirvel/ZStencilBlur", with the source's depth and stencil), blurred
// `iteration` times vertically then horizontally (pass 1), and written to the output. Without
// the shader the image passes unchanged and the render log says why.
class ZStencilBlur : public engine::Behaviour, public engine::CameraCallbacks {
    ZIRVEL_TYPE(ZStencilBlur, engine::Behaviour)

public:
    static constexpr const char* kShader = "Zirvel/ZStencilBlur";
    static void Describe(engine::TypeBuilder<ZStencilBlur>& t) { t.Field("iteration", &ZStencilBlur::iteration); }

    int iteration = 1;

    engine::Material* material() const { return _material.get(); }
    bool hasImageEffect() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Material> _material;
};

// Gamma correction of its camera's image through "Hidden/UI-GammaCorrection" (pass 0), with
// "_Gamma" following `Gamma`. Without the shader the image passes unchanged.
class GammaCorrection : public engine::Behaviour, public engine::CameraCallbacks {
    ZIRVEL_TYPE(GammaCorrection, engine::Behaviour)

public:
    static constexpr const char* kShader = "Hidden/UI-GammaCorrection";
    static void Describe(engine::TypeBuilder<GammaCorrection>& t) { t.Field("Gamma", &GammaCorrection::m_gamma); }

    float Gamma() const { return m_gamma; }
    // An edited value reaches the material at once.
    void set_Gamma(float gamma);
    engine::Material* gammaMat() const { return m_gammaMat.get(); }

    void Awake() override { MakeMaterial(); }
    void OnDestroy() override;
    bool hasImageEffect() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

private:
    void MakeMaterial();
    float m_gamma = 2.2f;
    engine::Ref<engine::Material> m_gammaMat;
};

// Each time it is enabled, turns the depth of field of its object's volume off and sets the
// volume's colour grading to the low-definition mode with the game's standard lookup texture.
// Works on the volume's own copy of its profile, so other users of the shared one keep theirs.
class PostProcessReset : public engine::Behaviour {
    ZIRVEL_TYPE(PostProcessReset, engine::Behaviour)

public:
    static constexpr const char* kLutPath = "Assets/GameRes/vfx/ppvLdrLut/LUT_cangshuge_01.png";
    static constexpr float kLutContribution = 0.449f;
    static void Describe(engine::TypeBuilder<PostProcessReset>&) {}

    void OnEnable() override;

private:
    engine::Ref<engine::PostProcessVolume> ppv;
};

// After `T` seconds sets its mesh's own material's "_StencilComp" to 3 (equal), and again every
// `T` seconds after that.
class SetStencilCompare : public engine::Behaviour {
    ZIRVEL_TYPE(SetStencilCompare, engine::Behaviour)

public:
    static constexpr int kCompareEqual = 3;
    static void Describe(engine::TypeBuilder<SetStencilCompare>& t) { t.Field("T", &SetStencilCompare::T); }

    float T = 0.2f;
    float time = 0.0f;
    engine::Material* material() const { return mat.get(); }

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Material> mat;
};

}  // namespace zirvel
