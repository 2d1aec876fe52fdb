#pragma once

#include <string>
#include <vector>

namespace engine {

// The engine's quality presets. Each level has a name and a shadow distance that switching to
// it applies; the distance and the texture limit can be set on their own afterwards.
// Defaults: the levels "Low", "Medium", "High" (shadow distances 20, 40, 70), level 2.
class QualitySettings {
public:
    struct Level {
        std::string name;
        float shadowDistance = 40.0f;
    };

    static const std::vector<std::string> names();
    static int GetQualityLevel();
    // Clamped to the levels there are.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void set_levels(std::vector<Level> levels);

    static float shadowDistance();
    static void set_shadowDistance(float distance);
    // Mip levels skipped on every texture: 0 full resolution, each step halves.
    static int globalTextureMipmapLimit();
    static void set_globalTextureMipmapLimit(int limit);

    static void Reset();
};

}  // namespace engine
