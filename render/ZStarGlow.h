#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/render/PostProcessing.h"

namespace zirvel {

// The game's star glow in the post-processing stack: bright parts of the image get streaks
// along two perpendicular directions, tinted by a colour. Profiles name it "ZStarGlow".
class ZStarGlow : public engine::PostProcessEffectSettings {
public:
    ZStarGlow() {
        Param("intensity", intensity);
        Param("threshold", threshold);
        Param("angle", angle);
        Param("starColor", starColor);
        Param("length", length);
    }
    engine::FloatParameter intensity{0.0f};
    engine::FloatParameter threshold{1.0f};
    // Degrees about the view axis.
    engine::FloatParameter angle{0.0f};
    engine::ColorParameter starColor{engine::Color(1, 1, 1, 1)};
    engine::FloatParameter length{1.0f};

    // The two streak directions for an angle and length, as the shader's "offset"
    // (first.x, first.y, second.x, second.y).
    static engine::Vector4 Directions(float angleDegrees, float length);
};

// Renders the glow at half the screen's size: bright extraction (pass 0), two streak steps
// along "offset" (pass 1), the composite over the source (pass 2).
class ZStarGlowRenderer : public engine::PostProcessEffectRenderer<ZStarGlow> {
public:
    static constexpr const char* kShader = "Zirvel/ZStarGlow";

    void Init() override;
    void Render(engine::PostProcessRenderContext& context) override;

    int idOffset = -1;
    int idIntensity = -1;
    int idThreshold = -1;
    int idStarColor = -1;
    int idBrightTex = -1;
    int idBlurTex = -1;
};

// Adds the glow to the stack's effect types (after the built-in stack).
void RegisterZStarGlow();

}  // namespace zirvel
