/*
 * Turns an interaction into reactions: condition collections are tried in order, the first that
 * holds runs its ReactionCollection and ends the search, and the default collection runs when none
 * holds.
 */
#include "story/Interactable.h"

#include <algorithm>

#include "core/base/GameRoot.h"

namespace zirvel {

void CallLuaReaction::ImmediateReaction() { GameRoot::CallLua(kScriptFunction, {engine::lua::Value(actionName)}); }

void ReactionCollection::Start() {
    for (const engine::Ref<Reaction>& r : reactionAssets) {
        if (Reaction* reaction = r.get()) reaction->SpecificInit();
    }
}

void ReactionCollection::React() {
    // A copy, so that a reaction changing the asset list does not disturb this loop.
    std::vector<engine::Ref<Reaction>> assets = reactionAssets;
    for (const engine::Ref<Reaction>& r : assets) {
        if (Reaction* reaction = r.get()) reaction->ImmediateReaction();
    }
    // A reaction may change the list (a reaction that adds another).
    std::vector<std::function<void()>> now = reactions;
    for (auto& reaction : now) {
        if (reaction) reaction();
    }
}

bool ConditionCollection::CheckAndReact() const {
    // An empty list also holds, so a collection without conditions keeps the later ones and the
    // default from running.
    bool hold = std::all_of(requiredConditions.begin(), requiredConditions.end(), [](const Condition& c) { return c.satisfied; });
    if (!hold) return false;
    // A collection that holds without having reactions still answers true, and Interact stops
    // there.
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
