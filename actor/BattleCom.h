#pragma once

#include <vector>

#include "actor/SoundEffectPoint.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class SoundEffectItem;

// The battle component of an actor. Only the skill sounds it keeps exist yet; skills come with
// the battle system.
class BattleCom : public engine::Behaviour {
    ZIRVEL_TYPE(BattleCom, engine::Behaviour)

public:
    struct BattleSound {
        SoundEffectPoint cue;
        engine::Ref<SoundEffectItem> item;
    };

    // Records the pair; the list stays sorted by cue end (start plus duration), latest first.
    // The item is the story subsystem's, which sits above this one: callers hand in its handle.
    void AddBattleSound(const SoundEffectPoint& cue, engine::Ref<SoundEffectItem> item);

    std::vector<BattleSound> battleSounds;
};

}  // namespace zirvel
