#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "engine/assets/TypeRegistry.h"

namespace zirvel {

void RegisterActorTypes() {
    engine::TypeRegistry::Get().Register<Actor>();
    engine::TypeRegistry::Get().Register<BattleCom>();
}

}  // namespace zirvel
