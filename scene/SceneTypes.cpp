/*
 * Registers the scene component and asset types, then fills in hooks through which lighting,
 * camera light and climate code reach the level manager, the current map and the event center. The
 * hooks look up their objects when they are called, not when they are assigned, so registration
 * can run before a level or map exists.
 */
#include "scene/SceneTypes.h"

#include "actor/ActorTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "core/base/GameRoot.h"
#include "render/CameraLightToggle.h"
#include "render/ClimateManager.h"
#include "resources/BuildAsset.h"
#include "scene/EffectClip.h"
#include "scene/LevelManager.h"
#include "scene/LevelPartMap.h"
#include "scene/MapLoader.h"
#include "scene/MapLoader2.h"
#include "scene/MapPath.h"
#include "scene/MapStudioRoom.h"
#include "scene/PathTracer.h"
#include "scene/SceneEventCenter.h"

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
    {
        auto w = r.Record<MapPath::Waypoint>("MapPathWaypoint");
        w.Field("position", &MapPath::Waypoint::position)
            .Field("tangent", &MapPath::Waypoint::tangent)
            .Field("roll", &MapPath::Waypoint::roll);
    }
    r.Register<MapPath>();
    r.Register<MapStudioRoom>();
    r.Register<PathTracer>();
    r.Register<MapEventArea>();
    LightingStack::push = &LevelManager::PushLightingRecord;
    LightingStack::pop = &LevelManager::PopLightingRecord;
    CameraLightToggle::SceneHooks::listen = [](CameraLightToggle* toggle, bool on) {
        SceneEventCenter* events = SceneEventCenter::Instance();
        // Both handlers are rebuilt on every call. Removal still finds the earlier registration
        // because handlers compare by object and operation, not by identity.
        SceneEventCenter::Handler in(toggle, &CameraLightToggle::OnInDoor);
        SceneEventCenter::Handler out(toggle, &CameraLightToggle::OnOutDoor);
        if (on) {
            events->RegisterEvent(SceneEvents::OnInDoor, in);
            events->RegisterEvent(SceneEvents::OnOutDoor, out);
        } else {
            events->UnRegisterEvent(SceneEvents::OnInDoor, in);
            events->UnRegisterEvent(SceneEvents::OnOutDoor, out);
        }
    };
    CameraLightToggle::SceneHooks::playerIndoors = [] {
        LevelManager* levels = GameRoot::ExistingLevels();
        MapLoader2* map = levels ? levels->CurrentMap() : nullptr;
        // Three answers: 1 for indoors, 0 for outdoors, and -1 when there is no level manager or
        // no current map, so a caller must not treat the result as a plain bool.
        return map ? (map->IsPlayerInDoor() ? 1 : 0) : -1;
    };
    ClimateManager::currentSkyMaterial = [] {
        MapLoader* map = MapLoader::Inst();
        // Null stands both for no live map and for a map without a sky material.
        return map ? map->skymat.get() : static_cast<engine::Material*>(nullptr);
    };
}

}  // namespace zirvel
