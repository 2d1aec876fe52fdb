#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {
struct Gesture;
}

namespace zirvel {

class VirtualAxis;

// The camera-control area of the on-screen rig: a one-finger swipe that starts on it feeds the
// horizontal and vertical axes, a two-finger pinch that starts on it feeds the zoom axis.
class CameraControlAxises : public engine::Behaviour {
    ZIRVEL_TYPE(CameraControlAxises, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraControlAxises>& t) {
        t.Field("HorizontalAxisName", &CameraControlAxises::HorizontalAxisName)
            .Field("VerticalAxisName", &CameraControlAxises::VerticalAxisName)
            .Field("ZoomingAxisName", &CameraControlAxises::ZoomingAxisName)
            .Field("zoomFactor", &CameraControlAxises::zoomFactor);
    }

    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    std::string ZoomingAxisName = "Zooming";
    float zoomFactor = 0.5f;  // kept for content; the zoom axis is not scaled by it

    bool zooming() const { return m_zooming; }
    bool swiping() const { return m_swiping; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    bool Owns(const engine::Gesture& g) const;
    void OnTouchDown(const engine::Gesture& g);
    void OnSwipe(const engine::Gesture& g);
    void OnTouchUp(const engine::Gesture& g);
    void OnTouchStart2Fingers(const engine::Gesture& g);
    void OnPinch(const engine::Gesture& g, float sign);
    void OnTouchUp2Fingers(const engine::Gesture& g);

    std::shared_ptr<VirtualAxis> m_horizontal, m_vertical, m_zoom;
    std::vector<int> m_subscriptions;
    bool m_zooming = false;
    bool m_swiping = false;
};

// The switch of the touch-gesture library: whether gestures that begin on the engine's UI are
// still reported.
class UICompatibility {
public:
    static void SetCompatibility(bool on);
};

}  // namespace zirvel
