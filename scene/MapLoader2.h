#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/GTweener.h"

namespace zirvel {

class Actor;
class MapEventArea;

// The map component of a level scene (and of part maps and studio rooms): its rooms, its
// cameras and the player's indoor state. The map of a level registers itself with the level
// manager when it is enabled. Talk rooms, travel scenes, lights and building streaming come
// with the map content.
class MapLoader2 : public engine::Behaviour {
    ZIRVEL_TYPE(MapLoader2, engine::Behaviour)

public:
    static constexpr const char* kBattleRoomKey = "battleRoom";
    static constexpr const char* kAttackerPoint = "playerRoot";
    static constexpr const char* kEnemyPoint = "enemyRoot";

    static void Describe(engine::TypeBuilder<MapLoader2>& t) {
        t.Field("battleRoom", &MapLoader2::battleRoom)
            .Field("talkCam", &MapLoader2::talkCam)
            .Field("mapBuildingRoot", &MapLoader2::mapBuildingRoot);
    }

    // Template of the battle room.
    engine::Ref<engine::GameObject> battleRoom;
    engine::Ref<engine::Camera> talkCam;
    // Where the streamed buildings hang.
    engine::Ref<engine::Transform> mapBuildingRoot;

    engine::Transform* CurrentRoom() const { return currentRoom.get(); }
    // A different room: the old one's object is deactivated, the new one's activated.
    void set_CurrentRoom(engine::Transform* room);
    engine::Camera* CurrentCam() const { return currentCam.get(); }
    void set_CurrentCam(engine::Camera* cam);

    // Shakes the current camera's local position by up to `amplitude` for `duration` seconds and
    // leaves it where it was; null without a current camera. A shake still running is first
    // brought to its end, so that the new one starts from the camera's rest position.
    engine::gui::GTweener* PlayCameraShakeScreen(float amplitude, float duration);

    bool IsPlayerInDoor() const { return indoor; }
    void OnPlayerIndoor(MapEventArea*) { indoor = true; }
    void OnPlayerOutdoor(MapEventArea*) { indoor = false; }

    // The battle room, made once under the map from its template; null without one.
    engine::Transform* GetBattleRoom();
    // Shows the battle room and stands the actors on its numbered battle points.
    void SetPlayerToBattlePos(const std::vector<Actor*>& attackers, const std::vector<Actor*>& enemies);

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceOnPoints(const std::vector<Actor*>& actors, const char* pointName, int offsetForTwo);

    bool indoor = false;
    std::map<std::string, engine::Ref<engine::Transform>> roomDic;
    engine::Ref<engine::Transform> currentRoom;
    engine::Ref<engine::Camera> currentCam;
    engine::gui::GTweenerRef cameraShake;
};

}  // namespace zirvel
