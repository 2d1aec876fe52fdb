#include "actor/BattleCom.h"

#include <algorithm>
#include <utility>

namespace zirvel {

void BattleCom::AddBattleSound(const SoundEffectPoint& cue, engine::Ref<SoundEffectItem> item) {
    float end = cue.invokeTime + cue.duration;
    auto at = std::find_if(battleSounds.begin(), battleSounds.end(),
                           [end](const BattleSound& s) { return s.cue.invokeTime + s.cue.duration < end; });
    battleSounds.insert(at, BattleSound{cue, std::move(item)});
}

}  // namespace zirvel
