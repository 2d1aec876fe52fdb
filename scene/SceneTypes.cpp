#include "scene/SceneTypes.h"

#include "actor/ActorTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "scene/BuildAsset.h"
#include "scene/EffectClip.h"
#include "scene/LevelPartMap.h"
#include "scene/MapLoader.h"
#include "scene/MapLoader2.h"
#include "scene/MapPath.h"
#include "scene/MapStudioRoom.h"
#include "scene/PathTracer.h"
#include "scene/SceneEventCenter.h"
#include "scene/SpringPlatform.h"

namespace zirvel {

void RegisterSceneTypes() {
    RegisterActorTypes();
    engine::RegisterAudioTypes();
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<BuildAsset>();
    r.Register<EffectClip>();
    r.Register<LevelPartMap>();
    r.Register<MapLoader>();
    r.Register<MapLoader2>();
    r.Register<MapPath>();
    r.Register<MapStudioRoom>();
    r.Register<PathTracer>();
    r.Register<MapEventArea>();
    r.Register<SpringPlatform>();
}

}  // namespace zirvel
