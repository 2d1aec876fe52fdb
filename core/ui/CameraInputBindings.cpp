/*
 * Registers the cameras, the guide targets and the engine values they work with as script classes.
 * Engine types get bare names and the game's own types the prefix "Zirvel.". Plain members are
 * bound directly, accessor pairs become properties, and lambdas step in where a type must be
 * converted: camera modes cross as integers, and handles are opened to pointers. CameraControl.Get
 * accepts a null object and answers null. A script can build a PointerEventData and pass it to the
 * joystick guide's handlers.
 */
#include "core/ui/CameraInputBindings.h"

#include "core/facade/CoreUtil.h"
#include "core/ui/GuideObj.h"
#include "core/base/UserInputManager.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/ui/canvas/EventData.h"
#include "engine/ui/canvas/EventSystem.h"
#include "render/CameraControl.h"
#include "render/CameraManager.h"
#include "render/CameraMoves.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Everything goes into the state passed in, so another script state needs its own call. The quoted
// names are what scripts look up: changing one still compiles here but breaks the scripts that use
// it.
void BindCamerasAndGuides(engine::lua::State& s) {
    using engine::lua::Class;
    using engine::lua::LuaFunctionRef;
    // Assigning fieldOfView in a script runs set_fieldOfView and does not write a member directly.
    // Other behaviour members come from the base class.
    Class<engine::Camera>(s, "Camera")
        .Base<engine::Behaviour>()
        .Property("fieldOfView", &engine::Camera::fieldOfView, &engine::Camera::set_fieldOfView);
    // Scripts can build a rectangle from no arguments or from four floats.
    Class<engine::Rect>(s, "Rect")
        .Ctor<>()
        .Ctor<float, float, float, float>()
        .Field("x", &engine::Rect::x)
        .Field("y", &engine::Rect::y)
        .Field("width", &engine::Rect::width)
        .Field("height", &engine::Rect::height);
    // The two factories order their arguments differently. Linear takes time and value in pairs,
    // while Constant takes both times and then the value, so Constant(0, 2, 5) means the value 5
    // between times 0 and 2. The length has no setter.
    Class<engine::AnimationCurve>(s, "AnimationCurve")
        .Ctor<>()
        .Static("Linear", [](float t0, float v0, float t1, float v1) { return engine::AnimationCurve::Linear(t0, v0, t1, v1); })
        .Static("Constant", [](float t0, float t1, float v) { return engine::AnimationCurve::Constant(t0, t1, v); })
        .Method("Evaluate", [](const engine::AnimationCurve& c, float t) { return c.Evaluate(t); })
        .Property("length", [](const engine::AnimationCurve& c) { return c.length(); });
    // The constructor takes no script arguments and uses the event system that is current at that
    // moment. A script then fills in position, delta and pointerId itself.
    Class<engine::ui::PointerEventData>(s, "PointerEventData")
        .Ctor([] { return engine::ui::PointerEventData(engine::ui::EventSystem::current()); })
        .Field("position", &engine::ui::PointerEventData::position)
        .Field("delta", &engine::ui::PointerEventData::delta)
        .Field("pointerId", &engine::ui::PointerEventData::pointerId);

    // The three spatial values are getter and setter pairs, so an assignment from a script passes
    // through the transform's own setter.
    Class<engine::Transform>(s, "Transform")
        .Base<engine::Component>()
        .Method("Find", [](const engine::Transform& t, const std::string& path) { return t.Find(path); })
        .Property("position", &engine::Transform::position, &engine::Transform::set_position)
        .Property("localPosition", &engine::Transform::localPosition, &engine::Transform::set_localPosition)
        .Property("eulerAngles", &engine::Transform::eulerAngles, &engine::Transform::set_eulerAngles);
    // The rig switcher as the dialogue manager and the story preview drive it (the demo too).
    Class<CameraControl>(s, "Zirvel.CameraControl")
        .Base<engine::Behaviour>()
        .Static("Get", [](engine::GameObject* go) { return go ? go->GetComponent<CameraControl>() : nullptr; })
        .Method("SetTarget", [](CameraControl& c, engine::Transform* t) { c.SetTarget(t); })
        .Method("SwitchCameraMode", [](CameraControl& c, int mode) { c.SwitchCameraMode(static_cast<CameraMode>(mode)); })
        .Method("OverrideTiltLimit", [](CameraControl& c, float max, float min) { c.OverrideTiltLimit(max, min); })
        .Method("UpdateCameraPosImmediate", [](CameraControl& c) { c.UpdateCameraPosImmediate(); })
        .Property("MyCamera", [](const CameraControl& c) { return c.MyCamera(); })
        .Property("cameraMode", [](const CameraControl& c) { return static_cast<int>(c.cameraMode()); });

    // _camFar and _camNear are handles, so their getters open them with get and their setters
    // assign a plain pointer; scripts deal in Transform and never see the handle type. The tuning
    // values and both curves are ordinary fields.
    Class<CameraTranslate>(s, "Zirvel.CameraTranslate")
        .Base<engine::Behaviour>()
        .Method("MoveTo", [](CameraTranslate& c, engine::Transform* target, bool animate) { c.MoveTo(target, animate); })
        .Method("MoveToNearPlace", [](CameraTranslate& c, bool animate, LuaFunctionRef) { c.MoveToNearPlace(animate, {}); })
        .Method("MoveToNearPlace", [](CameraTranslate& c, bool animate) { c.MoveToNearPlace(animate, {}); })
        .Method("MoveToFarPlace", [](CameraTranslate& c, bool animate, LuaFunctionRef) { c.MoveToFarPlace(animate, {}); })
        .Method("MoveToFarPlace", [](CameraTranslate& c, bool animate) { c.MoveToFarPlace(animate, {}); })
        .Property("_camFar", [](const CameraTranslate& c) { return c._camFar.get(); },
                  [](CameraTranslate& c, engine::Transform* t) { c._camFar = t; })
        .Property("_camNear", [](const CameraTranslate& c) { return c._camNear.get(); },
                  [](CameraTranslate& c, engine::Transform* t) { c._camNear = t; })
        .Field("nearFov", &CameraTranslate::nearFov)
        .Field("farFov", &CameraTranslate::farFov)
        .Field("moveDuration", &CameraTranslate::moveDuration)
        .Field("speed", &CameraTranslate::speed)
        .Field("translateCurve", &CameraTranslate::translateCurve)
        .Field("fovCurve", &CameraTranslate::fovCurve)
        .Field("InstantMove", &CameraTranslate::InstantMove);

    // RegistOnComplete moves the script's function reference into the guide instead of keeping a
    // second one here. OnComplete is bound as well, so a script can complete a guide itself.
    Class<GuideObj>(s, "Zirvel.GuideObj")
        .Base<engine::Behaviour>()
        .Method("CanGuide", [](GuideObj& g) { return g.CanGuide(); })
        .Method("GetBounds", [](GuideObj& g) { return g.GetBounds(); })
        .Method("RegistOnComplete", [](GuideObj& g, LuaFunctionRef f) { g.RegistOnComplete(std::move(f)); })
        .Method("RemoveOnComplete", [](GuideObj& g) { g.RemoveOnComplete(); })
        .Method("OnComplete", [](GuideObj& g) { g.OnComplete(); })
        .Field("m_name", &GuideObj::m_name)
        .Field("id", &GuideObj::id);
    // GuideObj as the base lets scripts call the guide methods above on a joystick guide. The
    // three pointer handlers take the event data by reference, so they work on the caller's
    // object. uiCam is a handle and is opened in the same way as the camera places.
    Class<JoystickGuide>(s, "Zirvel.JoystickGuide")
        .Base<GuideObj>()
        .Property("uiCam", [](const JoystickGuide& g) { return g.uiCam.get(); },
                  [](JoystickGuide& g, engine::Camera* c) { g.uiCam = c; })
        .Method("OnPointerDown", [](JoystickGuide& g, engine::ui::PointerEventData& e) { g.OnPointerDown(e); })
        .Method("OnDrag", [](JoystickGuide& g, engine::ui::PointerEventData& e) { g.OnDrag(e); })
        .Method("OnPointerUp", [](JoystickGuide& g, engine::ui::PointerEventData& e) { g.OnPointerUp(e); });
}

}  // namespace zirvel
