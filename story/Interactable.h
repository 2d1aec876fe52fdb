#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// A condition of the story's state that an interaction asks for.
struct Condition {
    std::string description;
    bool satisfied = false;
};

// Reactions run in order when an interaction chooses them.
class ReactionCollection : public engine::Behaviour {
    ZIRVEL_TYPE(ReactionCollection, engine::Behaviour)

public:
    std::vector<std::function<void()>> reactions;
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
class Interactable : public engine::Behaviour {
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
    void Interact();
    void OnCharacterEnter();
    void OnCharacterLeave();
};

}  // namespace zirvel
