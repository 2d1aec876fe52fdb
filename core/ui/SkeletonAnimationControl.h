#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Lets the 2D skeleton beside it play its animation once and then loop `nextAnimation` for good.
class SkeletonAnimationControl : public engine::Behaviour {
    ZIRVEL_TYPE(SkeletonAnimationControl, engine::Behaviour)

public:
    static constexpr const char* kCompleteLog = "on animation complete ";

    static void Describe(engine::TypeBuilder<SkeletonAnimationControl>& t) {
        t.Field("nextAnimation", &SkeletonAnimationControl::nextAnimation);
    }

    std::string nextAnimation = "idle";

    // Whether it still listens for the completion.
    bool subscribed() const { return m_handler >= 0; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnComplete();
    void Unsubscribe();

    engine::Ref<engine::SkeletonAnimation> m_skeleton;
    int m_handler = -1;
};

}  // namespace zirvel
