/*
 * Turns touch gestures that start on this component's object into values for three virtual axes.
 * Enabling creates and registers the axes before it subscribes to gestures, so handlers find them
 * ready; disabling removes both. The touch-start handlers decide whether a gesture belongs here
 * and set m_swiping or m_zooming. Swipes and pinches feed an axis only while their flag is set,
 * and the touch-up handlers clear the flag and zero the axis.
 */
#include "core/ui/CameraControlAxises.h"

#include "core/ui/MobileControl.h"
#include "engine/input/TouchGestures.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

using engine::Gesture;
using engine::TouchGestures;

void UICompatibility::SetCompatibility(bool on) { TouchGestures::SetUICompatibily(on); }

void CameraControlAxises::OnEnable() {
    m_horizontal = std::make_shared<VirtualAxis>(HorizontalAxisName);
    m_vertical = std::make_shared<VirtualAxis>(VerticalAxisName);
    m_zoom = std::make_shared<VirtualAxis>(ZoomingAxisName);
    MobileControl::RegisterVirtualAxis(m_horizontal);
    MobileControl::RegisterVirtualAxis(m_vertical);
    MobileControl::RegisterVirtualAxis(m_zoom);
    Subscribe();
}

void CameraControlAxises::OnDisable() {
    for (auto* axis : {&m_horizontal, &m_vertical, &m_zoom}) {
        if (*axis) (*axis)->Remove();
    }
    Unsubscribe();
}

void CameraControlAxises::OnDestroy() { Unsubscribe(); }

void CameraControlAxises::Subscribe() {
    // Old subscriptions go first, so that subscribing twice does not deliver each gesture twice.
    Unsubscribe();
    // Handlers reach the component through a handle: it may be gone when a gesture comes.
    engine::Ref<CameraControlAxises> self(this);
    auto on = [&](TouchGestures::Event e, void (CameraControlAxises::*fn)(const Gesture&)) {
        m_subscriptions.push_back(TouchGestures::Subscribe(e, [self, fn](const Gesture& g) {
            if (CameraControlAxises* me = self.get()) (me->*fn)(g);
        }));
    };
    on(TouchGestures::Event::TouchDown, &CameraControlAxises::OnTouchDown);
    on(TouchGestures::Event::Swipe, &CameraControlAxises::OnSwipe);
    on(TouchGestures::Event::TouchUp, &CameraControlAxises::OnTouchUp);
    on(TouchGestures::Event::TouchStart2Fingers, &CameraControlAxises::OnTouchStart2Fingers);
    // The two pinch events share one handler and differ only in sign, which the helper's handler
    // type cannot carry. With a deltaPinch of 20 and a deltaTime of 0.02, PinchIn gives the zoom
    // axis -0.4 and PinchOut 0.4.
    m_subscriptions.push_back(TouchGestures::Subscribe(TouchGestures::Event::PinchIn, [self](const Gesture& g) {
        if (CameraControlAxises* me = self.get()) me->OnPinch(g, -1.0f);
    }));
    m_subscriptions.push_back(TouchGestures::Subscribe(TouchGestures::Event::PinchOut, [self](const Gesture& g) {
        if (CameraControlAxises* me = self.get()) me->OnPinch(g, 1.0f);
    }));
    on(TouchGestures::Event::TouchUp2Fingers, &CameraControlAxises::OnTouchUp2Fingers);
}

void CameraControlAxises::Unsubscribe() {
    for (int id : m_subscriptions) TouchGestures::Unsubscribe(id);
    m_subscriptions.clear();
}

// The element under the touch must be this object or one below it. If nothing was picked, or it is
// not a GameObject, the cast gives null and the answer is false.
bool CameraControlAxises::Owns(const Gesture& g) const {
    auto* picked = dynamic_cast<engine::GameObject*>(g.pickedUIElement.get());
    return picked && (picked == gameObject() || picked->transform()->IsChildOf(transform()));
}

void CameraControlAxises::OnTouchDown(const Gesture& g) {
    if (g.isOverGui && !m_zooming && !MobileControl::StageHoldsTouch() && Owns(g)) m_swiping = true;
}

void CameraControlAxises::OnSwipe(const Gesture& g) {
    if (!m_swiping) return;
    m_horizontal->Update(g.deltaPosition.x * g.deltaTime);
    m_vertical->Update(g.deltaPosition.y * g.deltaTime);
}

void CameraControlAxises::OnTouchUp(const Gesture&) {
    m_swiping = false;
    m_horizontal->Update(0.0f);
    m_vertical->Update(0.0f);
}

void CameraControlAxises::OnTouchStart2Fingers(const Gesture& g) {
    if (!g.isOverGui || MobileControl::StageHoldsTouch()) return;
    MobileControl* rig = MobileControl::current();
    // An enabled move stick rules out zooming; with no rig at all the check is passed over.
    if (rig && rig->IsMoveStickEnabled()) return;
    if (!Owns(g)) return;
    // A second finger ends a running swipe through the touch-up path, so the horizontal and
    // vertical axes do not keep their last values during the zoom.
    if (m_swiping) OnTouchUp(g);
    m_zooming = true;
    TouchGestures::SetEnableTwist(false);
    TouchGestures::SetEnablePinch(true);
}

void CameraControlAxises::OnPinch(const Gesture& g, float sign) {
    if (m_zooming) m_zoom->Update(sign * g.deltaPinch * g.deltaTime);
}

void CameraControlAxises::OnTouchUp2Fingers(const Gesture&) {
    m_zooming = false;
    m_zoom->Update(0.0f);
}

}  // namespace zirvel
