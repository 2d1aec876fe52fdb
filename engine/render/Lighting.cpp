/*
 * Holds the process-wide lighting state: lightmaps, their mode and the light probes in one lazily
 * built struct, and the render settings as plain static members. Setters replace values directly,
 * and each group has a Reset that brings back its defaults.
 */
#include "engine/render/Lighting.h"

namespace engine {

namespace {

struct LightmapState {
    std::vector<LightmapData> list;
    LightmapsMode mode = LightmapsMode::NonDirectional;
    int installs = 0;
    Ref<LightProbes> probes;
};

// Built on first use, so static initialisers elsewhere can call LightmapSettings whatever the
// initialisation order.
LightmapState& L() {
    static LightmapState s;
    return s;
}

}  // namespace

// The coefficients are copied by value, so editing one set leaves the other unchanged. Returns
// null if the instance cannot be created.
LightProbes* LightProbes::Copy() const {
    auto* copy = ScriptableObject::CreateInstance<LightProbes>();
    if (!copy) return nullptr;
    copy->bakedProbes = bakedProbes;
    copy->set_name(name());
    return copy;
}

std::vector<LightmapData> LightmapSettings::lightmaps() { return L().list; }
// Refers to the live list without copying; elements or iterators taken from it must not be kept
// across set_lightmaps or Reset.
const std::vector<LightmapData>& LightmapSettings::lightmapsView() { return L().list; }
void LightmapSettings::set_lightmaps(std::vector<LightmapData> list) {
    L().list = std::move(list);
    // Counts every call, even one that installs an empty or identical list.
    ++L().installs;
}
LightmapsMode LightmapSettings::lightmapsMode() { return L().mode; }
void LightmapSettings::set_lightmapsMode(LightmapsMode mode) { L().mode = mode; }
int LightmapSettings::installCount() { return L().installs; }
LightProbes* LightmapSettings::lightProbes() { return L().probes.get(); }
void LightmapSettings::set_lightProbes(LightProbes* probes) { L().probes = probes; }
// Also sets the install count back to 0 and lets go of the probes.
void LightmapSettings::Reset() { L() = LightmapState{}; }

// These starting values are repeated in Reset below; change both together, or a reset will differ
// from a fresh start.
AmbientMode RenderSettings::ambientMode = AmbientMode::Skybox;
Color RenderSettings::ambientLight{0.212f, 0.227f, 0.259f, 1};
Color RenderSettings::ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
Color RenderSettings::ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
float RenderSettings::ambientIntensity = 1.0f;
Ref<Material> RenderSettings::skybox;
DefaultReflectionMode RenderSettings::defaultReflectionMode = DefaultReflectionMode::Skybox;
Ref<Texture> RenderSettings::customReflection;
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;

void RenderSettings::Reset() {
    ambientMode = AmbientMode::Skybox;
    ambientLight = Color{0.212f, 0.227f, 0.259f, 1};
    ambientEquatorColor = Color{0.114f, 0.125f, 0.133f, 1};
    ambientGroundColor = Color{0.047f, 0.043f, 0.035f, 1};
    ambientIntensity = 1.0f;
    skybox = nullptr;
    defaultReflectionMode = DefaultReflectionMode::Skybox;
    customReflection = nullptr;
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = Color{0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
}

}  // namespace engine
