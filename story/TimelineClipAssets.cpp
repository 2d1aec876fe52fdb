#include "story/TimelineClipAssets.h"

#include "engine/scene/Transform.h"

namespace zirvel {

// No behaviour can have been made yet (clips are not played before the tracks exist), so there
// is none to initialise again.
void ActorChargeAsset::ReBind(engine::GameObject* self, engine::GameObject* target) {
    selfGO = self;
    targetGo = target;
    hasChange = true;
}

void ActorChargeAsset::BindForBattle(const std::function<engine::Object*(BindTarget)>& resolve) {
    ReBind(dynamic_cast<engine::GameObject*>(resolve(selfBinding)), dynamic_cast<engine::GameObject*>(resolve(targetBinding)));
}

void TimelineEffectAsset::BindForBattle(const std::function<engine::Object*(BindTarget)>& resolve) {
    ReBind(dynamic_cast<engine::Transform*>(resolve(targetBinding)));
}

void TimelineEffectAsset::ReBind(engine::Transform* target) {
    targetTran = target;
    hasChange = true;
}

}  // namespace zirvel
