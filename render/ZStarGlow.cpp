/*
 * Draws the star glow as four full-screen passes recorded into the post-processing command buffer.
 * Init looks up the shader property ids, which Render needs for the settings and the two half-size
 * targets. Render extracts the bright parts, streaks them from one target to the other and back,
 * then composites the result over the source.
 */
#include "render/ZStarGlow.h"

#include <cmath>

#include "engine/assets/Shader.h"

namespace zirvel {

// For 30 degrees and length 2, c is 0.866 and s is 0.5, which gives (1.732, 1, -1, 1.732).
engine::Vector4 ZStarGlow::Directions(float angleDegrees, float length) {
    const double a = angleDegrees * 3.14159265358979323846 / 180.0;
    // Exact zeros at quarter turns, so 90 degrees gives (0, length) and not a rounding residue.
    auto exact = [](double v) { return static_cast<float>(std::abs(v) < 1e-9 ? 0.0 : v); };
    // The cosine of 90 degrees comes out near 6e-17 in double, well under the 1e-9 limit, so it
    // becomes 0.
    const float c = exact(std::cos(a));
    const float s = exact(std::sin(a));
    // (1, 0) and (0, 1) turned about the view axis; both stay unit length before scaling.
    engine::Vector2 first(c, s);
    engine::Vector2 second(-s, c);
    first = first.normalized() * length;
    second = second.normalized() * length;
    return {first.x, first.y, second.x, second.y};
}

void ZStarGlowRenderer::Init() {
    idOffset = engine::Shader::PropertyToID("offset");
    idIntensity = engine::Shader::PropertyToID("intensity");
    idThreshold = engine::Shader::PropertyToID("threshold");
    idStarColor = engine::Shader::PropertyToID("starColor");
    idBrightTex = engine::Shader::PropertyToID("_BrightTex");
    idBlurTex = engine::Shader::PropertyToID("_StarGlowTex");
}

void ZStarGlowRenderer::Render(engine::PostProcessRenderContext& context) {
    engine::CommandBuffer& cmd = *context.command;
    engine::PropertySheet* sheet = context.propertySheets->Get(kShader);
    if (!sheet) {
        // The factory logged the missing shader; the image goes on unchanged.
        cmd.Blit(context.source, context.destination);
        return;
    }
    cmd.BeginSample("ZStarGlow");
    // Integer division rounds odd sizes down: 1921 gives 960.
    const int width = context.screenWidth / 2;
    const int height = context.screenHeight / 2;
    context.GetScreenSpaceTemporaryRT(cmd, idBrightTex, 0, context.sourceFormat, engine::RenderTextureReadWrite::Default,
                                      engine::FilterMode::Bilinear, width, height);
    // A second target of the same size is needed because a pass cannot read the texture it is
    // drawing into.
    context.GetScreenSpaceTemporaryRT(cmd, idBlurTex, 0, context.sourceFormat, engine::RenderTextureReadWrite::Default,
                                      engine::FilterMode::Bilinear, width, height);
    const ZStarGlow& s = settings();
    engine::Material& props = sheet->properties();
    props.SetFloat(idThreshold, s.threshold);
    props.SetFloat(idIntensity, s.intensity);
    engine::BlitFullscreenTriangle(cmd, context.source, idBrightTex, *sheet, 0);
    props.SetVector(idOffset, ZStarGlow::Directions(s.angle, s.length));
    engine::BlitFullscreenTriangle(cmd, idBrightTex, idBlurTex, *sheet, 1);
    // The second streak step ends in idBrightTex, so the streaked image replaces the plain bright
    // parts there before the composite.
    engine::BlitFullscreenTriangle(cmd, idBlurTex, idBrightTex, *sheet, 1);
    props.SetColor(idStarColor, s.starColor);
    engine::BlitFullscreenTriangle(cmd, context.source, context.destination, *sheet, 2);
    // The early return above comes before either target is requested, so only this path has to
    // release them.
    cmd.ReleaseTemporaryRT(idBrightTex);
    cmd.ReleaseTemporaryRT(idBlurTex);
    cmd.EndSample("ZStarGlow");
}

void RegisterZStarGlow() {
    engine::PostProcessEffects::Register<ZStarGlow, ZStarGlowRenderer>("ZStarGlow", engine::PostProcessEvent::AfterStack);
}

}  // namespace zirvel
