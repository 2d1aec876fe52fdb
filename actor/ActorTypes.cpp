#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "actor/BindTarget.h"
#include "actor/KneadFaceData.h"
#include "engine/assets/TypeRegistry.h"
#include "render/RenderTypes.h"

namespace zirvel {

void RegisterActorTypes() {
    RegisterRenderGameTypes();
    RegisterBindTarget();
    KneadFace::RegisterKneadFaceTypes();
    engine::TypeRegistry::Get().Register<Actor>();
    engine::TypeRegistry::Get().Register<BattleCom>();
}

}  // namespace zirvel
