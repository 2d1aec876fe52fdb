#pragma once

#include <vector>

#include "actor/ActorLinks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// The player's proximity selector in dialogue scenes: the usable objects whose triggers the
// player is inside, reported to the scripts as they leave selection. Usables are named by
// their override name, which is their object's name for the event areas.
class ZirvelSelector : public engine::Behaviour, public IActorSelector {
    ZIRVEL_TYPE(ZirvelSelector, engine::Behaviour)

public:
    // In the order they came into range.
    std::vector<engine::Ref<engine::GameObject>> usablesInRange;

    // "sequencer.SendPlayerDeselectMessage" with the usable's name, while playing.
    void OnDeselectedUsable(engine::GameObject* usable);
    // Every usable still in range is deselected, then the list is emptied.
    void OnReturnToPool() override;

    void OnDestroy() override { OnReturnToPool(); }
};

}  // namespace zirvel
