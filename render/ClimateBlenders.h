/*
 * Declares the climate listeners and the records that configure them. The base class joins and
 * leaves the manager and answers the interface with empty bodies, so a derived blender overrides
 * just the changes it reacts to. Configuration enters through the fields named in Describe; the
 * other members are mostly the running state of a fade, set by the Change methods and advanced by
 * Tick.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/base/Time.h"
#include "engine/render/Lighting.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "render/ClimateTypes.h"
#include "render/LightingRecord.h"

namespace zirvel {

// One target of ClimateBlender: the value to reach in this climate and the seconds to get there,
// where 0 means at once.
struct ClimateParam {
    Climate climate = Climate::Invalid;
    float value = 0;
    float duration = 0;
};

struct DayTimeParam {
    DayTimeEnum dayTime = DayTimeEnum::Invalid;
    float value = 0;
    float duration = 0;
};

// The bloom of one season; PPBlender needs an entry for both ends of a change.
struct SeasonBloomPPParam {
    Seasons season = Seasons::Spring;
    float Intensity = 0;
    float Threshold = 0;
};

// Climate and DayTime use a single input and give nothing until it is known; the other three
// combine both and fall back to whichever is known.
enum class ClimateBlendMode : int32_t { Climate = 0, DayTime = 1, Multiply = 2, Additive = 3, HalfBlend = 4 };

// Follows the climate while enabled; the operations it does not use do nothing.
class ClimateListenerBehaviour : public engine::Behaviour, public IClimateListener {
    ZIRVEL_TYPE(ClimateListenerBehaviour, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ClimateListenerBehaviour>&) {}
    // A derived class that overrides OnEnable or OnDisable has to call these, since the manager
    // holds a raw pointer that must come and go with the listener.
    void OnEnable() override;
    void OnDisable() override;
    void ChangeClimateState(Climate) override {}
    void ChangeDayTimeState(DayTimeEnum) override {}
    void ChangeSeasonState(Seasons) override {}
    void PauseClimate() override {}
    void ResumeClimate() override {}
    void StopClimate() override {}
};

// Blends one float of the materials under its object, or a global shader float, by climate and
// time of day.
class ClimateBlender : public ClimateListenerBehaviour {
    ZIRVEL_TYPE(ClimateBlender, ClimateListenerBehaviour)

public:
    static void Describe(engine::TypeBuilder<ClimateBlender>& t) {
        t.Field("paramName", &ClimateBlender::paramName)
            .Field("blendMode", &ClimateBlender::blendMode)
            .Field("climateParams", &ClimateBlender::climateParams)
            .Field("dayTimeParams", &ClimateBlender::dayTimeParams)
            .Field("isGlobal", &ClimateBlender::isGlobal);
    }

    void Start() override;
    // Supplies the engine's frame time; Tick takes it as an argument and can be stepped with a
    // chosen one.
    void Update() override { Tick(engine::Time::deltaTime()); }
    void Tick(float deltaTime);
    void ChangeClimateState(Climate climate) override;
    void ChangeDayTimeState(DayTimeEnum dayTime) override;
    void SetParam();
    bool BlendParam(float& finalValue) const;

    std::string paramName;
    ClimateBlendMode blendMode = ClimateBlendMode::Climate;
    std::vector<ClimateParam> climateParams;
    std::vector<DayTimeParam> dayTimeParams;
    bool isGlobal = false;
    // Filled by Start and left empty for a global blender; while empty, SetParam writes to no
    // material.
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::vector<engine::Ref<engine::Material>> cached_materials;

    // A fade runs from the start value to the destination. curClimateValue is the value shown now;
    // it outlives the fade and becomes the start of the next.
    float climateTimer = 0, curClimateValue = 0, curClimateDstValue = 0, curClimateStartValue = 0;
    bool animatingClimate = false;
    float durationClimate = 0;
    // Stays Invalid until a listed climate arrives, which BlendParam reads as having no climate
    // value yet.
    Climate curClimate = Climate::Invalid;
    float dayTimeTimer = 0, curDayTimeValue = 0, curDayTimeDstValue = 0, curDayTimeStartValue = 0;
    bool animatingDayTime = false;
    float durationDayTime = 0;
    DayTimeEnum curDayTime = DayTimeEnum::Invalid;
};

// Cross-fades the scene's baked light probes by climate and time of day.
class TimeBlender : public ClimateListenerBehaviour {
    ZIRVEL_TYPE(TimeBlender, ClimateListenerBehaviour)

public:
    static void Describe(engine::TypeBuilder<TimeBlender>& t) {
        t.Field("lightingParams", &TimeBlender::lightingParams).Field("fadeDuration", &TimeBlender::fadeDuration);
    }

    void Start() override;
    void Update() override { Tick(engine::Time::deltaTime()); }
    void Tick(float deltaTime);
    void ChangeClimateState(Climate climate) override;
    void ChangeDayTimeState(DayTimeEnum dayTime) override;
    void ChangeStates(Climate climate, DayTimeEnum dayTime);
    void StopClimate() override;

    std::vector<LightingParam> lightingParams;
    Climate curClimate = Climate::Invalid;
    DayTimeEnum curDayTime = DayTimeEnum::Invalid;
    // Seconds; zero ends a fade on its first tick.
    float fadeDuration = 2;
    bool fading = false;
    float timer = 0;
    // Coefficient arrays (LightProbes::kCoefficients per probe); "has" tells an empty set from none.
    std::vector<float> blendProbes, curProbes, blend;
    bool hasBlendProbes = false, hasCurProbes = false;
    // The copy handed to the scene, reused as long as the probe data keeps its size.
    engine::Ref<engine::LightProbes> m_ProbeInst;

private:
    void Install(const engine::LightProbes& probes);
};

// Blends the bloom of a post-processing volume by season.
class PPBlender : public ClimateListenerBehaviour {
    ZIRVEL_TYPE(PPBlender, ClimateListenerBehaviour)

public:
    static void Describe(engine::TypeBuilder<PPBlender>& t) {
        t.Field("volume", &PPBlender::volume).Field("ppBloomParams", &PPBlender::ppBloomParams);
    }

    void Update() override { Tick(engine::Time::deltaTime()); }
    void Tick(float deltaTime);
    void ChangeSeasonState(Seasons season) override;
    bool GetPPParam(Seasons season, SeasonBloomPPParam& param) const;

    engine::Ref<engine::PostProcessVolume> volume;
    std::vector<SeasonBloomPPParam> ppBloomParams;
    float seasonTimer = 0;
    // Tick fills Intensity and Threshold of curSeasonValue and leaves its season alone.
    SeasonBloomPPParam curSeasonValue, curSeasonDstValue, curSeasonStartValue;
    bool animatingSeason = false;
    float durationSeason = 0;
    // Begins at Spring, so a first call with Spring changes nothing.
    Seasons curSeason = Seasons::Spring;
};

// Holds the global season value "jijie" at a fixed value.
class SeasonUpdate : public engine::Behaviour {
    ZIRVEL_TYPE(SeasonUpdate, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SeasonUpdate>& t) { t.Field("Season", &SeasonUpdate::Season); }
    void Update() override;
    // Goes each frame to the same global that the ClimateManager writes while blending seasons, so
    // the later write in a frame stands.
    float Season = 0;
};

// Registers the climate's types and enumerations.
void RegisterClimateTypes();

}  // namespace zirvel
