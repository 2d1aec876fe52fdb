#pragma once

#include <cstdint>

namespace zirvel {

enum class DayTimeEnum : int32_t { Invalid = 0, Day = 1, Night = 2 };
enum class Seasons : int32_t { Spring = 0, Summer = 1, Autumn = 2, Winter = 3 };
enum class Climate : int32_t { Invalid = 0, Rain = 1, Snow = 2 };

// What follows the climate: told when the climate, the time of day or the season changes, and
// when the climate stops.
class IClimateListener {
public:
    virtual ~IClimateListener() = default;
    virtual void ChangeClimateState(Climate climate) = 0;
    virtual void ChangeDayTimeState(DayTimeEnum dayTime) = 0;
    virtual void ChangeSeasonState(Seasons season) = 0;
    virtual void PauseClimate() = 0;
    virtual void ResumeClimate() = 0;
    virtual void StopClimate() = 0;
};

}  // namespace zirvel
