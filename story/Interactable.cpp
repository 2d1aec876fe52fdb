#include "story/Interactable.h"

#include <algorithm>

namespace zirvel {

void ReactionCollection::React() {
    // A reaction may change the list (a reaction that adds another).
    std::vector<std::function<void()>> now = reactions;
    for (auto& reaction : now) {
        if (reaction) reaction();
    }
}

bool ConditionCollection::CheckAndReact() const {
    bool hold = std::all_of(requiredConditions.begin(), requiredConditions.end(), [](const Condition& c) { return c.satisfied; });
    if (!hold) return false;
    if (ReactionCollection* reactions = reactionCollection.get()) reactions->React();
    return true;
}

void Interactable::Interact() {
    for (const ConditionCollection& collection : conditionCollections) {
        if (collection.CheckAndReact()) return;
    }
    if (ReactionCollection* fallback = defaultReactionCollection.get()) fallback->React();
}

void Interactable::OnCharacterEnter() {
    if (engine::GameObject* icon = activeIcon.get()) icon->SetActive(true);
}

void Interactable::OnCharacterLeave() {
    if (engine::GameObject* icon = activeIcon.get()) icon->SetActive(false);
}

}  // namespace zirvel
