/*
 * Turns the foot events of an actor's animation clips into footprint effects. The helper built in
 * Awake or on a later refresh works on the clips, and the registered message brings each step to
 * ShowFootEffect, which composes an effect name and hands it to the effect manager. On destruction
 * the helper's Destroy runs before the helper is freed.
 */
#include "actor/ActorFootPrint.h"

#include "actor/Actor.h"
#include "actor/AppearanceData.h"
#include "actor/CustomAnimationClip.h"
#include "actor/EffectManager.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"

namespace zirvel {

void ActorFootPrint::RegisterMessages() {
    static const bool registered = [] {
        // The static initialiser runs once, so repeated calls register the handler a single time.
        engine::MessageRegistry::Register<ActorFootPrint, const std::string&>(CustomAnimationClip::kFootEvent,
                                                                              &ActorFootPrint::ShowFootEffect);
        return true;
    }();
    (void)registered;
}

ActorFootPrint::ActorFootPrint() = default;
ActorFootPrint::~ActorFootPrint() = default;

Actor* ActorFootPrint::actor() {
    if (!_actor) _actor = GetComponentInParent<Actor>(true);
    return _actor.get();
}

void ActorFootPrint::Awake() {
    if (Actor* a = actor()) custom_clip = std::make_unique<CustomAnimationClip>(a);
}

bool ActorFootPrint::IsLoaded() { return actor() != nullptr; }

void ActorFootPrint::RefreshCustomAniClip() {
    if (!custom_clip) {
        // Awake leaves the helper empty when no actor was above it yet, so the lookup is tried
        // again here.
        Actor* a = actor();
        if (!a) return;
        custom_clip = std::make_unique<CustomAnimationClip>(a);
    }
    custom_clip->LoadCustomAnimClip();
}

void ActorFootPrint::ShowFootEffect(const std::string& boneDir) {
    Actor* a = actor();
    if (!a || !a->m_data || !a->m_footprintEnable) return;
    const int32_t id = a->m_data->footprint;
    // Footprint 12 with "left" gives "footprint_12_left"; 0 means no print and leaves the name
    // empty.
    effect_config = id != 0 ? engine::Format("footprint_{0}_", id) : std::string();
    if (effect_config.empty()) return;
    effect_config += boneDir;
    if (EffectManager* m = EffectManager::Instance()) m->CreateEffect(effect_config, a->transform(), nullptr, 0.0f);
}

void ActorFootPrint::ClearFootprint() {
    if (custom_clip) custom_clip->Destroy();
}

void ActorFootPrint::OnDestroy() {
    ClearFootprint();
    custom_clip.reset();
}

}  // namespace zirvel
