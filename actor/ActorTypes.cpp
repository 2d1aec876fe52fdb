#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/ActorSkeleton.h"
#include "actor/AppearanceData.h"
#include "actor/BattleCom.h"
#include "actor/BindTarget.h"
#include "actor/KneadFaceData.h"
#include "actor/RoleAttachItem.h"
#include "engine/assets/TypeRegistry.h"
#include "render/RenderTypes.h"

namespace zirvel {

void RegisterActorTypes() {
    RegisterRenderGameTypes();
    RegisterBindTarget();
    KneadFace::RegisterKneadFaceTypes();
    engine::TypeRegistry::Get().Register<Actor>();
    engine::TypeRegistry::Get().Register<BattleCom>();
    engine::TypeRegistry::Get().Register<ReusableActor>();
    engine::TypeRegistry::Get().Register<ActorManager>();
    engine::TypeRegistry::Get().Register<ActorSkeleton>();
    engine::TypeRegistry::Get().Register<SkinInfo>();
    engine::TypeRegistry::Get().Register<SkinData>();
    engine::TypeRegistry::Get().Register<VisibleSkeleton>();
    engine::TypeRegistry::Get().Register<RoleAttachItem>();
}

}  // namespace zirvel
