#include "story/TimelineClipAssets.h"

namespace zirvel {

// No behaviour can have been made yet (clips are not played before the tracks exist), so there
// is none to initialise again.
void ActorChargeAsset::ReBind(engine::GameObject* self, engine::GameObject* target) {
    selfGO = self;
    targetGo = target;
    hasChange = true;
}

void TimelineEffectAsset::ReBind(engine::Transform* target) {
    targetTran = target;
    hasChange = true;
}

}  // namespace zirvel
