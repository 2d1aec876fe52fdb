#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "engine/assets/TypeRegistry.h"

namespace zirvel {

void RegisterActorTypes() { engine::TypeRegistry::Get().Register<Actor>(); }

}  // namespace zirvel
