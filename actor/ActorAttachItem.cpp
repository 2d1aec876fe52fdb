/*
 * Hangs an attachment on an actor or other target, and controls its layer, visibility and
 * animation. Awake caches the renderers once, and the layer and toggle methods work on that list
 * alone. Both attach methods choose a parent, hand it to Place and then pass on the actor's layer.
 */
#include "actor/ActorAttachItem.h"

#include "actor/Actor.h"
#include "core/base/Recursion.h"
#include "core/base/ZirvelConst.h"
#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/DebugRefInfo.h"

namespace zirvel {

namespace {

// The renderers of the object and of its descendants that are switched on below it (the
// object itself may still sit under an inactive parent while it is made).
void CollectRenderers(engine::Transform* t, std::vector<engine::Ref<engine::Renderer>>& out) {
    // The starting object is taken whatever its own active flag says; the test below applies to
    // children only. An inactive child is skipped with its whole subtree.
    for (engine::Renderer* r : t->gameObject()->GetComponents<engine::Renderer>()) out.emplace_back(r);
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->gameObject()->activeSelf()) CollectRenderers(child, out);
    }
}

}  // namespace

void ActorAttachItem::Awake() {
    DebugRefInfo::AddDebugWeakRefObject(this);
    cachedRenderers.clear();
    // The list has to be built before anything is toggled, because ToggleRenderers deactivates
    // whole objects and a later collection would miss them.
    CollectRenderers(transform(), cachedRenderers);
}

void ActorAttachItem::Place(engine::Transform* parent) {
    engine::Transform* t = transform();
    // False drops the old world placement; the three local values are then set from attachInfo, so
    // attaching again gives the same result.
    t->SetParent(parent, false);
    t->set_localPosition(attachInfo.localPosition);
    t->set_localRotation(engine::Quaternion::Euler(attachInfo.eulerAngles));
    t->set_localScale(attachInfo.localScale);
}

void ActorAttachItem::AttachToActor(Actor* actor) {
    if (!actor) return;
    engine::Transform* parent = attachInfo.socketName.empty() ? nullptr : actor->GetBoneByName(attachInfo.socketName);
    // A socket name that matches no bone falls back to the actor's root, just as an empty name
    // does.
    Place(parent ? parent : actor->transform());
    RefreshAttachesLayer(actor->GetActorLayer());
}

void ActorAttachItem::AttachToTarget(engine::Transform* target) {
    if (!target) return;
    engine::Transform* parent = attachInfo.socketName.empty() ? nullptr : Recursion::FindChild(target, attachInfo.socketName);
    Place(parent ? parent : target);
    // Without an Actor on or below the target, the renderers keep their present layer.
    if (Actor* actor = target->gameObject()->GetComponentInChildren<Actor>(true)) RefreshAttachesLayer(actor->GetActorLayer());
}

void ActorAttachItem::RefreshAttachesLayer(int layer) {
    for (const auto& r : cachedRenderers)
        if (r && r->gameObject()) r->gameObject()->set_layer(layer);
}

bool ActorAttachItem::GetShowShouldShow(int32_t animState, int actionIdx) const {
    const std::vector<bool>* table = nullptr;
    if (animState == 0) table = &storyShowStates;
    else if (animState == 1) table = &loveBusyShowStates;
    else if (animState == 2) table = &loveF2FShowStates;
    else if (animState >= 3 && animState <= 9) table = &clotheShowStates;
    else if (animState == 10) table = &battleShowStates;
    // An unknown state or an index outside the table hides the attachment. With clotheShowStates
    // of {true, false, true}, state 5 and action 2 give true, while action 3 gives false.
    if (!table || actionIdx < 0 || actionIdx >= static_cast<int>(table->size())) return false;
    return (*table)[static_cast<size_t>(actionIdx)];
}

void ActorAttachItem::TryTriggerAnimation(std::string animationName, float normalizedTime) {
    // With id 12 the name "idle" becomes "12_idle"; an id of 0 or less leaves the name unchanged.
    if (id > 0) animationName = std::to_string(id) + "_" + animationName;
    engine::Animator* animator = gameObject()->GetComponentInChildren<engine::Animator>(false);
    if (!animator) return;
    if (!animator->HasState(0, engine::Animator::StringToHash(animationName))) return;
    animator->Play(animationName, 0, normalizedTime);
}

void ActorAttachItem::ToggleRenderers(bool toggle) {
    for (const auto& r : cachedRenderers)
        if (r && r->gameObject()) r->gameObject()->SetActive(toggle);
}

namespace {

engine::Routine ToggleNextFrame(engine::Ref<ActorAttachItem> item, bool toggle) {
    co_await engine::NextFrame();
    // The item may be destroyed during the wait, so the reference is tested again before use.
    if (item) item->ToggleRenderers(toggle);
}

}  // namespace

void ActorAttachItem::LazyToggleRenderers(bool toggle) {
    // An item that is inactive in the scene is toggled at once instead of through a coroutine.
    // This includes one whose own object was switched off by an earlier toggle.
    if (!gameObject()->activeInHierarchy()) {
        ToggleRenderers(toggle);
        return;
    }
    lazyToggleHandler = StartCoroutine(ToggleNextFrame(engine::Ref<ActorAttachItem>(this), toggle));
}

const AttachData* AttachDataTable::GetAttachDataById(int32_t id) const {
    // The first match wins if ids repeat. The pointer refers into the vector, so it is only good
    // until attachData changes.
    for (const AttachData& d : attachData)
        if (d.id == id) return &d;
    return nullptr;
}

std::string ActorAttachConfig::GetConfigPath(int32_t id) {
    return std::string(ZirvelConst::GameResPath) + "/" + std::string(ZirvelConst::ActorAttachConfigPath) + "/" +
           std::to_string(id) + "__AttachConfig.asset";
}

}  // namespace zirvel
