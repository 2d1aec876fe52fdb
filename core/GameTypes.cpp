/*
 * Fills the engine's type registry in one pass that runs once per process. Engine modules register
 * first, then the game's own types, some directly through the registry and some through a Register
 * function of their own, and last the render, actor, scene and story groups. A new component or
 * data-asset type has to be added to this pass or to one of those groups.
 */
#include "core/GameTypes.h"

#include "actor/ActorTypes.h"
#include "core/AnimatorPrefabs.h"
#include "core/EventClickByFunc.h"
#include "core/LuaCaller.h"
#include "core/LuaOutlet.h"
#include "core/SkeletonAnimationControl.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "resources/AssetReportableScriptObject.h"
#include "resources/AssetTypeConfig.h"
#include "resources/CollectingData.h"
#include "resources/DebugRefInfo.h"
#include "resources/PrefabLoader.h"
#include "resources/PrefabPoolManager.h"
#include "resources/Reusable.h"
#include "render/RenderTypes.h"
#include "scene/SceneTypes.h"
#include "story/StoryTypes.h"

namespace zirvel {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made from inside one of the registrations below
    // returns at once instead of recursing.
    done = true;
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterRenderTypes();
    engine::RegisterTimelineTypes();
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<AssetReportableScriptObject>();
    r.Register<AssetInfo>();
    r.Register<ABTargetAsset>();
    r.Register<AssetTypeConfig>();
    r.Register<DebugRefInfo>();
    r.Register<DebugAssetBundleLoadInfo>();
    CollectingData::Register();
    LuaCaller::Register();
    LuaOutlet::Register();
    r.Register<EventClickByFunc>();
    r.Register<Reusable>();
    r.Register<ReusableGameObject>();
    r.Register<ReusablePrefab>();
    r.Register<ReusableManager>();
    r.Register<PrefabPoolManager>();
    r.Register<PrefabLoader>();
    r.Register<AnimatorPrefabs>();
    r.Register<SkeletonAnimationControl>();
    RegisterRenderGameTypes();
    RegisterActorTypes();
    RegisterSceneTypes();
    RegisterStoryTypes();
}

}  // namespace zirvel
