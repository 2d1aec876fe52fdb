#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class Actor;
class CustomAnimationClip;

// On an actor's skeleton: puts the foot-step events on the actor's walk and run clips and, at
// each step ("ShowFootEffect" with "left" or "right"), starts the footprint effect of that foot
// through the effect system. The print's place and life are its configuration's.
class ActorFootPrint : public engine::Behaviour {
    ZIRVEL_TYPE(ActorFootPrint, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ActorFootPrint>&) {}
    static void RegisterMessages();

    ActorFootPrint();
    ~ActorFootPrint() override;

    void Awake() override;
    void OnDestroy() override;

    // The animation event of a landing foot.
    void ShowFootEffect(const std::string& boneDir);
    // Makes the clip helper when missing and has it put the events on the clips now in effect.
    void RefreshCustomAniClip();
    // Takes the foot events off the clips.
    void ClearFootprint();
    bool IsLoaded();

    // The actor above, looked up again whenever the one found before is gone.
    Actor* actor();

    // The footprint effect name last built.
    std::string effect_config;

private:
    engine::Ref<Actor> _actor;
    std::unique_ptr<CustomAnimationClip> custom_clip;
};

}  // namespace zirvel
