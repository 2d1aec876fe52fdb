/*
 * Turns a panel's depth along the view axis into a clamped local scale.
 */
#include "core/ui/WorldSpaceUIScale.h"

#include "core/base/ZirvelMath.h"
#include "engine/base/Mathf.h"

namespace zirvel {

using engine::Mathf;
using engine::Vector3;

float WorldSpaceUIScale::ViewDepth(Vector3 cameraPosition, Vector3 cameraForward, Vector3 panelPosition) {
    // |d| x cos(angle) is the projection of d on the unit view axis.
    return Vector3::Dot(panelPosition - cameraPosition, cameraForward.normalized());
}

Vector3 WorldSpaceUIScale::Scale(Vector3 cachedScale, float downRatio, int oneScaleDistance, float depth,
                                 Vector3 maxScale) {
    // With downRatio 0.8 and distance 4, depth 4 gives 0.2 + 0.8 = 1, depth 8 gives 0.2 + 1.6 =
    // 1.8, and depth -4 gives -0.6, which the clamp turns into 0 for a positive base.
    const float factor = 1.0f - downRatio + downRatio * depth / static_cast<float>(oneScaleDistance);
    const Vector3 cut = ZirvelMath::KeepValidNumber(cachedScale * factor, 4);
    return {Mathf::Clamp(cut.x, 0.0f, maxScale.x), Mathf::Clamp(cut.y, 0.0f, maxScale.y),
            Mathf::Clamp(cut.z, 0.0f, maxScale.z)};
}

}  // namespace zirvel
