/*
 * Finds the first component on its own object that can move a character, halts it on disable, and
 * places an actor at this object's position and rotation.
 */
#include "core/ui/PlayerControl.h"

#include "actor/Actor.h"
#include "core/base/ICharacterMotion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void PlayerControl::FindCharacter() {
    m_Character = nullptr;
    for (engine::Component* c : gameObject()->components()) {
        if (dynamic_cast<ICharacterMotion*>(c)) {
            m_Character = c;
            return;
        }
    }
}

// Yields null when no such component was found.
ICharacterMotion* PlayerControl::character() const { return dynamic_cast<ICharacterMotion*>(m_Character.get()); }

void PlayerControl::Awake() { FindCharacter(); }
// Searching again picks up a component added after Awake.
void PlayerControl::Start() { FindCharacter(); }

void PlayerControl::OnDisable() {
    if (ICharacterMotion* c = character()) c->Move(engine::Vector3(), false);
}

void PlayerControl::RegisterActor(Actor* actor) {
    if (!actor) return;
    engine::Transform* here = transform();
    actor->transform()->SetPositionAndRotation(here->position(), here->rotation());
}

}  // namespace zirvel
