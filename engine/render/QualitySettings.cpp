/*
 * Keeps the active quality level, shadow distance and texture limit in one process-wide State
 * shared by the static accessors. Selecting a level copies its shadow distance into that state,
 * where a later setter may replace it.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
    std::vector<QualitySettings::Level> levels{{"Low", 20.0f}, {"Medium", 40.0f}, {"High", 70.0f}};
    int level = 2;
    float shadowDistance = 70.0f;
    int textureLimit = 0;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

const std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const Level& l : S().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int index, bool) {
    State& s = S();
    if (s.levels.empty()) return;
    // With three levels, index 7 gives 2 and -1 gives 0; the empty check above keeps the upper
    // bound from being -1.
    s.level = std::clamp(index, 0, static_cast<int>(s.levels.size()) - 1);
    s.shadowDistance = s.levels[static_cast<size_t>(s.level)].shadowDistance;
}

void QualitySettings::set_levels(std::vector<Level> levels) {
    State& s = S();
    s.levels = std::move(levels);
    // The shadow distance in force stays until the next SetQualityLevel; level 2 with only two new
    // levels becomes 1.
    s.level = std::clamp(s.level, 0, std::max(static_cast<int>(s.levels.size()) - 1, 0));
}

float QualitySettings::shadowDistance() { return S().shadowDistance; }
void QualitySettings::set_shadowDistance(float distance) { S().shadowDistance = std::max(distance, 0.0f); }
int QualitySettings::globalTextureMipmapLimit() { return S().textureLimit; }
void QualitySettings::set_globalTextureMipmapLimit(int limit) { S().textureLimit = std::max(limit, 0); }

void QualitySettings::Reset() { S() = State{}; }

}  // namespace engine
