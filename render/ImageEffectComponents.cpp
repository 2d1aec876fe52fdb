/*
 * Camera image effects and two small render components. The two image effects share one pattern:
 * each frame they try to get a material from a named shader, copy the image through untouched
 * while there is none, and destroy the material they made along with themselves. The other two
 * change state without drawing: one rewrites settings of a post-processing profile when it is
 * enabled, the other sets a stencil property on a mesh material at intervals.
 */
#include "render/ImageEffectComponents.h"

#include "core/base/GameRoot.h"
#include "engine/assets/Shader.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Screen.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

// A material of a content shader, or null (with the problem in the frame's record) while the
// shader is not there; content loaded later is found on the next try.
engine::Material* MaterialOf(const char* shaderName, const char* who) {
    // Creates a new material on each successful call, so callers keep the result and ask again
    // only while they hold none. A failed call caches nothing, which is what makes the next try
    // possible.
    engine::Shader* shader = engine::Shader::Find(shaderName);
    if (!shader) {
        engine::RenderLog::Problem(std::string(who) + ": no shader '" + shaderName + "', the image passes unchanged");
        return nullptr;
    }
    auto* mat = engine::Asset::Create<engine::Material>(shader);
    mat->set_name(who);
    return mat;
}

}  // namespace

// --- ZStencilBlur ---------------------------------------------------------------------------

void ZStencilBlur::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    using engine::Graphics;
    using engine::RenderTexture;
    // Tried on each image while no material is held, so the blur starts by itself once the shader
    // can be found.
    if (!_material) _material = MaterialOf(kShader, "ZStencilBlur");
    engine::Material* mat = _material.get();
    if (!mat) {
        Graphics::Blit(source, destination);
        return;
    }
    RenderTexture* a = RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 24);
    RenderTexture* b = RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 24);
    // The masked copy: colour into A, depth and stencil of the camera's image.
    Graphics::SetRenderTarget(a, source);
    // This draw names no destination and goes to the targets bound just above, so nothing that
    // changes the render target may come between the two calls.
    Graphics::Blit(source, mat, 2);
    // Each round goes from A to B and back to A, so the result is in A whatever the count. With an
    // `iteration` of 0 or less the loop is skipped and the masked copy is written out unblurred.
    for (int i = 0; i < iteration; ++i) {
        mat->SetVector("offset", engine::Vector4(0, 1, 0, 0));
        Graphics::Blit(a, b, mat, 1);
        mat->SetVector("offset", engine::Vector4(1, 0, 0, 0));
        Graphics::Blit(b, a, mat, 1);
    }
    Graphics::Blit(a, destination);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

void ZStencilBlur::OnDestroy() {
    if (_material) engine::Object::Destroy(_material.get());
}

// --- GammaCorrection ------------------------------------------------------------------------

void GammaCorrection::MakeMaterial() {
    if (!m_gammaMat) m_gammaMat = MaterialOf(kShader, "GammaCorrection");
    // Set again on each call, so a value that was changed before the material existed still
    // reaches it.
    if (m_gammaMat) m_gammaMat->SetFloat("_Gamma", m_gamma);
}

void GammaCorrection::set_Gamma(float gamma) {
    m_gamma = gamma;
    if (m_gammaMat) m_gammaMat->SetFloat("_Gamma", m_gamma);
}

void GammaCorrection::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    MakeMaterial();
    if (!m_gammaMat) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    engine::Graphics::Blit(source, destination, m_gammaMat.get(), 0);
}

void GammaCorrection::OnDestroy() {
    if (m_gammaMat) engine::Object::Destroy(m_gammaMat.get());
}

// --- PostProcessReset -----------------------------------------------------------------------

void PostProcessReset::OnEnable() {
    ppv = GetComponent<engine::PostProcessVolume>();
    if (!ppv) return;
    engine::PostProcessProfile* profile = ppv->profile();
    if (!profile) return;
    // Done before the colour grading is looked up, so a volume without grading still loses its
    // depth of field.
    if (auto* dof = profile->GetSetting<engine::DepthOfField>()) dof->active = false;
    auto* grading = profile->GetSetting<engine::ColorGrading>();
    if (!grading) return;
    grading->active = true;
    grading->gradingMode.Override(static_cast<int>(engine::GradingMode::LowDefinitionRange));
    engine::Texture* lut = nullptr;
    if (ResourceManager* res = GameRoot::ExistingResources()) lut = dynamic_cast<engine::Texture*>(res->LoadSync(kLutPath));
    // A missing texture is only logged: the overrides below are still written, with a null lookup
    // texture.
    if (!lut) engine::Debug::LogWarning(std::string("PostProcessReset: no lookup texture at ") + kLutPath);
    grading->ldrLut.Override(engine::Ref<engine::Texture>(lut));
    grading->ldrLutContribution.Override(kLutContribution);
}

// --- SetStencilCompare ----------------------------------------------------------------------

void SetStencilCompare::Start() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer && renderer->sharedMaterial()) mat = renderer->material();
}

void SetStencilCompare::Update() {
    if (!mat) return;
    time += engine::Time::deltaTime();
    // Strictly greater, and the timer restarts from zero without carrying the excess. With T = 0.2
    // and frames of 0.07 s the timer reads 0.07, 0.14, 0.21, so the property is set on the third
    // frame and the extra 0.01 is dropped.
    if (time <= T) return;
    mat->SetFloat("_StencilComp", static_cast<float>(kCompareEqual));
    time = 0.0f;
}

}  // namespace zirvel
