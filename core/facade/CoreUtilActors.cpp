#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/AppearanceCom.h"
#include "actor/AppearanceData.h"
#include "core/facade/CoreUtil.h"
#include "engine/lua/Class.h"
#include "engine/scene/Transform.h"
#include "render/LookAtIkController.h"
#include "story/ActorLoader.h"
#include "story/BattleLoader.h"
#include "town/AICity.h"

namespace zirvel {

Actor* CoreUtil::LoadActor(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                           engine::lua::LuaFunctionRef callback, AppearanceLevel lod) {
    ActorManager* manager = ActorManager::Instance();
    if (!manager) return nullptr;
    std::function<void(Actor*)> onSkeleton;
    if (callback) onSkeleton = [callback = std::move(callback)](Actor* a) { callback.Invoke(a); };
    return manager->LoadActor(data, showWhat, animState, std::move(onSkeleton), nullptr, lod);
}

Actor* CoreUtil::LoadActorII(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                             std::function<void(Actor*)> callback) {
    ActorManager* manager = ActorManager::Instance();
    if (!manager) return nullptr;
    return manager->LoadActor(data, showWhat, animState, std::move(callback), nullptr, AppearanceLevel::High);
}

void CoreUtil::UnloadActor(Actor* actor) {
    if (ActorManager* manager = ActorManager::Instance()) manager->UnloadActor(actor, true);
}

void CoreUtil::UpdatePlayerAppearanceData(const AppearanceData* data) {
    if (ActorManager* manager = ActorManager::Instance()) manager->UpdatePlayerAppearanceData(data);
}

void CoreUtil::UpdatePlayerApp(const AppearanceData* data) {
    if (ActorManager* manager = ActorManager::Instance()) manager->UpdatePlayerApp(data);
}

std::string CoreUtil::GetFemalePartPath(AppearancePartType partType, int32_t partId) {
    return AppearanceCom::GetPartPath(ActorGender::Female, partType, partId, AppearanceLevel::High);
}

engine::Transform* CoreUtil::GetActorBone(const Actor* actor, const std::string& boneName) {
    return actor ? actor->GetBoneByName(boneName) : nullptr;
}

void BindActorFacade(engine::lua::State& s) {
    using Record = std::shared_ptr<AppearanceData>;
    using engine::lua::LuaFunctionRef;
    engine::lua::Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Static("LoadActor",
                [](Record data, int showWhat, int animState, LuaFunctionRef callback, int lod) {
                    return CoreUtil::LoadActor(data.get(), static_cast<ShowActorItemType>(showWhat), animState,
                                               std::move(callback), static_cast<AppearanceLevel>(lod));
                })
        .Static("UnloadActor", [](Actor* actor) { CoreUtil::UnloadActor(actor); })
        .Static("UpdatePlayerAppearanceData", [](Record data) { CoreUtil::UpdatePlayerAppearanceData(data.get()); })
        .Static("UpdatePlayerApp", [](Record data) { CoreUtil::UpdatePlayerApp(data.get()); })
        .Static("GetFemalePartPath",
                [](Actor*, int partType, int partId) {
                    return CoreUtil::GetFemalePartPath(static_cast<AppearancePartType>(partType), partId);
                })
        .Static("GetActorBone", [](Actor* actor, const std::string& boneName) { return CoreUtil::GetActorBone(actor, boneName); })
        .Static("ShowActorItemTypeOr", [](int left, int right) { return left | right; })
        .Static("InitLookAtIkController",
                [](engine::Transform* t) {
                    LookAtIkController* ik = t ? t->GetComponent<LookAtIkController>() : nullptr;
                    if (ik) ik->Init();
                })
        .Static("EnableLookAtIk",
                [](engine::Transform* t, bool enable) {
                    LookAtIkController* ik = t ? t->GetComponent<LookAtIkController>() : nullptr;
                    if (ik) ik->set_IKEnabled(enable);
                })
        .Static("GetActorArray", [] { return ActorLoader::Instance()->GetActorArray(); })
        // story battles
        .Static("StartBattle", [] { BattleLoader::Instance()->StartBattle(); })
        .Static("InitBattleActorArray", [] { BattleLoader::Instance()->InitBattleActorArray(); })
        .Static("LoadBattleActor",
                [](int playerIndex, Record data, bool isOur, int index) {
                    return BattleLoader::Instance()->LoadBattleActor(playerIndex, data.get(), isOur, index);
                })
        .Static("BindBattleActor",
                [](int playerIndex, Actor* actor, bool isOur, int index) {
                    BattleLoader::Instance()->BindBattleActor(playerIndex, actor, isOur, index);
                })
        .Static("FindBattleActor",
                [](int playerIndex, bool isOur) { return BattleLoader::Instance()->FindBattleActor(playerIndex, isOur); })
        // the city's NPCs
        .Static("StartCityAI", [] { AICity::Instance()->StartCityAI(); })
        .Static("EndCityAI", [] { AICity::Instance()->EndCityAI(); })
        .Static("ClearCityAIAllObject", [] { AICity::Instance()->ClearAllObject(); })
        .Static("SetCityAIMainPlayer", [](Actor* actor) { AICity::Instance()->set_MainPlayer(actor); })
        .Static("PrepareActor", [](Actor* actor) { AICity::Instance()->PrepareActor(actor); })
        .Static("AddCityAINpc",
                [](Actor* actor, engine::Vector3 position, engine::Quaternion rotation, int aiType) {
                    AICity::Instance()->CreateAINPC(actor, position, rotation, static_cast<AICityBehaviour>(aiType));
                })
        .Static("AddCityIdleNpc", [](Actor* actor, engine::Vector3 position, engine::Quaternion rotation) {
            AICity::Instance()->CreateAIIdleNPC(actor, position, rotation);
        });
}

}  // namespace zirvel
