#include "scene/EffectClip.h"

#include "core/base/GameDebug.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void EffectClip::SetArea(engine::Vector3, float, float) {
    if (!transform()->Find(kAreaChild)) return;
    // The materials belong to particle system renderers, which this platform does not have.
    GameDebug::LogWarning("EffectClip.SetArea: particle systems are not available yet");
}

}  // namespace zirvel
