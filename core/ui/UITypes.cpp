#include "core/ui/UITypes.h"

#include "core/ui/AnimatorPrefabs.h"
#include "core/ui/SkeletonAnimationControl.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace zirvel {

void RegisterUITypes() {
    engine::RegisterAnimTypes();
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<AnimatorPrefabs>();
    r.Register<SkeletonAnimationControl>();
}

}  // namespace zirvel
