#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Marks objects that belong to an actor's attachments; no fields and no behaviour.
class RoleAttachItem : public engine::Behaviour {
    ZIRVEL_TYPE(RoleAttachItem, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<RoleAttachItem>&) {}
};

}  // namespace zirvel
