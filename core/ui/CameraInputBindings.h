#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The scripts' view of the camera moves (Zirvel.CameraTranslate), the rig switcher
// (Zirvel.CameraControl), the tutorial guide targets (Zirvel.GuideObj, Zirvel.JoystickGuide),
// the facade's camera and gyroscope forwards, and the engine values they pass: Camera,
// Transform, Rect, AnimationCurve, PointerEventData.
void BindCamerasAndGuides(engine::lua::State& state);

}  // namespace zirvel
