#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

// A light source (headless: it lights nothing, but its state is exact). The culling mask holds
// one bit per layer that the light lights; every layer by default.
class Light : public Behaviour {
    ZIRVEL_TYPE(Light, Behaviour)

public:
    static void Describe(TypeBuilder<Light>& t) {
        t.Field("type", &Light::type)
            .Field("intensity", &Light::intensity)
            .Field("color", &Light::color)
            .Field("range", &Light::range)
            .Field("cullingMask", &Light::cullingMask);
    }

    LightType type = LightType::Directional;
    float intensity = 1.0f;
    Color color{1, 1, 1, 1};
    float range = 10.0f;
    int32_t cullingMask = -1;
};

// One entry of the global lightmap list; each map may be absent.
struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
    Ref<Texture2D> shadowMask;
};

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

// Baked light probes: second-order spherical harmonics per probe, 9 coefficients for each of
// red, green and blue. Content form (.asset): {"type": "LightProbes", "fields": {"bakedProbes":
// [27 floats of probe 0, 27 of probe 1, ...]}}; a list whose length is not a multiple of 27 is
// malformed (see valid()).
class LightProbes : public ScriptableObject {
    ZIRVEL_TYPE(LightProbes, ScriptableObject)

public:
    static constexpr int kCoefficients = 27;
    static void Describe(TypeBuilder<LightProbes>& t) { t.Field("bakedProbes", &LightProbes::bakedProbes); }

    // Flat coefficients, kCoefficients per probe.
    std::vector<float> bakedProbes;

    int count() const { return static_cast<int>(bakedProbes.size() / kCoefficients); }
    bool valid() const { return bakedProbes.size() % kCoefficients == 0; }
    // A new set owned by the engine with the same coefficients.
    LightProbes* Copy() const;
};

// The engine's lightmap state: the global list, its mode, and the scene's light-probe set.
class LightmapSettings {
public:
    // The list as a copy (changes go through set_lightmaps, as the engine's do).
    static std::vector<LightmapData> lightmaps();
    static const std::vector<LightmapData>& lightmapsView();
    static void set_lightmaps(std::vector<LightmapData> list);
    static LightmapsMode lightmapsMode();
    static void set_lightmapsMode(LightmapsMode mode);
    // How many times the list was installed (each set_lightmaps).
    static int installCount();

    static LightProbes* lightProbes();
    static void set_lightProbes(LightProbes* probes);
    static void Reset();
};

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class DefaultReflectionMode { Skybox = 0, Custom = 1 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The scene's ambient lighting, sky box, default reflection and fog.
class RenderSettings {
public:
    static AmbientMode ambientMode;
    static Color ambientLight;  // the flat ambient colour (also the trilight sky colour)
    static Color ambientEquatorColor;
    static Color ambientGroundColor;
    static float ambientIntensity;
    static Ref<Material> skybox;
    static DefaultReflectionMode defaultReflectionMode;
    static Ref<Texture> customReflection;
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;
    static void Reset();
};

}  // namespace engine
