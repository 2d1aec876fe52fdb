#pragma once

#include <functional>
#include <string>
#include <vector>

#include "actor/ActorLinks.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// A condition of the story's state that an interaction asks for.
struct Condition {
    std::string description;
    bool satisfied = false;
};

// One thing an interaction does, authored as a configuration asset.
class Reaction : public engine::ScriptableObject {
    ZIRVEL_TYPE(Reaction, engine::ScriptableObject)

public:
    static void Describe(engine::TypeBuilder<Reaction>&) {}
    virtual void SpecificInit() {}
    // What the reaction does; a plain reaction does nothing.
    virtual void ImmediateReaction() {}
};

// Tells the scripts: "ApiUtils.OnLuaReaction"(actionName).
class CallLuaReaction : public Reaction {
    ZIRVEL_TYPE(CallLuaReaction, Reaction)

public:
    static constexpr const char* kScriptFunction = "ApiUtils.OnLuaReaction";
    static void Describe(engine::TypeBuilder<CallLuaReaction>& t) { t.Field("actionName", &CallLuaReaction::actionName); }
    std::string actionName;
    void ImmediateReaction() override;
};

// Reactions run in order when an interaction chooses them: the authored reaction assets, then
// the reactions that code added.
class ReactionCollection : public engine::Behaviour {
    ZIRVEL_TYPE(ReactionCollection, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ReactionCollection>& t) { t.Field("reactions", &ReactionCollection::reactionAssets); }

    std::vector<engine::Ref<Reaction>> reactionAssets;
    std::vector<std::function<void()>> reactions;
    void Start() override;
    void React();
};

// The reactions an interaction runs when all its conditions hold.
struct ConditionCollection {
    std::string description;
    std::vector<Condition> requiredConditions;
    engine::Ref<ReactionCollection> reactionCollection;

    // When every condition holds: the reactions run and the answer is true.
    bool CheckAndReact() const;
};

// A trigger object that reacts when the player's character reaches it.
class Interactable : public engine::Behaviour, public IInteractable {
    ZIRVEL_TYPE(Interactable, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<Interactable>& t) {
        t.Field("interactionLocation", &Interactable::interactionLocation)
            .Field("defaultReactionCollection", &Interactable::defaultReactionCollection)
            .Field("activeIcon", &Interactable::activeIcon);
    }

    // The character turns to this transform's rotation while it slows down at the object.
    engine::Ref<engine::Transform> interactionLocation;
    std::vector<ConditionCollection> conditionCollections;
    engine::Ref<ReactionCollection> defaultReactionCollection;
    engine::Ref<engine::GameObject> activeIcon;

    // The first collection whose conditions hold reacts; when none does, the default one.
    void Interact() override;
    void OnCharacterEnter() override;
    void OnCharacterLeave() override;
    engine::Transform* InteractionPoint() const override { return interactionLocation.get(); }
};

}  // namespace zirvel
