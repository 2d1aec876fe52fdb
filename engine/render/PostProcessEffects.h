/*
 * Declares settings classes whose constructors pass each field to Param, which records its name,
 * kind and address in the base class's table. Blending, copying, profile reading and logging all
 * work through that table, so a field without a Param call would be invisible to them. Copies and
 * blends pair parameters by position, which makes the order of the calls matter. The initial
 * values are what a blend starts from before a volume's override is mixed in.
 */
#pragma once

#include "engine/render/PostProcessing.h"

namespace engine {

// The stack's built-in settings groups, with the parameters the game's content sets.

class Bloom : public PostProcessEffectSettings {
public:
    // The base constructor has already recorded enabled, so that is parameter 0 and intensity is
    // parameter 1. The strings are the keys that profile content uses.
    Bloom() {
        Param("intensity", intensity);
        Param("threshold", threshold);
        Param("softKnee", softKnee);
        Param("diffusion", diffusion);
        Param("color", color);
    }
    FloatParameter intensity{0.0f};
    FloatParameter threshold{1.0f};
    FloatParameter softKnee{0.5f};
    FloatParameter diffusion{7.0f};
    ColorParameter color{Color(1, 1, 1, 1)};
};

class DepthOfField : public PostProcessEffectSettings {
public:
    DepthOfField() {
        Param("focusDistance", focusDistance);
        Param("aperture", aperture);
        Param("focalLength", focalLength);
    }
    FloatParameter focusDistance{10.0f};
    FloatParameter aperture{5.6f};
    FloatParameter focalLength{50.0f};
};

// Content gives these as numbers, since gradingMode is an IntParameter: 1 selects
// HighDefinitionRange. Renumbering would change what existing profiles mean.
enum class GradingMode { LowDefinitionRange = 0, HighDefinitionRange = 1, External = 2 };

class ColorGrading : public PostProcessEffectSettings {
public:
    ColorGrading() {
        Param("gradingMode", gradingMode);
        Param("ldrLut", ldrLut);
        Param("ldrLutContribution", ldrLutContribution);
        Param("temperature", temperature);
        Param("tint", tint);
        Param("postExposure", postExposure);
        Param("saturation", saturation);
        Param("contrast", contrast);
    }
    // A GradingMode as its number.
    IntParameter gradingMode{static_cast<int>(GradingMode::HighDefinitionRange)};
    // Starts null, which the built-in renderer logs as None.
    TextureParameter ldrLut;
    FloatParameter ldrLutContribution{1.0f};
    FloatParameter temperature{0.0f};
    FloatParameter tint{0.0f};
    FloatParameter postExposure{0.0f};
    FloatParameter saturation{0.0f};
    FloatParameter contrast{0.0f};
};

class Vignette : public PostProcessEffectSettings {
public:
    Vignette() {
        Param("intensity", intensity);
        Param("smoothness", smoothness);
        Param("color", color);
        Param("center", center);
    }
    FloatParameter intensity{0.0f};
    FloatParameter smoothness{0.2f};
    ColorParameter color{Color(0, 0, 0, 1)};
    Vector4Parameter center{Vector4(0.5f, 0.5f, 0, 0)};
};

class AmbientOcclusion : public PostProcessEffectSettings {
public:
    AmbientOcclusion() {
        Param("intensity", intensity);
        Param("radius", radius);
    }
    FloatParameter intensity{0.0f};
    FloatParameter radius{0.25f};
};

class ChromaticAberration : public PostProcessEffectSettings {
public:
    ChromaticAberration() { Param("intensity", intensity); }
    FloatParameter intensity{0.0f};
};

}  // namespace engine
