#pragma once

#include <string>

#include "engine/base/Vector.h"

namespace engine {
class Camera;
}

namespace zirvel {

class Actor;

// The ray casts behind the scripts' touch queries.
class TouchTools {
public:
    // Length of the actor ray casts.
    static constexpr float rayMaxDis = 1000.0f;

    // The body-part id under a screen point of the main camera (TouchArea layer); -1 for none.
    static int TryTouchActorPart(engine::Vector3 pointerPos);
    // The actor whose own object is under a screen point of the main camera (Player layer).
    static Actor* TryTouchActor(engine::Vector3 pointerPos);
    // The name of the relic ("wenwu" tag) under a screen point of `cam`, else empty.
    static std::string GetTouchPointHit(engine::Camera* cam, engine::Vector3 pointerPos);
    // The same from a viewport point.
    static std::string GetTouchPointWenWu(engine::Camera* cam, engine::Vector3 viewPos);
    // The name of whatever is under a screen point of `cam`, else empty.
    static std::string GetTouchPointUi(engine::Camera* cam, engine::Vector3 pointerPos);
};

}  // namespace zirvel
