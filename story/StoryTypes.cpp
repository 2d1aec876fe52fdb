/*
 * Connects the story layer to the layers below it: the lower subsystems register first, then
 * static hooks of the actor and exam code are filled with lambdas, and the story's own types go
 * into the registry. The hooks capture nothing and look up their service at each call, so they can
 * be installed before a loader or the audio service exists.
 */
#include "story/StoryTypes.h"

#include "actor/ActorManager.h"
#include "actor/EffectItem.h"
#include "actor/SpeechCom.h"
#include "core/base/GameRoot.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/vcam/VcamTypes.h"
#include "story/ActorLoader.h"
#include "story/AudioManager.h"
#include "story/StoryCamera.h"
#include "resources/ExamPerformance.h"
#include "scene/SceneTypes.h"
#include "story/BattleLoader.h"
#include "story/BattleServices.h"
#include "story/DialogueConfig.h"
#include "story/EventAreaLoader.h"
#include "story/Interactable.h"
#include "story/MovieManager.h"
#include "story/SoundEffectItem.h"
#include "story/TimelineClipAssets.h"
#include "story/WaypointLoader.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader2.h"
#include "story/ZirvelSelector.h"

namespace zirvel {

void RegisterStoryTypes() {
    RegisterSceneTypes();
    engine::RegisterAudioTypes();
    engine::RegisterTimelineTypes();
    engine::RegisterVcamTypes();
    InstallBattleServices();
    // Effects rooted in the room: the current map's room, else the story's way-point "room".
    EffectItem::currentRoom = [] {
        // A current map settles the answer even when its CurrentRoom() is null; the way-point is
        // tried only without levels or without a current map.
        LevelManager* levels = GameRoot::ExistingLevels();
        if (MapLoader2* map = levels ? levels->CurrentMap() : nullptr) return map->CurrentRoom();
        // Current() only looks, so asking for a room does not create the way-point container as
        // Instance() would.
        WaypointLoader* points = WaypointLoader::Current();
        return points ? points->FindWaypoint("room") : static_cast<engine::Transform*>(nullptr);
    };
    // Speech speeds go through the audio service: the source's pitch and the voice pitch bend.
    SpeechCom::applySpeed = [](engine::AudioSource* source, float speed) {
        // SetAudioSourceSpeed takes a pointer to a list, so the one source is wrapped in a local
        // list that lives for the call.
        std::vector<engine::AudioSource*> one{source};
        if (AudioManager* audio = AudioManager::Instance()) audio->SetAudioSourceSpeed(&one, speed);
    };
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<ActorLoader>();
    r.Register<StoryCamera>();
    ExamPerformance::actorLoaderObject = [] {
        ActorLoader* loader = ActorLoader::Instance();
        return loader ? loader->gameObject() : nullptr;
    };
    ActorManager::actorContainer = []() -> engine::Transform* {
        ActorLoader* loader = ActorLoader::Instance();
        return loader ? loader->transform() : nullptr;
    };
    ActorManager::findPlayer = []() -> Actor* {
        // Current() is used here, unlike the two hooks above, so looking for the player does not
        // have to bring a loader into being.
        ActorLoader* loader = ActorLoader::Current();
        return loader ? loader->FindPlayer() : nullptr;
    };
    r.Register<BattleLoader>();
    r.Register<DialogueConfig>();
    r.Register<EventAreaLoader>();
    r.Register<Reaction>();
    r.Register<CallLuaReaction>();
    r.Register<ReactionCollection>();
    r.Register<Interactable>();
    r.Register<MovieConfigItem>();
    r.Register<SoundEffectItem>();
    r.Register<ActorChargeAsset>();
    r.Register<TimelineEffectAsset>();
    r.Register<WaypointLoader>();
    r.Register<ZirvelSelector>();
}

}  // namespace zirvel
