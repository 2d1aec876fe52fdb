#pragma once

#include "engine/assets/TypeRegistry.h"
#include "render/CameraManager.h"

namespace zirvel {

// A camera of the story: while its object is active the level cameras stay hidden.
class StoryCamera : public RegisterCamera {
    ZIRVEL_TYPE(StoryCamera, RegisterCamera)

public:
    static void Describe(engine::TypeBuilder<StoryCamera>&) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zirvel
