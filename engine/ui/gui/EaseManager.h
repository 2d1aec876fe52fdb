#pragma once

#include "engine/ui/gui/EaseType.h"

namespace engine::gui {

class EaseManager {
public:
    using Function = float (*)(float t);
    // The curve of `type` as Evaluate computes it (an unknown type gives Linear).
    static Function Get(EaseType type);
    // Eased progress for linear progress `t` in [0, 1]: 0 at t = 0 and 1 at t = 1 for every
    // curve; Back and Elastic overshoot in between. `t` outside [0, 1] is clamped.
    static float Evaluate(EaseType type, float t);
};

}  // namespace engine::gui
