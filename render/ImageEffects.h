#pragma once

#include "engine/base/Vector.h"
#include "engine/render/RenderTexture.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace zirvel {

// The blur of scene stills: a copy down-sampled by LowSampleRate, then `blurIteration`
// vertical-then-horizontal steps of the blur shader, then its final pass.
class ImageEffects {
public:
    static const engine::Vector4 Vblur;
    static const engine::Vector4 Hblur;
    static int blurIteration;
    static int m_lowSampleTime;
    static int LowSampleRate() { return 1 << m_lowSampleTime; }

    // The material of "Zirvel/ZStencilBlur", made once (again after an engine reset).
    static engine::Material* BlurMaterial();
    // Screen size / LowSampleRate, 8-bit RGBA, one sample, no depth, not sRGB, one 2D slice.
    static engine::RenderTextureDescriptor GetBlurDesc();
    static void BlurImage(engine::Texture* src, engine::RenderTexture* dst);
};

}  // namespace zirvel
