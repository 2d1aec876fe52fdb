#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

// A moving body for the colliders on its object and below. Kinematic bodies move only when
// their transform is moved; the others carry their velocity at each fixed step and fall under
// gravity when `useGravity` is on. Contacts are not resolved: nothing in the game pushes bodies
// apart, it only asks where things are.
class Rigidbody final : public Component {
    ZIRVEL_TYPE(Rigidbody, Component)

public:
    static void Describe(TypeBuilder<Rigidbody>& t) {
        t.Field("isKinematic", &Rigidbody::isKinematic)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("mass", &Rigidbody::mass)
            .Field("velocity", &Rigidbody::velocity);
    }

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    Vector3 velocity;

    void Awake() override;
    void OnDestroy() override;

    // One fixed step of motion (the physics module's step).
    void Advance(float dt);
};

}  // namespace engine
