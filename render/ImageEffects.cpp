/*
 * Blurs a still into a target by working on a reduced copy: the source is scaled into one of two
 * temporary textures, blurred back and forth between them, and drawn to the destination with the
 * last pass. The settings and the material are static, so all callers share them.
 */
#include "render/ImageEffects.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Screen.h"

namespace zirvel {

const engine::Vector4 ImageEffects::Vblur{0, 1, 0, 0};
const engine::Vector4 ImageEffects::Hblur{1, 0, 0, 0};
int ImageEffects::blurIteration = 2;
int ImageEffects::m_lowSampleTime = 2;

engine::Material* ImageEffects::BlurMaterial() {
    static engine::Ref<engine::Material> material;
    if (!material) {
        // Found by name when first drawn with, so content loaded later still serves.
        auto* mat = engine::Asset::Create<engine::Material>();
        mat->set_shaderName("Zirvel/ZStencilBlur");
        mat->set_name("ZStencilBlur");
        material = mat;
    }
    return material.get();
}

engine::RenderTextureDescriptor ImageEffects::GetBlurDesc() {
    // The rate is a power of two: with m_lowSampleTime = 2 it is 1 << 2 = 4, so a 1920 x 1080
    // screen gives 480 x 270. The division drops any remainder.
    engine::RenderTextureDescriptor desc(engine::Screen::width() / LowSampleRate(), engine::Screen::height() / LowSampleRate(),
                                         engine::RenderTextureFormat::ARGB32, 0);
    desc.msaaSamples = 1;
    desc.sRGB = false;
    desc.volumeDepth = 1;
    desc.dimension = engine::TextureDimension::Tex2D;
    return desc;
}

void ImageEffects::BlurImage(engine::Texture* src, engine::RenderTexture* dst) {
    using engine::Graphics;
    using engine::RenderTexture;
    engine::Material* mat = BlurMaterial();
    const engine::RenderTextureDescriptor desc = GetBlurDesc();
    RenderTexture* a = RenderTexture::GetTemporary(desc);
    RenderTexture* b = RenderTexture::GetTemporary(desc);
    Graphics::Blit(src, a);
    // Two draws a round, ending in `a`, which the final pass reads; the default of 2 rounds makes
    // four draws.
    for (int i = 0; i < blurIteration; ++i) {
        mat->SetVector("offset", Vblur);
        Graphics::Blit(a, b, mat, 1);
        mat->SetVector("offset", Hblur);
        Graphics::Blit(b, a, mat, 1);
    }
    Graphics::Blit(a, dst, mat, 2);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

}  // namespace zirvel
