/*
 * Runs the clocks for day and season and passes their changes to the registered listeners.
 * Instance finds or makes the manager; each frame Tick advances the clocks, blends the season's
 * shader value and turns the sky. Changes reach the listeners through Tell, and the pause flag
 * holds these calls back while clocks, season value and sky carry on. Listeners are held as raw
 * pointers, so each must be removed before it is destroyed.
 */
#include "render/ClimateManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Shader.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

namespace {

// A function-local static is built on first use, so callers do not depend on the initialization
// order of static objects.
engine::Ref<ClimateManager>& Current() {
    static engine::Ref<ClimateManager> manager;
    return manager;
}

}  // namespace

ClimateManager* ClimateManager::Existing() { return Current().get(); }

ClimateManager* ClimateManager::Instance() {
    if (ClimateManager* live = Current().get()) return live;
    engine::GameObject* root = GameRoot::Ask();
    // Without a game root (a program that runs the render layer alone) the manager keeps its
    // own object.
    if (!root) root = engine::GameObject::Create("ClimateManager");
    // A manager already on the root is adopted with its state as it stands; Init runs for a newly
    // added one.
    if (ClimateManager* onRoot = root->GetComponent<ClimateManager>()) {
        Current() = onRoot;
        return onRoot;
    }
    auto* manager = root->AddComponent<ClimateManager>();
    Current() = manager;
    manager->Init();
    return manager;
}

void ClimateManager::Init() {
    InitSeason();
    // From Invalid this gives Day, since whatever is not Day turns into Day.
    ChangeDayTime();
    dayTimer = 0;
    seasonTimer = 0;
    seasonChanging = false;
    GameDebug::LogWarning("ClimateManager initialized");
}

template <class F>
void ClimateManager::Tell(const char* what, F tell) {
    // Listeners may join or leave while being told, which would upset iteration over the member
    // list; one that joins is not part of this round.
    std::vector<IClimateListener*> now = listeners;
    for (IClimateListener* l : now) {
        // A listener removed during this round may already be destroyed, so its pointer is
        // compared before it is followed.
        if (std::find(listeners.begin(), listeners.end(), l) == listeners.end()) continue;
        try {
            tell(l);
        } catch (const std::exception& e) {
            GameDebug::LogError(std::string("ClimateManager: a listener failed on ") + what + ": " + e.what());
        } catch (...) {
            GameDebug::LogError(std::string("ClimateManager: a listener failed on ") + what);
        }
    }
}

void ClimateManager::InitSeason() {
    curSeason = Seasons::Spring;
    engine::Shader::SetGlobalFloat(seasonVariableName, seasonValue[0]);
    if (!pause) Tell("ChangeSeasonState", [&](IClimateListener* l) { l->ChangeSeasonState(curSeason); });
}

void ClimateManager::ChangeDayTime() {
    curDayTime = curDayTime == DayTimeEnum::Day ? DayTimeEnum::Night : DayTimeEnum::Day;
    if (!pause && !listeners.empty())
        Tell("ChangeDayTimeState", [&](IClimateListener* l) { l->ChangeDayTimeState(curDayTime); });
}

void ClimateManager::ChangeSeason() {
    curSeason = static_cast<Seasons>((static_cast<int>(curSeason) + 1) % 4);
    seasonChangeTimer = 0;
    seasonChanging = true;
    if (!pause) Tell("ChangeSeasonState", [&](IClimateListener* l) { l->ChangeSeasonState(curSeason); });
}

void ClimateManager::BlendSeason(float deltaTime) {
    seasonChangeTimer += deltaTime;
    float t = seasonChangeTimer / seasonChangeDuration;
    const float own = seasonValue[static_cast<size_t>(curSeason)];
    if (t < 1) {
        float target = own;
        const float start = curSeasonValue;
        // The value moves forward round a ring of 8. From Winter's 7 to Spring's 1 the target
        // becomes 9: halfway the value is 8, written as 0, and at three quarters it is 8.5,
        // written as 0.5.
        if (start > target) target += seasonMaxValue;
        float value = start + (target - start) * std::clamp(t, 0.0f, 1.0f);
        engine::Shader::SetGlobalFloat(seasonVariableName, std::fmod(value, seasonMaxValue));
        return;
    }
    engine::Shader::SetGlobalFloat(seasonVariableName, own);
    seasonChanging = false;
    seasonChangeTimer = 0;
    // Stored at the end and not during the blend, because the interpolation needs a fixed start.
    curSeasonValue = own;
}

void ClimateManager::RotateSky(float deltaTime) {
    engine::Material* sky = currentSkyMaterial ? currentSkyMaterial() : nullptr;
    if (!sky || !sky->HasProperty("_Rotation")) return;
    sky->SetFloat("_Rotation", sky->GetFloat("_Rotation") + deltaTime * skyRotateSpeed);
}

void ClimateManager::Update() { Tick(engine::Time::deltaTime()); }

void ClimateManager::Tick(float deltaTime) {
    dayTimer += deltaTime;
    if (dayTimer >= dayTimeDuration) {
        ChangeDayTime();
        dayTimer = 0;
    }
    if (seasonChanging) {
        BlendSeason(deltaTime);
    } else {
        // The season clock rests during a blend, so with the default durations a season change
        // comes about every 15 seconds: 10 waiting and 5 blending.
        seasonTimer += deltaTime;
        if (seasonTimer >= seasonTimeDuration) {
            ChangeSeason();
            seasonTimer = 0;
        }
    }
    RotateSky(deltaTime);
}

void ClimateManager::SetListener(IClimateListener* listener) {
    if (!listener || std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
    // A listener added during a pause gets the time of day later, from ResumeClimate.
    if (pause) return;
    try {
        listener->ChangeClimateState(curClimate);
        listener->ChangeDayTimeState(curDayTime);
    } catch (const std::exception& e) {
        GameDebug::LogError(std::string("ClimateManager: a listener failed on registration: ") + e.what());
    }
}

void ClimateManager::RemoveListener(IClimateListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ClimateManager::StopClimate() {
    if (pause) return;
    pause = true;
    Tell("StopClimate", [](IClimateListener* l) {
        // StopClimate comes second so that probes TimeBlender sets up for Day are dropped again;
        // the other way round they could stay installed.
        l->ChangeDayTimeState(DayTimeEnum::Day);
        l->StopClimate();
    });
}

void ClimateManager::ResumeClimate() {
    if (!pause) return;
    pause = false;
    // The day clock ran on during the pause, so the time of day may have changed since it began.
    Tell("ResumeClimate", [&](IClimateListener* l) { l->ChangeDayTimeState(curDayTime); });
}

}  // namespace zirvel
