/*
 * Turns changes of climate, time of day and season into timed fades of shader floats, light probes
 * and bloom. Listeners join the ClimateManager when enabled and leave when disabled. Its calls
 * normally pick a target and reset a timer, and Update then moves the shown value through Tick, so
 * the Change methods and Tick share the state of a fade. TimeBlender can also install probes at
 * once, when there is no set of matching size to fade from.
 */
#include "render/ClimateBlenders.h"

#include <algorithm>
#include <string>

#include "core/base/GameDebug.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/PostProcessEffects.h"
#include "render/ClimateManager.h"

namespace zirvel {

// Unless the manager is paused, registering calls back at once with the current climate and time
// of day, so the Change methods can run inside this call.
void ClimateListenerBehaviour::OnEnable() { ClimateManager::Instance()->SetListener(this); }
void ClimateListenerBehaviour::OnDisable() {
    // Without a manager there is nothing to leave (and nothing is made while objects go away).
    if (ClimateManager* m = ClimateManager::Existing()) m->RemoveListener(this);
}

// ClimateBlender

void ClimateBlender::Start() {
    if (isGlobal) return;
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        renderers.emplace_back(r);
        for (engine::Material* m : r->materials()) cached_materials.emplace_back(m);
    }
}

// An unlisted climate leaves the present one in force. With duplicate entries the last one wins,
// since curClimateValue does not move inside the loop.
void ClimateBlender::ChangeClimateState(Climate climate) {
    if (climate == Climate::Invalid || climate == curClimate) return;
    for (const ClimateParam& p : climateParams) {
        if (p.climate != climate) continue;
        curClimate = climate;
        // Starting from the value now shown avoids a jump in mid-fade: at 0.4 on the way to 1, a
        // new target of 0 fades down from 0.4.
        curClimateStartValue = curClimateValue;
        curClimateDstValue = p.value;
        durationClimate = p.duration;
        climateTimer = 0;
        animatingClimate = true;
    }
}

// Works as ChangeClimateState does, on its own timer and values, so both fades can run side by
// side.
void ClimateBlender::ChangeDayTimeState(DayTimeEnum dayTime) {
    if (dayTime == DayTimeEnum::Invalid || dayTime == curDayTime) return;
    for (const DayTimeParam& p : dayTimeParams) {
        if (p.dayTime != dayTime) continue;
        curDayTime = dayTime;
        curDayTimeStartValue = curDayTimeValue;
        curDayTimeDstValue = p.value;
        durationDayTime = p.duration;
        dayTimeTimer = 0;
        animatingDayTime = true;
    }
}

void ClimateBlender::Tick(float deltaTime) {
    if (animatingClimate) {
        climateTimer += deltaTime;
        // A duration of zero fails this test on the first tick and takes the target directly,
        // without a division. From 0 to 1 over 2 seconds, a timer of 0.5 gives 0.25.
        if (climateTimer < durationClimate) {
            curClimateValue = curClimateStartValue + (curClimateDstValue - curClimateStartValue) * (climateTimer / durationClimate);
        } else {
            curClimateValue = curClimateDstValue;
            animatingClimate = false;
        }
        SetParam();
    }
    if (animatingDayTime) {
        dayTimeTimer += deltaTime;
        if (dayTimeTimer < durationDayTime) {
            curDayTimeValue = curDayTimeStartValue + (curDayTimeDstValue - curDayTimeStartValue) * (dayTimeTimer / durationDayTime);
        } else {
            curDayTimeValue = curDayTimeDstValue;
            animatingDayTime = false;
        }
        SetParam();
    }
}

// Returns false and leaves finalValue untouched while the mode has no known input, so SetParam
// then writes nothing.
bool ClimateBlender::BlendParam(float& finalValue) const {
    const bool climate = curClimate != Climate::Invalid;
    const bool day = curDayTime != DayTimeEnum::Invalid;
    switch (blendMode) {
        case ClimateBlendMode::Climate:
            if (!climate) return false;
            finalValue = curClimateValue;
            return true;
        case ClimateBlendMode::DayTime:
            if (!day) return false;
            finalValue = curDayTimeValue;
            return true;
        case ClimateBlendMode::Multiply:
        case ClimateBlendMode::Additive:
        case ClimateBlendMode::HalfBlend:
            if (climate && day) {
                // For day 0.5 and climate 0.8 the three modes give 0.4, 1.3 and 0.65.
                finalValue = blendMode == ClimateBlendMode::Multiply   ? curDayTimeValue * curClimateValue
                             : blendMode == ClimateBlendMode::Additive ? curDayTimeValue + curClimateValue
                                                                       : 0.5f * curDayTimeValue + 0.5f * curClimateValue;
                return true;
            }
            // With one input known, the combining modes pass it through; counting the other as
            // zero would blank a product and halve an average.
            if (day) {
                finalValue = curDayTimeValue;
                return true;
            }
            if (climate) {
                finalValue = curClimateValue;
                return true;
            }
            return false;
    }
    // Reached when blendMode holds a number outside the enumeration.
    return false;
}

