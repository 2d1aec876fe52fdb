#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Transform;
}

namespace zirvel {

class Actor;
class ICharacterMotion;

// Ties a scene's character movement to the player actor.
class PlayerControl : public engine::Behaviour {
    ZIRVEL_TYPE(PlayerControl, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<PlayerControl>& t) { t.Field("m_Cam", &PlayerControl::m_Cam); }

    engine::Ref<engine::Transform> m_Cam;

    // Puts the actor where the character stands, turned as it is.
    void RegisterActor(Actor* actor);
    void UnregisterActor() {}
    void SetCamera(engine::Transform* cam) { m_Cam = cam; }
    ICharacterMotion* character() const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void FindCharacter();
    engine::Ref<engine::Component> m_Character;
};

}  // namespace zirvel
