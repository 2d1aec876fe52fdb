/*
 * Connects the battle component to the timeline, map, camera and audio code through a set of
 * callbacks. Each callback looks its target up when called rather than when installed, so a change
 * of map needs no new installation. The getters and the shake return null when their target is
 * absent, and the sound callbacks then do nothing.
 */
#include "story/BattleServices.h"

#include "actor/BattleCom.h"
#include "core/base/GameRoot.h"
#include "engine/scene/GameObject.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader2.h"
#include "story/AudioManager.h"
#include "story/SoundEffectItem.h"
#include "story/TimelineManager.h"

namespace zirvel {

namespace {
// Null both without a level manager and when that manager has no current map, so callers need one
// test only.
MapLoader2* CurrentMap() {
    LevelManager* levels = GameRoot::ExistingLevels();
    return levels ? levels->CurrentMap() : nullptr;
}
}  // namespace

void InstallBattleServices() {
    BattleCom::Services& s = BattleCom::services();
    s.timelinePlayer = []() -> engine::PlayableDirector* {
        engine::GameObject* root = GameRoot::Existing();
        // Uses the timeline manager only if the root already carries one; asking for the player
        // does not create it.
        TimelineManager* timelines = root ? root->GetComponent<TimelineManager>() : nullptr;
        return timelines ? timelines->playable.get() : nullptr;
    };
    s.talkCamera = []() -> engine::Camera* {
        MapLoader2* map = CurrentMap();
        return map ? map->talkCam.get() : nullptr;
    };
    s.battleScene = []() -> engine::Transform* {
        MapLoader2* map = CurrentMap();
        return map ? map->mapBuildingRoot.get() : nullptr;
    };
    s.shakeScreen = [](float amplitude, float duration) -> engine::gui::GTweener* {
        MapLoader2* map = CurrentMap();
        return map ? map->PlayCameraShakeScreen(amplitude, duration) : nullptr;
    };
    s.playBattleSound = [](const std::string& path, const SoundEffectPoint& point, BattleCom* com) {
        // Unlike the timeline lookup, Instance may add the audio service on first use.
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayBattleSoundEffect(path, point, com);
    };
    s.quickDieSound = [](engine::Object* item) {
        // The item arrives as a plain engine object; the cast ignores null and objects of another
        // type.
        if (auto* sound = dynamic_cast<SoundEffectItem*>(item)) sound->QuickDie();
    };
}

}  // namespace zirvel