void ClimateBlender::SetParam() {
    float value = 0;
    if (!BlendParam(value)) return;
    if (isGlobal) {
        engine::Shader::SetGlobalFloat(paramName, value);
        return;
    }
    if (renderers.empty()) return;
    const int id = engine::Shader::PropertyToID(paramName);
    for (const auto& m : cached_materials)
        if (m) m->SetFloat(id, value);
}

// TimeBlender

void TimeBlender::Start() { engine::LightmapSettings::set_lightProbes(nullptr); }

void TimeBlender::ChangeClimateState(Climate climate) {
    if (climate == curClimate) return;
    curClimate = climate;
    ChangeStates(curClimate, curDayTime);
}

void TimeBlender::ChangeDayTimeState(DayTimeEnum dayTime) {
    if (dayTime == curDayTime) return;
    curDayTime = dayTime;
    ChangeStates(curClimate, curDayTime);
}

// Takes the given probes without a fade and makes them the source of the next one. Tick writes
// into the installed object, so the scene gets m_ProbeInst, a copy, and not the entry's own data.
void TimeBlender::Install(const engine::LightProbes& probes) {
    // The instance follows the entry's probe count: one of another size is made anew.
    if (!m_ProbeInst || m_ProbeInst->bakedProbes.size() != probes.bakedProbes.size()) m_ProbeInst = probes.Copy();
    else m_ProbeInst->bakedProbes = probes.bakedProbes;
    engine::LightmapSettings::set_lightProbes(m_ProbeInst.get());
    // Kept apart from the instance, since a fade overwrites the instance and still needs the
    // unmixed starting values.
    curProbes = probes.bakedProbes;
    hasCurProbes = true;
    blend.assign(curProbes.size(), 0.0f);
    // What was fading in is superseded by the set installed now.
    fading = false;
    blendProbes.clear();
    hasBlendProbes = false;
}

// Goes through the whole list, so later matching entries act on what earlier ones set up: the
// first may be installed and the second then fades in from it.
void TimeBlender::ChangeStates(Climate climate, DayTimeEnum dayTime) {
    for (size_t i = 0; i < lightingParams.size(); ++i) {
        const LightingParam& p = lightingParams[i];
        // Invalid in an entry means no condition: an entry with climate Invalid and time Night
        // matches Night in rain as well as in snow.
        if (p.climate != Climate::Invalid && p.climate != climate) continue;
        if (p.dayTime != DayTimeEnum::Invalid && p.dayTime != dayTime) continue;
        if (!p.probes || !p.probes->valid()) {
            GameDebug::LogError("TimeBlender: the light probes of entry " + std::to_string(i) +
                                (p.probes ? " do not hold 27 coefficients per probe" : " are missing"));
            continue;
        }
        engine::LightProbes* scene = engine::LightmapSettings::lightProbes();
        // A fade mixes the arrays element by element, so it needs a current set, an installed
        // scene object and equal lengths; otherwise the entry is installed at once.
        if (hasCurProbes && scene && p.probes->bakedProbes.size() == curProbes.size()) {
            blendProbes = p.probes->bakedProbes;
            hasBlendProbes = true;
            fading = true;
            timer = 0;
        } else {
            Install(*p.probes);
        }
    }
}

void TimeBlender::Tick(float deltaTime) {
    if (!fading || !hasBlendProbes || !hasCurProbes) return;
    timer += deltaTime;
    engine::LightProbes* scene = engine::LightmapSettings::lightProbes();
    // Checked before the mixing, so t below stays under 1 and a fadeDuration of zero finishes here
    // without a division.
    if (timer >= fadeDuration) {
        if (scene) scene->bakedProbes = blendProbes;
        fading = false;
        // The target becomes the next fade's source. Clearing the moved-from vector gives it a
        // defined, empty state.
        curProbes = std::move(blendProbes);
        blendProbes.clear();
        hasBlendProbes = false;
        blend.assign(curProbes.size(), 0.0f);
        return;
    }
    if (curProbes.size() != blendProbes.size()) {
        GameDebug::LogError("[Error]TimeBlender: Light Probe 混合出错 ： 不一样长度的bakedProbes！");
        return;
    }
    // With a fadeDuration of 2 and a timer of 0.5, t is 0.25, and a coefficient going from 0.4 to
    // 0.8 becomes 0.5.
    const float t = timer / fadeDuration;
    const float s = 1.0f - t;
    const float* from = curProbes.data();
    const float* to = blendProbes.data();
    const size_t n = curProbes.size();
    // The scene's set of the same size is written in place: one output array stays warm in the
    // cache from frame to frame. Another size takes the blend whole.
    const bool inPlace = scene && scene->bakedProbes.size() == n;
    if (blend.size() != n) blend.assign(n, 0.0f);
    float* out = inPlace ? scene->bakedProbes.data() : blend.data();
    for (size_t i = 0; i < n; ++i) out[i] = from[i] * s + to[i] * t;
    if (scene && !inPlace) scene->bakedProbes = blend;
}

