/*
 * Implements the facade's actor functions as thin calls into the managers that do the work.
 * Loading, unloading and appearance updates go to ActorManager, name lookups to DialogueManager,
 * the actor list to ActorLoader, and part or attachment paths to static functions of the
 * components. Where ActorManager or DialogueManager does not exist, the call does nothing or
 * returns null. Head queries build on each other: the position comes from the head transform,
 * which comes from the general bone lookup.
 */
#include <functional>
#include <string>
#include <utility>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/AppearanceCom.h"
#include "actor/AppearanceData.h"
#include "actor/AttachesCom.h"
#include "core/base/ZirvelConst.h"
#include "core/facade/CoreUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/LookAtIkController.h"
#include "story/ActorLoader.h"
#include "story/DialogueManager.h"

namespace zirvel {

Actor* CoreUtil::LoadActor(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                           engine::lua::LuaFunctionRef callback, AppearanceLevel lod) {
    ActorManager* manager = ActorManager::Instance();
    if (!manager) return nullptr;
    // Stays empty unless there is a script function, so the manager receives an empty callback and
    // not a wrapper that would call nothing.
    std::function<void(Actor*)> onSkeleton;
    if (callback) onSkeleton = [callback = std::move(callback)](Actor* a) { callback.Invoke(a); };
    return manager->LoadActor(data, showWhat, animState, std::move(onSkeleton), nullptr, lod);
}

// The variant for C++ callers: the callback is already a std::function and goes through unwrapped,
// and the level is fixed to High, where LoadActor lets its caller choose.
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

std::vector<Actor*> CoreUtil::GetActorArray() { return ActorLoader::Instance()->GetActorArray(); }

Actor* CoreUtil::FindActorByName(const std::string& name) {
    DialogueManager* dialogue = DialogueManager::Instance();
    // The search covers props as well as actors, so a match is only a transform; the Actor
    // component is then looked up on it. With no dialogue manager or no match the result is null.
    engine::Transform* found = dialogue ? dialogue->FindActorOrProp(name) : nullptr;
    return found ? found->GetComponent<Actor>() : nullptr;
}

Actor* CoreUtil::FindStudioActor() {
    DialogueManager* dialogue = DialogueManager::Instance();
    return dialogue ? dialogue->FindStudioActor() : nullptr;
}

std::string CoreUtil::GetFemalePartPath(const Actor*, AppearancePartType partType, int32_t partId) {
    // The appearance component forms part paths from the gender, type, id and level alone.
    return AppearanceCom::GetPartPath(ActorGender::Female, partType, partId, AppearanceLevel::High);
}

namespace {
// IsFemale and IsMale are not opposites: ActorGender::None fails both, which is how a missing
// actor ends up with no head offset.
bool IsFemale(ActorGender g) { return g == ActorGender::Female || g == ActorGender::NpcFemale; }
bool IsMale(ActorGender g) { return g == ActorGender::Male || g == ActorGender::NpcMale; }
}  // namespace

// The sign depends on the direction. A male source with a female target gives 0.13, the reverse
// gives -0.13, and NPC genders count like the player ones, so NpcMale towards Female is also 0.13.
// Equal genders, or a null actor on either side, give 0.
float CoreUtil::HeadHeightOffset(const Actor* sourceActor, const Actor* targetActor) {
    const ActorGender source = sourceActor ? sourceActor->GetActorGender() : ActorGender::None;
    const ActorGender target = targetActor ? targetActor->GetActorGender() : ActorGender::None;
    if (IsMale(source) && IsFemale(target)) return 0.13f;
    if (IsFemale(source) && IsMale(target)) return -0.13f;
    return 0.0f;
}

std::string CoreUtil::GetAttachItemPath(int32_t partId) { return AttachesCom::GetAttachItemPath(partId); }

engine::Transform* CoreUtil::GetActorHead(const Actor* actor) {
    return GetActorBone(actor, std::string(ZirvelConst::CharacterHeadIKBone));
}

std::optional<engine::Vector3> CoreUtil::GetActorHeadPos(const Actor* actor) {
    engine::Transform* head = GetActorHead(actor);
    // No head gives an empty optional and not a zero vector, which a caller could not tell from a
    // real position at the origin.
    if (!head) return std::nullopt;
    return head->position();
}

engine::Transform* CoreUtil::GetActorBone(const Actor* actor, const std::string& boneName) {
    // The null test here also covers GetActorHead and GetActorHeadPos, which pass their actor on
    // unchecked.
    return actor ? actor->GetBoneByName(boneName) : nullptr;
}

// The values are bit flags, joined as integers because the operands are enumerations. Flags set in
// both sides stay set once: 3 and 6 give 7.
ShowActorItemType CoreUtil::ShowActorItemTypeOr(ShowActorItemType left, ShowActorItemType right) {
    return static_cast<ShowActorItemType>(static_cast<int32_t>(left) | static_cast<int32_t>(right));
}

void CoreUtil::InitLookAtIkController(engine::Transform* ikControllerTransform) {
    // A null transform and one without the controller are treated alike: ik stays null and the
    // call has no effect. EnableLookAtIk follows the same pattern.
    LookAtIkController* ik = ikControllerTransform ? ikControllerTransform->GetComponent<LookAtIkController>() : nullptr;
    if (ik) ik->Init();
}

void CoreUtil::EnableLookAtIk(engine::Transform* ikControllerTransform, bool enable) {
    LookAtIkController* ik = ikControllerTransform ? ikControllerTransform->GetComponent<LookAtIkController>() : nullptr;
    if (ik) ik->set_IKEnabled(enable);
}

}  // namespace zirvel
