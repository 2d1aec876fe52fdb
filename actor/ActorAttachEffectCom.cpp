/*
 * Keeps an actor's attached effects in slots, with LoadAttachEffect holding them to one per type,
 * and looks after the footprint component on the actor's skeleton. OnActorLoaded starts both from
 * the actor's data. An effect arrives later through a callback, so a slot can exist with an empty
 * effectItem, and the slot's generation token tells a late delivery whether it is still wanted.
 * InPool and OnDestroy end in the same two clearing calls.
 */
#include "actor/ActorAttachEffectCom.h"

#include "actor/Actor.h"
#include "actor/ActorFootPrint.h"
#include "actor/ActorSkeleton.h"
#include "actor/AppearanceData.h"
#include "actor/EffectManager.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

AttachEffectInfo* ActorAttachEffectCom::SlotOf(EffectInfoType type) const {
    for (const auto& slot : effectInfos)
        if (slot->info_type == type) return slot.get();
    return nullptr;
}

void ActorAttachEffectCom::OnActorLoaded() {
    Actor* a = actor();
    if (!a || !a->m_data) return;
    LoadAttachEffect(a->m_data->attach_effect, EffectInfoType::Actor_patr);
    LoadFootprint(a->m_data->footprint);
}

void ActorAttachEffectCom::LoadFootprint(int32_t footprint) {
    Actor* a = actor();
    if (!foot_print && a) {
        // Inactive children are searched too, so a skeleton that is hidden at this moment still
        // gets its component.
        if (ActorSkeleton* skeleton = a->gameObject()->GetComponentInChildren<ActorSkeleton>(true)) {
            engine::GameObject* go = skeleton->gameObject();
            ActorFootPrint* fp = go->GetComponent<ActorFootPrint>();
            foot_print = fp ? fp : go->AddComponent<ActorFootPrint>();
        }
    }
    if (footprint != 0 && foot_print) foot_print->RefreshCustomAniClip();
}

void ActorAttachEffectCom::RefreshFootprint() {
    Actor* a = actor();
    if (!a) {
        engine::Debug::LogError("m_actor is null");
        return;
    }
    if (!foot_print) {
        if (!a->m_data) return;
        LoadFootprint(a->m_data->footprint);
    }
    if (ActorFootPrint* fp = foot_print.get()) fp->RefreshCustomAniClip();
}

ActorFootPrint* ActorAttachEffectCom::footPrint() const { return foot_print.get(); }

void ActorAttachEffectCom::ClearFootprint() {
    ActorFootPrint* fp = foot_print.get();
    // The member is emptied first, so footPrint() returns null from here on, while the local fp
    // carries the component through its last two calls. Its own clearing has to run before
    // DestroyImmediate, as fp is unusable afterwards.
    foot_print = nullptr;
    if (!fp) return;
    fp->ClearFootprint();
    engine::Object::DestroyImmediate(fp);
}

void ActorAttachEffectCom::LoadAttachEffect(int32_t id, EffectInfoType type) {
    std::string name = EffectName(id);
    AttachEffectInfo* slot = SlotOf(type);
    // A slot takes its name before the effect arrives, so repeating a load that is still pending
    // makes no second request.
    if (slot && slot->effectName == name) return;
    if (slot) {
        if (EffectItem* old = slot->effectItem.get(); old && old->Alive()) {
            if (old->gameObject()) old->gameObject()->SetActive(true);
            old->QuickDie();
        }
        slot->effectItem = nullptr;
        // The slot holds the only shared_ptr to the old token, so replacing it expires the
        // weak_ptr in earlier callbacks. If id 5 is followed by id 6 before 5 arrives, the
        // delivery of 5 ends its own item and 6 fills the slot.
        slot->generation = std::make_shared<char>();
    } else {
        // Slots are allocated one by one so that the raw pointer captured below stays valid when
        // the vector grows.
        effectInfos.push_back(std::make_unique<AttachEffectInfo>());
        slot = effectInfos.back().get();
    }
    slot->effectName = name;
    slot->info_type = type;
    slot->path = EffectManager::GetEffectPath(name);
    // Id 0 leaves the actor without an effect of this type. Erasing the slot also frees its token,
    // which turns away a pending delivery.
    if (id == 0) {
        for (auto it = effectInfos.begin(); it != effectInfos.end(); ++it) {
            if (it->get() == slot) {
                effectInfos.erase(it);
                break;
            }
        }
        return;
    }
    Actor* a = actor();
    EffectManager* m = EffectManager::Instance();
    if (!a || !m) return;
    std::weak_ptr<char> generation = slot->generation;
    engine::Ref<Actor> owner(a);
    m->CreateEffect(name, a->transform(), nullptr, [slot, generation, owner](engine::GameObject* go) {
        EffectItem* item = go ? go->GetComponent<EffectItem>() : nullptr;
        if (!item) return;
        // The slot was replaced or cleared, or the actor went, while the effect was on its way.
        if (generation.expired() || !owner) {
            item->QuickDie();
            return;
        }
        slot->effectItem = item;
        // The layer is read on delivery, since the actor may have changed layers while the effect
        // was loading.
        item->SetLayer(owner->GetActorLayer());
    }, nullptr);
}

void ActorAttachEffectCom::SetCurAttachEffectLayer(int layer) {
    for (const auto& slot : effectInfos) {
        EffectItem* item = slot->effectItem.get();
        if (item && item->gameObject() && item->gameObject()->layer() != layer) item->SetLayer(layer);
    }
}

engine::GameObject* ActorAttachEffectCom::GetAttachEffectByType(EffectInfoType type) const {
    AttachEffectInfo* slot = SlotOf(type);
    return slot && slot->effectItem ? slot->effectItem->gameObject() : nullptr;
}

void ActorAttachEffectCom::SetAttachEffectEnabled(bool toggle) {
    Actor* a = actor();
    // Both switches must be on: a toggle of true still hides the effects while
    // m_attachEffectEnable is false.
    bool on = toggle && a && a->m_attachEffectEnable;
    for (const auto& slot : effectInfos)
        if (EffectItem* item = slot->effectItem.get()) item->gameObject()->SetActive(on);
}

AttachEffectInfo* ActorAttachEffectCom::GetAttachEffectInfo(const std::string& effectName) {
    for (const auto& slot : effectInfos)
        if (slot->effectName == effectName) return slot.get();
    return nullptr;
}

void ActorAttachEffectCom::UnLoadAttachEffectInfo(int32_t id) {
    AttachEffectInfo* slot = GetAttachEffectInfo(EffectName(id));
    if (slot && slot->effectItem) slot->effectItem->QuickDie();
}

void ActorAttachEffectCom::ClearAllAttachEffect() {
    for (const auto& slot : effectInfos) {
        // The token goes before the slots are freed, so a pending callback never writes through
        // its slot pointer.
        slot->generation.reset();
        if (EffectItem* item = slot->effectItem.get()) {
            // An effect switched off goes back to the pool active, as it came out.
            if (item->gameObject()) item->gameObject()->SetActive(true);
            item->QuickDie();
        }
    }
    effectInfos.clear();
}

void ActorAttachEffectCom::InPool() {
    IComponent::InPool();
    ClearAllAttachEffect();
    ClearFootprint();
}

void ActorAttachEffectCom::OnDestroy() {
    IComponent::OnDestroy();
    ClearAllAttachEffect();
    ClearFootprint();
}

}  // namespace zirvel
