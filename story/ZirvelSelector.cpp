/*
 * Tells the scripts which usables the player's selector lets go.
 */
#include "story/ZirvelSelector.h"

#include "engine/scene/Application.h"
#include "story/DialogueManager.h"

namespace zirvel {

void ZirvelSelector::OnDeselectedUsable(engine::GameObject* usable) {
    if (!engine::Application::isPlaying() || !usable) return;
    DialogueManager::CallLua("sequencer.SendPlayerDeselectMessage", {engine::lua::Value(usable->name())});
}

void ZirvelSelector::OnReturnToPool() {
    // The list is emptied before the scripts run, so a call back into this method finds nothing to
    // report twice.
    std::vector<engine::Ref<engine::GameObject>> inRange = std::move(usablesInRange);
    usablesInRange.clear();
    for (auto& usable : inRange) OnDeselectedUsable(usable.get());
}

}  // namespace zirvel
