#pragma once

#include <array>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "render/ClimateTypes.h"

namespace zirvel {

// The game's time of day, season and climate. Day and night alternate every 60 seconds; the
// season moves on every 10 seconds and then blends for 5 seconds into the next, shown through
// the global shader value "jijie"; the sky of the current map turns slowly. Everything else is
// done by the registered listeners, which hear nothing while the manager is paused (as it
// starts) until the scripts resume it.
class ClimateManager : public engine::Behaviour {
    ZIRVEL_TYPE(ClimateManager, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ClimateManager>&) {}

    static constexpr std::array<float, 4> seasonValue = {1, 3, 5, 7};
    static constexpr const char* seasonVariableName = "jijie";
    static constexpr float seasonMaxValue = 8;

    // The one manager, made on the game root's scene object on first request.
    static ClimateManager* Instance();
    // The live manager, without making one.
    static ClimateManager* Existing();

    void SetListener(IClimateListener* listener);
    void RemoveListener(IClimateListener* listener);
    void StopClimate();
    void ResumeClimate();
    void Init();
    void RefreshCurSeason() {}

    void Update() override;
    // One frame of the clocks, the season blend and the sky, with that frame time.
    void Tick(float deltaTime);

    // The sky material copy of the current map, filled in by the scene layer (none without it).
    static inline engine::Material* (*currentSkyMaterial)() = nullptr;

    const std::vector<IClimateListener*>& Listeners() const { return listeners; }

    float dayTimeDuration = 60;
    DayTimeEnum curDayTime = DayTimeEnum::Invalid;
    Climate curClimate = Climate::Invalid;
    float dayTimer = 0;
    std::vector<IClimateListener*> listeners;
    bool pause = true;
    float skyRotateSpeed = 0.4f;
    float seasonTimeDuration = 10;
    float seasonChangeDuration = 5;
    float seasonTimer = 0;
    Seasons curSeason = Seasons::Spring;
    float seasonChangeTimer = 0;
    bool seasonChanging = false;
    float curSeasonValue = 0;

private:
    void InitSeason();
    void ChangeDayTime();
    void ChangeSeason();
    void BlendSeason(float deltaTime);
    void RotateSky(float deltaTime);
    // Calls `tell` on every listener registered now and still registered when its turn comes;
    // a listener that throws is logged and the others are still told.
    template <class F>
    void Tell(const char* what, F tell);
};

}  // namespace zirvel
