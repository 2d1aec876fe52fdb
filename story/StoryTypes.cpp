#include "story/StoryTypes.h"

#include "actor/ActorManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "story/ActorLoader.h"
#include "story/StoryCamera.h"
#include "resources/ExamPerformance.h"
#include "scene/SceneTypes.h"
#include "story/BattleLoader.h"
#include "story/DialogueConfig.h"
#include "story/EventAreaLoader.h"
#include "story/Interactable.h"
#include "story/MovieManager.h"
#include "story/SoundEffectItem.h"
#include "story/TimelineClipAssets.h"
#include "story/WaypointLoader.h"
#include "story/ZirvelSelector.h"

namespace zirvel {

void RegisterStoryTypes() {
    RegisterSceneTypes();
    engine::RegisterAudioTypes();
    engine::RegisterTimelineTypes();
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
        ActorLoader* loader = ActorLoader::Current();
        return loader ? loader->FindPlayer() : nullptr;
    };
    r.Register<BattleLoader>();
    r.Register<DialogueConfig>();
    r.Register<EventAreaLoader>();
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
