/*
 * Forwards three groups of facade calls: touch queries to TouchTools, story battles to
 * BattleLoader, and city NPCs to the AICity singleton. Touch points come in as two floats and are
 * passed on as a vector whose z is 0. Placing actors for a battle is the exception to the
 * BattleLoader route, since it is done by the map currently loaded.
 */
#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/TouchTools.h"
#include "core/facade/CoreUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/gui/Stage.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader2.h"
#include "story/BattleLoader.h"
#include "town/AICity.h"

namespace zirvel {

// ---- touch queries ----

int32_t CoreUtil::GetTouchedPartID(float x, float y) { return TouchTools::TryTouchActorPart(engine::Vector3(x, y, 0)); }

// The caller picks the camera, as for GetTouchPointHit; the answer is the string TouchTools makes,
// passed back unchanged.
std::string CoreUtil::GetTouchPointWenWu(engine::Camera* cam, float x, float y) {
    return TouchTools::GetTouchPointWenWu(cam, engine::Vector3(x, y, 0));
}

// Takes no camera from the caller: interface points are read through the GUI stage's main camera,
// while the other string queries use the one they are given.
std::string CoreUtil::GetTouchPointUi(float x, float y) {
    return TouchTools::GetTouchPointUi(engine::gui::StageCamera::main(), engine::Vector3(x, y, 0));
}

std::string CoreUtil::GetTouchPointHit(engine::Camera* cam, float x, float y) {
    return TouchTools::GetTouchPointHit(cam, engine::Vector3(x, y, 0));
}

// Shares its input with GetTouchedPartID but returns the actor and not the number of the touched
// part.
Actor* CoreUtil::GetTouchedActor(float x, float y) { return TouchTools::TryTouchActor(engine::Vector3(x, y, 0)); }

// ---- story battles ----

void CoreUtil::SetPlayerToBattlePos(const std::vector<Actor*>& attackers, const std::vector<Actor*>& enemies) {
    // Walks from the game root to the level manager to the current map, testing each link. If one
    // is missing, for instance when no map is loaded, the actors stay where they are.
    GameZirvel* root = GameZirvel::existing();
    LevelManager* levels = root ? root->levelManager.get() : nullptr;
    MapLoader2* map = levels ? levels->CurrentMap() : nullptr;
    if (map) map->SetPlayerToBattlePos(attackers, enemies);
}

void CoreUtil::StartBattle() { BattleLoader::Instance()->StartBattle(); }

void CoreUtil::InitBattleActorArray() { BattleLoader::Instance()->InitBattleActorArray(); }

// Creates the actor from appearance data, while BindBattleActor takes one that already exists;
// both identify its place with the same playerIndex, isOur and index.
Actor* CoreUtil::LoadBattleActor(int32_t playerIndex, const AppearanceData* data, bool isOur, int32_t index) {
    return BattleLoader::Instance()->LoadBattleActor(playerIndex, data, isOur, index);
}

void CoreUtil::BindBattleActor(int32_t playerIndex, Actor* actor, bool isOur, int32_t index) {
    BattleLoader::Instance()->BindBattleActor(playerIndex, actor, isOur, index);
}

// Looks up by player and side alone; the index given when loading or binding plays no part in the
// query.
Actor* CoreUtil::FindBattleActor(int32_t playerIndex, bool isOur) {
    return BattleLoader::Instance()->FindBattleActor(playerIndex, isOur);
}

// ---- the city's NPCs ----

void CoreUtil::StartCityAI() { AICity::Instance()->StartCityAI(); }
void CoreUtil::EndCityAI() { AICity::Instance()->EndCityAI(); }
void CoreUtil::ClearCityAIAllObject() { AICity::Instance()->ClearAllObject(); }
// Hands over an existing actor; nothing is loaded here.
void CoreUtil::SetCityAIMainPlayer(Actor* actor) { AICity::Instance()->set_MainPlayer(actor); }
void CoreUtil::PrepareActor(Actor* actor) { AICity::Instance()->PrepareActor(actor); }

void CoreUtil::AddCityAINpc(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, int32_t aiType) {
    // The number is cast as it is, so aiType must be that of an AICityBehaviour value.
    AICity::Instance()->CreateAINPC(actor, position, rotation, static_cast<AICityBehaviour>(aiType));
}

// Goes to a separate creation function in AICity, which is why no behaviour number is needed.
void CoreUtil::AddCityIdleNpc(Actor* actor, engine::Vector3 position, engine::Quaternion rotation) {
    AICity::Instance()->CreateAIIdleNPC(actor, position, rotation);
}

}  // namespace zirvel
