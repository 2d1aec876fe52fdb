/*
 * Switches a map's current room and camera, follows the player's indoor state through scene events
 * and stages battles. Rooms and cameras change through setters that deactivate the old object
 * before activating the new one. Enabling subscribes to the door events and may register the map
 * with the level manager; disabling unsubscribes. SetPlayerToBattlePos fetches the battle room,
 * switches room and camera, places both sides and then hangs the camera in the room.
 */
#include "scene/MapLoader2.h"

#include "actor/Actor.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/Recursion.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Format.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GTween.h"
#include "scene/LevelManager.h"
#include "scene/SceneEventCenter.h"

namespace zirvel {

void MapLoader2::set_CurrentRoom(engine::Transform* room) {
    if (room == currentRoom.get()) return;
    if (engine::Transform* old = currentRoom.get()) old->gameObject()->SetActive(false);
    currentRoom = room;
    if (room) room->gameObject()->SetActive(true);
}

void MapLoader2::set_CurrentCam(engine::Camera* cam) {
    if (cam == currentCam.get()) return;
    if (engine::Camera* old = currentCam.get()) old->gameObject()->SetActive(false);
    currentCam = cam;
    if (cam) cam->gameObject()->SetActive(true);
}

engine::gui::GTweener* MapLoader2::PlayCameraShakeScreen(float amplitude, float duration) {
    engine::Camera* cam = currentCam.get();
    if (!cam) return nullptr;
    // Has to run before localPosition is read below, or a momentary shake offset would become the
    // new centre.
    if (engine::gui::GTweener* running = cameraShake.get()) running->Kill(true);
    engine::Transform* camTr = cam->transform();
    engine::gui::GTweener* shake =
        engine::gui::GTween::Shake(camTr->localPosition(), amplitude, duration)
            ->SetTarget(camTr)
            ->OnUpdate([tr = engine::Ref<engine::Transform>(camTr)](engine::gui::GTweener* t) {
                // The callback holds a Ref, so a camera transform destroyed during the shake is
                // skipped.
                if (engine::Transform* alive = tr.get()) alive->set_localPosition(t->value().vec3());
            });
    cameraShake = shake;
    return shake;
}

void MapLoader2::OnEnable() {
    SceneEventCenter* events = SceneEventCenter::Instance();
    events->RegisterEvent(SceneEvents::OnInDoor, {this, &MapLoader2::OnPlayerIndoor});
    events->RegisterEvent(SceneEvents::OnOutDoor, {this, &MapLoader2::OnPlayerOutdoor});
    LevelManager* levels = GameRoot::ExistingLevels();
    // The current level must already be set when its map is enabled; without one the map stays
    // unregistered.
    if (levels && levels->CurrentLevel() && !levels->CurrentLevel()->isSpaceScene) levels->SetCurrentMap(this);
}

void MapLoader2::OnDisable() {
    SceneEventCenter* events = SceneEventCenter::Instance();
    events->UnRegisterEvent(SceneEvents::OnInDoor, {this, &MapLoader2::OnPlayerIndoor});
    events->UnRegisterEvent(SceneEvents::OnOutDoor, {this, &MapLoader2::OnPlayerOutdoor});
    StopAllCoroutines();
}

engine::Transform* MapLoader2::GetBattleRoom() {
    auto it = roomDic.find(kBattleRoomKey);
    // An entry whose room has since been destroyed does not count, and a new room replaces it.
    if (it != roomDic.end() && it->second) return it->second.get();
    engine::GameObject* templ = battleRoom.get();
    if (!templ) return nullptr;
    engine::GameObject* room = engine::Instantiate(templ, transform());
    roomDic[kBattleRoomKey] = room->transform();
    return room->transform();
}

void MapLoader2::PlaceOnPoints(const std::vector<Actor*>& actors, const char* pointName, int offsetForTwo) {
    engine::Transform* room = currentRoom.get();
    // Two attackers take playerRoot_2 and playerRoot_3, two enemies enemyRoot_4 and enemyRoot_5;
    // any other number of actors starts at _1. Null actors count towards the size and use up their
    // number.
    int offset = actors.size() == 2 ? offsetForTwo : 1;
    for (size_t i = 0; i < actors.size(); ++i) {
        Actor* actor = actors[i];
        if (!actor) continue;
        std::string name = engine::Format("{0}_{1}", pointName, static_cast<int>(i) + offset);
        engine::Transform* point = Recursion::FindChild(room, name);
        if (!point) continue;
        // The battle component that keeps the point comes with the actor's battle system.
        engine::Transform* t = actor->transform();
        t->set_position(point->position());
        t->set_rotation(point->rotation());
        t->SetParent(point, true);
    }
}

void MapLoader2::SetPlayerToBattlePos(const std::vector<Actor*>& attackers, const std::vector<Actor*>& enemies) {
    set_CurrentRoom(GetBattleRoom());
    engine::Transform* room = currentRoom.get();
    if (!room) {
        GameDebug::LogError("battle: no battle room can be loaded ");
        return;
    }
    set_CurrentCam(talkCam.get());
    // The setter returns early when talkCam is already current, so a camera deactivated elsewhere
    // is switched on here.
    if (engine::Camera* cam = talkCam.get()) cam->gameObject()->SetActive(true);
    PlaceOnPoints(attackers, kAttackerPoint, 2);
    PlaceOnPoints(enemies, kEnemyPoint, 4);
    engine::Camera* cam = currentCam.get();
    if (!cam) return;
    for (int i = 0; i < room->childCount(); ++i) {
        engine::Transform* anchor = room->GetChild(i);
        // Matches "cam_" anywhere in the name, and the loop runs on, so with several anchors the
        // camera ends under the last.
        if (anchor->name().find("cam_") == std::string::npos) continue;
        cam->transform()->SetParent(anchor, false);
        cam->transform()->set_localPosition({0, 0, 0});
        cam->transform()->set_localRotation(engine::Quaternion::identity);
    }
}

}  // namespace zirvel
