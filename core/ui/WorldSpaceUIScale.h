#pragma once

#include "engine/base/Vector.h"

namespace zirvel {

// The readable-size rule of a world-space panel: the scale follows the view depth, a share
// `downRatio` of it, from the base scale at `oneScaleDistance` metres.
struct WorldSpaceUIScale {
    // Distance along the camera's view axis (negative behind the camera).
    static float ViewDepth(engine::Vector3 cameraPosition, engine::Vector3 cameraForward, engine::Vector3 panelPosition);

    // cachedScale x (1 - downRatio + downRatio x depth / oneScaleDistance), each component cut
    // to 4 decimals and clamped to 0..maxScale. oneScaleDistance must be above 0.
    static engine::Vector3 Scale(engine::Vector3 cachedScale, float downRatio, int oneScaleDistance, float depth,
                                 engine::Vector3 maxScale);
};

}  // namespace zirvel
