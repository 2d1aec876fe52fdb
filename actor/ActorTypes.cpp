#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "actor/BindTarget.h"
#include "engine/assets/TypeRegistry.h"
#include "render/RenderTypes.h"

namespace zirvel {

void RegisterActorTypes() {
    RegisterRenderGameTypes();
    RegisterBindTarget();
    engine::TypeRegistry::Get().Register<Actor>();
    engine::TypeRegistry::Get().Register<BattleCom>();
}

}  // namespace zirvel