// Drops the fade and its source, so the next matching change installs its probes directly.
// m_ProbeInst is kept, and Install reuses it when the size fits.
void TimeBlender::StopClimate() {
    engine::LightmapSettings::set_lightProbes(nullptr);
    fading = false;
    curProbes.clear();
    blend.clear();
    blendProbes.clear();
    hasCurProbes = hasBlendProbes = false;
}

// PPBlender

bool PPBlender::GetPPParam(Seasons season, SeasonBloomPPParam& param) const {
    // The first entry for a season counts; without one, param keeps what the caller put in it.
    for (const SeasonBloomPPParam& p : ppBloomParams)
        if (p.season == season) {
            param = p;
            return true;
        }
    return false;
}

// Needs entries for both the old and the new season to start a fade, which runs from the old one's
// listed values. curSeason moves on even when an entry is missing.
void PPBlender::ChangeSeasonState(Seasons season) {
    if (season == curSeason) return;
    SeasonBloomPPParam from, to;
    if (GetPPParam(curSeason, from) && GetPPParam(season, to)) {
        curSeasonStartValue = from;
        curSeasonDstValue = to;
        seasonTimer = 0;
        durationSeason = 2;
        animatingSeason = true;
    }
    curSeason = season;
}

void PPBlender::Tick(float deltaTime) {
    // Without a volume the timer stands still, and a pending fade begins once there is one.
    if (!animatingSeason || !volume) return;
    seasonTimer += deltaTime;
    if (seasonTimer <= durationSeason) {
        // The divisor equals the 2 that ChangeSeasonState stores in durationSeason; they have to
        // change together to keep t within 0 to 1. Half a second in, an intensity going from 1 to
        // 3 is 1.5.
        const float t = seasonTimer / 2.0f;
        curSeasonValue.Intensity = curSeasonStartValue.Intensity + (curSeasonDstValue.Intensity - curSeasonStartValue.Intensity) * t;
        curSeasonValue.Threshold = curSeasonStartValue.Threshold + (curSeasonDstValue.Threshold - curSeasonStartValue.Threshold) * t;
    } else {
        curSeasonValue.Intensity = curSeasonDstValue.Intensity;
        curSeasonValue.Threshold = curSeasonDstValue.Threshold;
        animatingSeason = false;
    }
    engine::PostProcessProfile* profile = volume->profile();
    engine::Bloom* bloom = profile ? profile->GetSetting<engine::Bloom>() : nullptr;
    if (!bloom) return;
    bloom->intensity.Override(curSeasonValue.Intensity);
    bloom->threshold.Override(curSeasonValue.Threshold);
}

// SeasonUpdate

void SeasonUpdate::Update() { engine::Shader::SetGlobalFloat(ClimateManager::seasonVariableName, Season); }

// Enumerators and record fields are listed by hand, so an addition to one of these types needs its
// entry here too.
void RegisterClimateTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Enum<DayTimeEnum>("DayTimeEnum", {{"Invalid", DayTimeEnum::Invalid}, {"Day", DayTimeEnum::Day}, {"Night", DayTimeEnum::Night}});
    r.Enum<Seasons>("Seasons", {{"Spring", Seasons::Spring}, {"Summer", Seasons::Summer}, {"Autumn", Seasons::Autumn}, {"Winter", Seasons::Winter}});
    r.Enum<Climate>("Climate", {{"Invalid", Climate::Invalid}, {"Rain", Climate::Rain}, {"Snow", Climate::Snow}});
    r.Enum<ClimateBlendMode>("ClimateBlendMode", {{"Climate", ClimateBlendMode::Climate},
                                                  {"DayTime", ClimateBlendMode::DayTime},
                                                  {"Multiply", ClimateBlendMode::Multiply},
                                                  {"Additive", ClimateBlendMode::Additive},
                                                  {"HalfBlend", ClimateBlendMode::HalfBlend}});
    r.Record<ClimateParam>("ClimateParam")
        .Field("climate", &ClimateParam::climate)
        .Field("value", &ClimateParam::value)
        .Field("duration", &ClimateParam::duration);
    r.Record<DayTimeParam>("DayTimeParam")
        .Field("dayTime", &DayTimeParam::dayTime)
        .Field("value", &DayTimeParam::value)
        .Field("duration", &DayTimeParam::duration);
    r.Record<SeasonBloomPPParam>("SeasonBloomPPParam")
        .Field("season", &SeasonBloomPPParam::season)
        .Field("Intensity", &SeasonBloomPPParam::Intensity)
        .Field("Threshold", &SeasonBloomPPParam::Threshold);
    r.Record<LightingParam>("LightingParam")
        .Field("climate", &LightingParam::climate)
        .Field("dayTime", &LightingParam::dayTime)
        .Field("probes", &LightingParam::probes);
    r.Register<ClimateManager>();
    r.Register<ClimateListenerBehaviour>();
    r.Register<ClimateBlender>();
    r.Register<TimeBlender>();
    r.Register<PPBlender>();
    r.Register<SeasonUpdate>();
}

}  // namespace zirvel
